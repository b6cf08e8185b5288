// The tracker's heartbeat on a document with its view and the simulated receiver in virtual time:
// the command file, the GPS text of the idle stream and the route file.
#include "corvane/guitests/HeartbeatFixture.h"

namespace {

TEST_F(HeartbeatFixture, CommandFileIsObeyedOnceAndABadOneReportsOnce)
{
    EXPECT_TRUE(view->hardwareFound);
    const bool blue = doc->blueActive;
    WriteMail("Blue iElevation=20");
    IdleTicks(1);
    EXPECT_FALSE(wxFileExists(folder + "mail"));
    EXPECT_NE(doc->blueActive, blue);
    EXPECT_EQ(doc->minElevation, 20);

    messages.Clear();
    wxMkdir(folder + "mail");
    IdleTicks(5);
    EXPECT_EQ(messages.Count(), 1u);
    wxRmdir(folder + "mail");
}

TEST_F(HeartbeatFixture, RouteFileGetsAPointWhenTheStationMoves)
{
    IdleTicks(200); // the first full tick plans the passes
    for (int i = 0; i < 2000 && !doc->gpsFixFound; ++i)
        IdleTicks(1);
    // The GPS text of the idle stream reached the reader and moved the station.
    ASSERT_TRUE(doc->gpsFixFound);
    EXPECT_NEAR(doc->stationLat, 48.1173, 1e-3);
    ASSERT_TRUE(doc->passPlanned);
    ASSERT_GT(doc->nextAos, doc->CorrectedNow()); // no capture in this test
    // The last route point lies 3 nautical miles from the station the GPS gave.
    view->route.SetReference(doc->stationLat - 3.0 / 60, doc->stationLon);
    IdleTicks(100);
    wxFFile file(folder + "route.txt", "rb");
    wxString text;
    ASSERT_TRUE(file.IsOpened());
    file.ReadAll(&text);
    EXPECT_EQ(text.Freq('\n'), 1);
    EXPECT_EQ(doc->routeCount, 1);
}

} // namespace
