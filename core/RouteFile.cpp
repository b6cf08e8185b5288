#include "core/RouteFile.h"

#include "platform/FileBytes.h"
#include "platform/Folders.h"
#include "platform/Settings.h"

#include <wx/filefn.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string_view>

#include <unistd.h>

namespace {

bool IsCBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The leading decimal number of a field as C's atof reads it (blanks, one sign, digits, a
// fraction, an exponent), in the C locale whatever the user's; no number, or one that is not
// finite, gives 0.
double LeadingNumber(std::string_view field)
{
    size_t at = 0;
    while (at < field.size() && IsCBlank(field[at]))
        ++at;
    bool negative = false;
    if (at < field.size() && (field[at] == '+' || field[at] == '-')) {
        negative = field[at] == '-';
        ++at;
    }
    // from_chars takes a minus of its own: a second sign is no number.
    if (at < field.size() && field[at] == '-')
        return 0;
    double value = 0;
    const std::from_chars_result result =
        std::from_chars(field.data() + at, field.data() + field.size(), value);
    if (result.ec != std::errc() || !std::isfinite(value))
        return 0;
    return negative ? -value : value;
}

// A number as single precision holds it; beyond its range, 0.
float SingleOrZero(double value)
{
    return std::fabs(value) <= FLT_MAX ? static_cast<float>(value) : 0.0f;
}

// The text before the first ',' of rest; rest moves past its first ", " (to its end when there
// is none).
std::string_view TakeField(std::string_view& rest)
{
    const std::string_view field = rest.substr(0, rest.find(','));
    const size_t next = rest.find(", ");
    rest = next == std::string_view::npos ? std::string_view() : rest.substr(next + 2);
    return field;
}

// Degrees plus minutes / 60, taken from the front of rest, in the reading's precision.
double Coordinate(std::string_view& rest, RouteReading::Degrees precision)
{
    const double degrees = LeadingNumber(TakeField(rest));
    const float minutes = SingleOrZero(LeadingNumber(TakeField(rest))) / 60.0f;
    if (precision == RouteReading::Degrees::Double)
        return degrees + minutes;
    const float value = SingleOrZero(degrees) + minutes;
    return std::isfinite(value) ? value : 0.0f;
}

// Whether rest begins with the hemisphere letter that negates (either case).
bool Negative(std::string_view rest, char letter)
{
    return !rest.empty() && std::toupper(static_cast<unsigned char>(rest[0])) == letter;
}

template <class Real>
int ParseRoute(std::string_view rest, Real* lat, Real* lon, int capacity, RouteReading reading)
{
    std::fill(lat, lat + std::max(capacity, 0), Real(0));
    std::fill(lon, lon + std::max(capacity, 0), Real(0));
    int count = 0;
    while (count < capacity) {
        const size_t lineEnd = rest.find("\r\n");
        // A line without its CR LF (the tracker may be writing it) or an empty line ends the
        // route.
        if (lineEnd == std::string_view::npos || lineEnd == 0)
            break;
        const bool ownLine = reading.fields == RouteReading::Fields::OwnLineOnly;
        std::string_view fields = ownLine ? rest.substr(0, lineEnd) : rest;
        double latitude = Coordinate(fields, reading.degrees);
        if (Negative(fields, 'S'))
            latitude = -latitude;
        TakeField(fields); // the hemisphere
        double longitude = Coordinate(fields, reading.degrees);
        if (Negative(fields, 'W'))
            longitude = -longitude;
        lat[count] = static_cast<Real>(latitude);
        lon[count] = static_cast<Real>(longitude);
        ++count;
        if (ownLine) {
            rest.remove_prefix(lineEnd + 2);
        } else {
            const size_t next = fields.find("\r\n");
            rest = next == std::string_view::npos ? std::string_view() : fields.substr(next + 2);
        }
    }
    return count;
}

// Whole degrees and minutes of a coordinate as the tracker forms them, and whether it counts as
// south or west. Values that are not numbers or beyond any position are held to 0 or 1e6 so
// that the truncation stays defined.
struct DegreesMinutes {
    int degrees;
    float minutes;
    bool negative;
};

DegreesMinutes Split(float value)
{
    if (!std::isfinite(value))
        value = 0;
    value = std::clamp(value, -1e6f, 1e6f);
    const int whole = static_cast<int>(value);
    float minutes = 60 * (value - static_cast<float>(whole));
    if (whole < 0)
        minutes = -minutes;
    return DegreesMinutes{whole < 0 ? -whole : whole, minutes, whole < 0};
}

void AppendMinutes(std::string& out, float minutes)
{
    char buffer[64];
    const std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(minutes),
                                                 std::chars_format::fixed, 6);
    out.append(buffer, r.ptr);
}

// At most the first kMaxFileBytes of the file, read in chunks; reading stops once text holds
// enough line ends (each a point at most).
PlainFileProblem ReadFirstPart(const wxString& path, std::string& text, size_t enoughLines, wxString& whyNot)
{
    PlainFile file(path);
    if (!file.IsOpen()) {
        whyNot = file.WhyNot();
        return file.Problem();
    }
    size_t lines = 0;
    char chunk[65536];
    while (text.size() < CRouteFile::kMaxFileBytes && lines < enoughLines) {
        const ssize_t got = ::read(file.Descriptor(), chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            whyNot = PlainFileRefusal(PlainFileProblem::ReadFailed, 0, errno);
            text.clear();
            return PlainFileProblem::ReadFailed;
        }
        if (got == 0)
            break;
        const size_t searchFrom = text.empty() ? 0 : text.size() - 1;
        text.append(chunk, static_cast<size_t>(got));
        for (size_t at = text.find("\r\n", searchFrom); at != std::string::npos; at = text.find("\r\n", at + 2))
            ++lines;
    }
    return PlainFileProblem::None;
}

template <class Real>
RouteFileLoad LoadRoute(const wxString& path, Real* lat, Real* lon, int capacity, RouteFileRules rules)
{
    RouteFileLoad load;
    std::string text;
    if (rules.longFile == RouteFileRules::LongFile::Refused) {
        load.problem = ReadPlainFile(path, text, CRouteFile::kMaxFileBytes, &load.whyNot);
    } else {
        // A point that runs on into the next lines uses more than one: then only the byte bound
        // stops the reading.
        const bool pointPerLine = rules.reading.fields == RouteReading::Fields::OwnLineOnly;
        const size_t enoughLines = pointPerLine ? static_cast<size_t>(std::max(capacity, 0)) : SIZE_MAX;
        load.problem = ReadFirstPart(path, text, enoughLines, load.whyNot);
    }
    // No text when the file was not read: the table is cleared all the same.
    load.count = ParseRoute(text, lat, lon, capacity, rules.reading);
    return load;
}

} // namespace

std::string CRouteFile::FormatLine(float lat, float lon)
{
    const DegreesMinutes la = Split(lat);
    const DegreesMinutes lo = Split(lon);
    std::string line = std::to_string(la.degrees) + ", ";
    AppendMinutes(line, la.minutes);
    line += la.negative ? ", S, " : ", N, ";
    line += std::to_string(lo.degrees) + ", ";
    AppendMinutes(line, lo.minutes);
    line += lo.negative ? ", W\r\n" : ", E\r\n";
    return line;
}

std::string CRouteFile::Format(const float* lat, const float* lon, int count)
{
    std::string text;
    for (int i = 0; i < std::min(count, kMaxWrittenPoints); ++i)
        text += FormatLine(lat[i], lon[i]);
    return text;
}

bool CRouteFile::Write(const wxString& path, const float* lat, const float* lon, int count)
{
    // Whole or not at all: a full disk leaves the last route, never one cut mid-line.
    return ReplaceFile(path, Format(lat, lon, count));
}

int CRouteFile::Parse(std::string_view text, float* lat, float* lon, int capacity)
{
    return ParseRoute(text, lat, lon, capacity, RouteReading{});
}

int CRouteFile::Parse(std::string_view text, double* lat, double* lon, int capacity, RouteReading reading)
{
    return ParseRoute(text, lat, lon, capacity, reading);
}

wxString CRouteFile::TrackerDataFolder()
{
    return StoredDataFolder(SettingsStore("NIMBRA"));
}

wxString CRouteFile::Locate()
{
    if (wxFileExists("route.txt"))
        return "route.txt";
    // The folder is a plain prefix, as the tracker appends its file names to it.
    const wxString tracker = TrackerDataFolder() + "route.txt";
    if (wxFileExists(tracker))
        return tracker;
    return wxString();
}

int CRouteFile::Read(float* lat, float* lon, int capacity)
{
    // The chart viewer takes what a long file begins with rather than no route at all.
    return Load(Locate(), lat, lon, capacity, {RouteReading{}, RouteFileRules::LongFile::FirstPart}).count;
}

RouteFileLoad CRouteFile::Load(const wxString& path, float* lat, float* lon, int capacity, RouteFileRules rules)
{
    return LoadRoute(path, lat, lon, capacity, rules);
}

RouteFileLoad CRouteFile::Load(const wxString& path, double* lat, double* lon, int capacity, RouteFileRules rules)
{
    return LoadRoute(path, lat, lon, capacity, rules);
}
