#pragma once
// Tests that touch local time run under several zones: sets TZ for the lifetime of the object and
// puts the previous value back afterwards.
#include <cstdlib>
#include <ctime>
#include <string>

// POSIX zone rules, so that the tests need no zone database: plain UTC, Central Europe and the US
// east coast (daylight saving in the northern summer), eastern Australia (in the southern summer).
inline const char* const TEST_TIME_ZONES[] = {
    "UTC0",
    "CET-1CEST,M3.5.0,M10.5.0/3",
    "EST5EDT,M3.2.0,M11.1.0",
    "AEST-10AEDT,M10.1.0,M4.1.0/3",
};

class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone)
    {
        if (const char* old = std::getenv("TZ")) {
            hadOld = true;
            oldZone = old;
        }
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ScopedTimeZone()
    {
        if (hadOld)
            setenv("TZ", oldZone.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    bool hadOld = false;
    std::string oldZone;
};
