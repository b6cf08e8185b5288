/*
 * Produces one second of simulated GPS output as NMEA text from the utc, lat, lon and fix members.
 * Each call builds an RMC sentence, a GGA sentence and three GSV sentences. Every sentence is
 * framed with "$", an XOR checksum and CRLF. The call then advances utc by one second, so
 * successive calls give consecutive timestamps.
 */
#include "passes/usb/NmeaGenerator.h"

#include <cmath>
#include <cstdio>

namespace {

// ddmm.mmmm,N for a latitude, dddmm.mmmm,E for a longitude, in the C locale by construction.
std::string Angle(double value, bool latitude)
{
    const char hemi = latitude ? (value < 0 ? 'S' : 'N') : (value < 0 ? 'W' : 'E');
    double a = std::fabs(value);
    int deg = static_cast<int>(a);
    // The fraction of a degree becomes minutes times 10000. For example, -33.5 gives 'S', 33
    // degrees and 300000, which prints as "3330.0000,S".
    long tenThousandths = std::lround((a - deg) * 60.0 * 10000.0);
    // 600000 stands for 60 minutes. For example, 12.9999999 rounds to 600000, which becomes 0 with
    // 13 degrees and prints as "1300.0000".
    if (tenThousandths >= 600000) { // rounding reached a whole degree
        tenThousandths -= 600000;
        ++deg;
    }
    char buf[32];
    std::snprintf(buf, sizeof buf, latitude ? "%02d%02ld.%04ld,%c" : "%03d%02ld.%04ld,%c", deg,
                  tenThousandths / 10000, tenThousandths % 10000, hemi);
    return buf;
}

std::string Sentence(const std::string& body)
{
    return "$" + body + NmeaGenerator::Checksum(body) + "\r\n";
}

} // namespace

std::string NmeaGenerator::Checksum(const std::string& body)
{
    // The checksum XORs every character between "$" and "*". It is printed as two upper-case hex
    // digits.
    unsigned sum = 0;
    for (unsigned char c : body)
        sum ^= c;
    char buf[8];
    std::snprintf(buf, sizeof buf, "*%02X", sum & 0xFF);
    return buf;
}

std::string NmeaGenerator::NextSecond()
{
    struct tm t {};
    gmtime_r(&utc, &t);
    char hms[32], dmy[32];  // room for any int the compiler cannot rule out
    std::snprintf(hms, sizeof hms, "%02d%02d%02d.00", t.tm_hour, t.tm_min, t.tm_sec);
    // tm_mon counts from 0, and tm_year counts from 1900, so %100 gives the two-digit year.
    std::snprintf(dmy, sizeof dmy, "%02d%02d%02d", t.tm_mday, t.tm_mon + 1, t.tm_year % 100);
    const std::string latText = Angle(lat, true);
    const std::string lonText = Angle(lon, false);

    std::string out;
    out += Sentence("GPRMC," + std::string(hms) + (fix ? ",A," : ",V,") + latText + "," + lonText +
                    ",000.0,000.0," + dmy + ",,,A");
    out += Sentence("GPGGA," + std::string(hms) + "," + latText + "," + lonText + (fix ? ",1,08" : ",0,00") +
                    ",0.9,12.0,M,47.0,M,,");
    // Three views of eight satellites: elevation, azimuth, SNR.
    static const int sats[8][3] = {{3, 42, 210}, {6, 15, 75},  {11, 68, 301}, {14, 27, 140},
                                   {17, 55, 18}, {19, 9, 256}, {22, 33, 98},  {28, 71, 183}};
    // The eight satellites fill three sentences, taking indexes 0-2, 3-5 and 6-7, so the last
    // sentence has two. The fourth field is 30+k with a fix and 0 without.
    for (int s = 0; s < 3; ++s) {
        std::string body = "GPGSV,3," + std::to_string(s + 1) + ",08";
        for (int k = s * 3; k < s * 3 + 3 && k < 8; ++k) {
            char buf[32];
            std::snprintf(buf, sizeof buf, ",%02d,%02d,%03d,%02d", sats[k][0], sats[k][1], sats[k][2],
                          fix ? 30 + k : 0);
            body += buf;
        }
        out += Sentence(body);
    }
    ++utc;
    return out;
}
