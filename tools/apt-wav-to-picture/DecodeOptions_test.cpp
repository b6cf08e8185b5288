// nimbra-apt-decode's command line and the pass text it writes for a registered picture.
#include "tools/apt-wav-to-picture/DecodeOptions.h"

#include "passes/Passes.h"
#include "platform/TestChild.h"
#include "platform/Time.h"
#include "platform/testing/WithoutRootPowers.h"

#include <gtest/gtest.h>
#include <wx/ffile.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

// Read and turned back into bytes with ISO 8859-1, which maps each byte to one character and back,
// so the string holds the file's bytes unchanged.
std::string NoaaElements()
{
    wxFFile f(NIMBRA_SOURCE_DIR "/passes/testdata/noaa.txt", "rb");
    wxString text;
    f.ReadAll(&text, wxConvISO8859_1);
    return std::string(text.mb_str(wxConvISO8859_1));
}

// Each listed argument line is either taken or refused with a message holding the given piece;
// then the registered line is built up by hand and every field it sets is checked.
TEST(DecodeOptions, CommandLines)
{
    // The three options that register a picture, with no satellite name among them: after input
    // and folder they are refused until --satellite follows.
    const std::vector<std::string> registered = {"--elements",  "e.txt",   "--station",
                                                 "55.5,-10.25", "--start", "2024-05-21T12:00:20Z"};
    // error is a fragment found anywhere in the message, so the rest of its wording may change
    // without breaking the case.
    struct Case {
        std::vector<std::string> args;
        const char* error; // nullptr: taken
    } cases[] = {
        {{"in.wav", "out"}, nullptr},
        {{"in.wav", "out", "NOAA 19"}, nullptr},
        {{"in.wav", "out", "--satellite", "NOAA 19"}, nullptr},
        {{"in.wav", "out", "NOAA-19", "--satellite", "NOAA 19"}, nullptr},
        {{}, "an input file and an output folder are needed"},
        {{"in.wav"}, "an output folder is needed after the input file"},
        // What is wrong is said: a name of two words without its quotes.
        {{"in.wav", "out", "NOAA", "19"}, "one argument too many: \"19\" (after the input file"},
        {{"in.wav", "out", "a", "b", "c"}, "2 arguments too many: \"b\" \"c\" ("},
        {{"in.wav", "out", "NOAA 18", "--satellite", "NOAA 19"}, "two satellite names"},
        {{"in.wav", "out", "--colour", "red"}, "unknown option --colour"},
        {{"in.wav", "out", "--satellite"}, "--satellite needs a value"},
        {{"--help"}, nullptr},
        {{"in.wav", "out", "--satellite", "-h"}, nullptr},
        {{"in.wav", "out", "--satellite", "NOAA 19", "--station", "55.5"}, "is not LAT,LON"},
        {{"in.wav", "out", "--satellite", "NOAA 19", "--station", "95,10"}, "is not LAT,LON"},
        {{"in.wav", "out", "--satellite", "NOAA 19", "--station", "55,1e"}, "is not LAT,LON"},
        {{"in.wav", "out", "--satellite", "NOAA 19", "--start", "21.5.2024"}, "is not a UTC time"},
        {{"in.wav", "out", "--satellite", "NOAA 19", "--start", "2024-05-21T12:00:20+02"},
         "is not a UTC time"},
        {{"in.wav", "out", "--satellite", "NOAA 19", "--elements", "e.txt"}, "together"},
        // The name goes whole into the file name; one too long for it is refused before any decoding.
        {{"in.wav", "out", std::string(MAX_SATELLITE_NAME_BYTES, 'N')}, nullptr},
        {{"in.wav", "out", std::string(220, 'N')},
         "the satellite name is too long for the picture's file name: 220 bytes, at most 100"},
        {{"in.wav", "out", "--satellite", std::string(MAX_SATELLITE_NAME_BYTES + 1, 'N')}, "at most 100"},
        {{"in.wav", "out", "--satellite", "NOAA 19", "--station", "1,2", "--start", "2024-05-21 12:00:20"},
         "together"},
    };
    // A fresh DecodeOptions for each case, so nothing one parse sets carries into the next.
    for (const Case& c : cases) {
        DecodeOptions options;
        std::string error;
        std::string joined;
        for (const auto& a : c.args)
            joined += a + " ";
        SCOPED_TRACE(joined);
        // Whether the parse succeeds must match whether an error is expected; the message is shown
        // when it does not.
        EXPECT_EQ(c.error == nullptr, ParseDecodeOptions(c.args, options, &error)) << error;
        if (c.error)
            EXPECT_NE(std::string::npos, error.find(c.error)) << error;
    }

    // A line with all of elements, station and start but no satellite name: refused first, then
    // taken once "--satellite NOAA 18" is appended.
    std::vector<std::string> args = {"in.wav", "out"};
    args.insert(args.end(), registered.begin(), registered.end());
    DecodeOptions options;
    std::string error;
    EXPECT_FALSE(ParseDecodeOptions(args, options, &error));
    EXPECT_NE(std::string::npos, error.find("needs --satellite")) << error;
    args.push_back("--satellite");
    args.push_back("NOAA 18");
    // Reset, so the second parse starts from defaults rather than from whatever the refused parse
    // left behind.
    options = DecodeOptions();
    ASSERT_TRUE(ParseDecodeOptions(args, options, &error)) << error;
    EXPECT_TRUE(options.Registered());
    EXPECT_EQ(options.input, "in.wav");
    EXPECT_EQ(options.folder, "out");
    EXPECT_EQ(options.satellite, "NOAA 18");
    EXPECT_EQ(options.elementsFile, "e.txt");
    EXPECT_DOUBLE_EQ(options.stationLat, 55.5);
    EXPECT_DOUBLE_EQ(options.stationLon, -10.25);
    // The trailing "Z" is accepted, and the instant must match to the millisecond.
    EXPECT_EQ(EpochMilliseconds(options.start), EpochMilliseconds(UtcInstant(2024, 5, 21, 12, 0, 20)));
}

TEST(DecodeOptions, TheTrackersPassTextForTheRecording)
{
    keps set;
    // A name must match whole: "NOAA 1" is a prefix of "NOAA 15" and still finds nothing.
    EXPECT_FALSE(FindElementSet(NoaaElements(), "NOAA 1", set)) << "a prefix of NOAA 15 names none";
    EXPECT_FALSE(FindElementSet("no elements here", "NOAA 18", set));
    // Case and the dash do not keep "noaa-18" from matching "NOAA 18".
    ASSERT_TRUE(FindElementSet(NoaaElements(), "noaa-18", set));
    EXPECT_EQ(set.line[0].substr(0, 7), "NOAA 18");

    DecodeOptions options;
    options.stationLat = 55.5;
    options.stationLon = 10.25;
    // A blank instead of the "T" is accepted.
    options.start = ParseUtcTime("2024-05-21 12:00:20");
    // 630.5 seconds after 12:00:20 is 12:10:50.500, the LOS that the tracker's PassText must be
    // given to produce the same text.
    const std::string text = RecordingPassText(options, set, 630.5);
    EXPECT_EQ(text, PassText(55.5, 10.25, set, UtcInstant(2024, 5, 21, 12, 0, 20),
                             UtcInstant(2024, 5, 21, 12, 10, 50, 500)));
    // rfind from position 0 tests for a prefix: the station line with six decimals, followed at
    // once by the satellite's name line.
    EXPECT_EQ(text.rfind("STATION=55.500000,10.250000\nNOAA 18", 0), 0u) << text;
}

// What a normal user meets: a folder that exists but cannot be entered is not said to be missing.
TEST(DecodeOptions, OutputFolderProblems)
{
    const TestTempDir dir;
    const std::string& root = dir.Path();
    // An empty root would put every path below at the top of the filesystem.
    ASSERT_FALSE(root.empty());
    const std::string shut = root + "/shut", readOnly = root + "/read-only", open = root + "/open",
                      file = root + "/file.txt";
    for (const std::string& folder : {shut, readOnly, open})
        ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    // Made while shut is still open; once its rights are taken away it could not be created.
    ASSERT_EQ(mkdir((shut + "/inner").c_str(), 0700), 0);
    // A plain file, used both as a folder and as the parent of a path.
    wxFFile(file, "w").Write("text");
    const FolderRightsGivenBack givenBack({shut, readOnly});
    // Mode 0 gives no one search rights, so shut cannot be entered; 0500 below leaves its owner
    // read and search but no write.
    ASSERT_EQ(chmod(shut.c_str(), 0), 0);
    ASSERT_EQ(chmod(readOnly.c_str(), 0500), 0);
    {
        WithoutRootPowers normalUser;
        // Root passes permission checks, so without lowered powers the shut and read-only cases
        // would not be refused.
        ASSERT_TRUE(normalUser.Lowered());
        const struct {
            std::string folder, problem;
        } cases[] = {
            {open, ""},
            {root + "/missing", root + "/missing does not exist"},
            {file + "/inner", file + "/inner does not exist"},
            {file, file + " is not a folder"},
            {shut, shut + " cannot be entered: permission denied"},
            {shut + "/inner", shut + "/inner cannot be entered: permission denied"},
            {readOnly, readOnly + " cannot be written into: permission denied"},
        };
        for (const auto& c : cases)
            EXPECT_EQ(OutputFolderProblem(c.folder), c.problem);
    }
}

} // namespace
