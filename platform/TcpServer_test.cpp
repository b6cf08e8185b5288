#include "platform/TcpServer.h"
#include "platform/Loopback_testutil.h"
#include "platform/TcpClient.h"

#include <gtest/gtest.h>

#include <sys/socket.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// Polls the server until the condition holds or 20 s passed (a loaded machine may be slow).
bool PollUntil(TcpServer& server, const std::function<bool()>& done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        server.Poll();
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

std::string ReadExactly(TcpClient& c, size_t n)
{
    std::string got;
    char buf[4096];
    while (got.size() < n) {
        size_t r = c.Read(buf, std::min(sizeof buf, n - got.size()), 3000);
        if (r == 0)
            break;
        got.append(buf, r);
    }
    return got;
}

} // namespace

TEST(TcpServer, SendsTheSameBytesToEveryClientAndFreesSlotsOfClientsThatGo)
{
    TcpServer server(3);
    ASSERT_TRUE(server.Listen(0, true)) << server.ErrorText();
    ASSERT_GT(server.Port(), 0);

    std::vector<std::unique_ptr<TcpClient>> clients;
    for (int i = 0; i < 4; ++i) {
        clients.push_back(std::make_unique<TcpClient>());
        ASSERT_TRUE(clients.back()->Connect("127.0.0.1", server.Port(), 2000));
    }
    ASSERT_TRUE(PollUntil(server, [&] { return server.ClientCount() == 3; }));
    server.Poll();
    EXPECT_EQ(server.ClientCount(), 3u) << "the fourth waits while every slot is taken";

    const std::string line = "$GPRMC,\xe9\r\n"; // bytes go out unchanged
    server.SendAll(line);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(ReadExactly(*clients[i], line.size()), line) << i;
    char buf[16];
    EXPECT_EQ(clients[3]->Read(buf, sizeof buf, 200), 0u);

    // One leaves: its slot goes to the one waiting, which then gets what is sent.
    clients[1]->Close();
    EXPECT_TRUE(PollUntil(server, [&] {
        server.SendAll("x", 1);
        return clients[3]->WaitForData(0);
    }));
    EXPECT_EQ(ReadExactly(*clients[3], 1), "x");
    EXPECT_EQ(server.ClientCount(), 3u);
}

TEST(TcpServer, AStalledClientIsLetGoWithoutHoldingUpTheOthers)
{
    TcpServer server(10, 16 * 1024);
    ASSERT_TRUE(server.Listen(0, true));
    TcpClient stalled, reader;
    ASSERT_TRUE(stalled.Connect("127.0.0.1", server.Port(), 2000));
    ASSERT_TRUE(reader.Connect("127.0.0.1", server.Port(), 2000));
    ASSERT_TRUE(PollUntil(server, [&] { return server.ClientCount() == 2; }));

    const std::string chunk(1000, 'a');
    char buf[8192];
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < 20000 && server.DroppedStalled() == 0; ++i) {
        server.SendAll(chunk);
        while (reader.Read(buf, sizeof buf) > 0) {
        }
    }
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_EQ(server.DroppedStalled(), 1u);
    EXPECT_EQ(server.ClientCount(), 1u);
    EXPECT_LT(ms, 3000) << "sending never waits for a client";

    server.SendAll("end", 3);
    std::string tail;
    while (tail.size() < 3 && reader.WaitForData(2000)) {
        size_t n = reader.Read(buf, sizeof buf);
        tail = (tail + std::string(buf, n));
        if (tail.size() > 3)
            tail = tail.substr(tail.size() - 3);
    }
    EXPECT_EQ(tail, "end");
}

// Ten clients that stop reading, at the real stall limit: as soon as one of them has output
// waiting (its socket buffer full) it gives its slot to an honest client waiting in the backlog.
// A client that talks past the input limit goes at once. Only as many go as make room.
TEST(TcpServer, StalledAndTalkingClientsMakeRoomForAnHonestOne)
{
    using namespace std::chrono;
    TcpServer server(10, 48 * 1024);
    ASSERT_TRUE(server.Listen(0, true));
    std::vector<int> stalled;
    for (int i = 0; i < 9; ++i)
        stalled.push_back(NonReader(server.Port()));
    TcpClient talker;
    ASSERT_TRUE(talker.Connect("127.0.0.1", server.Port(), 2000));
    ASSERT_TRUE(PollUntil(server, [&] { return server.ClientCount() == 10; }));
    const std::string said(TcpServer::kInputLimit + 1, 'x');
    ASSERT_TRUE(talker.WriteAll(said.data(), said.size()));
    ASSERT_TRUE(PollUntil(server, [&] { return server.DroppedTalkers() == 1; }));
    EXPECT_EQ(server.ClientCount(), 9u);
    stalled.push_back(NonReader(server.Port())); // the talker's slot
    ASSERT_TRUE(PollUntil(server, [&] { return server.ClientCount() == 10; }));
    TcpClient honest;
    ASSERT_TRUE(honest.Connect("127.0.0.1", server.Port(), 2000)); // waits in the backlog
    const std::string sentence = "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230309,,*07\r\n";
    const auto start = steady_clock::now();
    // Enough to fill the stalled clients' socket buffers, well under the queue limit, so that
    // only their stalling can free a slot; then sentences as a GPS gives them.
    for (int i = 0; i < 300; ++i)
        server.SendAll(sentence);
    bool served = false;
    for (int i = 0; i < 100 && !served; ++i) {
        server.Poll();
        server.SendAll(sentence);
        served = honest.WaitForData(50);
    }
    EXPECT_TRUE(served) << "the honest client was served";
    EXPECT_LT(steady_clock::now() - start, seconds(10)) << "well inside the 30 s stall limit";
    EXPECT_EQ(server.DroppedStalled(), 1u);
    EXPECT_EQ(server.ClientCount(), 10u);
    char first[8] = {};
    EXPECT_EQ(honest.Read(first, 7, 2000), 7u);
    EXPECT_STREQ(first, "$GPRMC,");
    for (int fd : stalled)
        close(fd);
}

// With nobody waiting, a client that takes nothing keeps its slot for the stall limit, then goes;
// a reader beside it stays.
TEST(TcpServer, AClientThatTakesNothingForTheStallLimitIsLetGo)
{
    using namespace std::chrono;
    TcpServer server(10, 64 * 1024, milliseconds(300));
    ASSERT_TRUE(server.Listen(0, true));
    const int stalled = NonReader(server.Port());
    TcpClient reader;
    ASSERT_TRUE(reader.Connect("127.0.0.1", server.Port(), 2000));
    ASSERT_TRUE(PollUntil(server, [&] { return server.ClientCount() == 2; }));
    // More than the two socket buffers hold, less than the queue limit.
    const std::string chunk(1000, 'a');
    const auto start = steady_clock::now();
    for (int i = 0; i < 20; ++i)
        server.SendAll(chunk);
    char buf[8192];
    size_t got = 0;
    EXPECT_TRUE(PollUntil(server, [&] {
        while (size_t n = reader.Read(buf, sizeof buf))
            got += n;
        return server.DroppedStalled() == 1;
    }));
    EXPECT_GE(steady_clock::now() - start, milliseconds(300));
    EXPECT_EQ(server.ClientCount(), 1u);
    EXPECT_TRUE(PollUntil(server, [&] {
        while (size_t n = reader.Read(buf, sizeof buf))
            got += n;
        return got == 20 * chunk.size();
    })) << got;
    close(stalled);
}

// Ten clients that never read, with room in the system's buffers so that nothing is queued here:
// what was sent stays unacknowledged (their receive windows are shut), which is a stall too, so
// they go after the stall limit and a client waiting in the backlog gets the next sentence.
TEST(TcpServer, ClientsWhoseBytesStayUnacknowledgedAreLetGo)
{
    using namespace std::chrono;
    TcpServer server(10, 64 * 1024, milliseconds(300));
    ASSERT_TRUE(server.Listen(0, true));
    std::vector<int> stalled;
    for (int i = 0; i < 10; ++i)
        stalled.push_back(NonReader(server.Port()));
    ASSERT_TRUE(PollUntil(server, [&] { return server.ClientCount() == 10; }));
    TcpClient waiting;
    ASSERT_TRUE(waiting.Connect("127.0.0.1", server.Port(), 2000)); // in the backlog
    // More than their tiny receive windows take, far less than the send buffers hold.
    server.SendAll(std::string(2500, 'a'));
    EXPECT_TRUE(PollUntil(server, [&] { return server.DroppedStalled() == 10; })) << server.DroppedStalled();
    ASSERT_TRUE(PollUntil(server, [&] { return server.ClientCount() == 1; }));
    const std::string sentence = "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230309,,*07\r\n";
    server.SendAll(sentence);
    EXPECT_EQ(ReadExactly(waiting, sentence.size()), sentence);
    for (int fd : stalled)
        close(fd);
}

TEST(TcpServer, AVanishedClientRaisesNoSigpipe)
{
    TcpServer server;
    ASSERT_TRUE(server.Listen(0, true));
    TcpClient client;
    ASSERT_TRUE(client.Connect("127.0.0.1", server.Port(), 2000));
    ASSERT_TRUE(PollUntil(server, [&] { return server.ClientCount() == 1; }));
    client.Close();
    // Without a Poll in between the server learns of the loss only from its writes; SIGPIPE
    // (default action: end the process) must not come of them.
    const std::string line(100, 'x');
    for (int i = 0; i < 50 && server.ClientCount() > 0; ++i) {
        server.SendAll(line);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(server.ClientCount(), 0u);
}

TEST(TcpServer, ClosedListenerRefusesAndTheSamePortCanBeListenedOnAgain)
{
    TcpServer server;
    ASSERT_TRUE(server.Listen(0, true));
    const int port = server.Port();
    TcpClient kept;
    ASSERT_TRUE(kept.Connect("127.0.0.1", port, 2000));
    ASSERT_TRUE(PollUntil(server, [&] { return server.ClientCount() == 1; }));

    server.CloseListener();
    EXPECT_FALSE(server.IsListening());
    TcpClient refused;
    EXPECT_FALSE(refused.Connect("127.0.0.1", port, 1000));
    server.SendAll("a", 1);
    EXPECT_EQ(ReadExactly(kept, 1), "a") << "clients stay when only the listener goes";

    ASSERT_TRUE(server.Listen(port, true)) << server.ErrorText();
    TcpServer other;
    EXPECT_FALSE(other.Listen(port, true)) << "a port in use is refused";
    EXPECT_FALSE(other.ErrorText().empty());
    EXPECT_FALSE(other.Listen(70000));

    server.Close();
    EXPECT_EQ(server.ClientCount(), 0u);
    char b[4];
    EXPECT_EQ(kept.Read(b, sizeof b, 2000), 0u);
    EXPECT_TRUE(kept.PeerClosed());
}
