#include "core/RouteFile.h"

#include "platform/FileBytes.h"
#include "platform/Folders.h"
#include "platform/Settings.h"

#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/log.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <string_view>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The leading number of a field as C's atof reads it (blanks, a sign, digits), in the C locale
// whatever the user's; no number, or one that is not finite in single precision, gives 0.
float FieldNumber(std::string_view field)
{
    size_t start = 0;
    while (start < field.size() && std::isspace(static_cast<unsigned char>(field[start])))
        ++start;
    if (start < field.size() && field[start] == '+')
        ++start;
    double value = 0;
    const char* first = field.data() + start;
    const char* last = field.data() + field.size();
    const std::from_chars_result result = std::from_chars(first, last, value);
    if (result.ec != std::errc() || !std::isfinite(value) || std::fabs(value) > FLT_MAX)
        return 0;
    return static_cast<float>(value);
}

// Degrees plus minutes / 60 in single precision, as the tracker's values were made; the
// hemisphere letter (either case) negates.
float Coordinate(std::string_view degrees, std::string_view minutes, std::string_view hemisphere,
                 char negative)
{
    float value = FieldNumber(degrees) + FieldNumber(minutes) / 60;
    if (!std::isfinite(value))
        value = 0;
    if (!hemisphere.empty() && std::toupper(static_cast<unsigned char>(hemisphere[0])) == negative)
        value = -value;
    return value;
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
    const int fd = ::open(path.fn_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    const std::string text = Format(lat, lon, count);
    const bool written = WriteAll(fd, text.data(), text.size());
    return ::close(fd) == 0 && written;
}

int CRouteFile::Parse(const std::string& text, float* lat, float* lon, int capacity)
{
    int count = 0;
    size_t lineStart = 0;
    while (count < capacity) {
        const size_t lineEnd = text.find("\r\n", lineStart);
        // A line without its CR LF (the tracker may be writing it) or an empty line ends the
        // route.
        if (lineEnd == std::string::npos || lineEnd == lineStart)
            break;
        const std::string_view line(text.data() + lineStart, lineEnd - lineStart);
        std::string_view fields[6];
        size_t pos = 0;
        for (std::string_view& field : fields) {
            if (pos > line.size())
                break;
            const size_t comma = line.find(", ", pos);
            if (comma == std::string_view::npos) {
                field = line.substr(pos);
                pos = line.size() + 1;
            } else {
                field = line.substr(pos, comma - pos);
                pos = comma + 2;
            }
        }
        lat[count] = Coordinate(fields[0], fields[1], fields[2], 'S');
        lon[count] = Coordinate(fields[3], fields[4], fields[5], 'W');
        ++count;
        lineStart = lineEnd + 2;
    }
    return count;
}

wxString CRouteFile::TrackerDataFolder()
{
    wxString folder;
    if (wxConfigBase* store = SettingsStore("NIMBRA"))
        folder = store->Read("WD", "NOWD");
    // The tracker counts a value holding "NOWD" as unset and then works in the default folder.
    if (folder.empty() || folder.Contains("NOWD"))
        folder = DefaultDataFolder();
    return folder;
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
    const wxString path = Locate();
    if (path.empty())
        return 0;
    wxLogNull quiet; // a file that vanished or cannot be read just gives no route
    wxFFile file(path, "rb");
    if (!file.IsOpened())
        return 0;
    // Only the first lines are kept, so reading stops once they are in; a route of 4000 points
    // is about 200 KB, and a file without line ends is not read past kMaxRouteBytes.
    constexpr size_t kMaxRouteBytes = 16 * 1024 * 1024;
    std::string text;
    size_t lines = 0;
    char chunk[65536];
    while (text.size() < kMaxRouteBytes && lines < static_cast<size_t>(capacity)) {
        const size_t got = file.Read(chunk, sizeof chunk);
        if (file.Error())
            return 0;
        if (got == 0)
            break;
        const size_t searchFrom = text.empty() ? 0 : text.size() - 1;
        text.append(chunk, got);
        for (size_t at = text.find("\r\n", searchFrom); at != std::string::npos;
             at = text.find("\r\n", at + 2))
            ++lines;
    }
    return Parse(text, lat, lon, capacity);
}
