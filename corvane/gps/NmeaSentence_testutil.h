#pragma once
// NMEA sentences for the GPS tests, their checksum worked out here rather than by the code tested.
#include <cstdio>
#include <string>

// "$" + body + "*" + checksum + CR LF.
inline std::string Sentence(const std::string& body, bool lowerCase = false)
{
    unsigned sum = 0;
    for (char c : body)
        sum ^= static_cast<unsigned char>(c);
    char hex[3];
    std::snprintf(hex, sizeof hex, lowerCase ? "%02x" : "%02X", sum);
    return "$" + body + "*" + hex + "\r\n";
}
