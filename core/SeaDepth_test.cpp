#include "core/SeaDepth.h"
#include "core/SeaDepth2.h"

#include "platform/SharedFolders_testutil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <cstdlib>
#include <filesystem>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr uint64_t kTbaseBytes = uint64_t(2160) * 4320 * 4;   // 37,324,800
constexpr uint64_t kEtopo2Bytes = uint64_t(5400) * 10800 * 2; // 116,640,000

// A data folder and a shared folder in a fresh temporary directory; the shared folder is the one
// the programs see for the test's lifetime.
class GridFolders : public DataAndSharedFolders {
protected:
    // A sparse file of the real size; cells are written afterwards.
    fs::path MakeGrid(const char* folder, const char* name, uint64_t size)
    {
        fs::path p = root / folder / name;
        {
            std::FILE* f = std::fopen(p.c_str(), "wb");
            std::fclose(f);
        }
        fs::resize_file(p, size);
        return p;
    }

    static void WriteBytes(const fs::path& p, uint64_t offset, std::initializer_list<unsigned char> bytes)
    {
        int fd = ::open(p.c_str(), O_WRONLY);
        ASSERT_GE(fd, 0);
        unsigned char b[8];
        size_t n = 0;
        for (unsigned char c : bytes)
            b[n++] = c;
        ASSERT_EQ(::pwrite(fd, b, n, off_t(offset)), ssize_t(n));
        ::close(fd);
    }

    static void Write32(const fs::path& p, uint64_t offset, int32_t v, bool little)
    {
        uint32_t u = uint32_t(v);
        if (little)
            WriteBytes(p, offset, {uint8_t(u), uint8_t(u >> 8), uint8_t(u >> 16), uint8_t(u >> 24)});
        else
            WriteBytes(p, offset, {uint8_t(u >> 24), uint8_t(u >> 16), uint8_t(u >> 8), uint8_t(u)});
    }

    static uint64_t TbaseOffset(int row, int column) { return (uint64_t(row) * 4320 + column) * 4; }
};

} // namespace

TEST_F(GridFolders, WithoutGridFilesNothingOpensAndEveryLookupIsZero)
{
    CSeaDepth depth;
    CSeaDepth2 depth2;
    EXPECT_FALSE(depth.isOpen);
    EXPECT_EQ(depth.LComputeDepth(45, 10), 0); // before Init
    depth.Init(Data());
    depth2.Init(Data());
    EXPECT_FALSE(depth.isOpen);
    EXPECT_FALSE(depth2.isOpen);
    EXPECT_EQ(depth.LComputeDepth(45, 10), 0);
    EXPECT_EQ(depth2.LComputeDepth(45, 10), 0);
    CSeaDepth2 dos;
    dos.Init(Data(), CSeaDepth2::Edition::Dos);
    EXPECT_FALSE(dos.isOpen);
}

// The one installed tbase.int may come in either byte order; both programs read it correctly.
class TbaseByteOrder : public GridFolders, public ::testing::WithParamInterface<bool> {};

TEST_P(TbaseByteOrder, WorkedCellsReadInTheFilesOwnOrder)
{
    const bool little = GetParam();
    fs::path grid = MakeGrid("data", "tbase.int", kTbaseBytes);
    EXPECT_EQ(TbaseOffset(540, 120), 9331680u);
    Write32(grid, TbaseOffset(540, 120), -3500, little);   // 45 N 10 E
    Write32(grid, TbaseOffset(1080, 0), 12, little);       // just around 0 N 0 E
    Write32(grid, TbaseOffset(1080, 4319), -4321, little); // 0 N 0.1 W
    Write32(grid, TbaseOffset(1080, 2160), 250, little);   // 0 N 180
    Write32(grid, TbaseOffset(1, 0), 8000, little);        // a row the order is not taken from
    Write32(grid, TbaseOffset(0, 5), -4200, little);       // 90 N
    Write32(grid, TbaseOffset(0, 0), -4100, little);       // the file's first cell is a cell too

    CSeaDepth depth;
    depth.Init(Data());
    ASSERT_TRUE(depth.isOpen);
    EXPECT_EQ(depth.IsLittleEndian(), little);

    struct Case {
        float lat, lon;
        int expected;
    } cases[] = {
        {45, 10, -3500},
        {0.04f, 0.04f, 12},
        {-0.04f, -0.04f, 12},
        {0, -0.1f, -4321},
        {0, 180, 250},
        {0, -180, 250},
        {89.99f, 0, 8000},
        {90, 5.0f / 12 + 0.01f, -4200},
        {90, 0, -4100},
        {45, 370, -3500}, // wraps once round the globe
        {45, -350, -3500},
        {-90, 0, 0},   // past the last row
        {90.1f, 0, 0}, // north of the first row
        {1e30f, 0, 0},
        {std::nanf(""), 0, 0},
        {45, std::numeric_limits<float>::infinity(), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(depth.LComputeDepth(c.lat, c.lon), c.expected) << c.lat << " " << c.lon;
}

INSTANTIATE_TEST_SUITE_P(BothOrders, TbaseByteOrder, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "LittleEndian" : "BigEndian"; });

TEST_F(GridFolders, TbaseWithoutDecisiveCellsIsReadBigEndian)
{
    fs::path grid = MakeGrid("data", "tbase.int", kTbaseBytes);
    Write32(grid, TbaseOffset(1, 0), 1234, false); // outside the sampled rows
    CSeaDepth depth;
    depth.Init(Data());
    EXPECT_FALSE(depth.IsLittleEndian());
    EXPECT_EQ(depth.LComputeDepth(89.99f, 0), 1234);
}

TEST_F(GridFolders, TbaseFromTheSharedFolderWins)
{
    fs::path data = MakeGrid("data", "tbase.int", kTbaseBytes);
    fs::path shared = MakeGrid("shared", "tbase.int", kTbaseBytes);
    Write32(data, TbaseOffset(540, 120), -100, false);
    Write32(shared, TbaseOffset(540, 120), -200, false);
    CSeaDepth depth;
    depth.Init(Data());
    EXPECT_EQ(depth.LComputeDepth(45, 10), -200);
}

TEST_F(GridFolders, UnreadableSharedTbaseIsNotReplacedByTheDataFolderCopy)
{
    MakeGrid("data", "tbase.int", kTbaseBytes);
    fs::create_directories(root / "shared" / "tbase.int"); // exists, cannot be read as a grid
    CSeaDepth depth;
    depth.Init(Data());
    EXPECT_FALSE(depth.isOpen);
    EXPECT_EQ(depth.LComputeDepth(45, 10), 0);
}

TEST_F(GridFolders, ShortTbaseGivesZeroPastItsEnd)
{
    fs::path grid = MakeGrid("data", "tbase.int", TbaseOffset(540, 121));
    Write32(grid, TbaseOffset(540, 120), -77, false);
    CSeaDepth depth;
    depth.Init(Data());
    ASSERT_TRUE(depth.isOpen);
    EXPECT_EQ(depth.LComputeDepth(45, 10), -77);
    EXPECT_EQ(depth.LComputeDepth(45, 11), 0);
    EXPECT_EQ(depth.LComputeDepth(0, 0), 0);
}

TEST_F(GridFolders, CellsKeepTheirValuesWhenTheirBlocksAreReadAgainOrDisplaced)
{
    // Cell a, its neighbour, and cell b, whose block takes the place of a's among the blocks held.
    fs::path grid = MakeGrid("data", "ETOPO2.raw.bin", kEtopo2Bytes);
    const uint64_t a = (uint64_t(1350) * 10800 + 5700) * 2;
    const uint64_t b = a + uint64_t(GridBlockCache::kSlots) * GridBlockCache::kBlockBytes;
    ASSERT_EQ(b, (uint64_t(1544) * 10800 + 7652) * 2);
    WriteBytes(grid, a, {0xFF, 0x38});     // -200
    WriteBytes(grid, a + 2, {0x00, 0x05}); // 5
    WriteBytes(grid, b, {0x01, 0x00});     // 256
    // The middle of a cell: (index + 0.5) / 30 degrees from 90 N and from 180 W.
    auto lat = [](int row) { return float((2700 - row + 0.5) / 30); };
    auto lon = [](int column) { return float((column - 5400 + 0.5) / 30); };
    CSeaDepth2 depth;
    depth.Init(Data());
    ASSERT_TRUE(depth.isOpen);
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(depth.LComputeDepth(lat(1350), lon(5700)), -200) << round;
        EXPECT_EQ(depth.LComputeDepth(lat(1350), lon(5701)), 5) << round;
        EXPECT_EQ(depth.LComputeDepth(lat(1544), lon(7652)), 256) << round;
        EXPECT_EQ(depth.LComputeDepth(lat(1544), lon(7653)), 0) << round;
    }
    // A grid opened anew is read anew, though the block of cell a was the last read.
    EXPECT_EQ(depth.LComputeDepth(lat(1350), lon(5700)), -200);
    fs::create_directories(root / "other");
    fs::path other = MakeGrid("other", "ETOPO2.raw.bin", kEtopo2Bytes);
    WriteBytes(other, a, {0x00, 0x2A});
    depth.Init(wxString((root / "other").string() + "/"));
    EXPECT_EQ(depth.LComputeDepth(lat(1350), lon(5700)), 42);
    EXPECT_EQ(depth.LComputeDepth(lat(1544), lon(7652)), 0);
}

TEST_F(GridFolders, Etopo2RawIsBigEndianFromTheDataFolderOnly)
{
    fs::path grid = MakeGrid("data", "ETOPO2.raw.bin", kEtopo2Bytes);
    fs::path shared = MakeGrid("shared", "ETOPO2.raw.bin", kEtopo2Bytes);
    auto offset = [](int row, int column) { return (uint64_t(row) * 10800 + column) * 2; };
    EXPECT_EQ(offset(1350, 5700), 29171400u);
    WriteBytes(grid, offset(1350, 5700), {0xFF, 0x38}); // -200 at 45 N 10 E
    WriteBytes(grid, offset(2700, 0), {0x01, 0x02});    // 258 at 0 N 180 W
    WriteBytes(grid, offset(2700, 5400), {0x00, 0x07}); // 0 N 0 E
    WriteBytes(grid, offset(2699, 5401), {0x00, 0x09}); // 0.04 N 0.04 E
    WriteBytes(grid, offset(5399, 5400), {0x00, 0x0B}); // last row
    WriteBytes(shared, offset(1350, 5700), {0x00, 0x01});

    CSeaDepth2 depth;
    depth.Init(Data());
    ASSERT_TRUE(depth.isOpen);
    struct Case {
        float lat, lon;
        int expected;
    } cases[] = {
        {45, 10, -200},        {0, -180, 258}, {0.01f, 0, 7}, {-0.01f, 0, 7}, {0.04f, 0.04f, 9},
        {-89.99f, 0, 11},      {-90, 0, 0},    {90.1f, 0, 0}, {0, 180, 258}, // wraps to 180 W
        {std::nanf(""), 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(depth.LComputeDepth(c.lat, c.lon), c.expected) << c.lat << " " << c.lon;
}

TEST_F(GridFolders, Etopo2DosIsLittleEndianAndPrefersTheSharedFolder)
{
    fs::path data = MakeGrid("data", "ETOPO2.dos.bin", kEtopo2Bytes);
    const uint64_t cell = (uint64_t(1350) * 10800 + 5700) * 2;
    WriteBytes(data, cell, {0x38, 0xFF});
    CSeaDepth2 depth;
    depth.Init(Data(), CSeaDepth2::Edition::Dos);
    ASSERT_TRUE(depth.isOpen);
    EXPECT_EQ(depth.LComputeDepth(45, 10), -200);

    fs::path shared = MakeGrid("shared", "ETOPO2.dos.bin", kEtopo2Bytes);
    WriteBytes(shared, cell, {0x9C, 0xFF});
    CSeaDepth2 fromShared;
    fromShared.Init(Data(), CSeaDepth2::Edition::Dos);
    EXPECT_EQ(fromShared.LComputeDepth(45, 10), -100);
}

// One download serves both programs: a program whose own edition is absent reads the other one in
// that edition's byte order; its own edition, when present, wins.
TEST_F(GridFolders, EachEditionFallsBackToTheOther)
{
    const uint64_t cell = (uint64_t(1350) * 10800 + 5700) * 2; // 45 N 10 E
    {
        fs::path dos = MakeGrid("data", "ETOPO2.dos.bin", kEtopo2Bytes);
        WriteBytes(dos, cell, {0x38, 0xFF}); // -200, little-endian
        CSeaDepth2 chart;
        chart.Init(Data(), CSeaDepth2::Edition::Raw);
        ASSERT_TRUE(chart.isOpen);
        EXPECT_EQ(chart.LComputeDepth(45, 10), -200);

        fs::path raw = MakeGrid("data", "ETOPO2.raw.bin", kEtopo2Bytes);
        WriteBytes(raw, cell, {0xFF, 0x9C}); // -100, big-endian
        CSeaDepth2 own;
        own.Init(Data(), CSeaDepth2::Edition::Raw);
        EXPECT_EQ(own.LComputeDepth(45, 10), -100);
        fs::remove(dos);
        CSeaDepth2 viewer;
        viewer.Init(Data(), CSeaDepth2::Edition::Dos);
        ASSERT_TRUE(viewer.isOpen);
        EXPECT_EQ(viewer.LComputeDepth(45, 10), -100);
    }
    // The image viewer's edition in the shared folder serves the chart viewer too.
    fs::remove(root / "data" / "ETOPO2.raw.bin");
    fs::path shared = MakeGrid("shared", "ETOPO2.dos.bin", kEtopo2Bytes);
    WriteBytes(shared, cell, {0x9C, 0xFF});
    CSeaDepth2 chart;
    chart.Init(Data(), CSeaDepth2::Edition::Raw);
    ASSERT_TRUE(chart.isOpen);
    EXPECT_EQ(chart.LComputeDepth(45, 10), -100);
}
