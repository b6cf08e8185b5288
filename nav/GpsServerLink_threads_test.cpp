// The GPS server link connects on a thread of its own: the caller's polls never wait, a server that
// is not there or hangs up is tried again calmly and said once, and a link that hangs is ended at
// once.
#include "nav/GpsServerLink.h"

#include "platform/Loopback_testutil.h"
#include "platform/Time.h"
#include "platform/testing/TestClock.h"

#include <gtest/gtest.h>

#include <fcntl.h>

#include <chrono>
#include <functional>
#include <thread>
#include <vector>

namespace {

// Polls until the attempt under way has ended (the link publishes its state; no fixed wait).
GpsServerLink::State Settled(GpsServerLink& link, int port, wxString* toTell)
{
    GpsServerLink::State state = GpsServerLink::State::Connecting;
    for (int i = 0; i < 2000 && state == GpsServerLink::State::Connecting; ++i) {
        state = link.Poll("127.0.0.1", port, toTell);
        if (state == GpsServerLink::State::Connecting)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return state;
}

bool ConnectionWaiting(const Listener& server)
{
    pollfd p{server.fd, POLLIN, 0};
    return poll(&p, 1, 0) == 1;
}

// A peer on 127.0.0.1 that never answers a connect: its queue of unaccepted connections is full.
class SilentPeer {
public:
    SilentPeer() : port(server.port)
    {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(static_cast<uint16_t>(port));
        // Connections that complete fill the queue; the first that does not shows it full.
        for (int i = 0; i < 16; ++i) {
            const int c = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
            const int r = connect(c, reinterpret_cast<sockaddr*>(&a), sizeof a);
            pollfd p{c, POLLOUT, 0};
            if (r == 0 || (errno == EINPROGRESS && poll(&p, 1, 500) == 1)) {
                fillers.push_back(c);
                continue;
            }
            close(c);
            full = true;
            break;
        }
    }
    ~SilentPeer()
    {
        for (int c : fillers)
            close(c);
    }
    Listener server{0};
    int port = 0;
    bool full = false;
    std::vector<int> fillers;
};

struct ClockBack {
    ~ClockBack() { SetTestClockOffset(0); }
};

} // namespace

TEST(GpsServerLink, AServerNotThereIsSaidOnceAndTriedAgainCalmly)
{
    ClockBack clockBack;
    GpsServerLink link;
    const int refused = FreePortWithNoListener();
    wxString told;
    EXPECT_EQ(link.Poll("127.0.0.1", refused, &told), GpsServerLink::State::Connecting);
    EXPECT_EQ(Settled(link, refused, &told), GpsServerLink::State::Failed);
    EXPECT_EQ(told.BeforeFirst('\n'), "GPS Could not be opened");
    EXPECT_TRUE(told.AfterFirst('\n').StartsWith(
        wxString::Format("The GPS server 127.0.0.1 port %d cannot be reached: ", refused)))
        << told;

    // The server appears: it is not tried before the retry interval, then taken, and what was said
    // of it no longer holds.
    const std::function<bool()> stillTrue = link.StillTrue();
    Listener server;
    told.clear();
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(link.Poll("127.0.0.1", server.port, &told), GpsServerLink::State::Failed);
    EXPECT_FALSE(ConnectionWaiting(server)) << "tried again before the retry interval";
    EXPECT_TRUE(stillTrue());
    SetTestClockOffset(GpsServerLink::RetryIntervalMs);
    EXPECT_EQ(Settled(link, server.port, &told), GpsServerLink::State::Connected);
    EXPECT_TRUE(told.empty());
    EXPECT_FALSE(stillTrue());
    ASSERT_GE(server.Accept(), 0);
    EXPECT_TRUE(link.socket.IsConnected());

    // Lost: said, tried again only after the retry interval, and its failure not said.
    server.ClosePeer();
    EXPECT_TRUE(link.Lost());
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(link.Poll("127.0.0.1", server.port, &told), GpsServerLink::State::Failed);
    EXPECT_FALSE(ConnectionWaiting(server)) << "tried again before the retry interval";
    SetTestClockOffset(2 * GpsServerLink::RetryIntervalMs);
    EXPECT_EQ(Settled(link, refused, &told), GpsServerLink::State::Failed);
    EXPECT_TRUE(told.empty()) << told;
    // Another server chosen: tried at once and its failure said.
    link.Reset();
    EXPECT_EQ(Settled(link, refused, &told), GpsServerLink::State::Failed);
    EXPECT_TRUE(told.StartsWith("GPS Could not be opened\n")) << told;
}

// A server that never answers: polling returns at once, and ending the link ends the attempt
// instead of waiting out its time-out.
TEST(GpsServerLink, AnAttemptThatHangsIsEndedWithTheLink)
{
    SilentPeer peer;
    ASSERT_TRUE(peer.full);
    for (const bool reset : {true, false}) {
        SCOPED_TRACE(reset ? "Reset" : "destroyed");
        auto link = std::make_unique<GpsServerLink>();
        wxString told;
        for (int i = 0; i < 20; ++i)
            EXPECT_EQ(link->Poll("127.0.0.1", peer.port, &told), GpsServerLink::State::Connecting);
        const auto start = std::chrono::steady_clock::now();
        if (reset)
            link->Reset();
        link.reset();
        const auto took = std::chrono::steady_clock::now() - start;
        EXPECT_LT(took, std::chrono::milliseconds(GpsServerLink::ConnectTimeoutMs / 2));
        EXPECT_TRUE(told.empty());
    }
}
