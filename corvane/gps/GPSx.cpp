#include "corvane/gps/GPSx.h"

#include "nav/nmea/NmeaScan.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr size_t kWindow = 80;

// The XOR of "GP" + body up to the first '*', CR or LF, as two upper-case hex digits; `stop`
// gets the index (in "GP" + body) where the span ended.
std::string SpanSum(const std::string& text, size_t* stop)
{
    const size_t end = std::min(text.find_first_of("*\r\n"), text.size());
    unsigned char sum = 0;
    for (size_t i = 0; i < end; ++i)
        sum ^= static_cast<unsigned char>(text[i]);
    if (stop)
        *stop = end;
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02X", sum);
    return hex;
}

// ddmm.mmmm to degrees, in single precision as the reader has always done it.
float Degrees(float raw)
{
    const float d = raw / 100.0f;
    const float w = std::trunc(d);
    return w + (d - w) / 60.0f * 100.0f;
}

} // namespace

std::string Latin1Bytes(const wxString& text)
{
    std::string out;
    out.reserve(text.length());
    for (wxString::const_iterator it = text.begin(); it != text.end(); ++it) {
        const wxUniChar::value_type v = (*it).GetValue();
        out += v <= 0xFF ? static_cast<char>(v) : '?';
    }
    return out;
}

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
    return wxString(SpanSum(text, nullptr));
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

        char status = 0;
        double lat = 0, lon = 0, number = 0;
        // Each pattern stores what it reads as it goes, as a formatted scan does.
        auto readFix = [&](NmeaScan& s, bool timeAsNumber, bool withCourse) {
            s.Type();
            s.Lit(',');
            if (timeAsNumber) {
                if (s.Number(&number))
                    timeWork = static_cast<float>(number);
            } else {
                s.Chars(fixTime, sizeof fixTime);
            }
            s.Lit(',');
            s.Char(&status);
            s.Lit(',');
            if (s.Number(&lat))
                latitude = static_cast<float>(lat);
            s.Lit(',');
            s.Char(&latHemisphere);
            s.Lit(',');
            if (s.Number(&lon))
                longitude = static_cast<float>(lon);
            s.Lit(',');
            s.Char(&lonHemisphere);
            s.Lit(',');
            if (s.Number(&number))
                speedWork = static_cast<float>(number);
            s.Lit(',');
            if (withCourse) {
                if (s.Number(&number))
                    courseWork = static_cast<float>(number);
            }
            s.Lit(',');
            s.Chars(fixDay, sizeof fixDay);
            s.Chars(fixMonth, sizeof fixMonth);
            s.Chars(fixYear, 2);
            return s.Items() > 10;
        };

        bool complete = true;
        NmeaScan first(window.data(), window.size());
        if (!readFix(first, false, false)) {
            NmeaScan second(window.data(), window.size());
            if (!readFix(second, false, true)) {
                // Empty fields become "0.00" in one pass that does not look at what it put in,
                // so in a run of empty fields every second one stays empty.
                std::string filled;
                for (size_t i = 0; i < window.size();) {
                    if (window.compare(i, 2, ",,") == 0) {
                        filled += ",0.00,";
                        i += 2;
                    } else {
                        filled += window[i++];
                    }
                }
                NmeaScan third(filled.data(), filled.size());
                complete = readFix(third, true, true);
                // "%6i" of the whole seconds; a number wider than six places keeps its first six.
                char digits[16];
                std::snprintf(digits, sizeof digits, "%6i", static_cast<int>(timeWork));
                std::memcpy(fixTime, digits, sizeof fixTime);
            }
        }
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
