#include "zephrin/TZDlg.h"
#include "zephrin/WXZephrinApp.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace {

TEST(TimeZoneOffsetText, WordFollowsTheSignHoursCarryTheZonesMinutes)
{
    struct Case {
        int64_t utcMinusLocal;
        wxString text; // compared as text, and shown as text when it differs
    } cases[] = {
        {-36000, "Plus 10"},    // UTC+10
        {18000, "Less 5"},      // UTC-5
        {0, ""},                // UTC
        {-19800, "Plus 5:30"},  // UTC+5:30, India
        {12600, "Less 3:30"},   // UTC-3:30, Newfoundland
        {-20700, "Plus 5:45"},  // UTC+5:45, Nepal
        {-45900, "Plus 12:45"}, // UTC+12:45, Chatham Islands' standard time
        {-49500, "Plus 13:45"}, // UTC+13:45, Chatham Islands in summer
        {-1800, "Plus 0:30"},   // UTC+0:30
        {1800, "Less 0:30"},    // UTC-0:30
        {-50400, "Plus 14"},    // UTC+14
        {43200, "Less 12"},     // UTC-12
    };
    for (const Case& c : cases)
        EXPECT_EQ(TimeZoneOffsetText(c.utcMinusLocal), c.text) << c.utcMinusLocal;
}

// Runs with TZ set, restoring it afterwards.
class ZoneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* tz = std::getenv("TZ");
        hadTz = tz != nullptr;
        if (tz)
            oldTz = tz;
    }
    void TearDown() override
    {
        if (hadTz)
            setenv("TZ", oldTz.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    static int64_t OffsetIn(const char* zone, int year, wxDateTime::Month month, int day)
    {
        setenv("TZ", zone, 1);
        tzset();
        wxDateTime noonUtc(day, month, year, 12, 0, 0);
        noonUtc.MakeFromUTC();
        return UtcOffsetSecondsAt(noonUtc);
    }
    bool hadTz = false;
    std::string oldTz;
};

TEST_F(ZoneTest, UtcMinusLocalFollowsZoneAndDaylightSaving)
{
    EXPECT_EQ(OffsetIn("UTC", 2024, wxDateTime::Jan, 15), 0);
    EXPECT_EQ(OffsetIn("Australia/Brisbane", 2024, wxDateTime::Jan, 15), -36000);
    EXPECT_EQ(OffsetIn("Asia/Kolkata", 2024, wxDateTime::Jan, 15), -19800);
    EXPECT_EQ(OffsetIn("America/New_York", 2024, wxDateTime::Jan, 15), 18000);
    EXPECT_EQ(OffsetIn("America/New_York", 2024, wxDateTime::Jul, 15), 14400);
    // Lord Howe shifts by half an hour in summer.
    EXPECT_EQ(OffsetIn("Australia/Lord_Howe", 2024, wxDateTime::Jan, 15), -39600);
    EXPECT_EQ(OffsetIn("Australia/Lord_Howe", 2024, wxDateTime::Jul, 15), -37800);
    // The Chatham Islands keep a quarter hour past the hour, in summer an hour later.
    EXPECT_EQ(OffsetIn("Pacific/Chatham", 2024, wxDateTime::Jan, 15), -49500);
    EXPECT_EQ(OffsetIn("Pacific/Chatham", 2024, wxDateTime::Jul, 15), -45900);
}

} // namespace
