#include "zephrin/chart/MapMosaic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The fixture holds four records and three stray bytes, made with
//   struct.pack('<ffBBB', ...) of (45, 10, 255,0,0), (55, 10, 0,255,0), (0, -170, 1,2,3),
//   (nan, 10, 9,9,9), then b'\x01\x02\x03'.
const fs::path kFixture = fs::path(TEST_SOURCE_DIR) / "testdata" / "mapfiles" / "100.ZMP";

// Centre of every test: at scale 5, one degree of latitude is 24 pixels.
constexpr float kLat = 45;
constexpr float kLon = 10;

std::vector<unsigned char> ReadAll(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

void PutRecord(std::vector<unsigned char>& out, float lat, float lon, uint8_t r, uint8_t g, uint8_t b)
{
    for (float v : {lat, lon}) {
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        for (int i = 0; i < 4; ++i)
            out.push_back(uint8_t(bits >> (8 * i)));
    }
    out.insert(out.end(), {r, g, b});
}

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};
std::ostream& operator<<(std::ostream& os, const Rgb& c)
{
    return os << c.r << "," << c.g << "," << c.b;
}

class FieldImage {
public:
    FieldImage() : rgb(size_t(kFieldImageWidth) * kFieldImageHeight * 3, 7) {}
    Rgb At(int column, int row) const
    {
        const size_t i = (size_t(row) * kFieldImageWidth + column) * 3;
        return Rgb{rgb[i], rgb[i + 1], rgb[i + 2]};
    }
    long NotWhite() const
    {
        long n = 0;
        for (size_t i = 0; i < rgb.size(); i += 3)
            n += !(rgb[i] == 255 && rgb[i + 1] == 255 && rgb[i + 2] == 255);
        return n;
    }
    unsigned char* data() { return rgb.data(); }
    std::vector<unsigned char> rgb;
};

class MapFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/mapmosaic-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
    }
    void TearDown() override { fs::remove_all(root); }
    wxString Folder() const { return wxString(root.string()) + "/"; }
    void Write(const char* name, const std::vector<unsigned char>& bytes)
    {
        std::ofstream out(root / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    fs::path root;
};

} // namespace

TEST(MapFile, FixtureRecordsDecodeLittleEndian)
{
    const std::vector<unsigned char> bytes = ReadAll(kFixture);
    ASSERT_EQ(bytes.size(), 47u);
    EXPECT_EQ(CMapFile::RecordCount(bytes.size()), 4u);
    const MapRecord first = CMapFile::Decode(bytes.data());
    EXPECT_EQ(first.lat, 45.0f);
    EXPECT_EQ(first.lon, 10.0f);
    EXPECT_EQ(first.red, 255);
    EXPECT_EQ(first.green, 0);
    EXPECT_EQ(first.blue, 0);
    const MapRecord third = CMapFile::Decode(bytes.data() + 22);
    EXPECT_EQ(third.lon, -170.0f);
    EXPECT_EQ(third.blue, 3);
    EXPECT_TRUE(std::isnan(CMapFile::Decode(bytes.data() + 33).lat));
}

TEST(MosaicPainter, RecordsLandAtTheirPixelsAtScaleFive)
{
    struct Case {
        float lat, lon;
        bool inside;
        int column, row;
    } cases[] = {
        {kLat, kLon, true, 800, 600},      // the centre
        {kLat + 10, kLon, true, 800, 360}, // 10 degrees north: 240 pixels up
        {kLat - 24, kLon, true, 800, 1176}, {kLat + 25.1f, kLon, false, 0, 0}, // above the image
        {kLat, -170, false, 0, 0},                                             // far to the west
        {std::nanf(""), kLon, false, 0, 0},                                    // not a number: never a pixel
        {kLat, std::nanf(""), false, 0, 0}, {INFINITY, kLon, false, 0, 0},     {1e30f, -1e30f, false, 0, 0},
    };
    FieldImage image;
    CMosaicPainter painter(kLat, kLon, image.data());
    for (const Case& c : cases) {
        int column = -1;
        int row = -1;
        EXPECT_EQ(painter.PixelOf(c.lat, c.lon, &column, &row), c.inside) << c.lat << " " << c.lon;
        if (c.inside) {
            EXPECT_EQ(column, c.column);
            EXPECT_EQ(row, c.row);
        }
    }
}

// A picture of the Pacific straddles the date line: points east of it lie east of the centre.
TEST(MosaicPainter, PicturesAcrossTheDateLine)
{
    FieldImage image;
    CMosaicPainter painter(0, 170, image.data());
    int column = -1;
    int row = -1;
    ASSERT_TRUE(painter.PixelOf(0, -175, &column, &row));
    EXPECT_EQ(column, 800 + 360); // 15 degrees at 24 pixels a degree
    EXPECT_EQ(row, 600);
    ASSERT_TRUE(painter.PixelOf(0, 160, &column, &row));
    EXPECT_EQ(column, 800 - 240);
}

TEST(MosaicPainter, OnlyWholeRecordsArePainted)
{
    std::vector<unsigned char> bytes;
    PutRecord(bytes, kLat, kLon, 1, 2, 3);
    PutRecord(bytes, kLat + 1, kLon, 4, 5, 6);
    for (size_t size : {size_t(22), size_t(25)}) {
        std::vector<unsigned char> file(bytes);
        file.resize(size, 0xAB);
        FieldImage image;
        CMosaicPainter painter(kLat, kLon, image.data());
        EXPECT_EQ(painter.PaintRecords(file.data(), file.size()), 2u);
        EXPECT_EQ(painter.pixelsPainted, 2);
        EXPECT_EQ(image.At(800, 600), (Rgb{1, 2, 3}));
        EXPECT_EQ(image.At(800, 576), (Rgb{4, 5, 6}));
    }
    FieldImage image;
    CMosaicPainter painter(kLat, kLon, image.data());
    EXPECT_EQ(painter.PaintRecords(bytes.data(), 10), 0u);
    EXPECT_EQ(painter.pixelsPainted, 0);
}

// A record cut by a read is joined to the next one, whatever the read size.
TEST(MosaicPainter, ReadSizeDoesNotChangeThePicture)
{
    FieldImage whole;
    CMosaicPainter reference(kLat, kLon, whole.data());
    ASSERT_TRUE(reference.PaintFile(wxString(kFixture.string())));
    EXPECT_EQ(reference.recordsRead, 4);
    EXPECT_EQ(reference.pixelsPainted, 2);
    for (size_t chunk : {1, 5, 11, 12, 13, 22, 46, 47, 4096}) {
        FieldImage image;
        CMosaicPainter painter(kLat, kLon, image.data());
        ASSERT_TRUE(painter.PaintFile(wxString(kFixture.string()), chunk)) << chunk;
        EXPECT_EQ(painter.recordsRead, 4) << chunk;
        EXPECT_EQ(painter.pixelsPainted, 2) << chunk;
        EXPECT_TRUE(image.rgb == whole.rgb) << chunk;
    }
}

// A file of gigabytes costs a draw no more than the largest map file there can be: what lies
// beyond it is not read.
TEST_F(MapFolder, NothingBeyondTheLargestMapFileIsRead)
{
    const fs::path big = root / "100.ZMP";
    std::ofstream(big, std::ios::binary).close();
    // Records at 0 N 0 E, off the image, made sparse so that they cost no disk.
    fs::resize_file(big, CMapFile::kMaxRecords * CMapFile::kRecordBytes);
    std::vector<unsigned char> beyond;
    PutRecord(beyond, kLat, kLon, 1, 2, 3);
    std::ofstream(big, std::ios::binary | std::ios::app)
        .write(reinterpret_cast<const char*>(beyond.data()), std::streamsize(beyond.size()));
    FieldImage image;
    CMosaicPainter painter(kLat, kLon, image.data());
    ASSERT_TRUE(painter.PaintFile(wxString(big.string())));
    EXPECT_EQ(painter.recordsRead, long(CMapFile::kMaxRecords));
    EXPECT_EQ(image.At(800, 600), (Rgb{7, 7, 7}));
}

TEST_F(MapFolder, FixtureFolderPaintsTwoPixelsOnWhite)
{
    fs::copy_file(kFixture, root / "100.ZMP");
    FieldImage image;
    const CMapMosaic::Result result = CMapMosaic::Draw(Folder(), kLat, kLon, image.data());
    EXPECT_EQ(result.filesFound, 1);
    EXPECT_EQ(result.filesRead, 1);
    EXPECT_EQ(result.pixelsPainted, 2);
    EXPECT_EQ(image.At(800, 600), (Rgb{255, 0, 0}));
    EXPECT_EQ(image.At(800, 360), (Rgb{0, 255, 0}));
    EXPECT_EQ(image.NotWhite(), 2);
}

TEST_F(MapFolder, NoMapFilesLeaveTheImageWhite)
{
    for (const wxString& folder : {Folder(), Folder() + "missing/"}) {
        FieldImage image;
        const CMapMosaic::Result result = CMapMosaic::Draw(folder, kLat, kLon, image.data());
        EXPECT_EQ(result.filesFound, 0);
        EXPECT_EQ(image.NotWhite(), 0);
    }
}

// The image viewer numbers its files from 100 up; of two files covering the same pixel the
// later-numbered one wins, whatever order the directory lists them in.
TEST_F(MapFolder, LaterFilesWinAndOtherEntriesAreLeftAlone)
{
    std::vector<unsigned char> blue, red, green;
    PutRecord(blue, kLat, kLon, 0, 0, 255);
    PutRecord(red, kLat, kLon, 255, 0, 0);
    PutRecord(red, kLat + 1, kLon, 255, 0, 0);
    PutRecord(green, kLat + 1, kLon, 0, 255, 0);
    Write("102.ZMP", green);
    Write("101.ZMP", blue);
    Write("100.ZMP", red);
    // Not map files, or not files at all: a pipe would stall a reader that waited on it.
    Write("103.zmp", blue);
    Write("104.ZMP.bak", blue);
    fs::create_directory(root / "105.ZMP");
    ASSERT_EQ(::mkfifo((root / "106.ZMP").c_str(), 0600), 0);

    const std::vector<wxString> files = CMapMosaic::FindMapFiles(Folder());
    const std::vector<wxString> expected = {Folder() + "100.ZMP", Folder() + "101.ZMP", Folder() + "102.ZMP"};
    EXPECT_EQ(files, expected);

    FieldImage image;
    const CMapMosaic::Result result = CMapMosaic::Draw(Folder(), kLat, kLon, image.data());
    EXPECT_EQ(result.filesFound, 3);
    EXPECT_EQ(result.filesRead, 3);
    EXPECT_EQ(image.At(800, 600), (Rgb{0, 0, 255}));
    EXPECT_EQ(image.At(800, 576), (Rgb{0, 255, 0}));
    EXPECT_EQ(image.NotWhite(), 2);

    // A pipe named like a map file is refused, not waited on.
    FieldImage other;
    CMosaicPainter painter(kLat, kLon, other.data());
    EXPECT_FALSE(painter.PaintFile(Folder() + "106.ZMP"));
    EXPECT_FALSE(painter.PaintFile(Folder() + "105.ZMP"));
    EXPECT_FALSE(painter.PaintFile(Folder() + "none.ZMP"));
}
