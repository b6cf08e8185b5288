/*
 * Tests the pass report: the position text and the carry when minutes round up, the header and the
 * pass lines of the report text, and PredictPasses' 130-pass cap and shared time cursor at a polar
 * station. It also checks agreement with Skyfield's SGP4 pass search, run through the reference
 * script, and that impossible station values still give defined output. The helpers build UTC
 * instants, add seconds to an instant and split a report into its CR LF lines.
 */
#include "passes/PassReport.h"

#include "passes/OrbitFixtures_testutil.h"
#include "platform/TimeZone_testutil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace {
wxDateTime Utc(int y, int mo, int d, int h, int mi = 0, int s = 0)
{
    return UtcInstant(y, mo, d, h, mi, s);
}

wxDateTime Plus(const wxDateTime& t, int64_t seconds)
{
    return FromEpochMilliseconds(EpochMilliseconds(t) + seconds * 1000);
}

std::vector<wxString> Lines(const wxString& text)
{
    std::vector<wxString> lines;
    wxString rest = text;
    // Each line is cut at its CR LF. Any text left after the last CR LF is a line without one, and
    // that fails the check below.
    for (int at; (at = rest.Find("\r\n")) != wxNOT_FOUND; rest = rest.Mid(at + 2))
        lines.push_back(rest.Left(at));
    EXPECT_TRUE(rest.empty()) << "every line ends with CR LF";
    return lines;
}
} // namespace

TEST(PassReport, PositionText)
{
    EXPECT_EQ(PositionText(-33.5, 174.75), "33 30.0 S   174 45.0 E   ");
    EXPECT_EQ(PositionText(-0.5, -0.25), "0 30.0 S   0 15.0 W   ");
    EXPECT_EQ(PositionText(51.5, -120.0), "51 30.0 N   120  0.0 W   ");
    // Minutes shown to a tenth never read 60.0: they carry into the degrees.
    const struct {
        double lat, lon;
        const char* text;
    } rounded[] = {
        {89.9999999, -179.99999, "90  0.0 N   180  0.0 W   "},
        {10.99999, 0.9999, "11  0.0 N   1  0.0 E   "},
        {-45.9999, 20.9990, "46  0.0 S   20 59.9 E   "},
        {0.00001, -0.00001, "0  0.0 N   0  0.0 W   "},
    };
    // The cases trace the carry. 10.99999 leaves 0.99999 degrees, or 599.994 tenths, which rounds
    // to 600 and gives 11 0.0 N. 20.9990 gives 599.4 tenths, which rounds to 599 and gives 59.9.
    for (const auto& c : rounded)
        EXPECT_EQ(PositionText(c.lat, c.lon), c.text) << c.lat << " " << c.lon;
}

TEST(PassReport, HeaderAndOneLinePerPass)
{
    // The expected local times equal the UTC instants, so the first test zone must read as UTC on
    // these dates.
    ScopedTimeZone tz(TEST_TIME_ZONES[0]);
    const wxDateTime now = Utc(2024, 5, 20, 8, 30);
    const wxString empty = PassReportText(-33.5, 174.75, 3, now, {});
    const auto header = Lines(empty);
    ASSERT_EQ(header.size(), 8u); // seven header lines (two of them empty) and the closing line
    EXPECT_EQ(header[0], "\t\t4 DAY SATELLITE PREDICTION REPORT");
    EXPECT_EQ(header[1], "Position\t33 30.0 S   174 45.0 E   ");
    EXPECT_EQ(header[2], "Elements:3 days old.\t\tMonday, May 20, 2024 08:30");
    EXPECT_EQ(header[5], "Acquisition\tDuration    \tMax Elevation");
    EXPECT_EQ(header[6], wxString('=', 60));
    EXPECT_EQ(header[3], "");
    EXPECT_EQ(header[4], "");
    EXPECT_EQ(header[7], "");

    // Both passes have empty labels, so their lines show the fixed SatelliteLabel of slot 3 and of
    // slot 0.
    std::vector<PredictedPass> passes(2);
    passes[0].pass.aos = Utc(2024, 5, 20, 9, 5, 7);
    passes[0].pass.los = Plus(passes[0].pass.aos, 12 * 60 + 5);
    passes[0].pass.maxElevation = 43.27;
    passes[0].slot = 3;
    passes[1].pass.aos = Utc(2024, 5, 21, 23, 59, 59);
    // 3723 s: the minutes are not folded into hours, so the duration reads 62:03.
    passes[1].pass.los = Plus(passes[1].pass.aos, 3600 + 2 * 60 + 3);
    passes[1].pass.maxElevation = 5;
    passes[1].slot = 0;
    const auto lines = Lines(PassReportText(0, 0, 0, now, passes));
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines[7], "09:05 07\t\t12:05\t\t43.3\tMonday Red-NOAA 19");
    EXPECT_EQ(lines[8], "23:59 59\t\t62:03\t\t5.0\tTuesday Blue-NOAA 15");

    // The list stops at the first entry left unfilled (an AOS in 1985).
    passes[0].pass.aos = UtcInstant(1985, 2, 1, 1, 1, 1);
    // Only the eight header and closing lines remain, because the 1985 entry ends the list before
    // the second pass.
    EXPECT_EQ(Lines(PassReportText(0, 0, 0, now, passes)).size(), 8u);
}

TEST(PassReport, APolarStationStopsAt130Passes)
{
    CElements e = LoadTestElements();
    // Slot 3 is empty in the test data; a copy of NOAA 18 fills it, which makes four satellites.
    e.elements[3] = e.elements[1];
    e.elements[3].num[5] += 180; // a fourth satellite half an orbit behind NOAA 18
    PassSearch search;
    search.elements = e.elements;
    for (bool& a : search.active)
        a = true;
    search.minElevation = 0;
    const wxDateTime now = Utc(2024, 5, 20, 0);
    // All four orbits are near-polar, so the pole sees passes often enough that the search fills
    // all 130 before the 72 hours end, as the check on the last AOS confirms.
    search.stationLat = 90;
    const auto passes = PredictPasses(search, now);
    ASSERT_EQ(passes.size(), size_t(REPORT_MAX_PASSES));
    EXPECT_LT(EpochMilliseconds(passes.back().pass.aos), EpochMilliseconds(Plus(now, 72 * 3600)));
    EXPECT_EQ(Lines(PassReportText(90, 0, 0, now, passes)).size(), 7u + 130 + 1);

    // One cursor serves all satellites: entries come in time order, and a satellite already up
    // when the pass before ends is entered from that pass's LOS minus 60 s.
    int overlaps = 0;
    // A gap below -60 s would be a pass entered earlier than the LOS of the one before minus 60 s.
    // A gap of exactly -60 s between different slots is the overlap described above, and at least
    // one must occur.
    for (size_t i = 0; i + 1 < passes.size(); ++i) {
        const int64_t gap =
            (EpochMilliseconds(passes[i + 1].pass.aos) - EpochMilliseconds(passes[i].pass.los)) / 1000;
        EXPECT_GE(gap, -60) << i;
        if (gap == -60 && passes[i + 1].slot != passes[i].slot)
            ++overlaps;
    }
    EXPECT_GT(overlaps, 0);
}

// Against Skyfield's pass search (SGP4) on the same elements, one satellite at a time, seen from
// two stations on the model's sphere over 72 hours: the same passes peaking at 5 degrees or more
// in the same order, rise and set within 20 s, peak elevation within 1 degree.
TEST(PassReport, AgreesWithSkyfield)
{
    const CElements e = LoadTestElements();
    const char* names[] = {"NOAA_15", "NOAA_18", "NOAA_19"};
    const double stations[2][2] = {{51.5, -0.1}, {-33.5, 174.75}};
    const wxDateTime start = Utc(2024, 5, 28, 6); // elements 8 days old
    for (const auto& station : stations) {
        char where[64];
        std::snprintf(where, sizeof where, "%.4f,%.4f", station[0], station[1]);
        // The script's error output is merged into its output, so on a failure the assertion below
        // prints the first word the script wrote.
        const auto rows =
            RunOrbitReference("passes '" + TestDataPath("noaa.txt") + "' 2024-05-28T06:00:00 72 " + where);
        ASSERT_GT(rows.size(), 20u) << (rows.empty() ? "no output" : rows[0][0]);
        double worstRise = 0, worstSet = 0, worstPeak = 0;
        for (int slot = 0; slot < 3; ++slot) {
            PassSearch search;
            search.elements = e.elements;
            search.active[slot] = true;
            search.stationLat = station[0];
            search.stationLon = station[1];
            search.minElevation = 0;
            const auto ours = PredictPasses(search, start);
            std::vector<std::vector<std::string>> theirs;
            // Reference event rows have five words: "E", the satellite name, the rise and set in
            // the seconds that EpochMilliseconds / 1000 gives, and the peak elevation.
            for (const auto& row : rows)
                if (row.size() == 5 && row[0] == "E" && row[1] == names[slot])
                    theirs.push_back(row);
            // Leave out passes cut by the ends of the window.
            const double from = EpochMilliseconds(start) / 1000.0 + 120;
            // The window is trimmed by 120 s at each end: from starts 120 s after start, and to
            // lies 72 h - 240 s after from.
            const double to = from + 72 * 3600 - 240;
            size_t k = 0;
            int matched = 0;
            for (const auto& row : theirs) {
                const double rise = std::atof(row[2].c_str()), set = std::atof(row[3].c_str());
                const double peak = std::atof(row[4].c_str());
                if (rise < from || set > to)
                    continue;
                // Our next pass, skipping ours that peak too low to count.
                while (k < ours.size() && EpochMilliseconds(ours[k].pass.los) / 1000.0 < rise - 60 &&
                       ours[k].pass.maxElevation < 6)
                    ++k;
                // Reference passes that peak below 5 degrees are not compared. If our next pass
                // rises within 120 s of such a pass, it is consumed, so it cannot be paired with
                // the following reference pass.
                if (peak < 5) {
                    if (k < ours.size() &&
                        std::fabs(EpochMilliseconds(ours[k].pass.aos) / 1000.0 - rise) < 120)
                        ++k;
                    continue;
                }
                // Each compared reference pass takes our next unconsumed pass in order, with no
                // time check, so any misalignment shows up in the worst-difference limits below.
                ASSERT_LT(k, ours.size()) << names[slot] << " pass at " << row[2] << " missing";
                const skeddat& p = ours[k++].pass;
                worstRise = std::max(worstRise, std::fabs(EpochMilliseconds(p.aos) / 1000.0 - rise));
                worstSet = std::max(worstSet, std::fabs(EpochMilliseconds(p.los) / 1000.0 - set));
                worstPeak = std::max(worstPeak, std::fabs(p.maxElevation - peak));
                ++matched;
            }
            EXPECT_GT(matched, 8) << names[slot];
        }
        EXPECT_LT(worstRise, 20) << where;
        EXPECT_LT(worstSet, 20) << where;
        EXPECT_LT(worstPeak, 1) << where;
        std::printf("station %s: rise %.1f s, set %.1f s, peak %.2f deg\n", where, worstRise, worstSet,
                    worstPeak);
    }
}

TEST(PassReport, ImpossibleStationValuesStayDefined)
{
    // 1e300 and NaN both fail Dms's range check, so they print as 0 0.0 with the positive letters.
    EXPECT_EQ(PositionText(1e300, std::nan("")), "0  0.0 N   0  0.0 E   ");
    keps set;
    // PassText with an empty set and an extreme argument still returns a full text, including the
    // AOS field for the given instant.
    const std::string text = PassText(0, 1e300, set, Utc(2024, 5, 20, 0), Utc(2024, 5, 20, 0));
    EXPECT_GT(text.size(), 300u);
    EXPECT_NE(text.find("AOS=2024,05,20.00,00,00 "), std::string::npos);
}
