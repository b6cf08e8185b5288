/*
 * Tests decoding of GRIB edition 1 records by CGribFile, mostly through DecodeStream, which calls
 * unpackgrib on one object until it returns non-zero and copies each record's header fields and
 * rows before the next call reuses the same record. Values and header fields are checked against
 * the eccodes tools grib_get_data and grib_get, run as commands, and against the values the test
 * writer encoded, within the writer's packing tolerance. Other tests patch octets of encoded
 * records to reach each failure path, and check what goes to standard error, the result code and
 * the problem text a caller would show.
 */
#include "core/GribFile.h"

#include "core/GribWriter_testutil.h"
#include "platform/TestChild.h"
#include "platform/TestOutput_testutil.h"
#include "platform/testing/WithoutRootPowers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const std::string testdata = std::string(TEST_SOURCE_DIR) + "/testdata/";

// Copy of one decoded record that outlives the decoder; meta is a plain copy of the record, so its
// pointers are cleared and it keeps no pointer into memory that CleanUp or the next record
// releases.
struct Decoded {
    CGribFile::GRIBRecord meta; // pointers cleared
    std::vector<double> values; // rows one after another
};

// Everything one load yields: the records decoded in order, and standard error as captured for the
// whole load.
struct Load {
    std::vector<Decoded> records;
    int result = 0; // the non-zero result that ended the load
    std::string errors;
};

// Reads a whole file as raw bytes, used here to append an eccodes GRIB2 sample after an edition 1
// record.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A fresh CGribFile for each stream, so no buffer or rows carry over from another test; the guard
// caps the loop at 10000 records, so a decoder that never returns non-zero cannot hang the test.
Load DecodeStream(FILE* f)
{
    Load load;
    CGribFile grib;
    testing::internal::CaptureStderr();
    for (int guard = 0; guard < 10000; ++guard) {
        int r = grib.unpackgrib(f, &grib.record);
        if (r != 0) {
            load.result = r;
            break;
        }
        Decoded d;
        // Each unpackgrib call decodes into the same grib.record, so the copy must be taken now,
        // before the next call.
        d.meta = grib.record;
        // The rows are joined in row order, so the point in row j and column i lands at index j *
        // ni + i; a record without a grid has rowCount 0 and yields no values.
        for (unsigned j = 0; j < grib.record.rowCount; ++j)
            d.values.insert(d.values.end(), grib.record.rows[j], grib.record.rows[j] + grib.record.ni);
        d.meta.buffer = nullptr;
        d.meta.rows = nullptr;
        d.meta.pdsExtension = nullptr;
        load.records.push_back(std::move(d));
    }
    // Captured before CleanUp, so only what the decoding wrote is kept.
    load.errors = testing::internal::GetCapturedStderr();
    grib.CleanUp(&grib.record);
    return load;
}

// A file that will not open is reported but still gives an empty load (result 0, no records), so
// the caller's own checks fail as well.
Load DecodeFile(const std::string& path)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    EXPECT_NE(f, nullptr) << path;
    if (!f)
        return {};
    Load load = DecodeStream(f);
    std::fclose(f);
    return load;
}

Load DecodeBytes(const std::string& bytes)
{
    // fmemopen refuses an empty buffer, so an empty input gets one that reads nothing.
    std::string copy = bytes.empty() ? std::string(1, '\0') : bytes;
    FILE* f = fmemopen(copy.data(), copy.size(), "rb");
    // Seeking to the end of the one-octet buffer makes the first read meet end of file, as an
    // empty file would.
    if (bytes.empty())
        std::fseek(f, 0, SEEK_END);
    Load load = DecodeStream(f);
    std::fclose(f);
    return load;
}

// Values of every record as eccodes decodes them, missing points as 1e30.
std::vector<std::vector<double>> EccodesValues(const std::string& path)
{
    // -m 1e30 writes missing points as 1e30, the decoder's default missingValue, and %.15e keeps
    // full precision. Each record starts with a header line beginning "Latitude", followed by one
    // "lat lon value" line per point; the path is quoted for the shell.
    std::istringstream in(RunCommand("grib_get_data -m 1e30 -F %.15e '" + path + "' 2>/dev/null"));
    std::vector<std::vector<double>> records;
    std::string line;
    while (std::getline(in, line)) {
        // rfind from position 0 is a prefix test.
        if (line.rfind("Latitude", 0) == 0) {
            records.emplace_back();
            continue;
        }
        std::istringstream fields(line);
        double lat, lon, value;
        // Lines before the first header, and lines that do not parse as three numbers, are
        // dropped.
        if (!records.empty() && (fields >> lat >> lon >> value))
            records.back().push_back(value);
    }
    return records;
}

// One line of keys per record, as grib_get prints them.
std::vector<std::vector<long>> EccodesKeys(const std::string& path, const std::string& keys)
{
    // Every key is read as a double and rounded after multiplying by 1000, so integer keys arrive
    // 1000 times larger (level 500 gives 500000) and degrees keep three decimals (60.5 gives
    // 60500).
    std::istringstream in(RunCommand("grib_get -p " + keys + " '" + path + "' 2>/dev/null"));
    std::vector<std::vector<long>> records;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::vector<long> row;
        double v;
        while (fields >> v)
            row.push_back(std::lround(v * 1000)); // degrees keep their thousandths
        records.push_back(row);
    }
    return records;
}

// The allowed gap is tolerance plus 1e-12 of eccodes' value, so large values such as the 1e30 of a
// missing point get a slack of 1e18 rather than the bare tolerance. The first mismatch stops the
// comparison.
void ExpectSameValues(const std::vector<double>& ours, const std::vector<double>& theirs, double tolerance,
                      const std::string& what)
{
    ASSERT_EQ(ours.size(), theirs.size()) << what;
    for (size_t i = 0; i < ours.size(); ++i) {
        double allowed = tolerance + 1e-12 * std::fabs(theirs[i]);
        ASSERT_NEAR(ours[i], theirs[i], allowed) << what << " point " << i;
    }
}

// Writes the encoded records one after another under the test program's folder; the path is
// returned even when writing failed, so the decode that follows reports it.
std::string WriteTemp(const std::string& name, const std::vector<std::string>& records)
{
    std::string path = TestProgramFolder() + name;
    EXPECT_TRUE(gribtest::WriteGribFile(path, records));
    return path;
}

// Checks every record of a file against eccodes: values, and the header fields both decoders read.
void CheckAgainstEccodes(const std::string& path, double tolerance)
{
    SCOPED_TRACE(path);
    Load load = DecodeFile(path);
    auto theirs = EccodesValues(path);
    ASSERT_FALSE(theirs.empty()) << "grib_get_data read nothing";
    ASSERT_EQ(load.records.size(), theirs.size());
    EXPECT_EQ(load.result, -1) << load.errors;
    auto keys = EccodesKeys(
        path, "indicatorOfParameter:l,indicatorOfTypeOfLevel:l,level:l,dataDate:l,dataTime:l,P1:l,P2:l,"
              "unitOfTimeRange:l,dataRepresentationType:l,bitsPerValue:l,Nx:l,Ny:l,"
              "latitudeOfFirstGridPointInDegrees,longitudeOfFirstGridPointInDegrees");
    ASSERT_EQ(keys.size(), theirs.size());
    for (size_t r = 0; r < theirs.size(); ++r) {
        const CGribFile::GRIBRecord& m = load.records[r].meta;
        std::vector<long> expect = keys[r];
        ASSERT_EQ(expect.size(), 14u);
        std::vector<long> got = {m.parameter,
                                 m.levelType,
                                 m.level1,
                                 m.year * 10000L + m.month * 100 + m.day,
                                 m.hourMinute,
                                 m.p1,
                                 m.p2,
                                 m.timeUnit,
                                 m.gridType,
                                 m.bitsPerValue,
                                 m.ni,
                                 m.nj,
                                 std::lround(m.la1 * 1000),
                                 std::lround(m.lo1 * 1000)};
        // Only the first 12 keys are integers that EccodesKeys scaled by 1000; the two coordinates
        // were already rounded to thousandths above.
        for (size_t k = 0; k < 12; ++k)
            got[k] *= 1000;
        EXPECT_EQ(got, expect) << "record " << r;
        // One row per grid row, so the joined values count ni * nj, as eccodes' output does.
        EXPECT_EQ(load.records[r].meta.rowCount, static_cast<unsigned>(m.nj));
        ExpectSameValues(load.records[r].values, theirs[r], tolerance, "record " + std::to_string(r));
    }
}

// Files made by eccodes' encoder (make-grib-fixtures.sh): every grid type we read, with and
// without a bit-map, 0 to 24 bits per value, several records.
TEST(GribFileEccodes, DecodesEccodesFixturesLikeEccodes)
{
    for (const char* name :
         {"latlon_12bit.grb", "gaussian_16bit.grb", "rotated_8bit.grb", "polar_24bit.grb",
          "lambert_16bit.grb", "bitmap_1bit.grb", "bitmap_16bit.grb", "constant.grb", "multi.grb"})
        CheckAgainstEccodes(testdata + name, 1e-9);
}

// Files made by our writer, for the bit widths and layouts eccodes' samples do not give: a field
// of 32 bits, odd widths that straddle words, bit-maps with any width.
TEST(GribFileEccodes, DecodesWriterRecordsLikeEccodes)
{
    // Widths 0 to 32 with decimal scales 0 to 3; width 0 uses a constant field of 7.89 and width 1
    // a field of zeros and ones. With a bit-map every seventh point is missing. As
    // GridDescriptionFields shows, LatLonSpec takes the first latitude and longitude, the last
    // latitude and longitude, and the step, so this grid is 37 by 21 points.
    struct Case {
        int bits;
        bool bitmap;
        int decimal;
    } cases[] = {{0, false, 0}, {1, false, 0},  {8, false, 1},  {12, true, 0}, {16, false, 2},
                 {17, true, 1}, {24, false, 3}, {32, false, 0}, {5, true, 0},  {0, true, 0}};
    std::vector<std::string> records;
    for (const Case& c : cases) {
        auto recordSpec = gribtest::LatLonSpec(70, -80, 20, 10, 2.5, [&](double lat, double lon) {
            if (c.bits == 0)
                return 7.89;
            if (c.bits == 1)
                return double((int(lat + lon) / 5) % 2 == 0);
            return 1000 * std::sin(lat / 7) + lon * 3.3;
        });
        recordSpec.bitsPerValue = c.bits;
        recordSpec.decimalScale = c.decimal;
        recordSpec.useBitmap = c.bitmap;
        if (c.bitmap)
            for (size_t i = 0; i < recordSpec.values.size(); i += 7)
                recordSpec.values[i] = recordSpec.missing;
        records.push_back(gribtest::EncodeGribRecord(recordSpec));
    }
    // A looser tolerance than for the fixtures, since these values are compared after a round trip
    // through our own writer.
    CheckAgainstEccodes(WriteTemp("writer_cases.grb", records), 1e-7);
}

// A 3 by 3 grid of lat * lon / 10 at four widths; each decode must come back within the tolerance
// the writer's packing allows at that width.
TEST(GribFile, WriterValuesComeBackWithinPackingPrecision)
{
    auto recordSpec =
        gribtest::LatLonSpec(65, -70, 10, 5, 1.25, [](double lat, double lon) { return lat * lon / 10; });
    for (int bits : {8, 12, 16, 24}) {
        recordSpec.bitsPerValue = bits;
        Load load = DecodeBytes(gribtest::EncodeGribRecord(recordSpec));
        ASSERT_EQ(load.records.size(), 1u);
        ExpectSameValues(load.records[0].values, recordSpec.values, gribtest::PackingTolerance(recordSpec),
                         std::to_string(bits) + " bits");
    }
}

TEST(GribFile, JunkBeforeAndBetweenRecordsIsSkipped)
{
    // junk.grb holds the first record of each of three fixtures, with junk before and between
    // them; each decoded record is compared with that fixture's first record as eccodes reads it.
    Load load = DecodeFile(testdata + "junk.grb");
    EXPECT_EQ(load.result, -1);
    ASSERT_EQ(load.records.size(), 3u);
    const char* sources[] = {"latlon_12bit.grb", "rotated_8bit.grb", "constant.grb"};
    for (int i = 0; i < 3; ++i)
        ExpectSameValues(load.records[i].values, EccodesValues(testdata + sources[i]).at(0), 1e-9,
                         sources[i]);
}

TEST(GribFile, GribFoundAtEveryOffsetOfTheWindow)
{
    auto recordSpec = gribtest::LatLonSpec(10, 0, 0, 10, 5, [](double, double) { return 1.0; });
    const std::string rec = gribtest::EncodeGribRecord(recordSpec);
    // The junk holds partial or repeated prefixes of "GRIB" ("GRI", "GGRI", "GRGRI"), so the
    // search must go on correctly after a match that fails part way; the same junk also lies
    // between the two records.
    for (const char* junk : {"", "x", "xG", "xGR", "GRI", "GGRI", "GGGG", "GRGRI", "12345"}) {
        Load load = DecodeBytes(std::string(junk) + rec + junk + rec);
        EXPECT_EQ(load.records.size(), 2u) << "junk '" << junk << "'";
        EXPECT_EQ(load.result, -1) << "junk '" << junk << "'";
    }
}

TEST(GribFile, TruncatedFileKeepsEarlierRecords)
{
    // The truncated file's first four records are compared with the first four of multi.grb, and
    // the cut last record ends the load with 1. A stream decoded without a name prints the message
    // with no path before it.
    Load load = DecodeFile(testdata + "truncated.grb");
    EXPECT_EQ(load.result, 1);
    EXPECT_NE(load.errors.find("eof error\nthe file ends inside a record\n"), std::string::npos)
        << load.errors;
    auto theirs = EccodesValues(testdata + "multi.grb");
    ASSERT_EQ(load.records.size(), 4u);
    for (size_t r = 0; r < 4; ++r)
        ExpectSameValues(load.records[r].values, theirs[r], 1e-9, "record");

    // A file opened by its name is named on the line under the error.
    CGribFile named;
    ASSERT_TRUE(named.OpenFile(testdata + "truncated.grb"));
    testing::internal::CaptureStderr();
    int result;
    // Decodes until the first non-zero result, which here is the cut record.
    while ((result = named.unpackgrib(named.file, &named.record)) == 0) {
    }
    const std::string errors = testing::internal::GetCapturedStderr();
    named.CleanUp(&named.record);
    named.CloseFile();
    EXPECT_EQ(result, 1);
    EXPECT_NE(errors.find("eof error\n" + testdata + "truncated.grb: the file ends inside a record\n"),
              std::string::npos)
        << errors;
    EXPECT_EQ(named.problem, "ends early: its last record is cut short");
}

TEST(GribFile, EndOfDataResults)
{
    auto recordSpec = gribtest::LatLonSpec(10, 0, 0, 10, 5, [](double, double) { return 1.0; });
    const std::string rec = gribtest::EncodeGribRecord(recordSpec);
    // Each case gives the records decoded and the result that ended the load; the comments on the
    // cases say which input each is.
    struct Case {
        std::string bytes;
        size_t records;
        int result;
    } cases[] = {
        {"", 0, -1},                                           // empty file
        {rec, 1, -1},                                          // ends right after "7777"
        {rec + "GR", 1, 1},                                    // 1 to 3 octets where a record would start
        {rec + "no more records GRI", 1, -1},                  // no further "GRIB"
        {rec + "GRIB", 1, 1},                                  // no length octets
        {rec + std::string("GRIB\x00\x00\x05\x01", 8), 1, -1}, // total length below 11
        {rec + rec.substr(0, 40), 1, 1},                       // cut inside a record
    };
    for (const Case& c : cases) {
        Load load = DecodeBytes(c.bytes);
        EXPECT_EQ(load.records.size(), c.records) << c.bytes.size();
        EXPECT_EQ(load.result, c.result) << c.bytes.size();
    }
}

TEST(GribFile, MissingEndSectionWarnsAndDecodes)
{
    auto recordSpec = gribtest::LatLonSpec(10, 0, 0, 10, 5, [](double lat, double lon) { return lat + lon; });
    std::string rec = gribtest::EncodeGribRecord(recordSpec);
    // Changing the end marker only draws a warning; the record's values still decode.
    rec.replace(rec.size() - 4, 4, "7778");
    Load load = DecodeBytes(rec);
    ASSERT_EQ(load.records.size(), 1u);
    EXPECT_NE(load.errors.find("Warning: no end section found\n"), std::string::npos);
    ExpectSameValues(load.records[0].values, recordSpec.values, gribtest::PackingTolerance(recordSpec),
                     "values");
}

TEST(GribFile, GetBitsStraddlesWords)
{
    CGribFile g;
    // Bits are numbered from the most significant bit of the first word, so bit 32 is the top bit
    // of the second word.
    const uint32_t words[] = {0xDEADBEEF, 0x12345678, 0xFFFFFFFF};
    int out = 7;
    g.getBits(words, &out, 0, 32);
    EXPECT_EQ(static_cast<uint32_t>(out), 0xDEADBEEFu);
    // 17 bits from bit 27: the low 5 bits of the first word, then the top 12 of the next.
    g.getBits(words, &out, 27, 17);
    EXPECT_EQ(out, ((0xDEADBEEF & 0x1F) << 12) | (0x12345678 >> 20));
    // Bits 36 to 43 are bits 4 to 11 of 0x12345678, which read 0x23.
    g.getBits(words, &out, 36, 8);
    EXPECT_EQ(out, 0x23);
    out = 99;
    // A count of 0 leaves out as it was.
    g.getBits(words, &out, 5, 0);
    EXPECT_EQ(out, 99);
    testing::internal::CaptureStderr();
    // More than 32 bits is refused with a message and leaves out as it was.
    g.getBits(words, &out, 0, 33);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error: unpacking 33 bits into a 32-bit field\n");
    EXPECT_EQ(out, 99);
}

TEST(GribFile, IbmFloat)
{
    CGribFile g;
    // IBM single precision: value = mantissa / 2^24 * 16^(exponent - 64), so 0x100000 / 2^24 *
    // 16^1 gives 1.
    const uint32_t one[] = {0x41100000, 0}; // sign 0, exponent 65, mantissa 2^20
    const uint32_t minusOne[] = {0xC1100000, 0};
    EXPECT_EQ(g.ibm2real(one, 0), 1.0);
    EXPECT_EQ(g.ibm2real(minusOne, 0), -1.0);
    // 1.0 starting at bit 28: the top 4 bits of 0x41 in the first word, the rest in the second.
    const uint32_t straddling[] = {0x00000004, 0x11000000};
    EXPECT_EQ(g.ibm2real(straddling, 28), 1.0);
    const uint32_t pi[] = {0x413243F7};
    EXPECT_NEAR(g.ibm2real(pi, 0), 3.14159, 1e-5);
}

// With 0 bits per value there is no packed data, so every point takes the reference value R /
// 10^D; 7.89 at D = 2 is written as R = 789.
TEST(GribFile, ConstantFieldIsReferenceOverDecimalScale)
{
    auto recordSpec = gribtest::LatLonSpec(10, 0, 0, 10, 5, [](double, double) { return 7.89; });
    recordSpec.bitsPerValue = 0;
    recordSpec.decimalScale = 2;
    Load load = DecodeBytes(gribtest::EncodeGribRecord(recordSpec));
    ASSERT_EQ(load.records.size(), 1u);
    EXPECT_DOUBLE_EQ(load.records[0].meta.referenceValue, 7.89);
    for (double v : load.records[0].values)
        EXPECT_DOUBLE_EQ(v, 7.89);
    ASSERT_EQ(load.records[0].values.size(), 9u);
}

TEST(GribFile, BitmapZerosGiveMissingValue)
{
    // A 4 by 3 grid of 12 points; points 0, 3, 4 and 11 are marked absent in the bit-map and must
    // come back as 1e30, while the others stay within packing tolerance.
    auto recordSpec =
        gribtest::LatLonSpec(10, 0, 0, 15, 5, [](double lat, double lon) { return lat * 100 + lon; });
    recordSpec.useBitmap = true;
    recordSpec.bitsPerValue = 16;
    for (size_t i : {0, 3, 4, 11})
        recordSpec.values[i] = recordSpec.missing;
    Load load = DecodeBytes(gribtest::EncodeGribRecord(recordSpec));
    ASSERT_EQ(load.records.size(), 1u);
    const auto& v = load.records[0].values;
    ASSERT_EQ(v.size(), recordSpec.values.size());
    for (size_t i = 0; i < v.size(); ++i) {
        if (recordSpec.values[i] == recordSpec.missing)
            EXPECT_EQ(v[i], 1e30) << i;
        else
            EXPECT_NEAR(v[i], recordSpec.values[i], gribtest::PackingTolerance(recordSpec)) << i;
    }
}

// The writer packs 10 values for a 3 by 3 grid, the first being -500. For grid ids 23, 24, 26, 63
// and 64 the decoder must drop that first packed value and return values 1 to 9; for id 22 it
// keeps the first nine, -500 included.
TEST(GribFile, GridsWithPoleValueDropTheFirstPackedValue)
{
    auto recordSpec =
        gribtest::LatLonSpec(10, 0, 0, 10, 5, [](double lat, double lon) { return lat * 10 + lon; });
    recordSpec.values.insert(recordSpec.values.begin(), -500.0); // one more packed value than grid points
    recordSpec.bitsPerValue = 16;
    for (int gridId : {22, 23, 24, 26, 63, 64}) {
        recordSpec.gridId = gridId;
        Load load = DecodeBytes(gribtest::EncodeGribRecord(recordSpec));
        ASSERT_EQ(load.records.size(), 1u) << gridId << load.errors;
        const bool skip = gridId != 22;
        std::vector<double> expect(recordSpec.values.begin() + (skip ? 1 : 0),
                                   recordSpec.values.begin() + (skip ? 10 : 9));
        ExpectSameValues(load.records[0].values, expect, gribtest::PackingTolerance(recordSpec),
                         std::to_string(gridId));
    }
}

TEST(GribFile, ProductDefinitionFields)
{
    struct Case {
        int levelType, level, level2, year, timeRange;
        int wantLevel1, wantLevel2, wantAveraged;
    } cases[] = {
        {100, 500, 0, 2024, 0, 500, 0, 0},  // 16-bit level: octets 0x01 0xF4
        {1, 3, 7, 2024, 0, 3, 7, 0},        // octets 11 and 12 apart
        {105, 10, 0, 2000, 3, 10, 0, 12},   // year of century 100, century 20; averaged
        {112, 20, 40, 2005, 4, 20, 40, 12}, // year of century 5, century 21
        {107, 9950, 0, 1999, 2, 9950, 0, 0},
    };
    for (const Case& c : cases) {
        auto recordSpec = gribtest::LatLonSpec(10, 0, 0, 10, 5, [](double, double) { return 1.0; });
        recordSpec.levelType = c.levelType;
        recordSpec.level = c.level;
        recordSpec.level2 = c.level2;
        recordSpec.year = c.year;
        recordSpec.month = 11;
        recordSpec.day = 30;
        recordSpec.hour = 18;
        recordSpec.minute = 45;
        recordSpec.timeRange = c.timeRange;
        recordSpec.numberAveraged = 12;
        recordSpec.numberMissing = 2;
        recordSpec.timeUnit = 12;
        recordSpec.p1 = 3;
        recordSpec.p2 = 4;
        recordSpec.subCentre = 9;
        recordSpec.centre = 7;
        recordSpec.process = 81;
        recordSpec.tableVersion = 2;
        recordSpec.decimalScale = -3;
        Load load = DecodeBytes(gribtest::EncodeGribRecord(recordSpec));
        ASSERT_EQ(load.records.size(), 1u);
        const auto& m = load.records[0].meta;
        EXPECT_EQ(m.level1, c.wantLevel1) << c.levelType;
        EXPECT_EQ(m.level2, c.wantLevel2) << c.levelType;
        EXPECT_EQ(m.year, c.year);
        EXPECT_EQ(m.numberAveraged, c.wantAveraged);
        EXPECT_EQ(m.month, 11);
        EXPECT_EQ(m.day, 30);
        EXPECT_EQ(m.hourMinute, 1845);
        EXPECT_EQ(m.timeUnit, 12);
        EXPECT_EQ(m.p1, 3);
        EXPECT_EQ(m.p2, 4);
        EXPECT_EQ(m.numberMissing, 2);
        EXPECT_EQ(m.subCentre, 9);
        EXPECT_EQ(m.centre, 7);
        EXPECT_EQ(m.process, 81);
        EXPECT_EQ(m.tableVersion, 2);
        EXPECT_EQ(m.decimalScale, -3);
        EXPECT_EQ(m.isEdition1, 1);
        // 28 is the standard PDS length when there is no extension.
        EXPECT_EQ(m.pdsLength, 28);
        EXPECT_EQ(m.pdsExtensionLength, 0u);
    }
}

// PDS octet 8 is 128 when there is a grid section, plus 64 when there is a bit-map.
TEST(GribFile, SectionFlagsOfPdsOctet8)
{
    auto recordSpec = gribtest::LatLonSpec(10, 0, 0, 10, 5, [](double lat, double lon) { return lat + lon; });
    recordSpec.bitsPerValue = 8;
    // 128: grid, no bit-map
    Load load = DecodeBytes(gribtest::EncodeGribRecord(recordSpec));
    ASSERT_EQ(load.records.size(), 1u);
    EXPECT_EQ(load.records[0].meta.hasGds, 1u);
    EXPECT_EQ(load.records[0].meta.hasBms, 0u);
    EXPECT_EQ(load.records[0].values.size(), 9u);
    // 192: both
    recordSpec.useBitmap = true;
    recordSpec.values[4] = recordSpec.missing;
    load = DecodeBytes(gribtest::EncodeGribRecord(recordSpec));
    ASSERT_EQ(load.records.size(), 1u);
    EXPECT_EQ(load.records[0].meta.hasBms, 1u);
    EXPECT_EQ(load.records[0].values[4], 1e30);
    // 0: neither, so no rows
    recordSpec.useBitmap = false;
    // Without a grid section ni and nj stay 0, so no rows are made even though nine values are
    // packed.
    recordSpec.hasGds = false;
    recordSpec.values.assign(9, 5.0);
    load = DecodeBytes(gribtest::EncodeGribRecord(recordSpec));
    ASSERT_EQ(load.records.size(), 1u);
    EXPECT_EQ(load.records[0].meta.hasGds, 0u);
    EXPECT_EQ(load.records[0].meta.ni, 0);
    EXPECT_EQ(load.records[0].meta.nj, 0);
    EXPECT_EQ(load.records[0].meta.rowCount, 0u);
}

TEST(GribFile, PdsExtensions)
{
    auto recordSpec = gribtest::LatLonSpec(10, 0, 0, 10, 5, [](double lat, double lon) { return lat + lon; });
    recordSpec.pdsExtension = {1, 2, 3, 4, 5, 6};
    // With the extension at octet 41 the PDS is 40 + 6 octets long; placed right after the 28
    // standard octets it is 34 long and draws a warning. Both ways the six octets must be kept.
    for (bool at41 : {true, false}) {
        recordSpec.extensionAt41 = at41;
        CGribFile g;
        std::string bytes = gribtest::EncodeGribRecord(recordSpec);
        FILE* f = fmemopen(bytes.data(), bytes.size(), "rb");
        testing::internal::CaptureStderr();
        ASSERT_EQ(g.unpackgrib(f, &g.record), 0);
        std::string err = testing::internal::GetCapturedStderr();
        std::fclose(f);
        EXPECT_EQ(err.find("Warning: PDS extension is in wrong location\n") != std::string::npos, !at41);
        ASSERT_EQ(g.record.pdsExtensionLength, 6u);
        EXPECT_EQ(std::vector<unsigned char>(g.record.pdsExtension, g.record.pdsExtension + 6),
                  std::vector<unsigned char>(recordSpec.pdsExtension.begin(), recordSpec.pdsExtension.end()));
        EXPECT_EQ(g.record.pdsLength, at41 ? 46 : 34);
        ASSERT_EQ(g.record.rowCount, 3u);
        // The last point of the 3 by 3 grid lies at latitude 0 and longitude 10, so lat + lon
        // gives 10.
        EXPECT_NEAR(g.record.rows[2][2], 10, 0.01);
        g.CleanUp(&g.record);
    }
}

TEST(GribFile, GridDescriptionFields)
{
    // A 9 by 5 latitude/longitude grid from 60, -40.5 to 50, -20.5 in steps of 2.5; the second
    // record reuses it as a polar stereographic grid (type 5) and the third as a Gaussian grid
    // (type 4), where dj is the count of parallels between a pole and the equator.
    auto recordSpec = gribtest::LatLonSpec(60, -40.5, 50, -20.5, 2.5, [](double, double) { return 1.0; });
    recordSpec.scanMode = 64;
    recordSpec.resolutionFlags = 136;
    std::vector<std::string> recs = {gribtest::EncodeGribRecord(recordSpec)};
    auto polar = recordSpec;
    polar.gridType = 5;
    polar.loV = -35.25;
    polar.dx = 47625;
    polar.dy = 50000;
    polar.projectionCentre = 128;
    recs.push_back(gribtest::EncodeGribRecord(polar));
    auto gauss = recordSpec;
    gauss.gridType = 4;
    gauss.dj = 32;
    recs.push_back(gribtest::EncodeGribRecord(gauss));
    Load load = DecodeBytes(recs[0] + recs[1] + recs[2]);
    ASSERT_EQ(load.records.size(), 3u);
    const auto& a = load.records[0].meta;
    EXPECT_EQ(a.gridType, 0);
    EXPECT_EQ(a.ni, 9);
    EXPECT_EQ(a.nj, 5);
    EXPECT_DOUBLE_EQ(a.la1, 60);
    EXPECT_DOUBLE_EQ(a.lo1, -40.5);
    EXPECT_DOUBLE_EQ(a.la2, 50);
    EXPECT_DOUBLE_EQ(a.lo2, -20.5);
    EXPECT_DOUBLE_EQ(a.di, 2.5);
    EXPECT_DOUBLE_EQ(a.dj, 2.5);
    EXPECT_EQ(a.scanMode, 64);
    EXPECT_EQ(a.resolutionFlags, 136);
    // 32 octets is the length of a latitude/longitude grid section.
    EXPECT_EQ(a.gdsLength, 32);
    const auto& b = load.records[1].meta;
    EXPECT_EQ(b.gridType, 5);
    EXPECT_DOUBLE_EQ(b.loV, -35.25);
    EXPECT_EQ(b.dx, 47625);
    EXPECT_EQ(b.dy, 50000);
    EXPECT_EQ(b.projectionCentre, 128);
    // The previous record's last point and increments must not pass for this grid's.
    EXPECT_EQ(b.la2, 0);
    EXPECT_EQ(b.lo2, 0);
    EXPECT_EQ(b.di, 0);
    EXPECT_EQ(b.dj, 0);
    EXPECT_EQ(load.records[2].meta.dj, 32);
    EXPECT_DOUBLE_EQ(load.records[2].meta.di, 2.5);
}

TEST(GribFile, UnknownGridTypeEndsTheLoad)
{
    // A Mercator record between two good ones ends the load: the third record is never read, and
    // standard error holds the single line naming the grid type.
    auto recordSpec = gribtest::LatLonSpec(10, 0, 0, 10, 5, [](double, double) { return 1.0; });
    std::string good = gribtest::EncodeGribRecord(recordSpec);
    recordSpec.gridType = 1; // Mercator
    Load load = DecodeBytes(good + gribtest::EncodeGribRecord(recordSpec) + good);
    EXPECT_EQ(load.records.size(), 1u);
    EXPECT_EQ(load.result, 1);
    EXPECT_EQ(load.errors, "Grid type 1 is not understood\n");
}

// Patches octets of a record (offsets from 0) and expects the record to fail with a message.
TEST(GribFile, DamagedRecordsFailWithAMessageAndKeepEarlierRecords)
{
    // Offsets below count from 0. Ni is at gds + 6 and Nj at gds + 8, so Ni 5 on a 4 by 3 grid
    // needs 15 values against 12 packed, and Nj 9 needs 4 x 9 = 36. The bit-mapped record packs 11
    // values, so setting all 16 bit-map octets' bits at bms + 6 asks for 12.
    auto recordSpec = gribtest::LatLonSpec(10, 0, 0, 15, 5, [](double lat, double lon) { return lat + lon; });
    recordSpec.bitsPerValue = 12;
    const std::string good = gribtest::EncodeGribRecord(recordSpec);
    auto withBitmap = recordSpec;
    withBitmap.useBitmap = true;
    withBitmap.values[2] = withBitmap.missing;
    const std::string bitmapped = gribtest::EncodeGribRecord(withBitmap);
    // Layout: IS 0-7, PDS 8-35, GDS 36-67, then BMS (bitmapped) and BDS.
    const size_t gds = 36, bms = 68;
    // The unbitmapped record has no bit-map section, so its BDS starts where the bitmapped
    // record's BMS does.
    const size_t bds = 68;
    auto patch = [](std::string rec, size_t at, std::string octets) {
        rec.replace(at, octets.size(), octets);
        return rec;
    };
    auto length3 = [](long v) {
        return std::string{char((v >> 16) & 0xFF), char((v >> 8) & 0xFF), char(v & 0xFF)};
    };
    struct Case {
        std::string name, record, message;
    } cases[] = {
        {"PDS longer than the record", patch(good, 8, length3(5000)), "product definition section"},
        {"GDS longer than the record", patch(good, gds, length3(5000)), "grid description section of 5000"},
        {"GDS too short for its grid", patch(good, gds, length3(20)), "too short for grid type 0"},
        {"BDS longer than the record", patch(good, bds, length3(5000)), "binary data section of 5000"},
        {"BDS shorter than its header", patch(good, bds, length3(4)), "binary data section of 4"},
        {"grid larger than the packed data", patch(good, gds + 6, std::string("\x00\x05", 2)),
         "grid of 5 x 3 points needs 15 values, the packed data holds 12"},
        {"grid rows beyond the packed data", patch(good, gds + 8, std::string("\x00\x09", 2)),
         "needs 36 values"},
        {"BMS longer than the record", patch(bitmapped, bms, length3(5000)), "bit-map section of 5000"},
        {"grid larger than the bit-map", patch(bitmapped, gds + 6, std::string("\x00\x09", 2)),
         "has a bit-map of only 12 points"},
        {"more bit-map points than values", patch(bitmapped, bms + 6, std::string("\xFF\xFF", 2)),
         "needs 12 values, the packed data holds 11"},
        {"predefined bit-map", patch(bitmapped, bms + 4, std::string("\x00\x07", 2)),
         "Error: unknown pre-defined bit-map 7\n"},
        {"complex packing", patch(good, bds + 3, std::string("\x40", 1)),
         "Error: complex packing not currently supported\n"},
        {"more than 32 bits", patch(good, bds + 10, std::string("\x21", 1)),
         "Error: unpacking 33 bits into a 32-bit field\n"},
        {"record too short for a PDS", patch(good.substr(0, 30), 4, length3(30)),
         "too short for its product"},
        {"absurd constant grid",
         patch(patch(good, gds + 6, std::string("\xFF\xFE\xFF\xFE", 4)), bds + 10, std::string("\x00", 1)),
         "grid of 65534 x 65534 points is too large"},
    };
    for (const Case& c : cases) {
        // Each damaged record sits between two good ones: the first decodes, the damage ends the
        // load with 1, and the last is never reached.
        Load load = DecodeBytes(good + c.record + good);
        EXPECT_EQ(load.result, 1) << c.name;
        EXPECT_EQ(load.records.size(), 1u) << c.name;
        EXPECT_NE(load.errors.find(c.message), std::string::npos) << c.name << ": " << load.errors;
    }
    // The unchanged records load.
    EXPECT_EQ(DecodeBytes(good + bitmapped + good).records.size(), 3u);
}

TEST(GribFile, SpareOctetsAfterTheRecordAreZero)
{
    auto recordSpec = gribtest::LatLonSpec(10, 0, 0, 10, 5, [](double lat, double lon) { return lat + lon; });
    // A PDS extension of 0 to 3 octets gives every remainder of the record length modulo 4, so the
    // spare octets after it fall at every position within a word.
    for (int extra : {0, 1, 2, 3}) {
        // Vary the length modulo 4 with a PDS extension.
        recordSpec.pdsExtension.assign(extra, 0xAB);
        recordSpec.extensionAt41 = true;
        std::string bytes = gribtest::EncodeGribRecord(recordSpec);
        FILE* f = fmemopen(bytes.data(), bytes.size(), "rb");
        CGribFile g;
        ASSERT_EQ(g.unpackIS(f, &g.record), 0);
        std::fclose(f);
        const auto* octets = reinterpret_cast<const unsigned char*>(g.record.buffer);
        const int length = g.record.totalLength;
        for (int p = length; p < length + 4; ++p) {
            // After the octets are swapped into host-order words, octet p of a group of four lies
            // at 3 - p % 4 within its group; for example octet 41 lies at 42.
            int swapped = p - p % 4 + 3 - p % 4; // where octet p lies once its group is a word
            EXPECT_EQ(octets[swapped], 0) << "octet " << p << " of " << length;
        }
        // CleanUp must also let go of the buffer and clear ownsBuffer.
        g.CleanUp(&g.record);
        EXPECT_EQ(g.record.buffer, nullptr);
        EXPECT_FALSE(g.ownsBuffer);
    }
}

TEST(GribFile, Edition0RecordsAreSkipped)
{
    auto recordSpec = gribtest::LatLonSpec(10, 0, 0, 10, 5, [](double lat, double lon) { return lat + lon; });
    const std::string rec = gribtest::EncodeGribRecord(recordSpec);
    // Edition 0: no length in the IS, a 24-octet PDS.
    std::string old = "GRIB" + rec.substr(8, 24) + rec.substr(36);
    old[4] = 0;
    old[5] = 0;
    old[6] = 24;
    Load load = DecodeBytes(old + rec + old);
    EXPECT_EQ(load.result, -1);
    ASSERT_EQ(load.records.size(), 1u);
    ExpectSameValues(load.records[0].values, recordSpec.values, gribtest::PackingTolerance(recordSpec),
                     "edition 1");
    EXPECT_NE(load.errors.find("Warning: GRIB edition 0 record skipped\n"), std::string::npos);
    // Cut inside an edition 0 record.
    Load cut = DecodeBytes(rec + old.substr(0, 40));
    EXPECT_EQ(cut.result, 1);
    EXPECT_EQ(cut.records.size(), 1u);
    EXPECT_NE(cut.errors.find("Error: edition 0 record cut short\n"), std::string::npos);
}

// What the user is told about a file that does not load, or loads only in part.
TEST(GribFile, ProblemsNameTheirCause)
{
    const std::string dir = TestProgramFolder() + "problems/";
    // The folder is made anew, so the FIFO and the files written below do not collide with those
    // of an earlier run.
    std::system(("rm -rf '" + dir + "' && mkdir -p '" + dir + "'").c_str());
    auto recordSpec = gribtest::LatLonSpec(10, 0, 0, 10, 5, [](double lat, double lon) { return lat + lon; });
    const std::string good = gribtest::EncodeGribRecord(recordSpec);
    auto empty = recordSpec;
    empty.ni = empty.nj = 0;
    empty.values.clear();
    auto mercator = recordSpec;
    mercator.gridType = 1;
    std::string complex = good;
    complex[68 + 3] = 0x40; // BDS flag octet: complex packing
    auto write = [&](const std::string& name, const std::string& bytes) {
        std::ofstream(dir + name, std::ios::binary) << bytes;
        return dir + name;
    };
    const std::string fifo = dir + "fifo.grb";
    // A FIFO must be refused without waiting for a writer, which a plain open for reading would
    // do.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string unreadable = write("unreadable.grb", good);
    ASSERT_EQ(::chmod(unreadable.c_str(), 0), 0);
    // Samples installed with eccodes: an edition 2 file and two edition 1 files with reduced
    // grids.
    const std::string eccodes = "/usr/share/eccodes/samples/";
    struct Case {
        std::string path;
        bool opens;
        int records; // decoded before the load stopped
        std::string problem;
    } cases[] = {
        {dir + "missing.grb", false, 0, "not found"},
        {unreadable, false, 0, "cannot be read: permission denied"},
        {fifo, false, 0, "is not a regular file (a pipe, device or socket)"}, // no wait for a writer
        {dir, false, 0, "is a folder, not a file"},
        {eccodes + "GRIB2.tmpl", true, 0, "is a GRIB edition 2 file; only edition 1 files are read"},
        {write("mixed.grb", good + ReadAll(eccodes + "GRIB2.tmpl")), true, 1,
         "is a GRIB edition 2 file; only edition 1 files are read"},
        {eccodes + "reduced_gg_pl_32_grib1.tmpl", true, 0,
         "uses a reduced Gaussian grid, which is not supported"},
        {eccodes + "reduced_ll_sfc_grib1.tmpl", true, 0,
         "uses a reduced (quasi-regular) grid, which is not supported"},
        {testdata + "truncated.grb", true, 4, "ends early: its last record is cut short"},
        {write("cut-in-header.grb", good + "GRIB"), true, 1, "ends early: its last record is cut short"},
        {write("empty-grid.grb", good + gribtest::EncodeGribRecord(empty) + good), true, 1,
         "holds an empty grid (0 x 0 points)"},
        {write("mercator.grb", good + gribtest::EncodeGribRecord(mercator)), true, 1,
         "uses grid type 1, which is not supported"},
        {write("complex.grb", complex), true, 0, "uses complex packing, which is not supported"},
        {testdata + "multi.grb", true, 10, ""},
    };
    // Permissions are lowered for the whole loop so the file with mode 0 cannot be read.
    WithoutRootPowers user; // root would read any file
    ASSERT_TRUE(user.Lowered());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        CGribFile g;
        ASSERT_EQ(g.OpenFile(wxString(c.path)), c.opens) << g.problem;
        int records = 0;
        testing::internal::CaptureStderr();
        // A failed OpenFile leaves file null, so nothing is decoded; otherwise decoding runs until
        // the first non-zero result and the problem left then is compared.
        while (g.file && g.unpackgrib(g.file, &g.record) == 0)
            ++records;
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(records, c.records);
        EXPECT_EQ(g.problem, c.problem);
    }
}

TEST(GribFile, OpenCleanUpAndClose)
{
    CGribFile g;
    // A failed open leaves no file behind.
    EXPECT_FALSE(g.OpenFile(wxString(testdata + "no-such-file.grb")));
    EXPECT_EQ(g.file, nullptr);
    ASSERT_TRUE(g.OpenFile(wxString(testdata + "multi.grb")));
    int count = 0;
    while (g.unpackgrib(g.file, &g.record) == 0)
        ++count;
    EXPECT_EQ(count, 10);
    // The record of the last successful call stays in place after the load ends.
    EXPECT_EQ(g.record.parameter, 7);                                 // the last record stays
    // Opening again on the same object must drop the rows of the record left from the previous
    // load.
    ASSERT_TRUE(g.OpenFile(wxString(testdata + "latlon_12bit.grb"))); // a second load on the same object
    EXPECT_EQ(g.record.rows, nullptr);
    EXPECT_EQ(g.unpackgrib(g.file, &g.record), 0);
    EXPECT_EQ(g.record.parameter, 33);
    g.CleanUp(&g.record);
    EXPECT_EQ(g.record.rows, nullptr);
    EXPECT_EQ(g.record.pdsExtension, nullptr);
    EXPECT_EQ(g.record.rowCount, 0u);
    EXPECT_EQ(g.CloseFile(), 1);
    EXPECT_EQ(g.file, nullptr);
}

} // namespace

namespace {

// The set-up's sample forecast: wind and pressure every 6 hours to 72 hours, as eccodes reads it.
TEST(GribFileEccodes, SampleForecastOfTheSetUp)
{
    const std::string out = TestProgramFolder() + "sample.grb";
    std::remove(out.c_str());
    // The script writes the sample forecast for the date given in SAMPLE_DATE; the file is removed
    // first, so a stale copy cannot pass.
    const std::string script = std::string(TEST_SOURCE_DIR) + "/../tools/make-sample-grib.sh";
    ASSERT_EQ(std::system(("SAMPLE_DATE=20240110 '" + script + "' '" + out + "'").c_str()), 0);
    CheckAgainstEccodes(out, 1e-9);
    Load load = DecodeFile(out);
    // 13 forecast times (0 to 72 hours in steps of 6) times 3 parameters. The records cycle
    // through parameters 33, 34 and 2, so record i has parameter i % 3 of that list and p1 = (i /
    // 3) * 6; for example record 7 has parameter 34 and p1 12.
    ASSERT_EQ(load.records.size(), 39u);
    const int parameters[] = {33, 34, 2};
    for (size_t i = 0; i < load.records.size(); ++i) {
        const auto& m = load.records[i].meta;
        EXPECT_EQ(m.parameter, parameters[i % 3]);
        EXPECT_EQ(m.p1, static_cast<int>(i / 3) * 6);
        EXPECT_EQ(m.year * 10000 + m.month * 100 + m.day, 20240110);
        // 91 by 61 points from 70, -80 to 10, 10, one degree apart.
        EXPECT_EQ(m.ni, 91);
        EXPECT_EQ(m.nj, 61);
        EXPECT_DOUBLE_EQ(m.la1, 70);
        EXPECT_DOUBLE_EQ(m.lo1, -80);
        EXPECT_DOUBLE_EQ(m.la2, 10);
        EXPECT_DOUBLE_EQ(m.lo2, 10);
    }
}

} // namespace
