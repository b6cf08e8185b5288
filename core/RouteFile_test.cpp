/*
 * Tests CRouteFile, which reads and writes a route as text lines of degrees, minutes and a
 * hemisphere letter for latitude and then longitude, each line ended by CR LF. Parse turns such
 * text into latitude and longitude tables under a RouteReading: by default each line on its own in
 * single precision, or with a short line running on into the next ones, with double degrees. Read
 * and Locate find route.txt in the working folder, then in the folder the tracker's WD setting
 * names. Load applies each program's RouteFileRules and reports a PlainFileProblem. Write and
 * FormatLine produce the tracker's own lines.
 */
#include "core/RouteFile.h"

#include "platform/Settings.h"
#include "platform/TestChild.h"

#include <gtest/gtest.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/dir.h>
#include <wx/utils.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>

namespace {

// A parse result: the number of points read and tables with room for CRouteFile::kMaxPoints
// entries each, sized before Parse writes into them.
struct Route {
    int count = 0;
    std::vector<float> lat = std::vector<float>(CRouteFile::kMaxPoints);
    std::vector<float> lon = std::vector<float>(CRouteFile::kMaxPoints);
};

// Parses with the default reading into the full kMaxPoints room, so a test only has to look at
// count and the tables.
Route Parse(const std::string& text)
{
    Route route;
    route.count = CRouteFile::Parse(text, route.lat.data(), route.lon.data(), CRouteFile::kMaxPoints);
    return route;
}

// A line as the tracker writes it.
std::string TrackerLine(float lat, float lon)
{
    // Degrees are truncated toward zero and the minutes are taken from the remaining fraction, so
    // the hemisphere letter follows the sign of the whole degrees only. For -45.25, the degrees
    // are -45 and the minutes -15, which are turned into 15 and written with S. For -0.75, the
    // degrees are 0, so the minutes stay -45 and the letter is N.
    char line[100];
    const int latDegrees = static_cast<int>(lat);
    const int lonDegrees = static_cast<int>(lon);
    float latMinutes = 60 * (lat - latDegrees);
    float lonMinutes = 60 * (lon - lonDegrees);
    // Negative degrees already carry the sign in the S or W letter, so the minutes are written
    // positive; with zero degrees the sign can only stay in the minutes.
    if (latDegrees < 0)
        latMinutes = -latMinutes;
    if (lonDegrees < 0)
        lonMinutes = -lonMinutes;
    // At most two 3-digit degrees, two %f minutes and the separators, well inside 100 bytes.
    std::snprintf(line, sizeof line, "%i, %f, %s, %i, %f, %s\r\n", std::abs(latDegrees), latMinutes,
                  latDegrees < 0 ? "S" : "N", std::abs(lonDegrees), lonMinutes, lonDegrees < 0 ? "W" : "E");
    return line;
}

void WriteFile(const wxString& path, const std::string& text)
{
    // Binary mode, so each CR LF reaches the file unchanged.
    std::ofstream out(path.fn_str(), std::ios::binary);
    out << text;
}

} // namespace

TEST(RouteFile, ReadsTheTrackersLines)
{
    // Each case is one line and the point it must give. Fields read as numbers from their start: "
    // +5, 6" gives 5 + 6/60 = 5.1. A missing field, or one without a number, counts as 0.
    // Non-finite values such as nan, inf and 1e400 count as 0 too, so "nan, inf, N, 1e400, 12, E"
    // gives latitude 0 and longitude 12/60 = 0.2.
    struct Case {
        std::string line;
        float lat, lon;
    } cases[] = {
        {"45, 30.000000, N, 12, 36.000000, W\r\n", 45.5f, -12.6f},
        {"0, 30.000000, S, 0, 15.000000, W\r\n", -0.5f, -0.25f},
        {"0, -30.000000, N, 0, -15.000000, E\r\n", -0.5f, -0.25f}, // just south and west of 0
        {"33, 6.000000, s, 151, 12.000000, e\r\n", -33.1f, 151.2f},
        {"10, 6.000000, N, 170, 12.000000, w\r\n", 10.1f, -170.2f},
        {TrackerLine(-45.25f, 179.75f), -45.25f, 179.75f},
        {TrackerLine(-0.75f, -0.4f), -0.75f, -0.4f},
        {"x, 30, N, 12, y, E\r\n", 0.5f, 12}, // a field without a number reads as 0
        {"nan, inf, N, 1e400, 12, E\r\n", 0, 0.2f},
        {"12\r\n", 12, 0},
        {" +5, 6\r\n", 5.1f, 0},
    };
    // A failed count skips the point checks, which would otherwise read entries that were never
    // written.
    for (const Case& c : cases) {
        const Route route = Parse(c.line);
        ASSERT_EQ(route.count, 1) << c.line;
        EXPECT_NEAR(route.lat[0], c.lat, 1e-5) << c.line;
        EXPECT_NEAR(route.lon[0], c.lon, 1e-5) << c.line;
    }
}

// Every reading on the same texts: the chart viewer and the tracker read each line on its own in
// single precision, the image viewer lets a short line run on into the next ones and keeps the
// degrees in double precision.
TEST(RouteFile, ReadingsOfGoodShortMalformedAndLongTexts)
{
    struct Point {
        double lat, lon;
    };
    struct Case {
        const char* what;
        std::string text;
        std::vector<Point> ownLine; // OwnLineOnly, Single (the float Parse)
        std::vector<Point> runOn;   // RunOnIntoNextLines, Double
    };
    // Ten "1" lines against a room of 8: read one line at a time, they fill all 8 entries with (1,
    // 0), while the run-on reading yields a single point.
    std::string shortLines;
    for (int i = 0; i < 10; ++i)
        shortLines += "1\r\n";
    // The double expectations show that the minutes are divided in single precision even when the
    // degrees are double: 6 minutes add 0.100000001490116, not 0.1, and 45.5 minutes add
    // 0.758333325386047. Degrees beyond float range, such as 1e300, survive only in the double
    // reading. Minutes beyond float range count as 0 in both readings, and 3.4e38 + 3.4e38/60
    // overflows a float, so the own-line latitude is 0. Fields are split at ", ", so "1,2,S,3,4,W"
    // is a single field that reads as 1.
    const Case cases[] = {
        {"a line of the tracker",
         "12, 30.000000, S, 45, 15.000000, W\r\n",
         {{-12.5, -45.25}},
         {{-12.5, -45.25}}},
        {"lower case hemispheres and precision",
         "1, 6.000000, s, 2, 3.000000, w\r\n55, 45.500000, N, 10, 15.000000, E\r\n",
         {{-1.1f, -2.05f}, {55.7583351f, 10.25}},
         {{-1.1000000014901161, -2.0500000007450581}, {55.758333325386047, 10.25}}},
        {"just south and west of 0",
         "0, -30.000000, N, 0, -15.000000, E\r\n",
         {{-0.5, -0.25}},
         {{-0.5, -0.25}}},
        {"empty", "", {}, {}},
        {"no line end", "1, 0, N, 2, 0, E", {}, {}},
        {"last line without CR LF", "1, 0, N, 2, 0, E\r\n3, 0, N, 4, 0, E", {{1, 2}}, {{1, 2}}},
        {"an empty line ends the route", "1, 0, N, 2, 0, E\r\n\r\n3, 0, N, 4, 0, E\r\n", {{1, 2}}, {{1, 2}}},
        {"blank first line", "\r\n1, 0, N, 2, 0, E\r\n", {}, {}},
        {"line feeds only", "1, 0, N, 2, 0, E\n3, 0, N, 4, 0, E\n", {}, {}},
        {"a lone carriage return", "1, 0, N, 2\r0, E\r\n", {{1, 2}}, {{1, 2}}},
        {"more than six fields",
         "1, 0, N, 2, 0, E, x, y\r\n3, 0, S, 4, 0, W\r\n",
         {{1, 2}, {-3, -4}},
         {{1, 2}, {-3, -4}}},
        {"a short line", "1, 0\r\n3, 0, N, 4, 0, E\r\n", {{1, 0}, {3, 4}}, {{1, 0.066666670143604279}}},
        {"a line of no fields", "garbage\r\n5, 0.0, N, 6, 0.0, E\r\n", {{0, 0}, {5, 6}}, {{0, 6}}},
        {"degrees only", "12\r\n5, 0.0, N, 6, 0.0, E\r\n", {{12, 0}, {5, 6}}, {{12, 6}}},
        {"commas without blanks", "1,2,S,3,4,W\r\n5, 0, N, 6, 0, E\r\n", {{1, 0}, {5, 6}}, {{1, 6}}},
        {"short lines only", shortLines, std::vector<Point>(8, Point{1, 0}), {{1, 0}}},
        {"empty fields", ", , S, , , W\r\n", {{0, 0}}, {{0, 0}}},
        {"hemisphere words", "1, 0, South, 2, 0, west\r\n", {{-1, -2}}, {{-1, -2}}},
        {"fields without a number", "x, 30, N, 12, y, E\r\n", {{0.5, 12}}, {{0.5, 12}}},
        {"blanks, signs and exponents",
         " \t+5, -6, N, 7, 6e1, E\r\n",
         {{4.9f, 8}},
         {{4.8999999985098839, 8}}},
        {"a second sign is no number",
         "+-5, 6, N, --7, 6, E\r\n",
         {{0.1f, 0.1f}},
         {{0.10000000149011612, 0.10000000149011612}}},
        {"an exponent without digits",
         "5e, 6e+, N, 7., .5, E\r\n",
         {{5.0999999f, 7.00833321f}},
         {{5.1000000014901161, 7.0083333337679505}}},
        {"hexadecimal is no decimal number", "0x10, 0x3C, N, 0x1p3, 0, E\r\n", {{0, 0}}, {{0, 0}}},
        {"numbers that are not finite",
         "nan, inf, N, 1e400, 12, E\r\n",
         {{0, 0.2f}},
         {{0, 0.20000000298023224}}},
        {"numbers beyond single precision",
         "1e300, 1e300, N, 1e39, 3e38, E\r\n",
         {{0, 4.99999997e+36f}},
         {{1e300, 1.0049999999669078e+39}}},
        {"a sum beyond single precision",
         "3.4e38, 3.4e38, N, 0, 0, E\r\n",
         {{0, 0}},
         {{3.4566666629112209e+38, 0}}},
        {"many leading zeros", std::string(70, '0') + "12, 0, N, 1, 0, E\r\n", {{12, 1}}, {{12, 1}}},
    };
    // A small room, so that "short lines only" overflows it and the clearing of the unused entries
    // can be checked.
    constexpr int kRoom = 8;
    const RouteReading runOn{RouteReading::Fields::RunOnIntoNextLines, RouteReading::Degrees::Double};
    // Takes the tables generically so that float and double results share one check; floats are
    // widened before the exact comparison.
    auto expectPoints = [](const char* what, const char* reading, const auto& lat, const auto& lon, int count,
                           const std::vector<Point>& want) {
        ASSERT_EQ(count, int(want.size())) << what << " " << reading;
        for (int i = 0; i < count; ++i) {
            EXPECT_DOUBLE_EQ(lat[i], want[i].lat) << what << " " << reading << " point " << i;
            EXPECT_DOUBLE_EQ(lon[i], want[i].lon) << what << " " << reading << " point " << i;
        }
        // The rest of the table is cleared.
        for (int i = count; i < kRoom; ++i)
            EXPECT_TRUE(lat[i] == 0 && lon[i] == 0) << what << " " << reading << " entry " << i;
    };
    for (const Case& c : cases) {
        // The tables start at 99, so any entry that Parse leaves neither written nor cleared shows
        // up.
        std::vector<float> lat(kRoom, 99.0f), lon(kRoom, 99.0f);
        const int ownCount = CRouteFile::Parse(c.text, lat.data(), lon.data(), kRoom);
        expectPoints(c.what, "own line", lat, lon, ownCount, c.ownLine);
        std::vector<double> dlat(kRoom, 99.0), dlon(kRoom, 99.0);
        // The same text is read again under the run-on, double reading into fresh tables.
        const int runCount = CRouteFile::Parse(c.text, dlat.data(), dlon.data(), kRoom, runOn);
        expectPoints(c.what, "run on", dlat, dlon, runCount, c.runOn);
    }
}

TEST(RouteFile, ReadingsKeepAtMostTheirRoomAndStopAtAnUnendedLine)
{
    std::string text;
    // 2500 ended lines against a room of 2000. Line i has latitude i % 90 + 0.5, so entry 1999
    // must be 19 + 0.5 = 19.5.
    for (int i = 0; i < 2500; ++i)
        text += std::to_string(i % 90) + ", 30.000000, N, 10, 0.000000, E\r\n";
    std::vector<double> lat(2000), lon(2000);
    const RouteReading runOn{RouteReading::Fields::RunOnIntoNextLines, RouteReading::Degrees::Double};
    ASSERT_EQ(CRouteFile::Parse(text, lat.data(), lon.data(), 2000, runOn), 2000);
    EXPECT_DOUBLE_EQ(lat[1999], 1999 % 90 + 0.5);
    // A default-constructed RouteReading is the own-line, single-precision reading, here given
    // double tables.
    EXPECT_EQ(CRouteFile::Parse(text, lat.data(), lon.data(), 2000, RouteReading{}), 2000);
    // A megabyte without a line end gives nothing.
    const std::string unended(1 << 20, '7');
    // Under both readings, text with no CR LF anywhere yields no point.
    EXPECT_EQ(CRouteFile::Parse(unended, lat.data(), lon.data(), 2000, runOn), 0);
    EXPECT_EQ(Parse(unended).count, 0);
}

TEST(RouteFile, LinesEndWithCarriageReturnAndLineFeed)
{
    EXPECT_EQ(Parse("").count, 0);
    EXPECT_EQ(Parse("1, 0, N, 2, 0, E\r\n3, 0, N, 4, 0, E\r\n").count, 2);
    // The last line counts only when it is ended; an empty line ends the route.
    EXPECT_EQ(Parse("1, 0, N, 2, 0, E\r\n3, 0, N, 4, 0, E").count, 1);
    EXPECT_EQ(Parse("1, 0, N, 2, 0, E\r\n\r\n3, 0, N, 4, 0, E\r\n").count, 1);
    // A bare LF does not end a line, so neither point counts.
    EXPECT_EQ(Parse("1, 0, N, 2, 0, E\n3, 0, N, 4, 0, E\n").count, 0);
    // A broken line does not spill into the next one.
    const Route route = Parse("1, 0\r\n3, 0, N, 4, 0, E\r\n");
    ASSERT_EQ(route.count, 2);
    EXPECT_FLOAT_EQ(route.lat[1], 3);
    EXPECT_FLOAT_EQ(route.lon[1], 4);
}

TEST(RouteFile, KeepsTheNewestFourThousandPoints)
{
    std::string text;
    for (int i = 0; i < 5000; ++i)
        text += TrackerLine(i / 100.0f, -i / 100.0f);
    const Route route = Parse(text);
    ASSERT_EQ(route.count, 4000);
    EXPECT_NEAR(route.lat[0], 0, 1e-5);
    EXPECT_NEAR(route.lat[3999], 39.99f, 1e-4);
    EXPECT_NEAR(route.lon[3999], -39.99f, 1e-4);
}

// Each test runs in a fresh temporary tree: work is the working folder, tracker is a folder for
// the WD setting, and xdg/nimbra/data lies under XDG_DATA_HOME. TearDown restores the working
// folder and the variable before it deletes the tree.
class RouteFileFolders : public ::testing::Test {
protected:
    void SetUp() override
    {
        oldCwd = wxGetCwd();
        // CreateTempFileName creates a file to reserve a unique name; the file is removed so that
        // folders can be made under that name.
        root = wxFileName::CreateTempFileName("route-test");
        wxRemoveFile(root);
        ASSERT_TRUE(wxFileName::Mkdir(root + "/work/", wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
        ASSERT_TRUE(wxFileName::Mkdir(root + "/tracker/", wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
        ASSERT_TRUE(wxFileName::Mkdir(root + "/xdg/nimbra/data/", wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
        ASSERT_TRUE(wxSetWorkingDirectory(root + "/work"));
        wxGetEnv("XDG_DATA_HOME", &oldXdg);
        wxSetEnv("XDG_DATA_HOME", root + "/xdg");
    }
    void TearDown() override
    {
        wxSetWorkingDirectory(oldCwd);
        // An empty saved value is taken as "was not set" and unset again rather than set empty.
        if (oldXdg.empty())
            wxUnsetEnv("XDG_DATA_HOME");
        else
            wxSetEnv("XDG_DATA_HOME", oldXdg);
        wxFileName::Rmdir(root, wxPATH_RMDIR_RECURSIVE);
    }
    // Reads with CRouteFile::Read into the full tables and stores the count so the caller can
    // inspect the points.
    int Read(Route& route)
    {
        route.count = CRouteFile::Read(route.lat.data(), route.lon.data());
        return route.count;
    }

    // The tracker's settings; the tests store the WD key here to point at a folder.
    ScopedSettingsStore tracker{"NIMBRA"};
    wxString oldCwd, oldXdg, root;
};

TEST_F(RouteFileFolders, WorkingFolderFirstThenTheTrackersDataFolder)
{
    tracker->Write("WD", root + "/tracker/");
    Route route;
    EXPECT_EQ(Read(route), 0);
    // Locate gives an empty path when no route.txt is in either place.
    EXPECT_TRUE(CRouteFile::Locate().empty());

    // Where the tracker writes it.
    WriteFile(root + "/tracker/route.txt", "1, 0, N, 2, 0, E\r\n3, 0, N, 4, 0, E\r\n");
    EXPECT_EQ(CRouteFile::Locate(), root + "/tracker/route.txt");
    ASSERT_EQ(Read(route), 2);
    EXPECT_FLOAT_EQ(route.lat[1], 3);

    // A file in the working folder wins.
    WriteFile(root + "/work/route.txt", "5, 0, S, 6, 0, W\r\n");
    // A file in the working folder is reported by its relative name, not the full path.
    EXPECT_EQ(CRouteFile::Locate(), "route.txt");
    ASSERT_EQ(Read(route), 1);
    EXPECT_FLOAT_EQ(route.lat[0], -5);
    EXPECT_FLOAT_EQ(route.lon[0], -6);
}

// With WD missing or set to "NOWD", route.txt is taken from nimbra/data under XDG_DATA_HOME; once
// WD names a real folder without the file, nothing is read, and that data folder is not tried.
TEST_F(RouteFileFolders, UnsetTrackerFolderIsTheDefaultDataFolder)
{
    WriteFile(root + "/xdg/nimbra/data/route.txt", "7, 30, N, 8, 0, E\r\n");
    Route route;
    ASSERT_EQ(Read(route), 1); // no WD at all
    EXPECT_FLOAT_EQ(route.lat[0], 7.5f);
    tracker->Write("WD", "NOWD");
    EXPECT_EQ(Read(route), 1);
    tracker->Write("WD", root + "/tracker/");
    EXPECT_EQ(Read(route), 0);
}

// Every case must give 0 points without failing: an empty file, and a folder where the file should
// be.
TEST_F(RouteFileFolders, EmptyOrUnreadableFileGivesNoRoute)
{
    Route route;
    WriteFile(root + "/work/route.txt", "");
    EXPECT_EQ(Read(route), 0);
    WriteFile(root + "/work/route.txt", "1, 0, N, 2, 0, E\r\n");
    ASSERT_EQ(Read(route), 1);
    // A folder of that name is no route file.
    wxRemoveFile(root + "/work/route.txt");
    ASSERT_TRUE(wxMkdir(root + "/work/route.txt"));
    EXPECT_EQ(Read(route), 0);
}

// 5000 lines whose latitude is i/200: entry 3999 must be 3999/200 = 19.995. The 20 MB file that
// follows has no line end anywhere.
TEST_F(RouteFileFolders, LongFileGivesItsNewestPoints)
{
    std::string text;
    for (int i = 0; i < 5000; ++i)
        text += TrackerLine(i / 200.0f, 100 + i / 200.0f);
    WriteFile(root + "/work/route.txt", text);
    Route route;
    ASSERT_EQ(Read(route), 4000);
    EXPECT_NEAR(route.lat[3999], 3999 / 200.0f, 1e-4);
    EXPECT_NEAR(route.lon[3999], 100 + 3999 / 200.0f, 1e-4);

    // No line ends at all: nothing, and the reading stops.
    WriteFile(root + "/work/route.txt", std::string(20 * 1024 * 1024, '1'));
    EXPECT_EQ(Read(route), 0);
}

// The one reader as each program takes the route file, on the files where their readings differ:
// the room for points, a short line, a file past 16 MB; and the files none of them reads.
TEST(RouteFileLoad, EachProgramsReadingOfTheSameFiles)
{
    // One program's way of loading: its rules, the room it gives Load, and whether its tables are
    // double.
    struct Reader {
        const char* program;
        RouteFileRules rules;
        int capacity;
        bool doubles;
    };
    // Only the chart viewer reads the start of a file past kMaxFileBytes; the default
    // RouteFileRules, used by the tracker, refuses such a file, as the image viewer does.
    const Reader readers[] = {
        {"chart viewer", {RouteReading{}, RouteFileRules::LongFile::FirstPart}, 4000, false},
        {"tracker", RouteFileRules{}, 2000, false},
        {"image viewer",
         {{RouteReading::Fields::RunOnIntoNextLines, RouteReading::Degrees::Double},
          RouteFileRules::LongFile::Refused},
         2000,
         true},
    };
    struct Want {
        int count;
        PlainFileProblem problem;
        double lastLat, lastLon; // of the last point read
    };
    struct Case {
        const char* what;
        std::function<void(const std::string&)> make;
        Want want[3]; // chart viewer, tracker, image viewer
    };
    std::string manyLines;
    for (int i = 0; i < 5000; ++i)
        manyLines += std::to_string(i % 90) + ", 30.000000, N, 10, 0.000000, E\r\n";
    const auto write = [](const std::string& text) {
        return [text](const std::string& path) { std::ofstream(path, std::ios::binary) << text; };
    };
    // In the 5000-line case the last entry is line count - 1: 3999 % 90 + 0.5 = 39.5 for the room
    // of 4000, and 1999 % 90 + 0.5 = 19.5 for the rooms of 2000.
    const PlainFileProblem none = PlainFileProblem::None, tooLarge = PlainFileProblem::TooLarge;
    const Case cases[] = {
        {"missing", [](const std::string&) {}, {{0, PlainFileProblem::Missing, 0, 0},
                                                {0, PlainFileProblem::Missing, 0, 0},
                                                {0, PlainFileProblem::Missing, 0, 0}}},
        {"empty", write(""), {{0, none, 0, 0}, {0, none, 0, 0}, {0, none, 0, 0}}},
        {"a short line runs on only for the image viewer",
         write("1, 0\r\n3, 0, S, 4, 0, W\r\n"),
         {{2, none, -3, -4}, {2, none, -3, -4}, {1, none, 1, 0.066666670143604279}}},
        {"5000 lines", write(manyLines), {{4000, none, 39.5, 10}, {2000, none, 19.5, 10}, {2000, none, 19.5, 10}}},
        {"past 16 MB: the chart viewer reads its beginning",
         [](const std::string& path) {
             std::ofstream out(path, std::ios::binary);
             const std::string line = "1, 30.000000, S, 2, 0.000000, W\r\n";
             // Lines are written while the total is still at most kMaxFileBytes, so the file ends
             // up just past that limit.
             for (size_t written = 0; written <= CRouteFile::kMaxFileBytes; written += line.size())
                 out << line;
         },
         {{4000, none, -1.5, -2}, {0, tooLarge, 0, 0}, {0, tooLarge, 0, 0}}},
        {"a folder", [](const std::string& path) { ASSERT_TRUE(wxMkdir(path)); },
         {{0, PlainFileProblem::Folder, 0, 0}, {0, PlainFileProblem::Folder, 0, 0},
          {0, PlainFileProblem::Folder, 0, 0}}},
        {"a pipe, refused without waiting for a writer",
         [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); },
         {{0, PlainFileProblem::NotPlain, 0, 0}, {0, PlainFileProblem::NotPlain, 0, 0},
          {0, PlainFileProblem::NotPlain, 0, 0}}},
    };

    // The folder is deleted and made again for each case, so a file, folder or pipe left by one
    // case cannot affect the next.
    const std::filesystem::path folder = std::filesystem::path(TestProgramFolder()) / "route_loads";
    const std::string path = (folder / "route.txt").string();
    for (const Case& c : cases) {
        std::filesystem::remove_all(folder);
        ASSERT_TRUE(std::filesystem::create_directory(folder));
        c.make(path);
        for (int r = 0; r < 3; ++r) {
            const Reader& reader = readers[r];
            const Want& want = c.want[r];
            SCOPED_TRACE(std::string(c.what) + ", " + reader.program);
            // Room for one entry more than the reader's, to see that the reader stays within its own.
            const size_t room = static_cast<size_t>(reader.capacity) + 1;
            std::vector<double> lat(room, 99.0), lon(room, 99.0);
            RouteFileLoad load;
            // The float readers get float tables that are widened into lat and lon afterwards, so
            // the checks below are the same for every reader.
            if (reader.doubles) {
                load = CRouteFile::Load(path, lat.data(), lon.data(), reader.capacity, reader.rules);
            } else {
                std::vector<float> flat(room, 99.0f), flon(room, 99.0f);
                load = CRouteFile::Load(path, flat.data(), flon.data(), reader.capacity, reader.rules);
                lat.assign(flat.begin(), flat.end());
                lon.assign(flon.begin(), flon.end());
            }
            EXPECT_EQ(load.problem, want.problem);
            // whyNot carries text exactly when there is a problem, and stays empty for a file that
            // loaded, even an empty one.
            EXPECT_EQ(load.whyNot.empty(), want.problem == none) << load.whyNot;
            ASSERT_EQ(load.count, want.count);
            if (want.count > 0) {
                EXPECT_NEAR(lat[want.count - 1], want.lastLat, 1e-5);
                EXPECT_NEAR(lon[want.count - 1], want.lastLon, 1e-5);
            }
            // The entries after the points are cleared, whether or not the file was read.
            for (int i = want.count; i < reader.capacity; ++i)
                ASSERT_TRUE(lat[i] == 0 && lon[i] == 0) << "entry " << i;
            // The extra entry past the reader's capacity must still hold its 99.
            EXPECT_EQ(lat[reader.capacity], 99.0);
        }
    }
    std::filesystem::remove_all(folder);
}

TEST(RouteFileWriter, LinesAreThoseOfTheTracker)
{
    const struct {
        float lat, lon;
    } cases[] = {
        {45.5f, -10.25f},     {-33.75f, 151.2f}, {-0.5f, -0.25f},      {0.0f, 0.0f},
        {89.999f, -179.999f}, {-1.0f, 1.0f},     {12.3456f, -0.0001f},
    };
    // FormatLine must match TrackerLine for every case, including 0, a minute fraction as small as
    // -0.0001, and points near the poles and the date line.
    for (const auto& c : cases)
        EXPECT_EQ(CRouteFile::FormatLine(c.lat, c.lon), TrackerLine(c.lat, c.lon)) << c.lat << " " << c.lon;
    EXPECT_EQ(CRouteFile::FormatLine(45.5f, -10.25f), "45, 30.000000, N, 10, 15.000000, W\r\n");
    // Just south and west of 0: no degree, negative minutes, northern and eastern letters.
    EXPECT_EQ(CRouteFile::FormatLine(-0.5f, -0.25f), "0, -30.000000, N, 0, -15.000000, E\r\n");
}

// 2500 points are written, and reading the file back must give exactly kMaxWrittenPoints of them,
// entry i matching input point i.
TEST(RouteFileWriter, WrittenRouteReadsBackNewestFirstAndAtMost1999Points)
{
    std::vector<float> lat, lon;
    for (int i = 0; i < 2500; ++i) {
        lat.push_back(-60.0f + i * 0.05f);
        lon.push_back(170.0f - i * 0.15f);
    }
    const wxString path = wxString(TestProgramFolder()) + "route_written.txt";
    ASSERT_TRUE(CRouteFile::Write(path, lat.data(), lon.data(), int(lat.size())));
    std::ifstream in(path.fn_str(), std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const Route route = Parse(text);
    ASSERT_EQ(route.count, CRouteFile::kMaxWrittenPoints);
    for (int i = 0; i < route.count; ++i) {
        EXPECT_NEAR(route.lat[i], lat[i], 1e-4) << i;
        EXPECT_NEAR(route.lon[i], lon[i], 1e-4) << i;
    }

    // Rewritten with fewer points, the file holds only those.
    ASSERT_TRUE(CRouteFile::Write(path, lat.data(), lon.data(), 2));
    std::ifstream again(path.fn_str(), std::ios::binary);
    const std::string shorter((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>());
    // The shorter rewrite holds exactly two tracker lines, with nothing of the longer file after
    // them.
    EXPECT_EQ(shorter, TrackerLine(lat[0], lon[0]) + TrackerLine(lat[1], lon[1]));
    wxRemoveFile(path);

    // Writing into a folder that does not exist returns false.
    EXPECT_FALSE(CRouteFile::Write(wxString(TestProgramFolder()) + "no-such-folder/route.txt", lat.data(),
                                   lon.data(), 1));
}

// A write that fails part way (a full disk; here a file size limit) leaves the route as it was,
// never one cut mid-line; a pipe in its place holds nothing up and is replaced.
TEST(RouteFileWriter, AFailedWriteLeavesTheOldRouteWhole)
{
    const std::string folder = TestProgramFolder() + "route_full";
    wxFileName::Rmdir(folder, wxPATH_RMDIR_RECURSIVE);
    ASSERT_TRUE(wxMkdir(folder));
    const wxString path = folder + "/route.txt";
    std::vector<float> lat(1999, 45.5f), lon(1999, -10.25f);
    ASSERT_TRUE(CRouteFile::Write(path, lat.data(), lon.data(), 2));
    const std::string before = TrackerLine(45.5f, -10.25f) + TrackerLine(45.5f, -10.25f);

    // RLIMIT_FSIZE caps the bytes this process may write to a file, standing in for a disk that
    // fills up part way.
    struct rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    struct rlimit small = saved;
    small.rlim_cur = 1000; // bytes: fewer than 1999 lines
    // Going over the limit raises SIGXFSZ, which would end the process; while it is ignored, the
    // write instead fails with an error that Write has to report.
    void (*oldHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool written = CRouteFile::Write(path, lat.data(), lon.data(), 1999);
    // The limit and the handler are restored before any expectation, so a failure cannot leave the
    // rest of the test run limited.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(written);
    std::ifstream in(path.fn_str(), std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), before);
    wxArrayString left;
    // wxDIR_HIDDEN also counts dot files, so a temporary file left behind by the failed write
    // would be counted.
    EXPECT_EQ(wxDir::GetAllFiles(folder, &left, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN), 1u)
        << "no temporary file left";

    wxRemoveFile(path);
    // A named pipe where the route goes: Write must return without waiting for a reader and leave
    // a regular file holding just the one new line.
    ASSERT_EQ(mkfifo(path.fn_str(), 0600), 0);
    EXPECT_TRUE(CRouteFile::Write(path, lat.data(), lon.data(), 1));
    std::ifstream replaced(path.fn_str(), std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(replaced)), std::istreambuf_iterator<char>()),
              TrackerLine(45.5f, -10.25f));
    wxFileName::Rmdir(folder, wxPATH_RMDIR_RECURSIVE);
}
