#include "passes/Elements.h"

#include "passes/OrbitFixtures_testutil.h"
#include "platform/Time.h"

#include <gtest/gtest.h>

namespace {
std::string Set(const std::string& name, const std::string& year = "24", const std::string& eol = "\n",
                bool goodChecksum = true)
{
    return TestElementSet(name, year, eol, goodChecksum);
}
} // namespace

TEST(Checksum, DigitsAndMinusSignsCountOthersDoNot)
{
    const struct {
        const char* line;
        bool ok;
    } cases[] = {
        {"12340", true},                       // 1+2+3+4 = 10
        {"12345", false},   {"--a.+ 2", true}, // minus signs 1 each; letters, points, plus signs and blanks nothing
        {"--a.+ 3", false}, {"9-9-0", true}, // 20
        {"9-9-0\r", true},                   // cut at the carriage return
        {"99-9\r\n", true}, {"99-1", false},   {"", false},
        {"\r", false},      {"7", false}, // nothing before the last character: sum 0
        {"0", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CElements::Checksum(c.line), c.ok) << c.line;
    const std::string real = FileContents(TestDataPath("noaa.txt"));
    const std::string line1 = real.substr(real.find("1 25338"), 69);
    EXPECT_TRUE(CElements::Checksum(line1));
}

TEST(ReadEle, CutsTheColumnsAndConvertsTheNumbers)
{
    CElements e;
    ASSERT_TRUE(e.ReadEle(2, "junk before NOAA 19\n" + Set("").substr(1)));
    const keps& k = e.elements[2];
    EXPECT_EQ(k.text[0], "NOAA 19");
    EXPECT_EQ(k.line[0], "NOAA 19");
    EXPECT_EQ(k.text[1], "33591");
    EXPECT_EQ(k.text[4], "09");
    EXPECT_EQ(k.text[5], "24");
    EXPECT_EQ(k.text[14], "0013345");
    EXPECT_DOUBLE_EQ(k.num[1], 2024);
    EXPECT_DOUBLE_EQ(k.num[2], 140.46234567);
    EXPECT_DOUBLE_EQ(k.num[3], 99.0521);
    EXPECT_DOUBLE_EQ(k.num[4], 78843);
    EXPECT_DOUBLE_EQ(k.num[5], 62.8557);
    EXPECT_DOUBLE_EQ(k.num[6], 14.12963489);
    EXPECT_DOUBLE_EQ(k.num[7], 0.0013345);
    EXPECT_DOUBLE_EQ(k.num[8], 297.1248);
    EXPECT_DOUBLE_EQ(k.num[9], 185.7658);
    EXPECT_TRUE(e.elements[0].IsEmpty());
}

TEST(ReadEle, EpochYearsAndRejections)
{
    const struct {
        std::string source;
        bool accepted;
        double year;
        int checksumErrors;
    } cases[] = {
        {Set("NOAA 19", "79"), true, 2079, 0},
        {Set("NOAA 19", "80"), true, 1980, 0},
        {Set("NOAA 19", "00"), true, 2000, 0},
        {Set("NOAA-15", "24"), true, 2024, 0},
        {Set("NOAA 19", " 8"), false, 0, 0}, // not a number: rejected, not counted
        {Set("NOAA 16"), false, 0, 0},       // not a wanted satellite
        {Set("NOAA 19", "24", "\n", false), false, 0, 1},
        {Set("NOAA 19", "24", "\r\n"), true, 2024, 0}, // CR LF lines pass and keep their CR
        {"no satellites here", false, 0, 0},
        {"NOAA 19\n1 short\n", false, 0, 1},
    };
    for (const auto& c : cases) {
        CElements e;
        EXPECT_EQ(e.ReadEle(0, c.source), c.accepted) << c.source;
        EXPECT_EQ(e.checksumErrors, c.checksumErrors) << c.source;
        if (c.accepted)
            EXPECT_DOUBLE_EQ(e.elements[0].num[1], c.year);
        else
            EXPECT_TRUE(e.elements[0].IsEmpty());
    }
    CElements e;
    ASSERT_TRUE(e.ReadEle(0, Set("NOAA 19", "24", "\r\n")));
    EXPECT_EQ(e.elements[0].line[1].back(), '\r');
    EXPECT_FALSE(e.ReadEle(4, Set("NOAA 19")));
    EXPECT_FALSE(e.ReadEle(-1, Set("NOAA 19")));
}

TEST(ScanElements, FillsSlotsInFileOrderSkippingOtherSatellites)
{
    CElements e;
    // NOAA 16 before NOAA 15: rejected without counting; five wanted sets fill four slots.
    const std::string text = Set("NOAA 16") + Set("NOAA 15") + Set("NOAA 18") + Set("NOAA-19") +
                             Set("NOAA 17") + Set("NOAA 19", "23");
    EXPECT_EQ(e.ScanElements(text), 4);
    EXPECT_EQ(e.elements[0].text[0], "NOAA 15");
    EXPECT_EQ(e.elements[1].text[0], "NOAA 18");
    EXPECT_EQ(e.elements[2].text[0], "NOAA-19");
    EXPECT_EQ(e.elements[3].text[0], "NOAA 17");
    EXPECT_EQ(e.checksumErrors, 0);

    // Two sets replace slots 0 and 1; slots 2 and 3 keep theirs.
    EXPECT_EQ(e.ScanElements(Set("NOAA 19", "20") + Set("NOAA 18", "20")), 2);
    EXPECT_DOUBLE_EQ(e.elements[0].num[1], 2020);
    EXPECT_EQ(e.elements[2].text[0], "NOAA-19");

    // A bad line check costs no slot but counts.
    CElements bad;
    EXPECT_EQ(bad.ScanElements(Set("NOAA 15", "24", "\n", false) + Set("NOAA 18")), 1);
    EXPECT_EQ(bad.checksumErrors, 1);
    EXPECT_EQ(bad.elements[0].text[0], "NOAA 18");

    // Texts of 80 characters or fewer are not scanned.
    CElements shortText;
    EXPECT_EQ(shortText.ScanElements(Set("NOAA 15").substr(0, 80)), 0);
    EXPECT_EQ(shortText.checksumErrors, 0);

    CElements real = LoadTestElements();
    EXPECT_EQ(real.elements[0].text[0], "NOAA 15 ");
    EXPECT_EQ(real.elements[2].text[1], "33591");
    EXPECT_TRUE(real.elements[3].IsEmpty());
}

TEST(ElementSetFault, ImpossibleOrbitsAndEpochsAfterTheClockAreNamed)
{
    // The set's epoch is 2024 day 140.46234567: 19 May 11:05:46.7 UTC.
    const wxDateTime dayAfter = UtcInstant(2024, 5, 20, 11);
    const wxDateTime noClock;
    const struct {
        std::string year;
        int column; // of line 2: 9 inclination, 27 eccentricity, 53 mean motion
        std::string field;
        wxDateTime now;
        std::string fault;
    } cases[] = {
        {"24", 0, "", dayAfter, ""},
        {"24", 9, "180.0000", dayAfter, ""},
        {"24", 9, "181.0000", dayAfter, "NOAA 19: inclination 181.0000 degrees is outside 0 to 180"},
        {"24", 9, "-01.0000", dayAfter, "NOAA 19: inclination -01.0000 degrees is outside 0 to 180"},
        {"24", 27, "0000000", dayAfter, ""},
        {"24", 27, "1000000", dayAfter, ""}, // perigee about 130 km up
        {"24", 27, "2000000", dayAfter, "NOAA 19: eccentricity 0.2000000 puts the perigee below the ground"},
        {"24", 27, "9999999", dayAfter, "NOAA 19: eccentricity 0.9999999 puts the perigee below the ground"},
        {"24", 53, " 0.00000000", dayAfter, "NOAA 19: mean motion 0.00000000 rev/day is outside 0.5 to 17"},
        {"24", 53, "-1.00000000", dayAfter, "NOAA 19: mean motion -1.00000000 rev/day is outside 0.5 to 17"},
        {"24", 53, " 0.49999999", dayAfter, "NOAA 19: mean motion 0.49999999 rev/day is outside 0.5 to 17"},
        {"24", 53, " 0.50000000", dayAfter, ""},
        {"24", 53, "17.00000000", dayAfter, ""},
        {"24", 53, "17.00000001", dayAfter, "NOAA 19: mean motion 17.00000001 rev/day is outside 0.5 to 17"},
        // An epoch up to a day after the clock is taken (a set just published, a clock a little slow).
        {"24", 0, "", UtcInstant(2024, 5, 18, 11, 6), ""},
        {"24", 0, "", UtcInstant(2024, 5, 18, 11, 5),
         "NOAA 19: epoch 2024-05-19 (24140.46234567) is more than 1 day after the clock's 2024-05-18"},
        {"79", 0, "", dayAfter,
         "NOAA 19: epoch 2079-05-20 (79140.46234567) is more than 1 day after the clock's 2024-05-20"},
        {"79", 0, "", noClock, ""}, // a picture's pass text has no clock to be judged by
    };
    for (const auto& c : cases) {
        const std::string text = TestElementSet("NOAA 19", c.year, "\n", true, c.column, c.field);
        CElements e;
        EXPECT_EQ(e.ReadEle(1, text, c.now), c.fault.empty()) << c.field;
        EXPECT_EQ(e.elements[1].IsEmpty(), !c.fault.empty()) << c.field;
        EXPECT_EQ(e.refused.empty() ? std::string() : e.refused[0], c.fault) << c.field;
        EXPECT_EQ(e.checksumErrors, 0);
    }

    // In a scan a refused set takes no slot and never replaces the set a slot holds.
    CElements e;
    ASSERT_EQ(e.ScanElements(Set("NOAA 15") + Set("NOAA 18"), dayAfter), 2);
    EXPECT_EQ(e.ScanElements(Set("NOAA 19", "79") + Set("NOAA-15"), dayAfter), 1);
    EXPECT_EQ(e.elements[0].text[0], "NOAA-15");
    EXPECT_EQ(e.elements[1].text[0], "NOAA 18");
    EXPECT_EQ(e.refused.size(), 1u);
    EXPECT_TRUE(e.elements[2].IsEmpty());
}

TEST(ScanElements, LooksLikeElements)
{
    EXPECT_TRUE(CElements::LooksLikeElements(Set("NOAA 18")));
    EXPECT_FALSE(CElements::LooksLikeElements(Set("NOAA 16") + Set("NOAA 16")));
    EXPECT_FALSE(CElements::LooksLikeElements(Set("NOAA 18").substr(0, 99)));
}

TEST(RateElements, WholeDaysAfterTheEpochDayOfTheOldestSet)
{
    CElements e;
    EXPECT_EQ(e.RateElements(UtcInstant(2024, 6, 1)), 0) << "no set loaded";
    e.ScanElements(Set("NOAA 15") + Set("NOAA 18", "23")); // day 140 of 2024 and of 2023
    // Epoch day 140 (19 May 2024) ends at 20 May 00:00 UTC.
    CElements one;
    one.ScanElements(Set("NOAA 15") + Set("NOAA 16"));
    EXPECT_EQ(one.RateElements(UtcInstant(2024, 5, 20, 23, 59)), 0);
    EXPECT_EQ(one.RateElements(UtcInstant(2024, 5, 21, 0, 0)), 1);
    EXPECT_EQ(one.RateElements(UtcInstant(2024, 6, 14, 12)), 25);
    EXPECT_EQ(one.RateElements(UtcInstant(2024, 5, 18)), 0) << "a future epoch is not old";
    EXPECT_EQ(e.RateElements(UtcInstant(2024, 5, 21)), 366) << "the older set counts";
}

// A recording is warned of elements far from its time on either side, with the tracker's limit; the
// tracker's own warning looks at old elements only.
TEST(ElementAgeWarning, ARecordingLooksBothWays)
{
    const struct {
        int days;
        const char* recording; // "": no warning
        bool tracker;
    } cases[] = {
        {0, "", false},
        {ELEMENT_AGE_LIMIT_DAYS, "", false},
        {-ELEMENT_AGE_LIMIT_DAYS, "", false},
        {26,
         "Warning: Elements are 26 days old!\nOld elements will result in inaccurate overlays and predictions.\n"
         "We recommend you use elements of the time of the recording.",
         true},
        {-1241,
         "Warning: Elements are 1241 days newer than the recording!\nElements that far from the recording will "
         "result in inaccurate overlays.\nWe recommend you use elements of the time of the recording.",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.days);
        EXPECT_EQ(std::string(RecordingElementAgeWarning(c.days).utf8_str()), c.recording);
        EXPECT_EQ(ElementAgeWarning(c.days), c.tracker ? wxString::Format(ELEMENT_AGE_WARNING, c.days) : wxString());
    }
}
