#include "nav/reports/Yotreps.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>

namespace {

// A decimal number at the start of the text, after leading blanks, read in the C locale and up
// to the first character that does not belong to it; 0 when there is none (or it is not finite).
double ReadNumber(const wxString& s)
{
    std::string bytes;
    bytes.reserve(s.length());
    size_t i = 0;
    while (i < s.length() && (s[i] == ' ' || s[i] == '\t'))
        ++i;
    if (i < s.length() && (s[i] == '+' || s[i] == '-'))
        bytes += static_cast<char>(s[i++]);
    bool digits = false;
    while (i < s.length() && s[i] >= '0' && s[i] <= '9') {
        bytes += static_cast<char>(s[i++]);
        digits = true;
    }
    if (i < s.length() && s[i] == '.') {
        bytes += static_cast<char>(s[i++]);
        while (i < s.length() && s[i] >= '0' && s[i] <= '9') {
            bytes += static_cast<char>(s[i++]);
            digits = true;
        }
    }
    if (!digits)
        return 0;
    double v = std::strtod(bytes.c_str(), nullptr);
    return std::isfinite(v) ? v : 0;
}

int ReadInt(const wxString& s)
{
    double v = ReadNumber(s);
    return std::fabs(v) < 1e9 ? static_cast<int>(v) : 0;
}

// The text without a carriage return at its end (lines end CR LF; the CR is no part of a value).
wxString WithoutCR(const wxString& s)
{
    return !s.empty() && s.Last() == '\r' ? s.Left(s.length() - 1) : s;
}

// The next column of the line from pos: up to the next "|", or the rest of the line.
wxString NextColumn(const wxString& line, size_t& pos)
{
    if (pos >= line.length())
        return wxString();
    size_t bar = line.find('|', pos);
    wxString column;
    if (bar == wxString::npos) {
        column = line.Mid(pos);
        pos = line.length();
    } else {
        column = line.Mid(pos, bar - pos);
        pos = bar + 1;
    }
    return column;
}

// A local date and time, or an invalid one when the fields cannot make a real date.
wxDateTime MakeTime(int day, int month, int year, int hour, int minute)
{
    if (month < 1 || month > 12 || year < 1 || year > 9999 || hour < 0 || hour > 23 || minute < 0 ||
        minute > 59)
        return wxDefaultDateTime;
    auto m = static_cast<wxDateTime::Month>(month - 1);
    if (day < 1 || day > wxDateTime::GetNumberOfDays(m, year))
        return wxDefaultDateTime;
    return wxDateTime(static_cast<wxDateTime::wxDateTime_t>(day), m, year,
                      static_cast<wxDateTime::wxDateTime_t>(hour),
                      static_cast<wxDateTime::wxDateTime_t>(minute), 0);
}

// Day from the first two characters, month from index 3 and 4, year from the last four.
void ReadDate(const wxString& s, int& day, int& month, int& year)
{
    day = ReadInt(s.Left(2));
    month = ReadInt(s.Mid(3, 2));
    year = ReadInt(s.length() >= 4 ? s.Right(4) : s);
}

// Degrees and minutes with a hemisphere: negative for "S" or "W" (upper case only).
double Degrees(const wxString& degrees, const wxString& minutes, const wxString& hemisphere, wxChar negative)
{
    double v = ReadNumber(degrees) + ReadNumber(minutes) / 60.0;
    if (!hemisphere.empty() && hemisphere[0] == negative)
        v = -v;
    return v;
}

// Cuts the text at the first blank: the part before it is returned, the rest stays in s.
wxString CutAtBlank(wxString& s)
{
    wxString head = s.BeforeFirst(' ');
    s = s.AfterFirst(' ');
    return head;
}

} // namespace

CYotreps::CYotreps()
    : count(0), ident(maxRows), lat(maxRows, 0.0), lon(maxRows, 0.0), time(maxRows), course(maxRows, 0.0),
      speed(maxRows, 0.0)
{
}

CYotreps::~CYotreps() = default;

void CYotreps::ParseData(wxString report)
{
    text = std::move(report); // kept without a copy: a track file may hold megabytes
    const wxString& t = text;
    const bool plain = t.Left(7) == "YOTREPS";

    size_t pos = 0;
    int headerDay = 0, headerMonth = 0, headerYear = 0;
    if (plain) {
        size_t lf = t.find('\n');
        pos = lf == wxString::npos ? t.length() : lf + 2;
        size_t end = pos < t.length() ? t.find('\n', pos) : wxString::npos;
        wxString dateLine =
            pos < t.length() ? t.Mid(pos, end == wxString::npos ? wxString::npos : end - pos) : wxString();
        ReadDate(WithoutCR(dateLine), headerDay, headerMonth, headerYear);
    }

    // The rows follow the line of dashes under the column titles; the first character of each
    // line (the row number's leading blank) is passed over.
    if (pos < t.length()) {
        size_t dashes = t.find("\n--", pos);
        if (dashes != wxString::npos)
            pos = dashes + 3;
        size_t lf = t.find('\n', pos);
        pos = lf == wxString::npos ? t.length() : lf + 2;
    }

    count = 0;
    while (count < maxRows && pos < t.length() && t.find('|', pos) != wxString::npos) {
        size_t lf = t.find('\n', pos);
        line = t.Mid(pos, lf == wxString::npos ? wxString::npos : lf - pos);
        line = WithoutCR(line);

        size_t col = 0;
        NextColumn(line, col); // the row number
        ident[count] = NextColumn(line, col);
        dateText = plain ? wxString() : NextColumn(line, col);
        timeText = NextColumn(line, col);
        positionText = NextColumn(line, col);
        courseText = NextColumn(line, col);
        speedText = NextColumn(line, col);

        speed[count] = ReadNumber(speedText);
        course[count] = ReadNumber(courseText);

        // "DD MM H DDD MM H", numbers right-aligned in blanks: the padding blanks become zeros.
        wxString p = positionText;
        for (size_t i : {0, 3, 8, 9, 12})
            if (i < p.length() && p[i] == ' ')
                p[i] = '0';
        wxString latDeg = CutAtBlank(p), latMin = CutAtBlank(p), latHem = CutAtBlank(p);
        wxString lonDeg = CutAtBlank(p), lonMin = CutAtBlank(p), lonHem = CutAtBlank(p);
        lat[count] = Degrees(latDeg, latMin, latHem, 'S');
        lon[count] = Degrees(lonDeg, lonMin, lonHem, 'W');

        int hour = ReadInt(timeText.Left(2));
        int minute = ReadInt(timeText.length() >= 2 ? timeText.Right(2) : timeText);
        int day = headerDay, month = headerMonth, year = headerYear;
        if (!plain)
            ReadDate(dateText, day, month, year);
        time[count] = MakeTime(day, month, year, hour, minute);

        ++count;
        if (lf == wxString::npos)
            break; // a last line without a line feed ends the table
        pos = lf + 2;
    }
}
