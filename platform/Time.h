#pragma once
// The one time service of the programs. A wxDateTime here is always a true instant (milliseconds
// since 1970-01-01 00:00 UTC). Calendar fields are built and read either in UTC or in the local
// zone as it stands at that very instant, so no time moves by an hour because a daylight-saving
// change lies between it and the moment the program started.
//
// Times carried as UTC (GRIB valid times, GPS fixes) are built with UtcInstant and shown with
// FormatLocal or FormatUtc; no fixed "UTC minus local" offset is ever added to them.
//
// Everything here follows the TZ environment of the process; after changing TZ, call tzset().
#include <wx/datetime.h>
#include <wx/string.h>

#include <cstdint>

// A calendar reading: month 1 to 12, day 1 to 31, hour 0 to 23.
struct CalendarTime {
    int year = 1970;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
};

// The instant whose UTC reading is the given fields. Fields beyond their range carry over
// (month 13 is January of the next year, day 0 the last day of the month before), as in
// calendar arithmetic.
wxDateTime UtcInstant(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                      int millisecond = 0);
wxDateTime UtcInstant(const CalendarTime& fields);

// The instant whose local reading is the given fields. A reading that the clocks skip (the hour
// lost when daylight saving starts) is taken as the same wall time after the change; a reading
// that happens twice is taken at its first occurrence.
wxDateTime LocalInstant(const CalendarTime& fields);

// The UTC and the local reading of an instant (invalid instants read as 1970-01-01 00:00 UTC).
CalendarTime UtcFields(const wxDateTime& instant);
CalendarTime LocalFields(const wxDateTime& instant);

// UTC minus local time in seconds at that instant, daylight saving included: negative east of
// Greenwich (-3600 for Central European winter time, -7200 in summer).
long UtcMinusLocalSeconds(const wxDateTime& instant);

// The instant formatted with strftime conversions, read in UTC or in local time. An invalid
// instant gives an empty text.
wxString FormatUtc(const wxDateTime& instant, const wxString& format);
wxString FormatLocal(const wxDateTime& instant, const wxString& format);

// A record's valid time as the record choosers show it, in local time: "%b-%d %H:00"
// ("Mar-05 18:00"). Where the zone's offset has minutes at that instant (UTC+5:30, UTC-3:30,
// UTC+5:45) the local minutes are shown ("May-20 05:30"): a whole hour there is a wrong time.
wxString LocalRecordLabel(const wxDateTime& instant);

// Milliseconds since 1970-01-01 00:00 UTC (0 for an invalid instant), and back.
int64_t EpochMilliseconds(const wxDateTime& instant);
wxDateTime FromEpochMilliseconds(int64_t milliseconds);

// Now, as an instant: the system clock. Every clock reading of the programs (charts, ship tables,
// uploads) comes from here.
wxDateTime NowInstant();

// Milliseconds between ticks of a program's timer: normalMs.
int TickIntervalMs(int normalMs);

// Test builds may replace both (platform/testing/TestClock.h): a clock set ahead and quicker ticks.
