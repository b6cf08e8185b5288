#include "nimbra/picture/PictureText.h"

#include "platform/Time.h"

#include <cmath>
#include <cstdlib>
#include <locale.h>

namespace {

// The longest leading C-locale decimal number of text, 0 when there is none.
double CNumber(const std::string& text)
{
    static locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0));
    const double v = strtod_l(text.c_str(), nullptr, c);
    return std::isfinite(v) ? v : 0;
}

// The field's digits as a number, -1 unless all count characters are digits.
int Digits(const std::string& field, size_t at, size_t count)
{
    if (at + count > field.size())
        return -1;
    int v = 0;
    for (size_t i = at; i < at + count; ++i) {
        if (field[i] < '0' || field[i] > '9')
            return -1;
        v = v * 10 + (field[i] - '0');
    }
    return v;
}

bool IsLeapYear(int y)
{
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// An element line begins with its line number and a blank.
bool IsElementLine(const std::string& line, char number)
{
    return line.size() >= 2 && line[0] == number && line[1] == ' ';
}

} // namespace

wxDateTime PassTime(const std::string& field, size_t at)
{
    const int year = Digits(field, at, 4);
    const int month = Digits(field, at + 5, 2);
    const int day = Digits(field, at + 8, 2);
    const int hour = Digits(field, at + 11, 2);
    const int minute = Digits(field, at + 14, 2);
    const int second = Digits(field, at + 17, 2);
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 1970 || year > 2099 || month < 1 || month > 12 || hour < 0 || hour > 23 || minute < 0 ||
        minute > 59 || second < 0 || second > 59)
        return wxDateTime();
    const int days = kDays[month - 1] + (month == 2 && IsLeapYear(year) ? 1 : 0);
    if (day < 1 || day > days)
        return wxDateTime();
    return UtcInstant(year, month, day, hour, minute, second);
}

PictureText ParsePictureText(const std::string& block)
{
    PictureText result;
    const size_t station = block.find("STATION=");
    const std::string text = station == std::string::npos ? block : block.substr(station);
    result.hasStation = station != std::string::npos;
    // Latitude after the first "=" up to the first ","; longitude from there to the line feed.
    const size_t equals = text.find('=');
    const size_t comma = text.find(',');
    const size_t feed = text.find('\n');
    if (equals != std::string::npos && comma != std::string::npos && comma > equals)
        result.stationLat = CNumber(text.substr(equals + 1, comma - equals - 1));
    if (comma != std::string::npos)
        result.stationLon = CNumber(text.substr(
            comma + 1, feed == std::string::npos || feed < comma ? std::string::npos : feed - comma - 1));

    const size_t noaa = text.find("NOAA");
    if (noaa == std::string::npos)
        return result;
    const std::string pass = text.substr(noaa);
    result.hasSatellite = true;
    result.satelliteName = pass.substr(0, 7);

    // The fields are cut as they stand, for any satellite and without the line check: a damaged
    // digit may move the registration, but the picture is still registered. A name followed by
    // no element line (a recording decoded with only the satellite's name) holds no set at all:
    // the lines after it are other text, not damaged fields.
    std::string lines[3];
    SplitElementLines(pass, 0, lines);
    if (IsElementLine(lines[1], '1') || IsElementLine(lines[2], '2'))
        result.elements = CutElementFields(lines, kNameFieldChars, &result.notNumbers);

    const size_t aos = pass.find("AOS=");
    if (aos != std::string::npos)
        result.aos = PassTime(pass.substr(aos, 23), 4);
    const size_t los = pass.find("XXLOS=");
    if (los != std::string::npos)
        result.los = PassTime(pass.substr(los, 25), 6);
    return result;
}
