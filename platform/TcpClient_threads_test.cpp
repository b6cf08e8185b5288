// The client looks names up on the resolver's own thread (which may outlive a lookup that timed
// out), and the programs use clients on worker threads as well as on the GUI thread.
#include "platform/TcpClient.h"

#include "platform/Loopback_testutil.h"
#include "platform/testing/ThreadSanitizer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

// glibc answers getaddrinfo_a on resolver threads of its own, which ThreadSanitizer does not see
// start (it crashes in them): under it, the tests reach this machine by address, not by name.
#ifdef NIMBRA_THREAD_SANITIZER
constexpr bool kNameLookups = false;
#else
constexpr bool kNameLookups = true;
#endif
const char* const kThisMachine = kNameLookups ? "localhost" : "127.0.0.1";

long long MillisecondsSince(std::chrono::steady_clock::time_point t)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t)
        .count();
}

} // namespace

TEST(TcpClient, ConnectReadWriteAndPeerClose)
{
    Listener server;
    TcpClient client;
    ASSERT_TRUE(client.Connect(kThisMachine, server.port, 2000)) << client.LastErrorText();
    ASSERT_GE(server.Accept(), 0);
    EXPECT_TRUE(client.IsConnected());

    char buf[64];
    EXPECT_FALSE(client.IsData());
    EXPECT_EQ(client.Read(buf, sizeof buf), 0u); // nothing waiting: no block, no error
    EXPECT_FALSE(client.Error());

    ASSERT_TRUE(client.WriteAll(wxString("HELO x\r\n")));
    EXPECT_EQ(server.ReadPeer(8), "HELO x\r\n");

    // Latin-1 bytes pass unchanged both ways.
    const char bytes[] = "\xe9\xff\x01";
    send(server.peer, bytes, 3, 0);
    size_t n = client.Read(buf, sizeof buf, 2000);
    ASSERT_EQ(n, 3u);
    EXPECT_EQ(client.LastCount(), 3u);
    EXPECT_EQ(std::string(buf, 3), std::string(bytes, 3));

    server.ClosePeer();
    auto t0 = std::chrono::steady_clock::now();
    EXPECT_TRUE(client.WaitForData(5000)); // a close ends the wait at once
    EXPECT_EQ(client.Read(buf, sizeof buf, 5000), 0u);
    EXPECT_LT(MillisecondsSince(t0), 1000);
    EXPECT_TRUE(client.Error());
    EXPECT_TRUE(client.PeerClosed());
    EXPECT_FALSE(client.IsConnected());
    EXPECT_FALSE(client.WriteAll("x", 1, 100));
}

TEST(TcpClient, ReadTimesOutOnASilentPeer)
{
    Listener server;
    TcpClient client;
    ASSERT_TRUE(client.Connect("127.0.0.1", server.port, 2000));
    ASSERT_GE(server.Accept(), 0);
    char buf[16];
    auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(client.Read(buf, sizeof buf, 300), 0u);
    auto ms = MillisecondsSince(t0);
    EXPECT_GE(ms, 250);
    EXPECT_LT(ms, 2000);
    EXPECT_TRUE(client.Error());
    EXPECT_TRUE(client.IsConnected()); // a time-out leaves the link open

    send(server.peer, "abc", 3, 0);
    EXPECT_EQ(client.Read(buf, sizeof buf, 2000), 3u);
    EXPECT_FALSE(client.Error());
}

TEST(TcpClient, DiscardDropsWaitingInputAndClearsTheError)
{
    Listener server;
    TcpClient client;
    ASSERT_TRUE(client.Connect("127.0.0.1", server.port, 2000));
    ASSERT_GE(server.Accept(), 0);
    send(server.peer, "junk junk", 9, 0);
    ASSERT_TRUE(client.WaitForData(2000));
    char buf[4];
    client.Read(buf, sizeof buf, 10); // leaves the time-out error or partial read
    client.Discard();
    EXPECT_FALSE(client.Error());
    EXPECT_FALSE(client.IsData());
    EXPECT_TRUE(client.IsConnected());
}

TEST(TcpClient, ConnectFailures)
{
    TcpClient client;
    EXPECT_FALSE(client.Connect("127.0.0.1", FreePortWithNoListener(), 2000)); // refused
    EXPECT_TRUE(client.Error());
    EXPECT_NE(client.LastError(), 0);
    if (kNameLookups) {
        EXPECT_FALSE(client.Connect("no-such-host.invalid", 25, 2000));
        EXPECT_FALSE(client.Connect("127.0.0.1\r\nX", 25, 2000));
    }
    EXPECT_FALSE(client.Connect(wxString("127.0.0.1\0x", 11), 25, 2000));
    EXPECT_FALSE(client.Connect("127.0.0.1", 0, 2000));
    EXPECT_FALSE(client.IsConnected());

    // An address that does not answer (TEST-NET-1, routed nowhere) gives up after the time-out.
    auto t0 = std::chrono::steady_clock::now();
    EXPECT_FALSE(client.Connect("192.0.2.1", 25, 300));
    EXPECT_LT(MillisecondsSince(t0), 2000);
}

TEST(TcpClient, LargeWriteIsWrittenWhole)
{
    Listener server;
    TcpClient client;
    ASSERT_TRUE(client.Connect("127.0.0.1", server.port, 2000));
    ASSERT_GE(server.Accept(), 0);
    std::string big(4 << 20, 'x');
    std::string got;
    std::thread reader([&] { got = server.ReadPeer(big.size()); });
    EXPECT_TRUE(client.WriteAll(big.data(), big.size(), 10000));
    reader.join();
    EXPECT_EQ(got.size(), big.size());
}

TEST(TcpClient, LoopbackHosts)
{
    struct Case {
        const char* host;
        bool loopback;
    } cases[] = {{"localhost", true},         {"LOCALHOST", true}, {"127.0.0.1", true},
                 {"127.1.2.3", true},         {"::1", true},       {"128.0.0.1", false},
                 {"mail.example.com", false}, {"", false},         {"localhost.example.com", false}};
    for (const Case& c : cases)
        EXPECT_EQ(TcpClient::IsLoopbackHost(c.host), c.loopback) << c.host;
}

TEST(TcpClient, WriteToAPeerThatTakesNothingTimesOut)
{
    Listener server;
    TcpClient client;
    ASSERT_TRUE(client.Connect("127.0.0.1", server.port, 2000));
    ASSERT_GE(server.Accept(), 0);
    std::string big(64 << 20, 'x'); // far more than the socket buffers hold
    auto t0 = std::chrono::steady_clock::now();
    EXPECT_FALSE(client.WriteAll(big.data(), big.size(), 300));
    EXPECT_LT(MillisecondsSince(t0), 5000);
    EXPECT_TRUE(client.Error());
    EXPECT_GT(client.LastCount(), 0u);
    EXPECT_LT(client.LastCount(), big.size());
}

TEST(TcpClient, ClientsOnSeveralThreadsAtOnce)
{
    constexpr int kThreads = 4;
    std::vector<std::string> echoed(kThreads);
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t)
        workers.emplace_back([&echoed, t] {
            Listener server;
            TcpClient client;
            // By name where possible, so that each goes through the resolver.
            if (!client.Connect(kThisMachine, server.port, 5000) || server.Accept() < 0)
                return;
            const std::string line = "$GPGLL," + std::to_string(t) + "\r\n";
            if (!client.WriteAll(line.data(), line.size(), 2000))
                return;
            const std::string got = server.ReadPeer(line.size());
            send(server.peer, got.data(), got.size(), 0);
            char buf[64];
            const size_t n = client.Read(buf, sizeof buf, 2000);
            echoed[t] = std::string(buf, n);
        });
    for (std::thread& w : workers)
        w.join();
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(echoed[t], "$GPGLL," + std::to_string(t) + "\r\n") << t;
}
