/*
 * Tests for the picture file module, from file names and serials through the text block to whole
 * files. The small helpers below build the inputs: a known pixel pattern, a pass text and calendar
 * fields. Whole pictures are written into TestProgramFolder() and read back three ways: by an
 * outside Python reader, by ImageMagick and by the module's own decoder. The remaining tests cover
 * failed writes, the save that never replaces a file, refusal of damaged bitmaps and reading the
 * size from the header alone.
 */
#include "passes/picture/PictureFile.h"
#include "platform/TestChild.h"
#include "platform/TestOutput_testutil.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <wx/filefn.h>
#include <wx/filename.h>

#include <csignal>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>

using namespace picture;

namespace {

// Opening at the end makes tellg() the file size. A file that cannot be opened gives an empty
// vector, so the comparisons that use it fail instead of reading garbage.
std::vector<unsigned char> FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    std::vector<unsigned char> bytes(in ? static_cast<size_t>(in.tellg()) : 0);
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

// PictureFileName prints the weekday, so the fields must carry tm_wday. timegm() is called only
// for that side effect, and its returned time is dropped.
std::tm Fields(int year, int month, int day, int hour, int minute, int second)
{
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    t.tm_isdst = -1;
    timegm(&t); // fills the weekday
    return t;
}

// A picture whose every pixel is known: value (line x 7 + column) modulo 256.
std::vector<unsigned char> Pattern(int lines)
{
    std::vector<unsigned char> p(static_cast<size_t>(lines) * PICTURE_WIDTH);
    for (int l = 0; l < lines; ++l)
        for (int c = 0; c < PICTURE_WIDTH; ++c)
            p[static_cast<size_t>(l) * PICTURE_WIDTH + c] = static_cast<unsigned char>((l * 7 + c) % 256);
    return p;
}

// Its first "NOAA" starts "NOAA 19", so file names built from it carry that satellite. It is far
// shorter than the 1752 bytes a line leaves for pass text, so it is always written whole.
const std::string PASS_TEXT = "STATION=50.100000,-4.200000\nNOAA 19                 \n"
                              "1 33591U 09005A   26065.50000000  .00000050  00000-0  50000-4 0  9991\n"
                              "2 33591  99.1000 100.0000 0014000 100.0000 260.0000 14.12500000 12345\n"
                              "AOS=2026,03,05.14,00,00 LOS=2026,03,05.14,15,00 \n";

} // namespace

// 2026-03-05 falls on a Thursday. The expected names assume English day and month names from the C
// library's locale. Only the 7 characters from the first "NOAA" are cleaned: in the last case ':'
// and '*' fall outside them. The byte 0xE9 and the byte 0x01 each become '_'.
TEST(PictureFileName, SatelliteDateAndSerial)
{
    struct Case {
        const char* passText;
        const char* expected;
    } cases[] = {
        {"STATION=1,2\nNOAA 19  \n", "99998 NOAA 19 Thursday, March 05, 2026 14-07-09.dib"},
        {"NOAA-18 rest", "99998 NOAA-18 Thursday, March 05, 2026 14-07-09.dib"},
        {"no satellite here", "99998  Thursday, March 05, 2026 14-07-09.dib"},
        {"", "99998  Thursday, March 05, 2026 14-07-09.dib"},
        {"xNOAA/1\n9", "99998 NOAA_1_ Thursday, March 05, 2026 14-07-09.dib"},
        {"NOAA\\..", "99998 NOAA_.. Thursday, March 05, 2026 14-07-09.dib"},
        {"end NOAA1", "99998 NOAA1 Thursday, March 05, 2026 14-07-09.dib"},
        {"NOAA \xE9\x01:*", "99998 NOAA __ Thursday, March 05, 2026 14-07-09.dib"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PictureFileName(99998, c.passText, Fields(2026, 3, 5, 14, 7, 9)), wxString(c.expected))
            << c.passText;
}

// Anything that reads as 0, negative or out of range wraps to 99999. That covers "0", text with no
// number, an empty string, "-5" and a 20-digit string. A leading number with trailing text counts,
// so "12abc" gives 11.
TEST(PictureFileName, SerialCountsDownAndWraps)
{
    struct Case {
        const char* stored;
        int next;
    } cases[] = {{"99999", 99998}, {"1", 0},  {"0", 99999},  {"not a number", 99999},        {"", 99999},
                 {"12abc", 11},    {" 7", 6}, {"-5", 99999}, {"99999999999999999999", 99999}};
    for (const Case& c : cases)
        EXPECT_EQ(NextPictureSerial(c.stored), c.next) << c.stored;
}

// The line starts with bytes 200..249, which no pass text uses, so any byte the writer touches
// outside the block would show. Three cases are checked: the pass text whole, an empty text, and
// 3000 bytes cut to 1800 - 48 = 1752 so that the block ends exactly at the line's end.
TEST(PictureTextBlock, WrittenInsideTheLineAroundThePixels)
{
    const std::tm los = Fields(2008, 5, 12, 13, 59, 58);
    struct Case {
        std::string passText;
        int expectedTextBytes;
    } cases[] = {
        {PASS_TEXT, static_cast<int>(PASS_TEXT.size())}, {"", 0}, {std::string(3000, 'A'), 1800 - 48}};
    for (const Case& c : cases) {
        std::vector<unsigned char> line(PICTURE_WIDTH);
        for (int i = 0; i < PICTURE_WIDTH; ++i)
            line[i] = static_cast<unsigned char>(200 + i % 50);
        const std::vector<unsigned char> before = line;
        ASSERT_EQ(WriteTextBlock(line.data(), PICTURE_WIDTH, c.passText, los), c.expectedTextBytes);
        const int L = c.expectedTextBytes;
        // The block is 1 line feed + L text bytes + 12 marker bytes + 25 XXLOS bytes, from byte 10
        // up to byte 48 + L.
        const std::string block(line.begin() + 10, line.begin() + 10 + 1 + L + 12 + 25);
        EXPECT_EQ(block, "\n" + c.passText.substr(0, L) + "Nimbra APT 1" + "XXLOS=2008,05,12,13,59,58");
        EXPECT_TRUE(std::equal(line.begin(), line.begin() + 10, before.begin()));
        EXPECT_TRUE(std::equal(line.begin() + 48 + L, line.end(), before.begin() + 48 + L));
    }
}

// The text block goes into the last line, the way SavePassPicture places it. 1800 is a multiple of
// 4, so rows need no padding and the file is exactly 1078 + 1800 x lines bytes.
TEST(PictureFile, LayoutReadBackByIndependentReaders)
{
    // 6 lines: the smallest picture saved; 2400 lines: the largest.
    for (int lines : {6, 2400}) {
        std::vector<unsigned char> pixels = Pattern(lines);
        WriteTextBlock(&pixels[static_cast<size_t>(lines - 1) * PICTURE_WIDTH], PICTURE_WIDTH, PASS_TEXT,
                       Fields(2026, 3, 5, 14, 15, 0));
        const std::string path = TestProgramFolder() + "layout_" + std::to_string(lines) + ".dib";
        wxString error;
        ASSERT_TRUE(WritePictureFile(path, pixels.data(), PICTURE_WIDTH, lines, &error)) << error;
        const std::vector<unsigned char> file = FileBytes(path);
        ASSERT_EQ(file.size(), 1078u + 1800u * lines);
        // The first stored row is the last line, with the text block.
        EXPECT_EQ(0, std::memcmp(&file[1078], &pixels[static_cast<size_t>(lines - 1) * PICTURE_WIDTH],
                                 PICTURE_WIDTH));

        const std::string rows = path + ".rows";
        const std::string report = RunCommand("/usr/bin/python3 " + std::string(TEST_SOURCE_DIR) +
                                              "/testdata/read_dib.py '" + path + "' '" + rows + "'");
        EXPECT_EQ(report, "signature=BM size=" + std::to_string(file.size()) +
                              " actual=" + std::to_string(file.size()) +
                              " reserved=0,0 offset=1078\n"
                              "header=40 width=1800 height=" +
                              std::to_string(lines) + " planes=1 bits=8 compression=0 image=" +
                              std::to_string(1800 * lines) + " res=0,0 colours=256,256 grey=1\n");
        EXPECT_TRUE(FileBytes(rows) == pixels);

        // ImageMagick has to recognise the file as a 3.x bitmap of 8 bits and turn it back into
        // the same grey bytes.
        EXPECT_EQ(RunCommand("/usr/bin/identify -format '%m %w %h %z\\n' 'bmp:" + path + "'"),
                  "BMP3 1800 " + std::to_string(lines) + " 8\n");
        const std::string grey = path + ".gray";
        RunCommand("/usr/bin/convert 'bmp:" + path + "' -depth 8 'gray:" + grey + "'");
        EXPECT_TRUE(FileBytes(grey) == pixels) << "ImageMagick reads other pixels";

        PictureImage image;
        ASSERT_TRUE(ReadPictureFile(path, image, &error)) << error;
        ASSERT_EQ(image.width, 1800);
        ASSERT_EQ(image.height, lines);
        // With the grey palette each pixel decodes to equal R, G and B, so the red bytes alone
        // must give back the input.
        std::vector<unsigned char> red(pixels.size());
        for (size_t i = 0; i < red.size(); ++i)
            red[i] = image.rgb[3 * i];
        EXPECT_TRUE(red == pixels);
        const std::string text = PictureTextBlock(image);
        ASSERT_EQ(text.size(), 3600u);
        // The 3600 characters span the last two lines, and the one before the last holds pattern
        // bytes. The test therefore searches for the block instead of comparing from the start.
        EXPECT_NE(text.find("\n" + PASS_TEXT + "Nimbra APT 1XXLOS=2026,03,05,14,15,00"), std::string::npos);
    }
}

TEST(PictureFile, FailuresReportedAndNotSaved)
{
    std::vector<unsigned char> pixels = Pattern(6);
    wxString error;
    // The folder does not exist, so the file cannot be created.
    EXPECT_FALSE(
        WritePictureFile(TestProgramFolder() + "missing/sub/x.dib", pixels.data(), PICTURE_WIDTH, 6, &error));
    EXPECT_TRUE(error.Contains("Could not create the picture file")) << error;
    {
        // A file-size limit makes the write itself fail; the partial file goes.
        const std::string path = TestProgramFolder() + "limited.dib";
        rlimit old{};
        getrlimit(RLIMIT_FSIZE, &old);
        rlimit small = old;
        small.rlim_cur = 4096;
        // With SIGXFSZ ignored, going over the size limit makes the write return an error instead
        // of ending the process. The old limit and handler are restored before any EXPECT, so the
        // test's own output is not limited.
        auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        setrlimit(RLIMIT_FSIZE, &small);
        error.clear();
        const bool written = WritePictureFile(path, pixels.data(), PICTURE_WIDTH, 6, &error);
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);
        EXPECT_FALSE(written);
        EXPECT_TRUE(error.Contains("Could not write the picture file")) << error;
        // A failed write removes its partial file.
        EXPECT_FALSE(wxFileExists(path));

        // Over a picture already there, a failed write leaves that picture whole.
        ASSERT_TRUE(WritePictureFile(path, pixels.data(), PICTURE_WIDTH, 1, &error)) << error;
        const std::vector<unsigned char> before = FileBytes(path);
        {
            // The limit holds only inside this scope. The 6-line file needs 11878 bytes, over
            // 4096.
            TestFileSizeLimit limit(4096);
            EXPECT_FALSE(WritePictureFile(path, pixels.data(), PICTURE_WIDTH, 6, &error));
        }
        EXPECT_EQ(error, wxString("Could not write the picture file " + path +
                                  ": It cannot be written: File too large."));
        // The failed write went through a temporary file, so the picture already under the name is
        // unchanged.
        EXPECT_EQ(FileBytes(path), before);
        std::remove(path.c_str());
    }

    PassPicture pass;
    pass.pixels = pixels.data();
    pass.lines = 6;
    pass.passText = PASS_TEXT;
    pass.now = pass.los = 1772719620; // 2026-03-05 14:07:00 UTC
    // The folder does not exist, so the save fails with a message.
    const PictureSaveResult missing = SavePassPicture(TestProgramFolder() + "missing/", 5, pass);
    EXPECT_FALSE(missing.saved);
    EXPECT_FALSE(missing.message.empty());

    const PictureSaveResult saved = SavePassPicture(TestProgramFolder(), 5, pass);
    EXPECT_TRUE(saved.saved) << saved.message;
    EXPECT_TRUE(saved.path.StartsWith(wxString(TestProgramFolder()) + "5 NOAA 19 ")) << saved.path;
    // 6 lines of 1800 bytes follow the 1078 header bytes.
    EXPECT_EQ(FileBytes(std::string(saved.path.fn_str())).size(), 1078u + 10800u);
}

TEST(PictureFile, NewPicturesNeverReplaceOneAnother)
{
    // Emptying the folder first means only this test's files can take a serial.
    const std::string folder = TestProgramFolder() + "new_pictures/";
    wxFileName::Rmdir(folder, wxPATH_RMDIR_RECURSIVE);
    ASSERT_TRUE(wxFileName::Mkdir(folder));
    std::vector<unsigned char> pixels = Pattern(6);
    PassPicture pass;
    pass.pixels = pixels.data();
    pass.lines = 6;
    pass.passText = PASS_TEXT;
    pass.now = pass.los = 1772719620; // the same second for all three

    // The name of serial 2 taken by another file already: 1, then 3, then 4.
    const wxString other = folder + PictureFileName(2, PASS_TEXT, *std::localtime(&pass.now));
    ASSERT_TRUE(WritePictureFile(other, pixels.data(), PICTURE_WIDTH, 1, nullptr));
    const std::vector<unsigned char> otherBytes = FileBytes(std::string(other.fn_str()));
    const char* const serials[] = {"1 NOAA 19 ", "3 NOAA 19 ", "4 NOAA 19 "};
    for (const char* serial : serials) {
        // Every save starts from serial 1 at the same second. The first takes 1, the next skips
        // the 2 already taken and gets 3, and the last gets 4.
        const PictureSaveResult saved = SaveNewPassPicture(folder, 1, pass);
        ASSERT_TRUE(saved.saved) << saved.message;
        EXPECT_TRUE(saved.path.AfterLast('/').StartsWith(serial)) << saved.path;
        EXPECT_EQ(FileBytes(std::string(saved.path.fn_str())).size(), 1078u + 10800u);
    }
    // The skipped file keeps its bytes.
    EXPECT_EQ(FileBytes(std::string(other.fn_str())), otherBytes);

    const PictureSaveResult missing = SaveNewPassPicture(folder + "missing/", 1, pass);
    EXPECT_FALSE(missing.saved);
    // A missing folder fails on the first create and does not move on to the next serials.
    EXPECT_TRUE(missing.message.StartsWith("Could not create the picture file")) << missing.message;
    wxFileName::Rmdir(folder, wxPATH_RMDIR_RECURSIVE);
}

// A recording decoded under a name of any satellite: the file takes the name whole, as given (the
// tracker's way, from the first "NOAA" in the text, would drop "METEOR-M2 3" and cut "1 NOAA 19");
// its time unknown, the text block says so instead of giving the save's time as the pass's.
TEST(PictureFile, RecordingNamedAsGivenWithItsTimeNotKnown)
{
    const std::string folder = TestProgramFolder() + "given_names/";
    wxFileName::Rmdir(folder, wxPATH_RMDIR_RECURSIVE);
    ASSERT_TRUE(wxFileName::Mkdir(folder));
    struct Case {
        const char* name;
        const char* fileStart;
    } cases[] = {
        {"METEOR-M2 3", "1 METEOR-M2 3 "}, {"1 NOAA 19", "1 1 NOAA 19 "}, {"a/b:\xC3\xA9", "1 a_b___ "}};
    for (const Case& c : cases) {
        std::vector<unsigned char> pixels = Pattern(6);
        PassPicture pass;
        pass.pixels = pixels.data();
        pass.lines = 6;
        pass.passText = "Decoded without orbital elements.\n";
        pass.now = pass.los = 1772719620;
        pass.losKnown = false;
        pass.satelliteForFile = c.name;
        const PictureSaveResult saved = SaveNewPassPicture(folder, 1, pass);
        ASSERT_TRUE(saved.saved) << saved.message;
        EXPECT_TRUE(saved.path.AfterLast('/').StartsWith(c.fileStart)) << saved.path;
        PictureImage image;
        wxString error;
        ASSERT_TRUE(ReadPictureFile(saved.path, image, &error)) << error;
        const std::string block = PictureTextBlock(image);
        // LOS_NOT_KNOWN_TEXT is 15 characters; the block carries it padded with spaces to the 25
        // XXLOS bytes.
        EXPECT_NE(block.find(pass.passText + "Nimbra APT 1XXLOS=not known          "), std::string::npos)
            << block.substr(0, 100);
        // The block must hold no date that a reader could take for the time of the pass.
        EXPECT_EQ(block.find("XXLOS=2026"), std::string::npos);
    }
    wxFileName::Rmdir(folder, wxPATH_RMDIR_RECURSIVE);
}

TEST(PictureFile, TextBlockReadsNonAsciiAsX)
{
    PictureImage image;
    image.width = 4;
    image.height = 3;
    // In 3 rows of 4 pixels, the last two rows are pixels 4..11. Only their red bytes are set;
    // every other byte stays 'z' and must not appear.
    image.rgb.assign(4 * 3 * 3, 'z');
    const unsigned char lastRows[8] = {'A', 0, 127, 128, 255, '\n', 1, 'b'};
    for (int i = 0; i < 8; ++i)
        image.rgb[(4 + i) * 3] = lastRows[i];
    // 1 and 127 are kept as they are, while 0, 128 and 255 read as 'x'.
    EXPECT_EQ(PictureTextBlock(image), std::string("Ax\x7Fxx\n\x01") + "b");
}

TEST(PictureFile, DecoderReadsOtherBitmapsAndRefusesDamage)
{
    // A 24-bit top-down bitmap of 2 x 2 (rows padded to 8 bytes).
    std::vector<unsigned char> bmp(54 + 16, 0);
    bmp[0] = 'B';
    bmp[1] = 'M';
    // The pixels start at byte 54, right after the 14-byte file header and the 40-byte information
    // header.
    bmp[10] = 54;
    bmp[14] = 40;
    bmp[18] = 2;
    const int32_t minus2 = -2;
    // A negative height marks the rows as stored top-down, so the first stored row stays first in
    // the image.
    std::memcpy(&bmp[22], &minus2, 4);
    bmp[26] = 1;
    bmp[28] = 24;
    const unsigned char px[16] = {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0};
    std::memcpy(&bmp[54], px, 16);
    PictureImage image;
    std::string error;
    ASSERT_TRUE(DecodePictureFile(bmp.data(), bmp.size(), image, &error)) << error;
    // 24-bit pixels are stored blue first, so bytes 1, 2, 3 decode to R=3, G=2, B=1. The two
    // padding bytes of each row are skipped.
    EXPECT_EQ(image.rgb, (std::vector<unsigned char>{3, 2, 1, 6, 5, 4, 9, 8, 7, 12, 11, 10}));

    // Each case damages a good 6-line file at one header field or cuts it short. The decoder must
    // refuse every one of them with a message.
    std::vector<unsigned char> good = EncodePictureFile(Pattern(6).data(), PICTURE_WIDTH, 6);
    struct Damage {
        const char* what;
        size_t at;
        std::vector<unsigned char> bytes;
        size_t cut; // file length kept, 0 = all
    } cases[] = {
        {"signature", 0, {'X'}, 0},
        {"pixels cut", 0, {}, good.size() - 1},
        {"header cut", 0, {}, 30},
        {"bits", 28, {4, 0}, 0},
        {"compression", 30, {1, 0, 0, 0}, 0},
        {"width huge", 18, {0xFF, 0xFF, 0xFF, 0x7F}, 0},
        {"height most negative", 22, {0, 0, 0, 0x80}, 0},
        {"offset past the end", 10, {0xFF, 0xFF, 0xFF, 0xFF}, 0},
        {"header size huge", 14, {0xFF, 0xFF, 0xFF, 0xFF}, 0},
    };
    for (const Damage& d : cases) {
        std::vector<unsigned char> bad = good;
        // Overwriting starts at header offset d.at, and a cut of 0 keeps the whole length.
        std::copy(d.bytes.begin(), d.bytes.end(), bad.begin() + static_cast<long>(d.at));
        if (d.cut)
            bad.resize(d.cut);
        EXPECT_FALSE(DecodePictureFile(bad.data(), bad.size(), image, &error)) << d.what;
        EXPECT_FALSE(error.empty()) << d.what;
    }
}

TEST(PictureFile, SizeIsPeekedFromTheHeaderAlone)
{
    const std::string folder = TestProgramFolder();
    const std::string path = folder + "peek.dib";
    // The file is written with 7 lines.
    ASSERT_TRUE(WritePictureFile(path, Pattern(7).data(), PICTURE_WIDTH, 7, nullptr));
    int width = 0, height = 0;
    ASSERT_TRUE(PeekPictureSize(path, width, height));
    EXPECT_EQ(width, PICTURE_WIDTH);
    EXPECT_EQ(height, 7);
    // Only the header is read: a file whose pixels are cut short still tells its size.
    std::vector<unsigned char> bytes = FileBytes(path);
    const int32_t minus3000 = -3000;
    // The file has a top-down height of 3000 rows but only 100 bytes. The peek still reports 3000,
    // which shows it reads only the header and gives the row count whatever the sign.
    std::memcpy(&bytes[22], &minus3000, 4);
    bytes.resize(100);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), 100);
    ASSERT_TRUE(PeekPictureSize(path, width, height));
    EXPECT_EQ(height, 3000);
    // "BM" alone is too short to hold a header, and the second string has the wrong signature.
    // Writing a std::string with << writes all of its bytes, zeros included.
    for (const std::string& bad : {std::string("BM"), std::string("XM") + std::string(40, '\0')}) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bad;
        EXPECT_FALSE(PeekPictureSize(path, width, height)) << bad.size();
    }
    // A file that does not exist also gives false.
    EXPECT_FALSE(PeekPictureSize(folder + "missing.dib", width, height));
    std::remove(path.c_str());
}
