// The AIS receiver's TCP link connects again on a thread of the link's own.
#include "nav/AIS.h"
#include "nav/AisReading_testutil.h"

#include "platform/Messages.h"
#include "platform/Settings.h"
#include "platform/TestChild.h"
#include "platform/testing/MessageRecorder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

// A server that drops the link (the feeder hangs up after each feed) is connected again by the
// tick itself, calmly and without waiting for it: its loss is said once, not for each connection
// that did not hold.
TEST(AisTcp, ALostServerIsConnectedAgainByItself)
{
    TestTempDir dir;
    const std::string feed = dir.Path() + "/feed";
    std::ofstream(feed, std::ios::binary) << ReadFile(kAisCorpus);
    const std::string portFile = dir.Path() + "/port";
    TestChild feeder(
        {"/usr/bin/python3", std::string(TEST_SOURCE_DIR) + "/testdata/tcp_feeder.py", portFile, feed});
    ASSERT_TRUE(WaitForPath(portFile));
    const std::string port = ReadFile(portFile);
    ScopedSettingsStore store("RIRAV1");
    store->Write("AIS Port", "TCP/IP");
    store->Write("AIS IP", "127.0.0.1");
    store->Write("AIS IPPort", wxString(port));
    MessageRecorder messages;
    LaterClock clock;
    CAIS ais;
    ASSERT_EQ(ais.Open(), 0);
    std::vector<wxString> told;
    ReadUntil(ais, &told, [&] { return !ais.connected; });
    ProcessReceived(ais);
    EXPECT_EQ(Used(ais), 15);
    const wxString lost = "Lost the connection to the AIS server\n";
    EXPECT_EQ(told, std::vector<wxString>{lost});
    ReadOnce(ais, &told);
    EXPECT_FALSE(ais.connected) << "tried again before the retry interval";

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        clock.Later();
        ais.ClearAIS();
        ReadUntil(ais, &told, [&] {
            ProcessReceived(ais);
            return Used(ais) == 15 && !ais.connected;
        });
        EXPECT_EQ(Used(ais), 15) << "the feed of the new connection";
        EXPECT_FALSE(ais.connected) << "the feeder hangs up";
    }
    EXPECT_EQ(told.size(), 1u);

    EXPECT_EQ(messages.Count(), 0u) << "the caller shows what it is told";
}
