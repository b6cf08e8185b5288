/*
 * Converts between wxDateTime instants, taken as milliseconds since 1970 UTC, and calendar fields
 * in UTC or local time, and formats instants with strftime. Calendar arithmetic runs on whole days
 * counted from 1970-01-01 by the helpers in the anonymous namespace. Those helpers use floor
 * division, so instants before 1970 land on the right day. Local time comes from the C library's
 * zone through localtime_r and tm_gmtoff. Invalid instants read as 0 ms and format as empty text.
 */
#include "platform/Time.h"

#include <algorithm>
#include <ctime>
#include <vector>

namespace {
constexpr int64_t MS_PER_SECOND = 1000;
constexpr int64_t SECONDS_PER_DAY = 86400;

int64_t FloorDiv(int64_t a, int64_t b)
{
    const int64_t q = a / b;
    // Rounds toward minus infinity where C++ division rounds toward zero: FloorDiv(-1, 1000) gives
    // -1, not 0.
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

// Days since 1970-01-01 of a proleptic Gregorian date (month 1 to 12).
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d)
{
    // Years are counted from March so that the leap day ends each year, and January and February
    // belong to the year before. Traced for 1970-01-01: y 1969, era 4, yoe 369, doy 306, doe
    // 135080, and 4·146097 + 135080 − 719468 gives 0.
    y -= m <= 2;
    const int64_t era = FloorDiv(y, 400);
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, int& year, int& month, int& day)
{
    // Inverse of DaysFromCivil: adding 719468 moves day 0 to 0000-03-01, and era counts 400-year
    // cycles of 146097 days.
    z += 719468;
    const int64_t era = FloorDiv(z, 146097);
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int64_t d = doy - (153 * mp + 2) / 5 + 1;
    const int64_t m = mp < 10 ? mp + 3 : mp - 9;
    year = static_cast<int>(yoe + era * 400 + (m <= 2));
    month = static_cast<int>(m);
    day = static_cast<int>(d);
}

int64_t FieldsAsUtcMilliseconds(const CalendarTime& f)
{
    int64_t year = f.year;
    // Months outside 1 to 12 carry into the year: month 13 of 2023 becomes January 2024, and month
    // 0 becomes December 2022. Day, hour and the rest are not checked but simply added, so day 32
    // of January lands on 1 February.
    int64_t month0 = static_cast<int64_t>(f.month) - 1;
    year += FloorDiv(month0, 12);
    month0 -= FloorDiv(month0, 12) * 12;
    const int64_t days = DaysFromCivil(year, month0 + 1, 1) + (static_cast<int64_t>(f.day) - 1);
    const int64_t seconds = ((days * 24 + f.hour) * 60 + f.minute) * 60 + f.second;
    return seconds * MS_PER_SECOND + f.millisecond;
}

// Local offset (local minus UTC) in seconds at an instant given in seconds.
long LocalMinusUtcAt(int64_t seconds)
{
    const time_t t = static_cast<time_t>(seconds);
    struct tm local {};
    // Falls back to offset 0, read as UTC, when the instant cannot be converted.
    if (!localtime_r(&t, &local))
        return 0;
    return local.tm_gmtoff;
}

wxString FormatTm(const struct tm& fields, const wxString& format)
{
    if (format.empty())
        return wxString();
    const wxCharBuffer fmt = format.mb_str(wxConvLibc);
    // strftime returns 0 when the buffer is too small, so the buffer grows fourfold from 128 up to
    // 32768 bytes. A format whose output is empty or longer than that gives empty text.
    for (size_t size = 128; size <= 65536; size *= 4) {
        std::vector<char> out(size);
        const size_t n = std::strftime(out.data(), out.size(), fmt.data(), &fields);
        if (n > 0)
            return wxString(out.data(), wxConvLibc, n);
    }
    return wxString();
}
} // namespace

int64_t EpochMilliseconds(const wxDateTime& instant)
{
    return instant.IsValid() ? static_cast<int64_t>(instant.GetValue().GetValue()) : 0;
}

wxDateTime FromEpochMilliseconds(int64_t milliseconds)
{
    return wxDateTime(wxLongLong(milliseconds));
}

wxDateTime UtcInstant(const CalendarTime& fields)
{
    return FromEpochMilliseconds(FieldsAsUtcMilliseconds(fields));
}

wxDateTime UtcInstant(int year, int month, int day, int hour, int minute, int second, int millisecond)
{
    CalendarTime f;
    f.year = year;
    f.month = month;
    f.day = day;
    f.hour = hour;
    f.minute = minute;
    f.second = second;
    f.millisecond = millisecond;
    return UtcInstant(f);
}

wxDateTime LocalInstant(const CalendarTime& fields)
{
    const int64_t asUtcMs = FieldsAsUtcMilliseconds(fields);
    const int64_t asUtc = FloorDiv(asUtcMs, MS_PER_SECOND);
    const int64_t rest = asUtcMs - asUtc * MS_PER_SECOND;
    // Zones change their offset at most once in a day here: try the offset in force a day before
    // and a day after the reading and keep the one that reads back as the same fields.
    const long before = LocalMinusUtcAt(asUtc - SECONDS_PER_DAY);
    const long after = LocalMinusUtcAt(asUtc + SECONDS_PER_DAY);
    const int64_t withBefore = asUtc - before;
    const int64_t withAfter = asUtc - after;
    const bool beforeFits = LocalMinusUtcAt(withBefore) == before;
    const bool afterFits = LocalMinusUtcAt(withAfter) == after;
    int64_t seconds;
    // Example in a zone going from +1 h to +2 h at 02:00 local: 02:30 gives withBefore 01:30 UTC,
    // where +2 h holds, and withAfter 00:30 UTC, where +1 h holds. Neither fits, so the result is
    // 01:30 UTC, which reads as 03:30 local.
    if (beforeFits && afterFits)
        seconds = std::min(withBefore, withAfter); // a reading that happens twice: the first one
    else if (afterFits)
        seconds = withAfter;
    else
        seconds = withBefore; // a skipped reading, or no zone change: the offset before it
    return FromEpochMilliseconds(seconds * MS_PER_SECOND + rest);
}

CalendarTime UtcFields(const wxDateTime& instant)
{
    const int64_t ms = EpochMilliseconds(instant);
    // FloorDiv keeps the time of day non-negative: ms −1 gives day −1 and 86399999 ms, that is
    // 1969-12-31 23:59:59.999.
    const int64_t days = FloorDiv(ms, SECONDS_PER_DAY * MS_PER_SECOND);
    const int64_t msOfDay = ms - days * SECONDS_PER_DAY * MS_PER_SECOND;
    CalendarTime f;
    CivilFromDays(days, f.year, f.month, f.day);
    f.hour = static_cast<int>(msOfDay / 3600000);
    f.minute = static_cast<int>(msOfDay / 60000 % 60);
    f.second = static_cast<int>(msOfDay / 1000 % 60);
    f.millisecond = static_cast<int>(msOfDay % 1000);
    return f;
}

CalendarTime LocalFields(const wxDateTime& instant)
{
    const int64_t ms = EpochMilliseconds(instant);
    const int64_t seconds = FloorDiv(ms, MS_PER_SECOND);
    // Shifts the instant by the local offset in whole seconds and reads the result as UTC fields.
    // The milliseconds come from the unshifted instant, because the shift dropped them.
    CalendarTime f = UtcFields(FromEpochMilliseconds((seconds + LocalMinusUtcAt(seconds)) * MS_PER_SECOND));
    f.millisecond = static_cast<int>(ms - seconds * MS_PER_SECOND);
    return f;
}

long UtcMinusLocalSeconds(const wxDateTime& instant)
{
    // The sign is negated, so a zone east of UTC, such as +05:30, gives −19800.
    return -LocalMinusUtcAt(FloorDiv(EpochMilliseconds(instant), MS_PER_SECOND));
}

wxString FormatUtc(const wxDateTime& instant, const wxString& format)
{
    if (!instant.IsValid())
        return wxString();
    const time_t t = static_cast<time_t>(FloorDiv(EpochMilliseconds(instant), MS_PER_SECOND));
    struct tm fields {};
    if (!gmtime_r(&t, &fields))
        return wxString();
    return FormatTm(fields, format);
}

wxString FormatLocal(const wxDateTime& instant, const wxString& format)
{
    if (!instant.IsValid())
        return wxString();
    const time_t t = static_cast<time_t>(FloorDiv(EpochMilliseconds(instant), MS_PER_SECOND));
    struct tm fields {};
    if (!localtime_r(&t, &fields))
        return wxString();
    return FormatTm(fields, format);
}

wxString LocalRecordLabel(const wxDateTime& instant)
{
    // Offsets that are not whole hours show the real minute; elsewhere the label rounds down to
    // the hour. An offset of +05:30 leaves 1800 s over, while +02:00 leaves none.
    const bool zoneHasMinutes = instant.IsValid() && UtcMinusLocalSeconds(instant) % 3600 != 0;
    return FormatLocal(instant, zoneHasMinutes ? "%b-%d %H:%M" : "%b-%d %H:00");
}

// Weak: a test build that sets the test clock (platform/testing/TestClock.cpp) links its own pair
// in their place, and the shipped programs hold nothing of it.
__attribute__((weak)) wxDateTime NowInstant()
{
    return wxDateTime::UNow();
}

__attribute__((weak)) int TickIntervalMs(int normalMs)
{
    return normalMs;
}
