/*
 * Decodes one RMC sentence into a single RmcFields by trying up to three scans over the same
 * bytes. Each later scan writes into the fields the earlier ones left behind. A flag is set only
 * when a field is stored, so a flag set by an earlier form stays set even when a later form misses
 * that field. form and complete record which scan decided and whether it read the whole sentence.
 */
#include "nav/nmea/Rmc.h"

#include "nav/nmea/NmeaScan.h"

#include <string>

namespace {

// Characters reads exactly six bytes, like "%6c". Number reads a decimal, so fractional seconds
// such as "123519.50" fit.
enum class RmcTime { Characters, Number };

// The type, the time and the fields up to the speed, alike in the three forms.
void ScanRmcThroughSpeed(NmeaScan& s, RmcFields& f, RmcTime time)
{
    s.Type();
    s.Lit(',');
    if (time == RmcTime::Characters) {
        if (s.Chars(f.time, 6))
            f.timeChars = true;
    } else if (s.Number(&f.timeNumber)) {
        f.hasTimeNumber = true;
    }
    s.Lit(',');
    // status has no flag, and Char stores nothing on failure, so an earlier form's value or 0
    // remains.
    s.Char(&f.status);
    s.Lit(',');
    if (s.Number(&f.lat))
        f.hasLat = true;
    s.Lit(',');
    if (s.Char(&f.latH))
        f.hasLatH = true;
    s.Lit(',');
    if (s.Number(&f.lon))
        f.hasLon = true;
    s.Lit(',');
    if (s.Char(&f.lonH))
        f.hasLonH = true;
    s.Lit(',');
    if (s.Number(&f.speed))
        f.hasSpeed = true;
}

// Three groups of two characters each: day, month and year ("ddmmyy").
void ScanRmcDate(NmeaScan& s, RmcFields& f)
{
    if (s.Chars(f.day, 2))
        f.hasDay = true;
    if (s.Chars(f.month, 2))
        f.hasMonth = true;
    if (s.Chars(f.year, 2))
        f.hasYear = true;
}

void ScanRmcCourseAndDate(NmeaScan& s, RmcFields& f)
{
    s.Lit(',');
    if (s.Number(&f.course))
        f.hasCourse = true;
    s.Lit(',');
    ScanRmcDate(s, f);
}

// Every empty field (",,") becomes ",0.00,".
std::string FillEmptyFields(const char* window, size_t length)
{
    std::string filled;
    for (size_t i = 0; i < length; ++i) {
        if (window[i] == ',' && i + 1 < length && window[i + 1] == ',') {
            filled += ",0.00,";
            ++i;
        } else {
            filled += window[i];
        }
    }
    return filled;
}

} // namespace

RmcFields ScanRmc(const char* window, size_t length)
{
    RmcFields f;
    NmeaScan a(window, length);
    // A full read stores 11 items: type, time, status, latitude, its hemisphere, longitude, its
    // hemisphere, speed, day, month and year. Ten or fewer means a field was missed.
    ScanRmcThroughSpeed(a, f, RmcTime::Characters);
    a.Lit(',');
    a.Lit(',');
    ScanRmcDate(a, f);
    if (a.Items() > 10)
        return f;
    // form is raised before the next scan, so form names the scan that decided.
    f.form = 2;

    NmeaScan b(window, length);
    ScanRmcThroughSpeed(b, f, RmcTime::Characters);
    ScanRmcCourseAndDate(b, f);
    if (b.Items() > 10)
        return f;
    f.form = 3;

    const std::string filled = FillEmptyFields(window, length);
    NmeaScan c(filled.data(), filled.size());
    ScanRmcThroughSpeed(c, f, RmcTime::Number);
    ScanRmcCourseAndDate(c, f);
    // complete is false only when all three forms stored 10 fields or fewer.
    f.complete = c.Items() > 10;
    return f;
}
