/*
 * Tests the map file code: the exact bytes of one record, a round trip through a real file, how a
 * failed create or a failed write is reported, and how a byte count becomes a record count. Files
 * go in TestProgramFolder and are removed at the end.
 */
#include "core/MapFile.h"
#include "platform/TestChild.h"

#include <gtest/gtest.h>
#include <wx/filename.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

namespace {

// Compares bit patterns, because NaN never equals itself and -0.0 equals 0.0, so == would miss
// both cases.
bool SameBits(float a, float b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(MapFile, RecordBytesAreLittleEndianFloatsThenColour)
{
    MapRecord r;
    r.lat = 1.0f;  // 0x3F800000
    r.lon = -2.5f; // 0xC0200000
    r.red = 10;
    r.green = 20;
    r.blue = 255;
    unsigned char bytes[CMapFile::kRecordBytes];
    CMapFile::Encode(r, bytes);
    // 1.0f is 0x3F800000, which gives 00 00 80 3F with the low byte first; -2.5f gives 00 00 20
    // C0; the three colour bytes follow.
    const unsigned char expected[] = {0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x20, 0xC0, 10, 20, 255};
    EXPECT_EQ(std::memcmp(bytes, expected, sizeof expected), 0);
}

TEST(MapFile, RecordsRoundTripThroughAFile)
{
    const std::vector<MapRecord> records = {
        {45.25f, -10.125f, 1, 2, 3},
        {-89.99f, 179.99f, 255, 0, 128},
        {0.0f, -0.0f, 0, 0, 0},
        {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 7, 8, 9},
        {1e-40f, -3.4e38f, 200, 100, 50}, // a subnormal and near the largest float
    };
    const std::filesystem::path path = std::filesystem::path(TestProgramFolder()) / "mapfile_roundtrip.ZMP";
    ASSERT_TRUE(CMapFile::Write(wxString(path.string()), records));
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                           std::istreambuf_iterator<char>());
    // Five records should make 55 bytes.
    ASSERT_EQ(bytes.size(), records.size() * CMapFile::kRecordBytes);
    ASSERT_EQ(CMapFile::RecordCount(bytes.size()), records.size());
    EXPECT_EQ(bytes, CMapFile::Encode(records));
    for (size_t i = 0; i < records.size(); ++i) {
        const MapRecord back = CMapFile::Decode(bytes.data() + i * CMapFile::kRecordBytes);
        EXPECT_TRUE(SameBits(back.lat, records[i].lat)) << i;
        EXPECT_TRUE(SameBits(back.lon, records[i].lon)) << i;
        EXPECT_EQ(back.red, records[i].red) << i;
        EXPECT_EQ(back.green, records[i].green) << i;
        EXPECT_EQ(back.blue, records[i].blue) << i;
    }

    // A second export over the same name leaves only its own records.
    ASSERT_TRUE(CMapFile::Write(wxString(path.string()), {records[0]}));
    // Writing one record over the 55-byte file must leave exactly 11 bytes, so the old records are
    // gone.
    EXPECT_EQ(std::filesystem::file_size(path), CMapFile::kRecordBytes);
    ASSERT_TRUE(CMapFile::Write(wxString(path.string()), {}));
    EXPECT_EQ(std::filesystem::file_size(path), 0u);
    std::filesystem::remove(path);
}

TEST(MapFile, FileThatCannotBeCreatedIsReported)
{
    const std::filesystem::path missing =
        std::filesystem::path(TestProgramFolder()) / "no-such-folder" / "100.ZMP";
    EXPECT_FALSE(CMapFile::Write(wxString(missing.string()), {MapRecord()}));
    EXPECT_FALSE(std::filesystem::exists(missing));

    // A write that fails part-way (a full disk) leaves the old map file whole and says why.
    const std::filesystem::path path = std::filesystem::path(TestProgramFolder()) / "mapfile_full.ZMP";
    ASSERT_TRUE(CMapFile::Write(wxString(path.string()), {MapRecord()}));
    wxString whyNot;
    {
        TestFileSizeLimit limit(1000);
        // The 1000 default records need 11000 bytes.
        EXPECT_FALSE(CMapFile::Write(wxString(path.string()), std::vector<MapRecord>(1000), &whyNot));
    }
    EXPECT_EQ(whyNot, "It cannot be written: File too large.");
    // The earlier file still holds its one 11-byte record.
    EXPECT_EQ(std::filesystem::file_size(path), CMapFile::kRecordBytes);
    std::filesystem::remove(path);
}

TEST(MapFile, CutRecordsAreNotCounted)
{
    EXPECT_EQ(CMapFile::RecordCount(0), 0u);
    EXPECT_EQ(CMapFile::RecordCount(10), 0u);
    EXPECT_EQ(CMapFile::RecordCount(11), 1u);
    // 8651 bytes hold 786 whole records; the last 5 bytes are a cut record and are not counted.
    EXPECT_EQ(CMapFile::RecordCount(11 * 786 + 5), 786u);
}

} // namespace
