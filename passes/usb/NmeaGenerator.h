#pragma once
// The GPS of the simulated receiver: once a second $GPRMC, $GPGGA and $GPGSV sentences for a
// settable position, time and fix.
#include <cstdint>
#include <ctime>
#include <string>

class NmeaGenerator {
public:
    void SetPosition(double latitude, double longitude)
    {
        lat = latitude;
        lon = longitude;
    }
    void SetFix(bool valid) { fix = valid; }
    void SetTime(time_t utcSeconds) { utc = utcSeconds; }
    time_t Time() const { return utc; }

    // The sentences of the current second, each ending with CR LF; the clock then moves on 1 s.
    std::string NextSecond();

    // "*HH" checksum of a sentence body between '$' and '*'.
    static std::string Checksum(const std::string& body);

private:
    double lat = 48.1173;
    double lon = 11.5167;
    bool fix = true;
    time_t utc = 1700000000;
};
