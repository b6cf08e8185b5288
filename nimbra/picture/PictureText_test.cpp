/*
 * Checks the reader of a picture's 3600-character pass text block and its pass-time reader. Blocks
 * come three ways: from the planner's PassText around a real element set, by hand with pieces left
 * out or damaged, and by writing text into a picture's last row and reading it back through
 * PictureTextBlock, so the writer and the parser are held to one form. Full blocks are padded with
 * 'x' to 3600 characters, as the file reader gives them.
 */
#include "nimbra/picture/PictureText.h"

#include "passes/Passes.h"
#include "passes/picture/PictureFile.h"
#include "platform/Time.h"

#include <gtest/gtest.h>

namespace {

// Gives the time as the six fields from year to second, the form every expected string here uses.
std::string Fields(const wxDateTime& t)
{
    return FormatUtc(t, "%Y-%m-%d %H:%M:%S").ToStdString();
}

TEST(PassTime, FieldsAreCheckedBeforeTheyBecomeATime)
{
    // Each case breaks one part at a time: 2023-02-29 is no leap day, month 13 and 0, April 31,
    // day 0, hour 24, minute and second 60, a year before 1970, a letter, a minus sign, and a
    // second field one digit short.
    struct Case {
        const char* field;
        const char* expected; // empty: invalid
    } cases[] = {
        {"AOS=2008,05,12.13,45,10", "2008-05-12 13:45:10"},
        {"AOS=2024,02,29.23,59,59", "2024-02-29 23:59:59"},
        {"AOS=2023,02,29.10,00,00", ""},
        {"AOS=2008,13,12.13,45,10", ""},
        {"AOS=2008,00,12.13,45,10", ""},
        {"AOS=2008,04,31.13,45,10", ""},
        {"AOS=2008,05,00.13,45,10", ""},
        {"AOS=2008,05,12.24,45,10", ""},
        {"AOS=2008,05,12.13,60,10", ""},
        {"AOS=2008,05,12.13,45,60", ""},
        {"AOS=1969,12,31.23,59,59", ""},
        {"AOS=2008,05,1x.13,45,10", ""},
        {"AOS=2008,05,-1.13,45,10", ""},
        {"AOS=2008,05,12.13,45,1", ""}, // cut short
        {"AOS=", ""},
    };
    for (const Case& c : cases) {
        // Index 4 is just past "AOS=". For "AOS=2008,05,12.13,45,10" the year is read at 4 to 7,
        // month at 9, day at 12, hour at 15, minute at 18 and second at 21; the cut-short field
        // ends at index 21, so its second has one digit.
        const wxDateTime t = PassTime(c.field, 4);
        EXPECT_EQ(t.IsValid() ? Fields(t) : "", c.expected) << c.field;
    }
}

TEST(PictureText, PassTextOfThePlanner)
{
    CElements e;
    const std::string set = "NOAA 18                 \n"
                            "1 28654U 05018A   24140.49325512  .00000109  00000+0  74120-4 0  9998\n"
                            "2 28654  98.8845 215.1234 0013887 211.3456 148.6866 14.13091752979878\n";
    // ReadEle must accept the name line and both element lines, so the set compared below is a
    // real one.
    ASSERT_TRUE(e.ReadEle(0, set));
    const std::string pass = PassText(-33.5, 151.25, e.elements[0], UtcInstant(2008, 5, 12, 13, 45, 10),
                                      UtcInstant(2008, 5, 12, 13, 59, 58));
    // As in the block: a line feed, the pass text, the marker and the loss of signal, the rest 'x'.
    std::string block = "xxxxxxxxxx\n" + pass + "Nimbra 1.0  XXLOS=2008,05,12,13,59,58";
    // The loss of signal is written with commas only ("13,59,58"), unlike the dot in the AOS
    // field, and must still be read.
    block.resize(3600, 'x');
    const PictureText t = ParsePictureText(block);
    EXPECT_TRUE(t.hasStation);
    EXPECT_DOUBLE_EQ(t.stationLat, -33.5);
    EXPECT_DOUBLE_EQ(t.stationLon, 151.25);
    EXPECT_TRUE(t.hasSatellite);
    EXPECT_EQ(t.satelliteName, "NOAA 18");
    EXPECT_TRUE(t.notNumbers.empty());
    EXPECT_EQ(t.elements.line[2], e.elements[0].line[2]);
    // The epoch "24140.49..." gives year 24, expected back as 2024; the eccentricity field
    // "0013887" is expected as 0.0013887.
    EXPECT_DOUBLE_EQ(t.elements.num[1], 2024);
    EXPECT_DOUBLE_EQ(t.elements.num[7], 0.0013887);
    EXPECT_EQ(Fields(t.aos), "2008-05-12 13:45:10");
    EXPECT_EQ(Fields(t.los), "2008-05-12 13:59:58");
}

TEST(PictureText, MissingPiecesAreLeftUnset)
{
    struct Case {
        const char* what;
        std::string block;
        bool station, satellite;
    } cases[] = {
        {"nothing", std::string(3600, 'x'), false, false},
        {"station only", "\nSTATION=12.5,-3.25\n\n\n\nAOS=2024,05,20.10,05,30 LOS=", true, false},
        {"name without lines", "STATION=1,2\nNOAA-19", true, true},
        {"NOAA before the station", "NOAA 15 STATION=1,2\n", true, false},
        {"no line feed", "STATION=7.5,8.5", true, false},
    };
    for (const Case& c : cases) {
        const PictureText t = ParsePictureText(c.block);
        EXPECT_EQ(t.hasStation, c.station) << c.what;
        EXPECT_EQ(t.hasSatellite, c.satellite) << c.what;
        EXPECT_TRUE(t.elements.line[1].empty()) << c.what;
        // Even the "station only" block, which holds a whole AOS field, must give no time when no
        // satellite name is found.
        EXPECT_FALSE(t.aos.IsValid()) << c.what;
        EXPECT_FALSE(t.los.IsValid()) << c.what;
    }
    // Spot checks: the west longitude keeps its sign, a station at the very end with no line feed
    // is still read, and "NOAA-19" is kept as the 7-character name.
    EXPECT_DOUBLE_EQ(ParsePictureText(cases[1].block).stationLon, -3.25);
    EXPECT_DOUBLE_EQ(ParsePictureText(cases[4].block).stationLon, 8.5);
    EXPECT_EQ(ParsePictureText(cases[2].block).satelliteName, "NOAA-19");
}

// The text block as the picture writer leaves it in the last row, read back as the viewer reads it.
std::string WrittenBlock(const std::string& passText)
{
    // Two rows of three bytes per pixel; only the first byte of each second-row pixel is filled,
    // which is enough for PictureTextBlock to read the block back here.
    std::vector<unsigned char> rgb(static_cast<size_t>(picture::PICTURE_WIDTH) * 2 * 3, 0);
    std::vector<unsigned char> line(picture::PICTURE_WIDTH, 0);
    std::tm los{};
    los.tm_year = 2026 - 1900;
    // tm_mon counts from 0, so 11 is December: the writer is given 2026-12-17 02:00, the LOS
    // expected below.
    los.tm_mon = 11;
    los.tm_mday = 17;
    los.tm_hour = 2;
    picture::WriteTextBlock(line.data(), picture::PICTURE_WIDTH, passText, los);
    for (int x = 0; x < picture::PICTURE_WIDTH; ++x)
        rgb[(static_cast<size_t>(picture::PICTURE_WIDTH) + x) * 3] = line[static_cast<size_t>(x)];
    return picture::PictureTextBlock(rgb.data(), picture::PICTURE_WIDTH, 2);
}

// Texts of pictures that have no pass to go with them: a reception by hand in the tracker, a
// recording decoded with no elements. A satellite name alone holds no element set, so the lines
// after it are not read as damaged fields.
TEST(PictureText, TextWithoutElementLinesHoldsNoSet)
{
    struct Case {
        const char* what;
        std::string passText;
        bool station, satellite;
    } cases[] = {
        {"the tracker's reception by hand",
         "STATION=48.117300,11.516700\n"
         "Received by hand: no satellite pass was in view, the picture has no place on the map.\n"
         "AOS=2026,12,17.01,50,00 LOS=2026,12,17,02,00,00 ",
         true, false},
        {"a name only, the marker next", "NOAA 19\n", false, true},
        {"a name and why it has no place",
         "NOAA 19\nDecoded without orbital elements: the picture has no place on the map.\n", false, true},
        {"a station and a name", "STATION=48.1,11.5\nNOAA 18\n", true, true},
        {"no text at all", "", false, false},
    };
    for (const Case& c : cases) {
        const PictureText t = ParsePictureText(WrittenBlock(c.passText));
        EXPECT_EQ(t.hasStation, c.station) << c.what;
        EXPECT_EQ(t.hasSatellite, c.satellite) << c.what;
        // The expected name is the 7 characters from "NOAA" in the text, "NOAA 19" or "NOAA 18".
        EXPECT_EQ(t.satelliteName, c.satellite ? c.passText.substr(c.passText.find("NOAA"), 7) : "") << c.what;
        // The lines after the name are prose, not element lines, so no set and no damaged fields
        // may come of them.
        EXPECT_TRUE(t.elements.IsEmpty()) << c.what;
        EXPECT_TRUE(t.notNumbers.empty()) << c.what;
        // The times are read after the name, as for a pass.
        EXPECT_EQ(t.los.IsValid() ? Fields(t.los) : "", c.satellite ? "2026-12-17 02:00:00" : "") << c.what;
    }
}

// The picture's element set is cut as it stands: any name line that begins with "NOAA", the
// name field 11 characters long, no line check, and a field that is no number read as far as it
// is one (and named).
TEST(PictureText, ElementSetIsCutWithoutChecks)
{
    // The name field keeps 11 characters, "NOAA 16 [-]", and the satellite name 7, "NOAA 16"; "
    // extra" is dropped from both.
    const std::string name = "NOAA 16 [-] extra\n";
    const std::string line1 = "1 26536U 00055A   24140.49325512  .00000109  00000+0  74120-4 0  9998";
    const std::string line2 = "2 26536  98.8845 215.1234 0013887 211.3456 148.6866 14.13091752979878";
    struct Case {
        const char* what;
        std::string line1, line2;
        std::vector<int> notNumbers;
        // notNumbers holds text indices: 12 is the inclination, 17 the mean motion and 5 the epoch
        // year; "98.8x45" reads as far as it is a number, 98.8, and a blank or letter field reads
        // as 0, which turns the epoch year into 2000.
        double inclination, meanMotion, epochYear;
    } cases[] = {
        {"a satellite the tracker does not follow", line1, line2, {}, 98.8845, 14.13091752, 2024},
        {"a wrong check digit", line1.substr(0, 68) + "1", line2.substr(0, 68) + "0", {}, 98.8845, 14.13091752,
         2024},
        {"letters in the inclination", line1, line2.substr(0, 8) + " 98.8x45" + line2.substr(16), {12}, 98.8,
         14.13091752, 2024},
        {"a blank mean motion", line1, line2.substr(0, 52) + "           " + line2.substr(63), {17}, 98.8845, 0,
         2024},
        {"an epoch year of letters", line1.substr(0, 18) + "ab" + line1.substr(20), line2, {5}, 98.8845,
         14.13091752, 2000},
        {"no second element line", line1, "", {12, 18, 16, 17, 14, 15, 13}, 0, 0, 2024},
        {"a damaged first line number", "x" + line1.substr(1), line2, {}, 98.8845, 14.13091752, 2024},
        {"no first element line", "", line2, {5, 6}, 98.8845, 14.13091752, 2000},
    };
    for (const Case& c : cases) {
        // The AOS follows the element lines and must still be found after the cut set.
        std::string block = "STATION=50,8\n" + name + c.line1 + "\n" + c.line2 + "\nAOS=2024,05,20.10,05,30";
        block.resize(3600, 'x');
        const PictureText t = ParsePictureText(block);
        EXPECT_EQ(t.satelliteName, "NOAA 16") << c.what;
        EXPECT_EQ(t.elements.text[0], "NOAA 16 [-]") << c.what;
        EXPECT_FALSE(t.elements.IsEmpty()) << c.what;
        EXPECT_EQ(t.notNumbers, c.notNumbers) << c.what;
        EXPECT_DOUBLE_EQ(t.elements.num[3], c.inclination) << c.what;
        EXPECT_NEAR(t.elements.num[6], c.meanMotion, 1e-9) << c.what;
        EXPECT_DOUBLE_EQ(t.elements.num[1], c.epochYear) << c.what;
        EXPECT_EQ(Fields(t.aos), "2024-05-20 10:05:30") << c.what;
    }
}

} // namespace
