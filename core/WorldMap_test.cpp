#include "core/WorldMap.h"

#include "platform/Messages.h"
#include "platform/testing/MessageRecorder.h"

#include "platform/SharedFolders_testutil.h"
#include "platform/TestOutput_testutil.h"

#include <gtest/gtest.h>
#include <wx/log.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

class CoastFolders : public DataAndSharedFolders {
protected:
    void SetUp() override
    {
        DataAndSharedFolders::SetUp();
        map = std::make_unique<CWorldMap>();
        map->dataFolder = wxString((root / "data").string()) + "/";
    }

    void Write(const char* folder, const char* name, const std::string& text)
    {
        std::ofstream(root / folder / name, std::ios::binary) << text;
    }

    bool ParseX(const std::string& text) { return map->ParseXFileSet(text.data(), text.size()); }
    bool ParseY(const std::string& text) { return map->ParseYFileSet(text.data(), text.size()); }

    std::unique_ptr<CWorldMap> map;
};

// "lon\tlat" data lines numbered from first.
std::string DataLines(int first, int count)
{
    std::string s;
    for (int i = first; i < first + count; ++i)
        s += std::to_string(i) + "\t" + std::to_string(-i) + ".5\n";
    return s;
}

} // namespace

TEST(WorldMap, StartsEmpty)
{
    CWorldMap map;
    EXPECT_EQ(map.dataFolder, "./");
    EXPECT_EQ(map.resolution, "STD");
    EXPECT_EQ(map.pointCount, 0);
    EXPECT_FALSE(map.loaded);
    EXPECT_EQ(map.points.size(), size_t(CWorldMap::kMaxPoints));
}

TEST_F(CoastFolders, DatFileTakesEveryTwentyFirstDataLine)
{
    EXPECT_TRUE(ParseX(DataLines(1, 20)));
    EXPECT_EQ(map->pointCount, 0);
    // Separators between data lines do not change which lines are taken.
    EXPECT_TRUE(ParseX(DataLines(1, 5) + "# a\n" + DataLines(6, 15) + "##\n" + DataLines(21, 22) + "#\n"));
    ASSERT_EQ(map->pointCount, 2);
    EXPECT_DOUBLE_EQ(map->points[0].lon, 21);
    EXPECT_DOUBLE_EQ(map->points[0].lat, -21.5);
    EXPECT_EQ(map->points[0].kind, 'B');
    EXPECT_EQ(map->points[0].segment, 2);
    EXPECT_DOUBLE_EQ(map->points[1].lon, 42);
}

TEST_F(CoastFolders, DatSegmentMarksWrapFrom127To49)
{
    std::string text = DataLines(0, 21);
    for (int i = 1; i <= 128; ++i)
        text += "#\n" + DataLines(0, 21);
    ASSERT_TRUE(ParseX(text));
    ASSERT_EQ(map->pointCount, 129);
    EXPECT_EQ(map->points[0].segment, 0);
    EXPECT_EQ(map->points[1].segment, 1);
    EXPECT_EQ(map->points[127].segment, 127);
    EXPECT_EQ(map->points[128].segment, 49);
}

TEST_F(CoastFolders, DatLineFormsAndBadLines)
{
    const std::string pad = DataLines(0, 20);
    struct Case {
        std::string line;
        bool point;
        double lon, lat;
    } cases[] = {
        {"12.5\t-3.25\r\n", true, 12.5, -3.25},
        {"  7\t  8e1\n", true, 7, 80},
        {"5.5x\t6.5 junk\r\n", true, 5.5, 6.5},
        {"no tab here\n", false, 0, 0},
        {"\n", false, 0, 0},
        {std::string(300, ' ') + "-7.25\t1e-2\n", true, -7.25, 0.01}, // long runs of blanks skipped
        // A line without a position on the globe is no point: numbers missing, not finite, out of range.
        {"\t\n", false, 0, 0},
        {"\t5\n", false, 0, 0},
        {"5\t\n", false, 0, 0},
        {"5\tx6\n", false, 0, 0},
        {"nan\t1\n", false, 0, 0},
        {"1\t-inf\n", false, 0, 0},
        {"1\t1e999\n", false, 0, 0},
        {"1\t90.5\n", false, 0, 0},
        {"1\t-90.5\n", false, 0, 0},
        {"-180.5\t1\n", false, 0, 0},
        {"360.5\t1\n", false, 0, 0},
        {"-180\t-90\n", true, -180, -90},
        {"360\t90\n", true, 360, 90}, // longitudes written 0 to 360
    };
    for (const Case& c : cases) {
        map->pointCount = 0;
        EXPECT_TRUE(ParseX(pad + c.line + pad + "1\t1\n"));
        ASSERT_EQ(map->pointCount, c.point ? 2 : 1) << c.line;
        if (c.point) {
            EXPECT_DOUBLE_EQ(map->points[0].lon, c.lon) << c.line;
            EXPECT_DOUBLE_EQ(map->points[0].lat, c.lat) << c.line;
        }
        // A line without a tab still counts as a data line: the next point is 21 lines on.
        EXPECT_DOUBLE_EQ(map->points[map->pointCount - 1].lon, 1) << c.line;
    }
    // The last line may end without a line feed.
    map->pointCount = 0;
    EXPECT_TRUE(ParseX(pad + "7\t8"));
    ASSERT_EQ(map->pointCount, 1);
    EXPECT_DOUBLE_EQ(map->points[0].lat, 8);
}

TEST_F(CoastFolders, XmpLinesAndBadLines)
{
    struct Case {
        std::string line;
        bool point;
        double lat, lon;
        char kind, segment;
    } cases[] = {
        {"45.5XX-12.25A1\r\n", true, 45.5, -12.25, 'A', '1'},
        {" -3XX 170C\"\r\n", true, -3, 170, 'C', '"'},
        {"45.5XX-12.25A1\r", true, 45.5, -12.25, 'A', '1'}, // end of buffer
        {"45.5XX-12.25A1\n", true, 45.5, -12.25, 'A', '1'},  // a line feed alone
        {"45.5XX-12.25A1", false, 0, 0, 0, 0},              // no line end: may be cut short
        {"X\n", false, 0, 0, 0, 0},                         // one character before the line end
        {"45.5A1\n", false, 0, 0, 0, 0},                    // no "XX"
        {"X\r\n", false, 0, 0, 0, 0},                       // one character before CR
        {"4\n", false, 0, 0, 0, 0},                         // a single character
        {"45.5 -12.25A1\r\n", false, 0, 0, 0, 0},           // no "XX"
        {"45.5A1\rXX9\r\n", false, 0, 0, 0, 0},             // "XX" only after the carriage return
        {"\r\n", false, 0, 0, 0, 0},
        // A line without a position on the globe is no point: numbers missing, not finite, out of range.
        {"XXBA\r\n", false, 0, 0, 0, 0},
        {"45.5XXA1\r\n", false, 0, 0, 0, 0},
        {"XX-12.25A1\r\n", false, 0, 0, 0, 0},
        {"-XX-12.25A1\r\n", false, 0, 0, 0, 0},
        {"nanXX0A1\r\n", false, 0, 0, 0, 0},
        {"0XXnanA1\r\n", false, 0, 0, 0, 0},
        {"infXX0A1\r\n", false, 0, 0, 0, 0},
        {"0XX-infinityA1\r\n", false, 0, 0, 0, 0},
        {"1e999XX0A1\r\n", false, 0, 0, 0, 0},
        {"90.5XX0A1\r\n", false, 0, 0, 0, 0},
        {"-90.000001XX0A1\r\n", false, 0, 0, 0, 0},
        {"0XX-180.5A1\r\n", false, 0, 0, 0, 0},
        {"0XX360.5A1\r\n", false, 0, 0, 0, 0},
        {"-90XX-180A1\r\n", true, -90, -180, 'A', '1'},
        {"90XX360B2\r\n", true, 90, 360, 'B', '2'}, // longitudes written 0 to 360
    };
    for (const Case& c : cases) {
        map->pointCount = 0;
        EXPECT_TRUE(ParseY(c.line));
        ASSERT_EQ(map->pointCount, c.point ? 1 : 0) << c.line;
        if (c.point) {
            EXPECT_DOUBLE_EQ(map->points[0].lat, c.lat);
            EXPECT_DOUBLE_EQ(map->points[0].lon, c.lon);
            EXPECT_EQ(map->points[0].kind, c.kind);
            EXPECT_EQ(map->points[0].segment, c.segment);
        }
    }
}

TEST_F(CoastFolders, XmpStepUsesTheLastLineOfEachGroup)
{
    std::string text;
    for (int i = 1; i <= 7; ++i)
        text += std::to_string(i) + "XX0A1\r\n";
    map->lineStep = 5;
    EXPECT_TRUE(ParseY(text));
    ASSERT_EQ(map->pointCount, 2);
    EXPECT_DOUBLE_EQ(map->points[0].lat, 5);
    EXPECT_DOUBLE_EQ(map->points[1].lat, 7);
    map->pointCount = 0;
    map->lineStep = 0; // never stalls
    EXPECT_TRUE(ParseY(text));
    EXPECT_EQ(map->pointCount, 7);
}

TEST_F(CoastFolders, FullTableStopsTheFileAndLaterFilesStoreNothing)
{
    std::string text;
    text.reserve(size_t(CWorldMap::kMaxPoints + 5) * 9);
    for (int i = 0; i < CWorldMap::kMaxPoints + 5; ++i)
        text += "1XX2A1\r\n";
    EXPECT_FALSE(ParseY(text));
    EXPECT_EQ(map->pointCount, CWorldMap::kMaxPoints);
    EXPECT_FALSE(ParseX(DataLines(0, 42)));
    EXPECT_FALSE(ParseY("1XX2A1\r\n"));
    EXPECT_EQ(map->pointCount, CWorldMap::kMaxPoints);
}

TEST_F(CoastFolders, LoadAllChoosesFilesByModeAndResolution)
{
    Write("data", "16807.dat", DataLines(0, 21));
    Write("data", "hicoord.xmp", "1XX0A1\r\n");
    Write("data", "medcoord.xmp", "2XX0A1\r\n");
    Write("data", "locoord.xmp", "3XX0A1\r\n");
    struct Case {
        const char* mode;
        const char* resolution;
        int points;
        double lastLat;
    } cases[] = {
        {"VARIABLE", "HI", 2, 1},  {"VARIABLE", "STD", 2, 2}, {"VARIABLE", "LOW", 2, 3},
        {"VARIABLE", "std", 2, 3}, {"SMALL", "HI", 1, 3},     {"variable", "STD", 1, 3},
    };
    for (const Case& c : cases) {
        CWorldMap m;
        m.dataFolder = map->dataFolder;
        m.resolution = c.resolution;
        m.LoadAll(c.mode, 1);
        EXPECT_TRUE(m.loaded);
        ASSERT_EQ(m.pointCount, c.points) << c.mode << " " << c.resolution;
        EXPECT_DOUBLE_EQ(m.points[c.points - 1].lat, c.lastLat) << c.mode << " " << c.resolution;
    }
    // A second LoadAll, even in another mode, loads nothing.
    map->LoadAll("SMALL", 1);
    EXPECT_EQ(map->pointCount, 1);
    map->LoadAll("VARIABLE", 1);
    EXPECT_EQ(map->pointCount, 1);
}

// A file found in the shared folder does not hide the other files of the data folder.
TEST_F(CoastFolders, SharedFolderIsChosenPerFile)
{
    Write("shared", "16807.dat", DataLines(0, 21));
    Write("data", "16807.dat", DataLines(100, 21));
    Write("data", "medcoord.xmp", "2XX0A1\r\n");
    map->LoadAll("VARIABLE", 1);
    ASSERT_EQ(map->pointCount, 2);
    EXPECT_DOUBLE_EQ(map->points[0].lon, 20); // the shared copy
    EXPECT_DOUBLE_EQ(map->points[1].lat, 2);  // the data folder's file, still found
    EXPECT_EQ(map->dataFolder, wxString((root / "data").string()) + "/");
}

TEST_F(CoastFolders, MissingFileIsSilentEmptyFileIsReported)
{
    MessageRecorder rec;
    EXPECT_FALSE(map->LoadYFileSet("locoord.xmp"));
    EXPECT_TRUE(map->TakeReadFailures().empty());
    Write("data", "locoord.xmp", "");
    EXPECT_FALSE(map->LoadYFileSet("locoord.xmp"));
    std::vector<wxString> failures = map->TakeReadFailures();
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].BeforeFirst('\n'), "Fatal Error - Could not read coast file");
    EXPECT_TRUE(map->TakeReadFailures().empty()) << "handed over once";
    EXPECT_EQ(map->pointCount, 0);
    // Loading goes on with the next file.
    Write("data", "16807.dat", "");
    map->LoadAll("VARIABLE", 1); // medcoord.xmp is missing: no second message
    EXPECT_EQ(map->TakeReadFailures().size(), 1u);
    EXPECT_TRUE(map->loaded);
    // The program shows them: the map itself shows nothing.
    EXPECT_EQ(rec.Count(), 0u);
}

// A file past what a coast file can be is refused, and says so, without being held in memory;
// one of that size is still read.
TEST_F(CoastFolders, FileLargerThanAFullTableOfLinesIsRefused)
{
    const fs::path file = root / "data" / "hicoord.xmp";
    EXPECT_EQ(CWorldMap::kMaxFileBytes, 1083020u * 64u);
    const struct {
        uintmax_t size;
        bool refused;
    } cases[] = {{uintmax_t(1000) << 20, true}, {CWorldMap::kMaxFileBytes + 1, true}, {48500000, false}};
    for (const auto& c : cases) {
        Write("data", "hicoord.xmp", "1XX2A1\r\n");
        fs::resize_file(file, c.size); // the rest holds NULs: one long line that gives no point
        CWorldMap m;
        m.dataFolder = map->dataFolder;
        m.resolution = "HI";
        m.LoadAll("VARIABLE", 1);
        const std::vector<wxString> failures = m.TakeReadFailures();
        EXPECT_EQ(m.pointCount, c.refused ? 0 : 1) << c.size;
        ASSERT_EQ(failures.size(), c.refused ? 1u : 0u) << c.size;
        if (c.refused)
            EXPECT_EQ(failures[0],
                      "Fatal Error - Could not read coast file\n" + wxString(file.string()) +
                          ": It is larger than 69313280 bytes, more than a coast file can be: the table "
                          "takes 1083020 points, one to a line of at most 64 bytes.");
    }
}

// Whatever is there under a coast file's name but gives no bytes is told of once, with the
// message's fixed words, then the file's path and why; only a name with nothing behind it stays silent.
TEST_F(CoastFolders, FilesThatAreThereButUnreadableAreNamedWithTheCause)
{
    const fs::path file = root / "data" / "locoord.xmp";
    struct Case {
        const char* what;
        std::function<void()> make;
        const char* cause;
    } cases[] = {
        {"pipe", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0); }, "It is a pipe, not a file."},
        {"folder", [&] { fs::create_directory(file); }, "It is a folder, not a file."},
        {"empty file", [&] { Write("data", "locoord.xmp", ""); }, "It is empty."},
        {"sparse file over the limit",
         [&] {
             Write("data", "locoord.xmp", "");
             fs::resize_file(file, CWorldMap::kMaxFileBytes + 1);
         },
         "It is larger than"},
        {"link to a device", [&] { fs::create_symlink("/dev/null", file); }, "It is a device, not a file."},
        // Lines ended by CR alone: once gave the first point and nothing of the rest.
        {"lines without line feeds",
         [&] {
             std::string text;
             for (int i = 0; i < 100; ++i)
                 text += std::to_string(i) + "XX" + std::to_string(-i) + "A1\r";
             Write("data", "locoord.xmp", text);
         },
         "It has no line end: its 979 bytes are one line, and the lines of a coast file are at most 64 "
         "bytes."},
        // ... and with a final line feed, one point and no word of the 99 others.
        {"lines ended by CR alone, a line feed at the end",
         [&] {
             std::string text;
             for (int i = 0; i < 100; ++i)
                 text += std::to_string(i) + "XX" + std::to_string(-i) + "A1\r";
             Write("data", "locoord.xmp", text + "\n");
         },
         "It has a carriage return without a line feed after it (at byte 7): the lines of a coast file "
         "end in a line feed."},
        {"binary file",
         [&] {
             std::string bytes;
             for (int i = 0; i < 4096; ++i)
                 bytes += i % 61 == 60 ? '\n' : char(i * 7 % 256 == '\r' ? 0 : i * 7 % 256);
             Write("data", "locoord.xmp", bytes);
         },
         "It gives no point of coast: none of the lines used holds a latitude, \"XX\", a longitude, and "
         "the kind and segment mark before the line end."},
        {"one line of the largest size read",
         [&] {
             Write("data", "locoord.xmp", "");
             fs::resize_file(file, CWorldMap::kMaxFileBytes);
         },
         "It has no line end: its 69313280 bytes are one line"},
    };
    for (const Case& c : cases) {
        fs::remove_all(file);
        c.make();
        CWorldMap m;
        m.dataFolder = map->dataFolder;
        m.LoadAll("SMALL", 1);
        EXPECT_TRUE(m.loaded) << c.what;
        EXPECT_EQ(m.pointCount, 0) << c.what;
        const std::vector<wxString> failures = m.TakeReadFailures();
        EXPECT_EQ(failures.size(), 1u) << c.what;
        if (failures.size() != 1)
            continue;
        const wxString& text = failures[0];
        EXPECT_EQ(text.BeforeFirst('\n'), "Fatal Error - Could not read coast file") << c.what;
        EXPECT_TRUE(text.AfterFirst('\n').StartsWith(wxString(file.string()) + ": " + c.cause)) << text;
    }
    fs::remove_all(file);
    CWorldMap m;
    m.dataFolder = map->dataFolder;
    m.LoadAll("SMALL", 1);
    EXPECT_TRUE(m.TakeReadFailures().empty());
    // One line no longer than a coast line may end without a line feed.
    Write("data", "locoord.xmp", std::string(CWorldMap::kMaxLineBytes - 15, ' ') + "45.5XX-12.25A1\r");
    ASSERT_EQ(fs::file_size(file), CWorldMap::kMaxLineBytes);
    CWorldMap oneLine;
    oneLine.dataFolder = map->dataFolder;
    oneLine.LoadAll("SMALL", 1);
    EXPECT_TRUE(oneLine.TakeReadFailures().empty());
    EXPECT_EQ(oneLine.pointCount, 1);
}

// A file read to its end without a point of coast is named with why, in either format; one that
// gives a point, or that could not give one for a full table, is not.
TEST_F(CoastFolders, FilesThatGiveNoPointAreNamed)
{
    struct Case {
        const char* what;
        std::string dat, xmp;
        int points;
        std::vector<const char*> causes;
    } cases[] = {
        {"20 data lines and an .xmp without XX", DataLines(0, 20), "45.5A1\r\n", 0,
         {"16807.dat: It gives no point of coast: of its lines without \"#\", every 21st is a point (a "
          "longitude, a tab and a latitude), and none is.",
          "medcoord.xmp: It gives no point of coast: none of the lines used holds a latitude"}},
        {"separators only", "#\n#\n", "\r\n\r\n", 0,
         {"16807.dat: It gives no point of coast", "medcoord.xmp: It gives no point of coast"}},
        {"a point each", DataLines(0, 21), "1XX2A1\n", 2, {}},
    };
    for (const Case& c : cases) {
        Write("data", "16807.dat", c.dat);
        Write("data", "medcoord.xmp", c.xmp);
        CWorldMap m;
        m.dataFolder = map->dataFolder;
        m.LoadAll("VARIABLE", 1);
        EXPECT_EQ(m.pointCount, c.points) << c.what;
        const std::vector<wxString> failures = m.TakeReadFailures();
        ASSERT_EQ(failures.size(), c.causes.size()) << c.what;
        for (size_t i = 0; i < failures.size(); ++i) {
            EXPECT_EQ(failures[i].BeforeFirst('\n'), "Fatal Error - Could not read coast file");
            EXPECT_TRUE(failures[i].AfterFirst('\n').StartsWith(map->dataFolder + c.causes[i])) << failures[i];
        }
    }
    // A table filled by the first file leaves the second without a point, through no fault of its own.
    CWorldMap full;
    full.dataFolder = map->dataFolder;
    full.pointCount = CWorldMap::kMaxPoints;
    Write("data", "locoord.xmp", "1XX2A1\r\n");
    EXPECT_FALSE(full.LoadYFileSet("locoord.xmp"));
    EXPECT_TRUE(full.TakeReadFailures().empty());
}

// Two unreadable files in one load: one message each, each naming its own file.
TEST_F(CoastFolders, EachUnreadableFileIsToldOnceByName)
{
    Write("data", "16807.dat", "");
    fs::create_directory(root / "data" / "medcoord.xmp");
    map->LoadAll("VARIABLE", 1);
    map->LoadAll("VARIABLE", 1); // loaded already: nothing more
    const std::vector<wxString> failures = map->TakeReadFailures();
    ASSERT_EQ(failures.size(), 2u);
    EXPECT_TRUE(failures[0].Contains("16807.dat: It is empty.")) << failures[0];
    EXPECT_TRUE(failures[1].Contains("medcoord.xmp: It is a folder")) << failures[1];
}

// Files made by the converter from GMT's own export, counted independently by awk.
TEST_F(CoastFolders, ConvertedGshhgFilesMatchAnIndependentCount)
{
    const std::string tools = std::string(TEST_SOURCE_DIR) + "/../tools/gshhg_to_coast.py";
    const std::string dir = root.string();
    const std::string gmt = "cd '" + dir + "' && gmt coast -R-10/20/35/60 -M ";
    ASSERT_EQ(std::system((gmt + "-Dl -W > shore.txt").c_str()), 0);
    ASSERT_EQ(std::system((gmt + "-Di -N1 > border.txt").c_str()), 0);
    const std::string convert = "cd '" + dir + "' && /usr/bin/python3 '" + tools + "' ";
    ASSERT_EQ(std::system((convert + "xmp < shore.txt > data/locoord.xmp").c_str()), 0);
    ASSERT_EQ(std::system((convert + "dat < border.txt > data/16807.dat").c_str()), 0);

    const std::string xmp = dir + "/data/locoord.xmp";
    const std::string dat = dir + "/data/16807.dat";
    // Points of the .xmp with step 1: every line; also the first and last latitude.
    const int xmpCount = std::stoi(RunCommand("awk 'END{print NR}' '" + xmp + "'"));
    std::istringstream xmpEnds(RunCommand("awk -F XX 'NR==1{f=$1} {l=$1} END{print f, l}' '" + xmp + "'"));
    double firstLat = 0, lastLat = 0;
    xmpEnds >> firstLat >> lastLat;
    // Points of 16807.dat: every 21st data line, counted across separators.
    std::istringstream datOut(RunCommand("awk -F '\\t' '/#/{next} {if (c>19) {p++; c=0; lon=$1} else c++} "
                                         "END{print p+0, lon}' '" +
                                         dat + "'"));
    int datCount = 0;
    double lastLon = 0;
    datOut >> datCount >> lastLon;
    ASSERT_GT(xmpCount, 1000);
    ASSERT_GT(datCount, 10);

    map->resolution = "LOW";
    map->LoadAll("VARIABLE", 1);
    ASSERT_EQ(map->pointCount, datCount + xmpCount);
    EXPECT_NEAR(map->points[datCount - 1].lon, lastLon, 1e-9);
    EXPECT_NEAR(map->points[datCount].lat, firstLat, 1e-9);
    EXPECT_NEAR(map->points[map->pointCount - 1].lat, lastLat, 1e-9);
    for (int i = 0; i < map->pointCount; ++i) {
        const CWorldMap::MapPoint& p = map->points[i];
        ASSERT_TRUE(p.lat >= 35 && p.lat <= 60 && p.lon >= -10 && p.lon <= 20) << i;
        ASSERT_TRUE(p.kind == 'A' || p.kind == 'B') << i;
    }
    // The same file with its lines ended by line feeds alone gives the same points.
    ASSERT_EQ(std::system(("cd '" + dir + "' && tr -d '\\r' < data/locoord.xmp > lf.xmp && mkdir lf && "
                           "mv lf.xmp lf/locoord.xmp").c_str()),
              0);
    CWorldMap lf;
    lf.dataFolder = wxString(dir + "/lf/");
    lf.LoadAll("SMALL", 1);
    EXPECT_TRUE(lf.TakeReadFailures().empty());
    ASSERT_EQ(lf.pointCount, xmpCount);
    for (int i = 0; i < xmpCount; ++i) {
        const CWorldMap::MapPoint &a = lf.points[i], &b = map->points[datCount + i];
        ASSERT_TRUE(a.lat == b.lat && a.lon == b.lon && a.kind == b.kind && a.segment == b.segment) << i;
    }
    // Segment marks change exactly where GMT starts a new segment, so lines never join across.
    const int segments = std::stoi(
        RunCommand("awk '/^>/{open=1; next} open{n++; open=0} END{print n}' '" + dir + "/shore.txt'"));
    int starts = 1;
    for (int i = datCount + 1; i < map->pointCount; ++i)
        starts += map->points[i].segment != map->points[i - 1].segment;
    EXPECT_EQ(starts, segments);
}
