// The coastline read on a thread of its own (StartLoading / FinishLoading).
#include "core/WorldMap.h"

#include "platform/Messages.h"
#include "platform/testing/MessageRecorder.h"

#include "platform/SharedFolders_testutil.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

class CoastThread : public DataAndSharedFolders {
protected:
    void Write(const char* folder, const char* name, const std::string& text)
    {
        std::ofstream(root / folder / name, std::ios::binary) << text;
    }

    std::unique_ptr<CWorldMap> Map(const wxString& resolution) const
    {
        auto map = std::make_unique<CWorldMap>();
        map->dataFolder = Data();
        map->resolution = resolution;
        return map;
    }
};

// "lon\tlat" data lines, with a segment separator every 50 lines.
std::string DatLines(int count)
{
    std::string s;
    for (int i = 0; i < count; ++i) {
        if (i % 50 == 0)
            s += "# segment\n";
        s += std::to_string(i % 360 - 180) + "\t" + std::to_string((i % 160) - 80) + ".25\n";
    }
    return s;
}

// "latXXlon" lines with kind and segment mark, as the converter writes them.
std::string XmpLines(int count, double offset)
{
    std::string s;
    for (int i = 0; i < count; ++i)
        s += std::to_string((i % 170) - 85 + offset) + "XX" + std::to_string(i % 350 - 175) + "A" +
             char('1' + (i / 40) % 9) + "\r\n";
    return s;
}

bool SameTable(const CWorldMap& a, const CWorldMap& b)
{
    if (a.pointCount != b.pointCount || a.lineStep != b.lineStep || a.loaded != b.loaded)
        return false;
    for (int i = 0; i < a.pointCount; ++i) {
        const CWorldMap::MapPoint& p = a.points[size_t(i)];
        const CWorldMap::MapPoint& q = b.points[size_t(i)];
        if (p.lat != q.lat || p.lon != q.lon || p.kind != q.kind || p.segment != q.segment)
            return false;
    }
    return true;
}

} // namespace

// The thread reads the same files into the same table as LoadAll, for every mode and resolution,
// with files taken from the shared folder and from the data folder.
TEST_F(CoastThread, ReadsWhatLoadAllReads)
{
    Write("data", "16807.dat", DatLines(5000));
    Write("shared", "medcoord.xmp", XmpLines(20000, 0.5));
    Write("data", "medcoord.xmp", "1XX1A1\r\n"); // hidden by the shared copy
    Write("data", "hicoord.xmp", XmpLines(30000, 0.75));
    Write("data", "locoord.xmp", XmpLines(3000, 0.125));
    struct Case {
        const char* mode;
        const char* resolution;
        int step;
    } cases[] = {{"VARIABLE", "STD", 1}, {"VARIABLE", "HI", 1}, {"VARIABLE", "LOW", 3}, {"SMALL", "STD", 2}};
    for (const Case& c : cases) {
        auto direct = Map(c.resolution);
        direct->LoadAll(c.mode, c.step);
        auto threaded = Map(c.resolution);
        threaded->StartLoading(c.mode, c.step);
        EXPECT_FALSE(threaded->loaded);
        threaded->FinishLoading();
        EXPECT_TRUE(threaded->loaded);
        EXPECT_FALSE(threaded->Loading());
        EXPECT_GT(threaded->pointCount, 1000) << c.mode << " " << c.resolution;
        EXPECT_TRUE(SameTable(*direct, *threaded)) << c.mode << " " << c.resolution;
    }
}

// A file that is there but cannot be read is noted once, by FinishLoading; a missing file is
// silent, as with LoadAll; loading goes on with the next file.
TEST_F(CoastThread, UnreadableFileIsReportedWhenFinished)
{
    MessageRecorder rec;
    Write("data", "16807.dat", "");
    Write("data", "medcoord.xmp", XmpLines(100, 0));
    auto map = Map("STD");
    map->StartLoading("VARIABLE", 1);
    map->FinishLoading();
    std::vector<wxString> failures = map->TakeReadFailures();
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].BeforeFirst('\n'), "Fatal Error - Could not read coast file");
    EXPECT_EQ(map->pointCount, 100);
    map->FinishLoading(); // nothing left to tell
    EXPECT_TRUE(map->TakeReadFailures().empty());
    EXPECT_EQ(rec.Count(), 0u); // the program shows them, not the map

    std::filesystem::remove(root / "data" / "16807.dat");
    auto missing = Map("HI");
    missing->StartLoading("VARIABLE", 1);
    missing->FinishLoading();
    EXPECT_TRUE(missing->TakeReadFailures().empty());
    EXPECT_TRUE(missing->loaded);
    EXPECT_EQ(missing->pointCount, 0);
}

// Loads once per object, whichever way; FinishLoading without a load does nothing.
TEST_F(CoastThread, LoadsOnce)
{
    Write("data", "locoord.xmp", XmpLines(10, 0));
    auto map = Map("LOW");
    map->FinishLoading();
    EXPECT_FALSE(map->loaded);
    map->StartLoading("SMALL", 1);
    map->LoadAll("SMALL", 1);      // a load is running: nothing more
    map->StartLoading("SMALL", 1); // likewise
    map->FinishLoading();
    EXPECT_EQ(map->pointCount, 10);
    map->StartLoading("SMALL", 1);
    map->FinishLoading();
    map->LoadAll("SMALL", 1);
    EXPECT_EQ(map->pointCount, 10);
}

// A map given up while its thread still reads waits for it. Without the wait the thread goes on
// parsing into the freed table and the pending plan, which the sanitizers of every test build
// (address and thread) report as a use after free; the test needs the thread to be running.
TEST_F(CoastThread, DestroyedWhileLoading)
{
    Write("data", "hicoord.xmp", XmpLines(400000, 0));
    for (int i = 0; i < 3; ++i) {
        auto map = Map("HI");
        map->StartLoading("VARIABLE", 1);
        ASSERT_TRUE(map->Loading()) << "read on the calling thread: nothing to wait for";
        ASSERT_FALSE(map->loaded);
    }
}

// The table's entries past those read are zero, as value-initialised points are.
TEST(CoastTable, EntriesStartZero)
{
    CWorldMap map;
    ASSERT_EQ(map.points.size(), size_t(CWorldMap::kMaxPoints));
    for (size_t i : {size_t(0), size_t(12345), size_t(CWorldMap::kMaxPoints - 1)}) {
        const CWorldMap::MapPoint& p = map.points[i];
        EXPECT_TRUE(p.lat == 0 && p.lon == 0 && p.kind == 0 && p.segment == 0) << i;
    }
}
