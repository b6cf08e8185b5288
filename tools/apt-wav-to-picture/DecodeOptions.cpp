/*
 * Turns the decoding tool's command line into DecodeOptions and supplies the checks and texts the
 * tool needs around a decode. ParseDecodeOptions sorts flags from up to three positional
 * arguments, reads --station and --start through ReadStation and ParseUtcTime, and requires
 * elements, station and start together along with a satellite name. OutputFolderProblem tests the
 * output folder before any decoding. FindElementSet picks the element set whose name line matches
 * the satellite, and RecordingEnd and the pass-text functions build the picture's text from the
 * options and the recording's length.
 */
#include "tools/apt-wav-to-picture/DecodeOptions.h"

#include "passes/Passes.h"
#include "platform/CLocale.h"
#include "platform/Time.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// A number in the C locale, the whole text.
bool ReadNumber(const std::string& text, double& value)
{
    // Without this check an empty text would pass: strtod_l stops at once, end points at the
    // terminator, and the value would read as 0.
    if (text.empty())
        return false;
    char* end = nullptr;
    // The end must reach the terminator, so "10.25x" is refused. isfinite refuses the "inf" and
    // "nan" that strtod_l accepts.
    value = strtod_l(text.c_str(), &end, CLocale());
    return end && *end == '\0' && std::isfinite(value);
}

bool ReadStation(const std::string& text, double& lat, double& lon)
{
    // Splits at the first comma: "55.5,10.25" gives 55.5 and 10.25, while "55.5,10,3" fails
    // because "10,3" is not a whole number. Longitude runs from -180 up to 360.
    const size_t comma = text.find(',');
    return comma != std::string::npos && ReadNumber(text.substr(0, comma), lat) &&
           ReadNumber(text.substr(comma + 1), lon) && lat >= -90 && lat <= 90 && lon >= -180 && lon <= 360;
}

// Letters and digits only, upper case: how two spellings of one satellite's name compare.
std::string NameKey(const std::string& name)
{
    std::string key;
    // "noaa-19" and "NOAA 19" both give "NOAA19".
    for (const char c : name)
        if (std::isalnum(static_cast<unsigned char>(c)))
            key += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return key;
}

// "NOAA 19 [+]" names NOAA 19, but not NOAA 1.
bool SameSatellite(const std::string& nameLine, const std::string& satellite)
{
    // Line "NOAA 19 [+]" gives "NOAA19". A wanted "NOAA1" is a prefix of it, but the next
    // character '9' is a digit, so it is refused. An empty key is refused because every line
    // starts with it.
    const std::string line = NameKey(nameLine), wanted = NameKey(satellite);
    return !wanted.empty() && line.rfind(wanted, 0) == 0 &&
           (line.size() == wanted.size() || !std::isdigit(static_cast<unsigned char>(line[wanted.size()])));
}

} // namespace

wxDateTime ParseUtcTime(const std::string& text)
{
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, used = 0;
    char separator = 0;
    // %n is not counted in the return value, so 7 means every field was read. used then marks
    // where the text after the seconds begins.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d%c%2d:%2d:%2d%n", &y, &mo, &d, &separator, &h, &mi, &s,
                    &used) != 7)
        return wxDateTime();
    const std::string rest = text.substr(static_cast<size_t>(used));
    // The only text allowed after the seconds is a single "Z" or nothing.
    if ((separator != 'T' && separator != ' ') || (!rest.empty() && rest != "Z"))
        return wxDateTime();
    // The day is checked only against 31, not against the month's length.
    if (y < 1970 || mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 59)
        return wxDateTime();
    return UtcInstant(y, mo, d, h, mi, s);
}

bool ParseDecodeOptions(const std::vector<std::string>& args, DecodeOptions& options, std::string* error)
{
    auto fail = [error](const std::string& why) {
        if (error)
            *error = why;
        return false;
    };
    std::vector<std::string> positional;
    std::string stationText, startText;
    // Scanned before anything else, so "--bogus --help" still gives the usage rather than an
    // error.
    for (const std::string& a : args)
        if (a == "--help" || a == "-h") {
            options.help = true;
            return true;
        }
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a.rfind("--", 0) != 0) {
            positional.push_back(a);
            continue;
        }
        if (i + 1 >= args.size())
            return fail(a + " needs a value");
        // The next argument is taken as the value even when it starts with "--".
        const std::string& value = args[++i];
        if (a == "--elements")
            options.elementsFile = value;
        else if (a == "--satellite")
            options.satellite = value;
        else if (a == "--station")
            stationText = value;
        else if (a == "--start")
            startText = value;
        else
            return fail("unknown option " + a);
    }
    if (positional.empty())
        return fail("an input file and an output folder are needed");
    if (positional.size() == 1)
        return fail("an output folder is needed after the input file");
    if (positional.size() > 3) {
        std::string extra;
        for (size_t i = 3; i < positional.size(); ++i)
            extra += " \"" + positional[i] + "\"";
        // Most likely a satellite name of two words without its quotes.
        return fail((positional.size() == 4 ? std::string("one argument")
                                            : std::to_string(positional.size() - 3) + " arguments") +
                    " too many:" + extra +
                    " (after the input file and the output folder only a satellite name, " +
                    "in quotes when it has a blank: \"NOAA 19\")");
    }
    options.input = positional[0];
    options.folder = positional[1];
    if (positional.size() == 3) {
        // The same satellite may be named twice if the spellings share a NameKey, e.g. "NOAA-19"
        // and "noaa 19". The positional spelling is the one kept.
        if (!options.satellite.empty() && NameKey(options.satellite) != NameKey(positional[2]))
            return fail("two satellite names: " + positional[2] + " and " + options.satellite);
        options.satellite = positional[2];
    }
    // Refused now, not after the whole recording has been decoded into a file that cannot be named.
    if (options.satellite.size() > MAX_SATELLITE_NAME_BYTES)
        return fail("the satellite name is too long for the picture's file name: " +
                    std::to_string(options.satellite.size()) + " bytes, at most " +
                    std::to_string(MAX_SATELLITE_NAME_BYTES));
    if (!stationText.empty()) {
        if (!ReadStation(stationText, options.stationLat, options.stationLon))
            return fail("--station " + stationText + " is not LAT,LON in degrees (north and east positive)");
        options.hasStation = true;
    }
    if (!startText.empty()) {
        options.start = ParseUtcTime(startText);
        if (!options.start.IsValid())
            return fail("--start " + startText + " is not a UTC time like 2024-05-21T12:00:20Z");
    }
    // Each bool counts as 1, so given is 0 to 3. Any partial set, such as a station alone (1), is
    // refused.
    const int given = !options.elementsFile.empty() + options.hasStation + options.start.IsValid();
    if (given != 0 && given != 3)
        return fail("a registered picture needs --elements, --station and --start together");
    if (given == 3 && options.satellite.empty())
        return fail("--elements needs --satellite to choose the element set");
    return true;
}

std::string OutputFolderProblem(const std::string& folder)
{
    // EACCES gets the tool's own wording; any other errno is reported with strerror's text.
    const auto denied = [&folder](int error, const char* what) {
        return error == EACCES ? folder + " " + what + ": permission denied" : folder + ": " + std::strerror(error);
    };
    struct stat st {};
    if (stat(folder.c_str(), &st) != 0) {
        const int error = errno;
        // ENOTDIR arises when a part of the path is a file.
        if (error == ENOENT || error == ENOTDIR)
            return folder + " does not exist";
        return denied(error, "cannot be entered");
    }
    if (!S_ISDIR(st.st_mode))
        return folder + " is not a folder";
    // With the effective rights, as the picture is written.
    if (faccessat(AT_FDCWD, folder.c_str(), X_OK, AT_EACCESS) != 0)
        return denied(errno, "cannot be entered");
    // Entry is checked first, so a folder that can be neither entered nor written into is reported
    // as not enterable.
    if (faccessat(AT_FDCWD, folder.c_str(), W_OK, AT_EACCESS) != 0)
        return denied(errno, "cannot be written into");
    return std::string();
}

bool FindElementSet(const std::string& elementText, const std::string& satellite, keps& set)
{
    CElements reader;
    reader.ScanElements(elementText);
    // The first matching set in the text's order wins; empty sets are skipped.
    for (const keps& candidate : reader.elements)
        if (!candidate.IsEmpty() && SameSatellite(candidate.line[0], satellite)) {
            set = candidate;
            return true;
        }
    return false;
}

wxDateTime RecordingEnd(const DecodeOptions& options, double seconds)
{
    // The seconds are truncated to whole milliseconds: 41.9996 s adds 41,999 ms.
    return options.start + wxTimeSpan::Milliseconds(static_cast<wxLongLong>(seconds * 1000));
}

std::string RecordingPassText(const DecodeOptions& options, const keps& set, double seconds)
{
    return PassText(options.stationLat, options.stationLon, set, options.start, RecordingEnd(options, seconds));
}

std::string UnregisteredPassText(const std::string& satellite)
{
    // For "NOAA 19" the text is the name line followed by the sentence; with no name it is the
    // sentence alone.
    return (satellite.empty() ? std::string() : satellite + "\n") +
           "Decoded without orbital elements: the picture has no place on the map.\n";
}
