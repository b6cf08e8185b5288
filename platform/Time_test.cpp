/*
 * Checks the time service in each of the four POSIX test zones. UTC readings and epoch values must
 * not change with the zone, and added hours must keep their length across daylight-saving changes.
 * Offsets and local readings must follow the instant, and skipped or repeated local readings must
 * resolve as the header says. The last test changes the process-wide test clock and tick interval,
 * and sets both back to zero before it ends.
 */
#include "platform/Time.h"
#include "platform/testing/TestClock.h"
#include "platform/TimeZone_testutil.h"

#include <gtest/gtest.h>

namespace {
// The UTC reading to the second, used to compare instants without depending on the zone.
std::string Utc(const wxDateTime& t)
{
    return FormatUtc(t, "%Y-%m-%d %H:%M:%S").ToStdString();
}
std::string Local(const wxDateTime& t)
{
    return FormatLocal(t, "%Y-%m-%d %H:%M:%S").ToStdString();
}
} // namespace

TEST(Time, UtcInstantIsTheSameInstantInEveryZone)
{
    struct Case {
        int y, mo, d, h, mi, s;
        int64_t epochSeconds;
        const char* reading;
    };
    // Each case gives fields, the expected seconds since the epoch and the UTC reading. For
    // example, hour 30 on 1 January 2026 is 1767225600 + 30 × 3600 = 1767333600, which is 06:00 on
    // 2 January.
    const Case cases[] = {
        {1970, 1, 1, 0, 0, 0, 0, "1970-01-01 00:00:00"},
        {2000, 3, 1, 0, 0, 0, 951868800, "2000-03-01 00:00:00"},
        {2026, 3, 29, 1, 30, 0, 1774747800, "2026-03-29 01:30:00"},
        {1969, 12, 31, 23, 59, 59, -1, "1969-12-31 23:59:59"},
        // fields beyond their range carry over
        {2025, 13, 1, 0, 0, 0, 1767225600, "2026-01-01 00:00:00"},
        {2026, 3, 0, 0, 0, 0, 1772236800, "2026-02-28 00:00:00"},
        {2026, 1, 1, 30, 0, 0, 1767333600, "2026-01-02 06:00:00"},
    };
    for (const char* zone : TEST_TIME_ZONES) {
        // The whole table runs under every zone, so any use of local time inside UtcInstant would
        // show up as a mismatch.
        ScopedTimeZone tz(zone);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(zone) + " " + c.reading);
            const wxDateTime t = UtcInstant(c.y, c.mo, c.d, c.h, c.mi, c.s);
            EXPECT_EQ(EpochMilliseconds(t), c.epochSeconds * 1000);
            EXPECT_EQ(Utc(t), c.reading);
            const CalendarTime f = UtcFields(t);
            // The round trip through UtcFields and the CalendarTime overload must give the
            // carried-over reading, not the out-of-range input.
            EXPECT_EQ(Utc(UtcInstant(f)), c.reading);
        }
    }
}

TEST(Time, HoursAddedAcrossDaylightSavingKeepTheirLength)
{
    // Eighteen hours after 18:00 UTC on the Saturday before Europe's clocks go forward (and back).
    for (const char* zone : TEST_TIME_ZONES) {
        ScopedTimeZone tz(zone);
        SCOPED_TRACE(zone);
        const wxDateTime spring = UtcInstant(2026, 3, 28, 18, 0) + wxTimeSpan::Hours(18);
        EXPECT_EQ(Utc(spring), "2026-03-29 12:00:00");
        const wxDateTime autumn = UtcInstant(2026, 10, 24, 18, 0) + wxTimeSpan::Hours(18);
        EXPECT_EQ(Utc(autumn), "2026-10-25 12:00:00");
    }
    // In CET the spring result of 12:00 UTC reads 14:00 under summer time (+2), and the autumn
    // result reads 13:00 under winter time (+1).
    ScopedTimeZone cet(TEST_TIME_ZONES[1]);
    EXPECT_EQ(Local(UtcInstant(2026, 3, 28, 18, 0) + wxTimeSpan::Hours(18)), "2026-03-29 14:00:00");
    EXPECT_EQ(Local(UtcInstant(2026, 10, 24, 18, 0) + wxTimeSpan::Hours(18)), "2026-10-25 13:00:00");
}

TEST(Time, OffsetIsTakenAtTheInstantItself)
{
    struct Case {
        const char* zone;
        long winter; // 15 January
        long summer; // 15 July
    };
    // Values are UTC minus local. Eastern Australia is +11 in January, its summer, which gives
    // -39600. The US east coast is -5 in winter, which gives 18000.
    const Case cases[] = {
        {TEST_TIME_ZONES[0], 0, 0},
        {TEST_TIME_ZONES[1], -3600, -7200},
        {TEST_TIME_ZONES[2], 18000, 14400},
        {TEST_TIME_ZONES[3], -39600, -36000},
    };
    for (const Case& c : cases) {
        ScopedTimeZone tz(c.zone);
        SCOPED_TRACE(c.zone);
        EXPECT_EQ(UtcMinusLocalSeconds(UtcInstant(2026, 1, 15, 12, 0)), c.winter);
        EXPECT_EQ(UtcMinusLocalSeconds(UtcInstant(2026, 7, 15, 12, 0)), c.summer);
        // The local reading of an instant is its UTC reading less the offset in force then.
        for (const wxDateTime& t : {UtcInstant(2026, 1, 15, 12, 0), UtcInstant(2026, 7, 15, 12, 0)}) {
            // Subtracting the offset moves the instant by local minus UTC, so its UTC reading must
            // equal the original's local reading. For example, in CET in July the offset is -7200,
            // so 12:00 UTC becomes 14:00.
            const wxDateTime shifted = t - wxTimeSpan::Seconds(UtcMinusLocalSeconds(t));
            EXPECT_EQ(Local(t), Utc(shifted));
        }
    }
}

TEST(Time, LocalInstantAroundTheChanges)
{
    ScopedTimeZone cet(TEST_TIME_ZONES[1]);
    CalendarTime f;
    f.year = 2026;
    f.month = 7;
    f.day = 15;
    f.hour = 12;
    f.minute = 34;
    f.second = 56;
    f.millisecond = 789;
    const wxDateTime summer = LocalInstant(f);
    EXPECT_EQ(Utc(summer), "2026-07-15 10:34:56");
    const CalendarTime back = LocalFields(summer);
    EXPECT_EQ(back.hour, 12);
    EXPECT_EQ(back.minute, 34);
    EXPECT_EQ(back.millisecond, 789);

    // 02:30 does not exist on 29 March: taken with winter time, it reads 03:30 summer time.
    f = CalendarTime{2026, 3, 29, 2, 30, 0, 0};
    // The skipped 02:30 is read with the winter offset (+1), which gives 01:30 UTC. Under summer
    // time that instant reads 03:30.
    EXPECT_EQ(Utc(LocalInstant(f)), "2026-03-29 01:30:00");
    EXPECT_EQ(Local(LocalInstant(f)), "2026-03-29 03:30:00");
    // 02:30 happens twice on 25 October: the first one, still in summer time.
    f = CalendarTime{2026, 10, 25, 2, 30, 0, 0};
    // The repeated 02:30 is taken under summer time (+2), which gives 00:30 UTC rather than 01:30.
    EXPECT_EQ(Utc(LocalInstant(f)), "2026-10-25 00:30:00");
}

TEST(Time, InvalidInstantsAndFormats)
{
    // A default-constructed wxDateTime is invalid, and both readings of it format to empty text.
    EXPECT_EQ(FormatUtc(wxDateTime(), "%H"), "");
    EXPECT_EQ(FormatLocal(wxDateTime(), "%H"), "");
    EXPECT_EQ(FormatUtc(UtcInstant(2026, 3, 5, 18, 0), ""), "");
    EXPECT_EQ(FormatUtc(UtcInstant(2026, 3, 5, 18, 0), "%b-%d %H:00"), "Mar-05 18:00");
    // The value -1500 checks that negative milliseconds survive the round trip and that the
    // reading falls to the earlier second (23:59:58.5 shows as :58).
    EXPECT_EQ(EpochMilliseconds(FromEpochMilliseconds(-1500)), -1500);
    EXPECT_EQ(Utc(FromEpochMilliseconds(-1500)), "1969-12-31 23:59:58");
    EXPECT_TRUE(NowInstant().IsValid());
}

TEST(Time, TestOffsetMovesTheClockAndTestIntervalOnlyShortensTicks)
{
    // The readings before, ahead and after together limit the real time that passes between them
    // to under one second.
    const int64_t before = EpochMilliseconds(NowInstant());
    SetTestClockOffset(3600 * 1000);
    const int64_t ahead = EpochMilliseconds(NowInstant());
    SetTestClockOffset(0);
    const int64_t after = EpochMilliseconds(NowInstant());
    EXPECT_GE(ahead - before, 3600 * 1000);
    EXPECT_LT(ahead - after, 3600 * 1000 + 1000);
    EXPECT_LE(after - before, 1000);

    struct Case {
        int test;
        int normal;
        int expected;
    };
    // A test interval is used only when it is at least 10 ms and below the normal one. So 5 and
    // 2000 fall back to 1000, and 50 against a normal of 40 stays 40.
    const Case cases[] = {{0, 1000, 1000}, {50, 1000, 50}, {5, 1000, 1000}, {2000, 1000, 1000}, {50, 40, 40}};
    for (const Case& c : cases) {
        SetTestTickInterval(c.test);
        EXPECT_EQ(TickIntervalMs(c.normal), c.expected) << c.test << " " << c.normal;
    }
    // Setting the interval back to zero lets later tests in the same process see normal ticks.
    SetTestTickInterval(0);
}
