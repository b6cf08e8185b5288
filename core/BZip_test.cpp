/*
 * Tests CBZip against bzip2 files from the test data folder and files made on the fly. It covers
 * single and concatenated streams, pbzip2 output, the reason words for each kind of failure,
 * trailing bytes and the output bound. Each case works in its own temporary folder. The helpers
 * read and write whole files and drop the decoder's stderr, and they count GRIB records in the
 * unpacked output to show that it still parses.
 */
#include "core/BZip.h"

#include "core/GribFile.h"
#include "core/GribWriter_testutil.h"
#include "platform/TestChild.h"
#include "platform/testing/WithoutRootPowers.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// TEST_SOURCE_DIR comes from the build; the files there are only read, never written.
const std::string testdata = std::string(TEST_SOURCE_DIR) + "/testdata/";

std::string ReadAll(const std::string& path)
{
    // An unopenable file reads as empty, so a comparison fails instead of the test stopping.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteAll(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Unpacks under the default 2 GiB bound; the decoder's error lines on stderr are captured and
// dropped to keep the test log plain.
int Unpack(const std::string& source, const std::string& destination)
{
    CBZip bzip;
    testing::internal::CaptureStderr();
    int result = bzip.Decompress(wxString(source), wxString(destination));
    testing::internal::GetCapturedStderr();
    return result;
}

// Counts records until unpackgrib returns nonzero; -1 when the file does not open, so short or
// garbled output gives a count other than the one expected.
int CountRecords(const std::string& path)
{
    CGribFile grib;
    if (!grib.OpenFile(wxString(path)))
        return -1;
    int count = 0;
    testing::internal::CaptureStderr();
    while (grib.unpackgrib(grib.file, &grib.record) == 0)
        ++count;
    testing::internal::GetCapturedStderr();
    grib.CleanUp(&grib.record);
    grib.CloseFile();
    return count;
}

// Each case works in a folder of its own: the build folder may belong to another user, whom a
// case without root's powers cannot write for.
class BZip : public ::testing::Test {
protected:
    // An empty path means no folder was made, and every path below would then point elsewhere.
    void SetUp() override { ASSERT_FALSE(folder.Path().empty()); }
    TestTempDir folder;
    // Set after folder, since members start in declaration order, so Path() is ready.
    const std::string work = folder.Path() + "/";
};

TEST_F(BZip, UnpacksSingleAndConcatenatedStreams)
{
    const std::string plain = ReadAll(testdata + "multi.grb");
    // Both files must give the same plain bytes and all ten records.
    for (const char* name : {"multi.grb.bz2", "multistream.grb.bz2"}) {
        const std::string out = work + "unpacked.grb";
        EXPECT_EQ(Unpack(testdata + name, out), 1) << name;
        EXPECT_EQ(ReadAll(out), plain) << name;
        EXPECT_EQ(CountRecords(out), 10) << name;
    }
}

// pbzip2 cuts its input into blocks and writes one bzip2 stream per block.
TEST_F(BZip, UnpacksWhatPbzip2Writes)
{
    std::vector<std::string> records;
    // Thirteen records, steps 0 to 72 by 6, each a shifted sine so that the blocks differ.
    for (int step = 0; step <= 72; step += 6) {
        auto recordSpec = gribtest::LatLonSpec(70, -80, 0, 20, 0.5, [&](double lat, double lon) {
            return std::sin(lat * 0.1 + step) * 20 + lon * 0.01;
        });
        recordSpec.p1 = step;
        records.push_back(gribtest::EncodeGribRecord(recordSpec));
    }
    const std::string plain = work + "pbzip2_source.grb";
    ASSERT_TRUE(gribtest::WriteGribFile(plain, records));
    const std::string packed = work + "pbzip2_source.grb.bz2";
    // Removed first so that an archive from an earlier run cannot pass for this one.
    std::remove(packed.c_str());
    // -b1 asks for the smallest blocks so the input spans several streams; -k keeps the plain file
    // to compare with. Needs pbzip2 on the path.
    ASSERT_EQ(std::system(("pbzip2 -b1 -p2 -k -f '" + plain + "'").c_str()), 0);
    const std::string bytes = ReadAll(packed);
    size_t streams = 0;
    // Counts stream headers: "BZh", then one octet, then the six octets compared.
    for (size_t at = bytes.find("BZh"); at != std::string::npos; at = bytes.find("BZh", at + 1))
        if (bytes.compare(at + 4, 6, "\x31\x41\x59\x26\x53\x59") == 0)
            ++streams;
    // With a single stream the stream loop in Run would go untested.
    ASSERT_GT(streams, 1u) << "pbzip2 wrote one stream only";
    const std::string out = work + "pbzip2_unpacked.grb";
    EXPECT_EQ(Unpack(packed, out), 1);
    EXPECT_EQ(ReadAll(out), ReadAll(plain));
    EXPECT_EQ(CountRecords(out), static_cast<int>(records.size()));
}

TEST_F(BZip, FailuresSayWhy)
{
    const std::string out = work + "failed.grb";
    const std::string whole = ReadAll(testdata + "multi.grb.bz2");
    WriteAll(work + "cut.bz2", whole.substr(0, whole.size() / 2));
    WriteAll(work + "empty.bz2", "");
    WriteAll(work + "unreadable.bz2", whole);
    // Mode 0 shuts out everyone but root, hence the lowered powers below.
    ASSERT_EQ(::chmod((work + "unreadable.bz2").c_str(), 0), 0);
    const std::string fifo = work + "fifo.bz2";
    ::unlink(fifo.c_str());
    // A FIFO with no writer, on which opening for reading would block.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        std::string source, destination, problem;
    } cases[] = {
        {testdata + "corrupt.grb.bz2", out, "holds corrupt bzip2 data"}, // not a short success
        {work + "cut.bz2", out, "ends early: its bzip2 data is cut short"},
        {testdata + "multi.grb", out, "holds corrupt bzip2 data"}, // not bzip2 at all
        {work + "empty.bz2", out, "ends early: its bzip2 data is cut short"},
        {work + "no-such-file.bz2", out, "not found"},
        {work + "unreadable.bz2", out, "cannot be read: permission denied"},
        {fifo, out, "is not a regular file (a pipe, device or socket)"}, // no hang waiting for a writer
        {work, out, "is a folder, not a file"},
        {testdata + "multi.grb.bz2", work + "no-such-folder/out.grb",
         "cannot be unpacked: the work file cannot be created"},
    };
    WithoutRootPowers user; // root would read any file
    ASSERT_TRUE(user.Lowered());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        CBZip bzip;
        testing::internal::CaptureStderr();
        // A fresh CBZip for each case, so problem belongs to this case alone.
        EXPECT_EQ(bzip.Decompress(wxString(c.source), wxString(c.destination)), 0);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(bzip.problem, c.problem);
    }
    ::unlink(fifo.c_str());
    // Source missing: the destination is created empty.
    WriteAll(out, "old contents");
    // The destination is emptied even though the source is missing.
    EXPECT_EQ(Unpack(work + "no-such-file.bz2", out), 0);
    EXPECT_EQ(ReadAll(out), "");
}

TEST_F(BZip, TrailingBytesAfterTheLastStreamAreIgnored)
{
    WriteAll(work + "trailing.bz2", ReadAll(testdata + "multi.grb.bz2") + "\nsome text after the stream\n");
    const std::string out = work + "trailing.grb";
    EXPECT_EQ(Unpack(work + "trailing.bz2", out), 1);
    EXPECT_EQ(ReadAll(out), ReadAll(testdata + "multi.grb"));
}

TEST_F(BZip, OutputBeyondTheBoundIsRefused)
{
    EXPECT_EQ(CBZip::maxOutputSize, 2ULL << 30);
    const std::string out = work + "bounded.grb";
    testing::internal::CaptureStderr();
    wxString why;
    EXPECT_EQ(
        CBZip::DecompressWithLimit(wxString(testdata + "multistream.grb.bz2"), wxString(out), 5000, &why), 0);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(why, "unpacks to more than the limit of 5000 octets");
    EXPECT_EQ(ReadAll(out), ReadAll(testdata + "multi.grb").substr(0, 5000));
    const size_t size = ReadAll(testdata + "multi.grb").size();
    // A bound equal to the output size passes: only going past it fails.
    EXPECT_EQ(CBZip::DecompressWithLimit(wxString(testdata + "multi.grb.bz2"), wxString(out), size, &why), 1);
    EXPECT_EQ(why, "");
    // A bound of whole mebioctets, as the shipped one, is named in them.
    const std::string bomb = work + "zeros.bz2";
    // 1 MiB and one octet of zeros, so a 1 MiB bound is passed by one octet.
    ASSERT_EQ(std::system(("head -c 1048577 /dev/zero | bzip2 > '" + bomb + "'").c_str()), 0);
    testing::internal::CaptureStderr();
    EXPECT_EQ(CBZip::DecompressWithLimit(wxString(bomb), wxString(out), 1ULL << 20, &why), 0);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(why, "unpacks to more than the limit of 1 MiB");
}

} // namespace
