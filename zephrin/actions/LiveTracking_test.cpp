// Dead reckoning, alarms, AIS list rows, sentence splitting and the GPS fix, with a fixed clock.
#include "zephrin/actions/LiveTracking.h"

#include "kit/Geodesy.h"
#include "nav/Gpsi.h"
#include "platform/Messages.h"
#include "platform/testing/MessageRecorder.h"
#include "platform/Settings.h"
#include "platform/TestChild.h"
#include "platform/Time.h"

#include <gtest/gtest.h>

#include <array>

#include <fstream>
#include <memory>
#include <string>

namespace {

// A fixed clock, so each test ship's age depends only on the span it is given.
const wxDateTime kNow(14, wxDateTime::Jun, 2026, 12, 0, 0);

// Degrees become 1/10000 minute (times 600000); first and last position and time are set alike,
// and the name is SHIP followed by the mmsi.
CAIS::AISLog Ship(int mmsi, double latDeg, double lonDeg, int sog, int cog, const wxTimeSpan& heardAgo)
{
    CAIS::AISLog s;
    s.mmsi = mmsi;
    s.lat = s.firstLat = static_cast<int>(latDeg * 600000);
    s.lon = s.firstLon = static_cast<int>(lonDeg * 600000);
    s.sog = sog;
    s.cog = cog;
    s.lastSeen = s.firstSeen = kNow - heardAgo;
    s.name = wxString::Format("SHIP%d", mmsi);
    return s;
}

// Great-circle distance between two points; the course is discarded.
double Distance(float lat1, float lon1, float lat2, float lon2)
{
    double course = 0, d = 0;
    GreatCircle(lat1, lon1, lat2, lon2, &course, &d);
    return d;
}

} // namespace

TEST(LiveDeadReckoning, VectorLengthAndPenGrowWithTheTick)
{
    struct Case {
        double knots;
        int tick;
        float miles;
        VectorPen pen;
    };
    // 12 kn at tick 5 gives 12 / 15 x 5 = 4 miles; 8 and 14 knots sit on the limits, so they keep
    // the lower pen.
    const Case cases[] = {
        {12, 5, 4, VectorPen::Magenta}, {12, 15, 12, VectorPen::Magenta}, {15, 1, 1, VectorPen::Red},
        {8, 15, 8, VectorPen::Blue},    {14, 15, 14, VectorPen::Magenta},
    };
    for (const Case& c : cases) {
        const DeadReckoning r = ReckonTick(50, -4, 90, c.knots, c.tick);
        EXPECT_TRUE(r.moved);
        EXPECT_NEAR(r.distance, c.miles, 1e-4) << c.knots << " kn tick " << c.tick;
        // The moved point must also lie that far from the start by great circle, within 0.01 mile.
        EXPECT_NEAR(Distance(50, -4, r.lat, r.lon), c.miles, 0.01);
        EXPECT_EQ(OwnVectorPen(c.knots), c.pen) << c.knots;
    }
    // 0.05 knots is not above the threshold, so the position stays exact.
    const DeadReckoning still = ReckonTick(50, -4, 90, 0.05, 15);
    EXPECT_FALSE(still.moved);
    EXPECT_EQ(still.lat, 50.0f);
    EXPECT_EQ(still.lon, -4.0f);
    // Ship pens use tenths; the limits 140 and 80 themselves keep the lower pen.
    EXPECT_EQ(ShipVectorPen(141), VectorPen::Red);
    EXPECT_EQ(ShipVectorPen(140), VectorPen::Magenta);
    EXPECT_EQ(ShipVectorPen(80), VectorPen::Blue);
}

TEST(LiveDeadReckoning, ShipsHeardSixWholeMinutesAgoAreSkippedButBaseStations)
{
    // 5 min 59 s counts as 5 whole minutes, 6 min 0 s as 6, the skipping limit.
    const CAIS::AISLog recent = Ship(1, 50, -4, 100, 0, wxTimeSpan(0, 5, 59));
    const CAIS::AISLog old = Ship(2, 50, -4, 100, 0, wxTimeSpan(0, 6, 0));
    // Heard an hour ago, yet drawn because of its name.
    CAIS::AISLog base = Ship(3, 50, -4, 0, 0, wxTimeSpan(1, 0, 0));
    base.name = "Base Station";
    EXPECT_FALSE(ReckonShip(recent, 3, 0, 0, kNow).skipped);
    EXPECT_TRUE(ReckonShip(recent, 3, 0, 0, kNow).predicted.moved);
    EXPECT_TRUE(ReckonShip(old, 3, 0, 0, kNow).skipped);
    const ShipVector b = ReckonShip(base, 3, 0, 0, kNow);
    EXPECT_FALSE(b.skipped);
    EXPECT_FALSE(b.predicted.moved); // speed 0 draws nothing
}

TEST(LiveDeadReckoning, CollisionCourseRaisesTheAlarmAtTheTickItComesWithinHalfAMile)
{
    // Own vessel at 50N 4W heading east at 6 kn; a ship 6 miles east heading west at 6 kn.
    const float ownLat = 50, ownLon = -4;
    // Six miles east at latitude 50 is 6 / (60 cos 50) degrees of longitude.
    const float shipLon = static_cast<float>(-4 + 6.0 / (60 * cosd(50)));
    // sog 60 is 6.0 knots and cog 2700 is 270.0 degrees, due west.
    const CAIS::AISLog ship = Ship(7, ownLat, shipLon, 60, 2700, wxTimeSpan(0, 1, 0));
    int firstAlarm = 0;
    // Both vessels are reckoned from their starts for the same tick, until the first alarm.
    for (int tick = 1; tick <= 15 && !firstAlarm; ++tick) {
        const DeadReckoning own = ReckonTick(ownLat, ownLon, 90, 6, tick);
        const ShipVector v = ReckonShip(ship, tick, own.lat, own.lon, kNow);
        if (v.alarm) {
            EXPECT_LT(v.distanceToOwn, 0.5);
            firstAlarm = tick;
        }
    }
    // Closing at 12 kn: 6 miles in 30 min; tick 7 leaves 6 - 5.6 = 0.4 mi, tick 6 leaves 1.2 mi.
    EXPECT_EQ(firstAlarm, 7);
}

TEST(LiveAisList, RowsOrderColoursAndCells)
{
    std::unique_ptr<CAIS::AISLog[]> ships(new CAIS::AISLog[CAIS::MaxShips]);
    ships[0] = Ship(111, -33.5, 151.25, 0, 0, wxTimeSpan(0, 1, 0)); // recent, still: green
    ships[1] = Ship(222, 10, -20, 0, 0, wxTimeSpan(0, 10, 0));      // old: light yellow
    ships[2] = Ship(333, 50, -4, 123, 2705, wxTimeSpan(0, 5, 59));  // recent, moving: red
    ships[3] = Ship(444, 50, -4, 0, 0, wxTimeSpan(0, 0, 10));
    // Heard 10 seconds ago, yet never listed because of its name.
    ships[3].name = "Base Station";
    ships[3].destination = "x";
    ships[2].destination = "BREST";
    // Slot 4 stays as allocated, and the three expected rows show it ends the table before ship
    // 555.
    ships[5] = Ship(555, 1, 1, 0, 0, wxTimeSpan(0, 0, 1)); // after the first free slot
    // Expected order: the recent 111 and 333 in slot order, then the older 222.
    const std::vector<AisListRow> rows = BuildAisListRows(ships.get(), CAIS::MaxShips, kNow);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].cells[0], "111");
    EXPECT_EQ(rows[0].text, wxColour(0, 255, 0));
    EXPECT_EQ(rows[1].cells[0], "333");
    EXPECT_EQ(rows[1].text, wxColour(255, 0, 0));
    EXPECT_EQ(rows[2].cells[0], "222");
    EXPECT_EQ(rows[2].text, wxColour(255, 255, 222));

    // -33.5 degrees truncates to -33 whole and -30.0 minutes, the sign on both.
    EXPECT_EQ(rows[0].cells[2], "-33 -30.0");
    EXPECT_EQ(rows[0].cells[3], "151 15.0");
    EXPECT_EQ(rows[0].cells[5], "-33 -30.0");
    EXPECT_EQ(rows[1].cells[1], "SHIP333");
    // Tenths: cog 2705 shows 270.5, sog 123 shows 12.3.
    EXPECT_EQ(rows[1].cells[8], "270.5");
    EXPECT_EQ(rows[1].cells[9], "12.3");
    EXPECT_EQ(rows[1].cells[10], "BREST");
    // The expected text is built in local time like the code, so the check holds in any time zone.
    const wxDateTime::Tm seen = (kNow - wxTimeSpan(0, 5, 59)).GetTm(wxDateTime::Local);
    EXPECT_EQ(rows[1].cells[7],
              wxString::Format("%i/%i %02i:%02i", static_cast<int>(seen.mday), static_cast<int>(seen.mon) + 1,
                               static_cast<int>(seen.hour), static_cast<int>(seen.min)));
    EXPECT_STREQ(kAisListHeadings[0], "MSSI");
}

// The AIS list's columns share the width the window has, each as wide as what it shows: texts
// measured here at 10 pixels a character. The widest give way first, never below their heading; a
// name's padding on the air takes no room.
TEST(LiveAisList, ColumnsFitTheWidthAndKeepTheirHeadings)
{
    // Each character measures 10 pixels, so a heading needs 10 per letter plus the margin.
    const auto tenPerCharacter = [](const wxString& text) { return 10 * static_cast<int>(text.length()); };
    std::array<int, 11> headings{};
    int headingTotal = 0;
    for (int c = 0; c < 11; ++c) {
        headings[c] = tenPerCharacter(kAisListHeadings[c]) + kAisListColumnMargin;
        headingTotal += headings[c];
    }
    AisListRow ship;
    // One-character cells are narrower than every heading, so only the name and destination can
    // need more room.
    for (wxString& cell : ship.cells)
        cell = "1";
    ship.cells[1] = "A SHIP WITH A LONG NAME"; // 23 characters, "Ship Name" 9
    ship.cells[10] = "DESTINATION FAR     ";   // 15 shown, "Destination" 11
    // 23 characters give 240 pixels; the destination's trailing blanks are trimmed, so its 15
    // characters give 160.
    const int nameNeeds = 230 + kAisListColumnMargin, destinationNeeds = 150 + kAisListColumnMargin;
    // The headings plus 140 extra for the name and 40 for the destination.
    const int shipNeeds = headingTotal + 10 * (23 - 9) + 10 * (15 - 11);
    // One pixel short cuts only the name; 80 short brings the name to the destination's 160; 100
    // short cuts both to 150, the name losing 90 and the destination 10; the heading total leaves
    // both at their headings; half of it forces the proportional split.
    struct Case {
        const char* what;
        std::vector<AisListRow> rows;
        int available;
        int name, destination; // the widths of those columns
    } cases[] = {
        {"empty, ample room", {}, 2000, headings[1], headings[10]},
        {"empty, headings just fit", {}, headingTotal, headings[1], headings[10]},
        {"a ship, ample room", {ship}, 2000, nameNeeds, destinationNeeds},
        {"a ship, a pixel short", {ship}, shipNeeds - 1, nameNeeds - 1, destinationNeeds},
        {"a ship, the name cut to the destination's width",
         {ship},
         shipNeeds - 80,
         destinationNeeds,
         destinationNeeds},
        {"a ship, both cut alike", {ship}, shipNeeds - 100, destinationNeeds - 10, destinationNeeds - 10},
        {"a ship, room for the headings only", {ship}, headingTotal, headings[1], headings[10]},
        {"headings do not fit", {ship}, headingTotal / 2, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::array<int, 11> widths = FitAisListWidths(c.rows, c.available, tenPerCharacter);
        int total = 0;
        for (int w : widths)
            total += w;
        // In every case the columns together fit the width.
        EXPECT_LE(total, c.available);
        // -1 marks the case where the headings do not fit; only the total is checked there.
        if (c.name < 0)
            continue;
        for (int col = 0; col < 11; ++col) {
            SCOPED_TRACE(kAisListHeadings[col]);
            // Every other column stays at its heading width.
            if (col != 1 && col != 10)
                EXPECT_EQ(widths[col], headings[col]);
        }
        EXPECT_EQ(widths[1], c.name);
        EXPECT_EQ(widths[10], c.destination);
    }
}

TEST(LiveAisText, IncompleteTailWaitsForTheNextCycle)
{
    // Two complete sentences and a tail without a line end.
    wxString text = "!AIVDM,1\r\n!AIVDM,2\r\n!AIVDM,par";
    std::vector<wxString> got = TakeCompleteSentences(text);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], "!AIVDM,1");
    EXPECT_EQ(got[1], "!AIVDM,2");
    EXPECT_EQ(text, "!AIVDM,par");
    // The next cycle's text completes the tail, which then comes out whole and leaves nothing
    // pending.
    text += "t\r\n";
    got = TakeCompleteSentences(text);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], "!AIVDM,part");
    EXPECT_TRUE(text.empty());
}

// Feeds that end lines with LF alone are read; one that sends no line end at all cannot grow
// the pending text without bound, and says so once.
TEST(LiveAisText, LfLineEndsAndTheCapOnPendingText)
{
    // "\r\n\n" ends the second sentence and then an empty one, returned as an empty string.
    wxString text = "!AIVDM,1\n!AIVDM,2\r\n\n!AIVDM,3\n!AIVDM,par";
    std::vector<wxString> got = TakeCompleteSentences(text);
    EXPECT_EQ(got, (std::vector<wxString>{"!AIVDM,1", "!AIVDM,2", "", "!AIVDM,3"}));
    EXPECT_EQ(text, "!AIVDM,par");

    // Three cycles each add a full cap of text without a line end; the pending text stays at the
    // cap and only one warning is printed.
    testing::internal::CaptureStderr();
    const wxString noEnd(wxUniChar('x'), kMaxPendingText);
    for (int tick = 0; tick < 3; ++tick) {
        text += noEnd;
        EXPECT_TRUE(TakeCompleteSentences(text).empty());
        EXPECT_EQ(text.length(), kMaxPendingText);
    }
    // 65536 is kMaxPendingText, 64 x 1024.
    const std::string warning =
        "Warning: AIS input without line ends, only the last 65536 characters are kept\n";
    EXPECT_EQ(testing::internal::GetCapturedStderr(), warning);
    // The newest text is what stays: a sentence that follows arrives whole.
    text += "\r\n!AIVDM,4\r\n";
    // The first CR LF ends the kept x's as one sentence exactly the cap long.
    got = TakeCompleteSentences(text);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], noEnd);
    EXPECT_EQ(got[1], "!AIVDM,4");
    // A later overflow is a new one, logged again.
    text = noEnd + "y";
    testing::internal::CaptureStderr();
    // The previous call left nothing pending, which cleared the flag, so this one-character
    // overflow warns again and drops the first character.
    TakeCompleteSentences(text);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), warning);
    EXPECT_EQ(text, noEnd.Mid(1) + "y");
}

TEST(LiveGpsFix, HemispheresAndInvalidFix)
{
    // 33 degrees 30 minutes S gives -33.5; 4 degrees 15 minutes W gives -4.25.
    CGpsi gps;
    gps.fixValid = true;
    gps.latDegrees = 33;
    gps.latMinutes = 30;
    gps.latHemisphere = "S";
    gps.lonDegrees = 4;
    gps.lonMinutes = 15;
    gps.lonHemisphere = "W";
    double lat = 1, lon = 2;
    ASSERT_TRUE(FixPosition(gps, &lat, &lon));
    EXPECT_DOUBLE_EQ(lat, -33.5);
    EXPECT_DOUBLE_EQ(lon, -4.25);
    // An empty latitude hemisphere fails the check.
    gps.latHemisphere = "";
    lat = 1;
    lon = 2;
    EXPECT_FALSE(FixPosition(gps, &lat, &lon));
    gps.latHemisphere = "N";
    // A fix that is not valid fails too, and lat and lon keep the values set before.
    gps.fixValid = false;
    EXPECT_FALSE(FixPosition(gps, &lat, &lon));
    EXPECT_EQ(lat, 1);
    EXPECT_EQ(lon, 2);
}

TEST(LiveUpload, DueOnThe241stCycleNeverThe240th)
{
    // 240 cycles pass without a decision; the 241st is due and the counter is back at 0.
    int rounds = 0;
    for (int cycle = 1; cycle <= 240; ++cycle)
        ASSERT_FALSE(CountUploadRound(&rounds)) << cycle;
    EXPECT_TRUE(CountUploadRound(&rounds));
    EXPECT_EQ(rounds, 0);
}

// A feeder on 127.0.0.1 plays recorded "!AIVDM" lines; the cycle's sentence splitting fills the
// table and every ship heard (base stations aside) gets a fresh row.
TEST(LiveAisFeed, FeederShipsReachTheList)
{
    // The feeder writes its listening port to a file in the temporary directory; the test waits
    // for the file and reads the port from it.
    TestTempDir dir;
    const std::string corpus = std::string(NIMBRA_SOURCE_DIR) + "/nav/testdata/ais_corpus.nmea";
    const std::string portFile = dir.Path() + "/port";
    TestChild feeder({"/usr/bin/python3", std::string(NIMBRA_SOURCE_DIR) + "/nav/testdata/tcp_feeder.py",
                      portFile, corpus});
    ASSERT_TRUE(WaitForPath(portFile));
    std::ifstream in(portFile);
    std::string port;
    in >> port;

    // Settings point the AIS link at the feeder on this machine over TCP/IP.
    ScopedSettingsStore store("RIRAV1");
    store->Write("AIS Port", "TCP/IP");
    store->Write("AIS IP", "127.0.0.1");
    store->Write("AIS IPPort", wxString(port));
    MessageRecorder messages; // the feeder closes the link after the file: reported, not shown
    CAIS ais;
    ASSERT_EQ(ais.Open(), 0);
    // Each cycle waits for data, reads it and passes every complete sentence to Process; the loop
    // ends when the link closes or after 300 cycles.
    for (int i = 0; i < 300 && ais.connected; ++i) {
        ais.socket.WaitForData(10);
        ais.ReadAIS();
        for (const wxString& sentence : TakeCompleteSentences(ais.aisText))
            ais.Process(sentence);
    }
    EXPECT_FALSE(ais.connected);
    // Every recorded line ended, so no tail is left pending.
    EXPECT_TRUE(ais.aisText.empty());

    // Counts the filled slots the way the list does, and among them those not named Base Station.
    int listed = 0, used = 0;
    while (used < CAIS::MaxShips && ais.ships[used].mmsi != 0) {
        if (ais.ships[used].name != "Base Station")
            ++listed;
        ++used;
    }
    ASSERT_GT(listed, 0);
    // Uses the real clock just after the feed, so every ship is recent and none gets the
    // light-yellow colour.
    const std::vector<AisListRow> rows = BuildAisListRows(ais.ships.get(), CAIS::MaxShips, NowInstant());
    ASSERT_EQ(static_cast<int>(rows.size()), listed);
    for (const AisListRow& row : rows)
        EXPECT_NE(row.text, wxColour(255, 255, 222)) << row.cells[0];
    // Recent rows keep slot order, so the first row is the first slot that is not a base station.
    int slot = 0;
    while (ais.ships[slot].name == "Base Station")
        ++slot;
    EXPECT_EQ(rows[0].cells[0], wxString::Format("%i", ais.ships[slot].mmsi));
    EXPECT_EQ(rows[0].cells[2], FormatAisDegrees(ais.ships[slot].lat));
}
