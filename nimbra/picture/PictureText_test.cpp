#include "nimbra/picture/PictureText.h"

#include "passes/Passes.h"
#include "platform/Time.h"

#include <gtest/gtest.h>

namespace {

std::string Fields(const wxDateTime& t)
{
    return FormatUtc(t, "%Y-%m-%d %H:%M:%S").ToStdString();
}

TEST(PassTime, FieldsAreCheckedBeforeTheyBecomeATime)
{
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
    ASSERT_TRUE(e.ReadEle(0, set));
    const std::string pass = PassText(-33.5, 151.25, e.elements[0], UtcInstant(2008, 5, 12, 13, 45, 10),
                                      UtcInstant(2008, 5, 12, 13, 59, 58));
    // As in the block: a line feed, the pass text, the marker and the loss of signal, the rest 'x'.
    std::string block = "xxxxxxxxxx\n" + pass + "Nimbra 1.0  XXLOS=2008,05,12,13,59,58";
    block.resize(3600, 'x');
    const PictureText t = ParsePictureText(block);
    EXPECT_TRUE(t.hasStation);
    EXPECT_DOUBLE_EQ(t.stationLat, -33.5);
    EXPECT_DOUBLE_EQ(t.stationLon, 151.25);
    EXPECT_TRUE(t.hasSatellite);
    EXPECT_EQ(t.satelliteName, "NOAA 18");
    ASSERT_TRUE(t.hasElements);
    EXPECT_EQ(t.elements.line[2], e.elements[0].line[2]);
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
        EXPECT_FALSE(t.hasElements) << c.what;
        EXPECT_FALSE(t.aos.IsValid()) << c.what;
        EXPECT_FALSE(t.los.IsValid()) << c.what;
    }
    EXPECT_DOUBLE_EQ(ParsePictureText(cases[1].block).stationLon, -3.25);
    EXPECT_DOUBLE_EQ(ParsePictureText(cases[4].block).stationLon, 8.5);
    EXPECT_EQ(ParsePictureText(cases[2].block).satelliteName, "NOAA-19");
}

} // namespace
