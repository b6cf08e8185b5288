#include "corvane/gps/GPSx.h"

#include "nav/nmea/NmeaScan.h"
#include "nav/nmea/Rmc.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr size_t kWindow = 80;

// ddmm.mmmm to degrees, in single precision as the reader has always done it.
float Degrees(float raw)
{
    const float d = raw / 100.0f;
    const float w = std::trunc(d);
    return w + (d - w) / 60.0f * 100.0f;
}

} // namespace

bool CGPSx::CheckSum(const wxString& body)
{
    const std::string bytes = Latin1Bytes(body);
    return NmeaChecksumOk("GP", bytes.data(), bytes.size());
}

wxString CGPSx::gCheckSum(const wxString& body)
{
    const std::string text = "GP" + Latin1Bytes(body);
    if (text.find('*') == std::string::npos)
        return wxString();
    return wxString(NmeaXorHex(text.data(), std::min(text.find_first_of("*\r\n"), text.size())));
}

void CGPSx::ReadGps(wxString text)
{
    const std::string copy = Latin1Bytes(text);
    std::memset(fixTime, '0', sizeof fixTime);
    float speedWork = 0, courseWork = 0, timeWork = 0;

    size_t pos = 0; // the copy's first character (dropping characters moves this on)
    while (copy.size() - pos > kWindow) {
        std::string window = copy.substr(pos, kWindow);
        {
            NmeaScan type(window.data(), window.size());
            if (!type.Type() || type.TypeText() != "RMC" || window.find('*') == std::string::npos) {
                ++pos;
                continue;
            }
        }
        const std::string line = window + "\r\n";
        if (!NmeaChecksumOk("GP", line.data(), line.size())) {
            ++pos;
            continue;
        }

        // The fields as the sentence gave them; each kept only where some form read it.
        const RmcFields f = ScanRmc(window.data(), window.size());
        if (f.timeChars)
            std::memcpy(fixTime, f.time, sizeof fixTime);
        if (f.hasLat)
            latitude = static_cast<float>(f.lat);
        if (f.hasLatH)
            latHemisphere = f.latH;
        if (f.hasLon)
            longitude = static_cast<float>(f.lon);
        if (f.hasLonH)
            lonHemisphere = f.lonH;
        if (f.hasSpeed)
            speedWork = static_cast<float>(f.speed);
        if (f.hasCourse)
            courseWork = static_cast<float>(f.course);
        if (f.hasDay)
            std::memcpy(fixDay, f.day, sizeof fixDay);
        if (f.hasMonth)
            std::memcpy(fixMonth, f.month, sizeof fixMonth);
        if (f.hasYear)
            std::memcpy(fixYear, f.year, 2);
        if (f.form == 3) {
            if (f.hasTimeNumber)
                timeWork = static_cast<float>(f.timeNumber);
            // "%6i" of the whole seconds; a number wider than six places keeps its first six.
            char digits[16];
            std::snprintf(digits, sizeof digits, "%6i", static_cast<int>(timeWork));
            std::memcpy(fixTime, digits, sizeof fixTime);
        }
        const char status = f.status;
        const bool complete = f.complete;
        // A sentence read only in part carries no position to rely on: never a valid fix.
        fix = status == 'A' && complete;
        pos += 40;

        const char y0 = fixYear[0], y1 = fixYear[1];
        fixYear[0] = y0 > '7' ? '1' : '2';
        fixYear[1] = y0 > '7' ? '9' : '0';
        fixYear[2] = y0;
        fixYear[3] = y1;

        std::snprintf(latText, sizeof latText, "%.7g", static_cast<double>(latitude));
        std::snprintf(lonText, sizeof lonText, "%.8g", static_cast<double>(longitude));
        rawLatitude = latitude;
        rawLongitude = longitude;
        latitude = Degrees(rawLatitude);
        longitude = Degrees(rawLongitude);
        if (latHemisphere == 'S')
            latitude = -latitude;
        if (lonHemisphere == 'W')
            longitude = -longitude;

        speed = speedWork;
        course = courseWork;
    }
}
