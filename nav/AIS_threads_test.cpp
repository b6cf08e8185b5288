// The AIS receiver's TCP link connects again on a thread of the link's own.
#include "nav/AIS.h"
#include "nav/AisReading_testutil.h"

#include "platform/Messages.h"
#include "platform/testing/MessageRecorder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// A server that drops the link (the feeder hangs up after each feed) is connected again by the
// tick itself, calmly and without waiting for it: its loss is said once, not for each connection
// that did not hold.
TEST(AisTcp, ALostServerIsConnectedAgainByItself)
{
    AisFeeder feeder(ReadFile(kAisCorpus));
    ASSERT_TRUE(feeder.Ok());
    MessageRecorder messages;
    LaterClock clock;
    CAIS ais;
    ASSERT_EQ(ais.Open(), 0);
    std::vector<wxString> told;
    ReadUntil(ais, &told, [&] { return !ais.connected; });
    ProcessReceived(ais);
    EXPECT_EQ(Used(ais), 15);
    const wxString lost = wxString::Format("Lost the connection to the AIS server\nThe connection to the AIS "
                                           "server 127.0.0.1 port %d ended: connection closed by peer\n",
                                           feeder.Port());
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
