/*
 * Holds the tracker's start-up and station-dialog rules that need no window: the corrected clock,
 * loading and judging the element file, comparing it with the shipped sample, reading the station
 * from the settings, and loading the route file. Settings and typed numbers go through
 * WholeCDecimal or the classic locale, so the decimal mark is a point whatever the user's locale.
 * In the dialog, FieldsFromPosition makes the offered fields and PositionMinutesText shows their
 * minutes. The typed texts come back through FieldsFromTexts, which uses ReadCoordinate and, on
 * refusal, BoxRefused. PositionFromFields then applies the strict bounds; no state is shared
 * between calls.
 */
#include "corvane/station/Station.h"

#include "core/RouteFile.h"
#include "passes/ElementUpdate.h"
#include "passes/Passes.h"
#include "platform/CLocale.h"
#include "platform/FileBytes.h"
#include "platform/Messages.h"

#include <wx/confbase.h>

#include <cmath>
#include <locale>
#include <sstream>

#include <fcntl.h>
#include <unistd.h>

wxDateTime CorrectedClock(const wxDateTime& computerClock, long timeErr)
{
    // A positive timeErr means the computer runs ahead: 12:00:07 with timeErr 7 gives 12:00:00,
    // and timeErr -5 adds five seconds.
    return computerClock - wxTimeSpan::Seconds(timeErr);
}

ElementFileLoad LoadElementFile(const wxString& path, CElements& elements, const wxDateTime& now)
{
    ElementFileLoad load;
    std::string text;
    // Reading stops at ELEMENT_DOWNLOAD_MAX_BYTES, and any problem, not only absence, reports
    // Missing with ReadPlainFile's reason in whyNot.
    const PlainFileProblem problem = ReadPlainFile(path, text, ELEMENT_DOWNLOAD_MAX_BYTES, &load.whyNot);
    if (problem != PlainFileProblem::None) {
        load.status = ElementFileStatus::Missing;
        if (problem == PlainFileProblem::Missing)
            load.whyNot.clear(); // the message says so already
        return load;
    }
    // A file that opens but holds nothing leaves the slots as they were.
    if (text.empty()) {
        load.status = ElementFileStatus::Unreadable;
        return load;
    }
    load.status = ElementFileStatus::Scanned;
    // The counters are reset first so that they describe this file alone when one CElements is
    // loaded again.
    elements.checksumErrors = 0;
    elements.refused.clear();
    load.accepted = elements.ScanElements(text, now);
    // With three sets and one refused for its epoch, two are accepted but the file is still
    // corrupt; a file with a single good set is corrupt too.
    load.corrupt = load.accepted < 2 || elements.checksumErrors > 0 || !elements.refused.empty();
    return load;
}

bool IsSampleElementFile(const wxString& path, const wxString& samplePath)
{
    std::string text, sample;
    // The sample is read only when the file was read; an empty sample never matches, so two empty
    // files give false.
    return ReadPlainFile(path, text, ELEMENT_DOWNLOAD_MAX_BYTES) == PlainFileProblem::None &&
           ReadPlainFile(samplePath, sample, ELEMENT_DOWNLOAD_MAX_BYTES) == PlainFileProblem::None &&
           !sample.empty() && text == sample;
}

bool SatelliteActive(const wxString& keyValue, const keps& slot)
{
    // The comparison is exact and case-sensitive: "true" is not tracked.
    return keyValue == "TRUE" && !slot.IsEmpty();
}

double CDecimal(const std::string& text)
{
    std::istringstream in(text);
    // The classic locale makes "12.5" read as 12.5 under any global locale; the stream takes only
    // a leading number, so "12abc" gives 12 and "abc" gives 0.
    in.imbue(std::locale::classic());
    double value = 0;
    if (!(in >> value))
        return 0;
    return value;
}

namespace {

// A text that made no number, for a message: as typed (cut to what a box shows), but a blank one
// as "".
std::string ShownText(const wxString& text)
{
    // Trim works in place, hence the copy; a value of blanks only is shown as the two quote marks
    // so the message still shows something.
    const wxString trimmed = wxString(text).Trim(true).Trim(false);
    return trimmed.empty() ? std::string("\"\"") : std::string(QuotedForMessage(trimmed).utf8_str().data());
}

} // namespace

void ReadStation(wxConfigBase& config, double* lat, double* lon, wxString* whyNot)
{
    // The whole text is the number: "abc" or "" is refused by name rather than read as 0, and
    // "inf" or "1e999" (infinity) reaches the station check as what it is.
    const wxString latText = config.Read("Lat", "0"), lonText = config.Read("Lon", "0");
    double readLat = 0, readLon = 0;
    const bool latNumber = WholeCDecimal(latText.utf8_str().data(), &readLat);
    const bool lonNumber = WholeCDecimal(lonText.utf8_str().data(), &readLon);
    std::string why;
    if (!latNumber) {
        // A latitude that is no number is named even when the longitude is fine, as with "abc" and
        // "10".
        why = StationOutOfRange(StationAxis::Latitude, ShownText(latText));
    } else if (!lonNumber) {
        // With the longitude unreadable, the latitude is judged first against a longitude of 0, so
        // "91" with "abc" names the latitude.
        double checkedLat = readLat, checkedLon = 0; // the latitude is judged first
        why = CheckStation(checkedLat, checkedLon);
        if (why.empty())
            why = StationOutOfRange(StationAxis::Longitude, ShownText(lonText));
    } else {
        why = CheckStation(readLat, readLon);
    }
    *lat = why.empty() ? readLat : 0;
    *lon = why.empty() ? readLon : 0;
    if (whyNot)
        *whyNot = why.empty() ? wxString() : wxString::FromUTF8(why) + " The station is set to 0, 0.";
}

int LoadRouteFile(const wxString& path, float* lat, float* lon, int capacity, bool* unreadable)
{
    const RouteFileLoad load = CRouteFile::Load(path, lat, lon, capacity);
    if (load.problem == PlainFileProblem::Missing) {
        // Made empty only where nothing is: opening a pipe of that name to write would wait.
        const int made = ::open(path.fn_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (made >= 0)
            ::close(made);
    }
    if (unreadable)
        *unreadable = load.problem != PlainFileProblem::None && load.problem != PlainFileProblem::Missing;
    return load.count;
}

wxString PositionMinutesText(float minutes)
{
    // The C form keeps a point as the mark; with one decimal, 59.94 shows as "59.9".
    return wxString::FromCDouble(minutes, POSITION_MINUTE_DECIMALS);
}

namespace {

// One coordinate's magnitude as whole degrees and minutes rounded to the shown decimals.
void OfferedCoordinate(double magnitude, int edge, int* deg, float* min)
{
    // With one decimal, steps is 10, a tenth of a minute.
    const double steps = std::pow(10.0, POSITION_MINUTE_DECIMALS); // per minute
    double whole = std::trunc(magnitude);
    // For 47 + 59.97/60, whole is 47 and round(599.7) / 10 gives 60, which the next step carries
    // to 48 0.0.
    double minutes = std::round(60 * (magnitude - whole) * steps) / steps;
    if (minutes >= 60) { // "47 60.0" would be refused
        whole += 1;
        minutes = 0;
    }
    // A magnitude of exactly 180, or 179.9999 whose minutes carried to 180, becomes 179 59.9;
    // magnitudes beyond the edge are left as they are.
    if (magnitude <= edge && whole >= edge) { // the range refuses the edge itself
        whole = edge - 1;
        minutes = 60 - 1 / steps;
    }
    *deg = int(whole);
    *min = float(minutes);
}

} // namespace

PositionFields FieldsFromPosition(double lat, double lon)
{
    PositionFields fields;
    OfferedCoordinate(std::fabs(lat), 90, &fields.latDeg, &fields.latMin);
    // The hemisphere comes from the value's sign, so -0.5 gives 0 degrees with 'S', which the
    // degrees alone could not carry.
    fields.latHemi = lat < 0 ? 'S' : 'N';
    OfferedCoordinate(std::fabs(lon), 180, &fields.lonDeg, &fields.lonMin);
    fields.lonHemi = lon < 0 ? 'W' : 'E';
    return fields;
}

bool PositionFromFields(const PositionFields& fields, double* lat, double* lon)
{
    // For example, 33 degrees 30 minutes with 's' gives 33.5, which the next step negates to
    // -33.5.
    double newLat = fields.latDeg + fields.latMin / 60.0;
    double newLon = fields.lonDeg + fields.lonMin / 60.0;
    if (fields.latHemi == 'S' || fields.latHemi == 's')
        newLat = -newLat;
    if (fields.lonHemi == 'W' || fields.lonHemi == 'w')
        newLon = -newLon;
    // The negated test also refuses NaN; 90 0 N and 89 60 S (-90) are refused, and any letter
    // other than S or W counts as N or E.
    if (!(newLat > -90 && newLat < 90 && newLon > -180 && newLon < 180))
        return false;
    *lat = newLat;
    *lon = newLon;
    return true;
}

namespace {

struct CoordinateReading {
    enum { Read, NoNumber, OutOfRange } result = NoNumber;
    // The defaults of NoNumber and Degrees stand until ReadCoordinate decides otherwise.
    enum Box { Degrees, Minutes, Hemisphere } box = Degrees; // the first that made no number or letter
    wxString noNumber;                                       // its text
};

// One coordinate's three texts; the fields are set only when they are read.
CoordinateReading ReadCoordinate(const wxString& degText, const wxString& minText, const wxString& hemiText,
                                 int maxDegrees, const wxString& letters, int* deg, float* min, char* hemi)
{
    CoordinateReading reading;
    double degrees = 0, minutes = 0;
    // The letter is matched upper-cased, so 'n' is accepted, but it is stored as typed.
    const wxString letter = wxString(hemiText).Trim(true).Trim(false);
    // The boxes are checked in order (degrees, minutes, hemisphere), and only the first that fails
    // is recorded.
    if (!WholeCDecimal(degText.utf8_str().data(), &degrees)) {
        reading.noNumber = degText;
    } else if (!WholeCDecimal(minText.utf8_str().data(), &minutes)) {
        reading.box = CoordinateReading::Minutes;
        reading.noNumber = minText;
    } else if (letter.length() != 1 || letters.Find(letter.Upper()) == wxNOT_FOUND) {
        reading.box = CoordinateReading::Hemisphere;
        reading.noNumber = hemiText;
    } else if (!(degrees >= 0 && degrees <= maxDegrees && degrees == std::trunc(degrees) && minutes >= 0 &&
                 minutes < 60)) {
        reading.result = CoordinateReading::OutOfRange;
    } else {
        reading.result = CoordinateReading::Read;
    }
    if (reading.result != CoordinateReading::Read)
        return reading;
    int wholeDegrees = int(degrees);
    float fieldMinutes = float(minutes);
    // Minutes under 60 as a double can round to 60.0f: 47 59.99999999 becomes 48 0. At 89 or 179
    // no carry is possible, so the minutes become the largest float under 60.
    if (fieldMinutes >= 60) { // under 60 as typed
        if (wholeDegrees + 1 < maxDegrees) {
            wholeDegrees += 1;
            fieldMinutes = 0;
        } else {
            fieldMinutes = std::nextafter(60.0f, 0.0f);
        }
    }
    *deg = wholeDegrees;
    *min = fieldMinutes;
    *hemi = char(letter[0].GetValue());
    return reading;
}

// Why a box of the dialog was refused: which box, what it holds and what it takes. A number typed
// with a decimal comma, as many countries write it, is told that the mark is a point.
std::string BoxRefused(const char* coordinate, const CoordinateReading& reading, int maxDegrees,
                       const char* letters)
{
    // The entries follow the order of the Box enum, which indexes them.
    static const char* const BOXES[] = {"degrees", "minutes", "hemisphere"};
    const wxString typed = wxString(reading.noNumber).Trim(true).Trim(false);
    wxString why = wxString::Format("The %s's %s box ", coordinate, BOXES[reading.box]);
    why += typed.empty() ? wxString("is empty") : "holds \"" + QuotedForMessage(typed) + "\"";
    wxString withPoint = typed;
    double number = 0;
    // Exactly one comma must be replaced: "25,5" suggests 25.5, while "1,5,5" gets the general
    // rule; hemisphere boxes never get the hint.
    if (reading.box != CoordinateReading::Hemisphere && withPoint.Replace(",", ".") == 1 &&
        WholeCDecimal(withPoint.utf8_str().data(), &number))
        why += ": the decimal mark is a point, as in " + QuotedForMessage(withPoint) + ".";
    else if (reading.box == CoordinateReading::Degrees)
        why += wxString::Format(": it takes a whole number from 0 to %d.", maxDegrees);
    else if (reading.box == CoordinateReading::Minutes)
        why += ": it takes a number from 0 to under 60, with a point as the decimal mark (25.5).";
    else
        why += wxString::Format(": it takes the letter %c or %c.", letters[0], letters[1]);
    return why.utf8_string();
}

} // namespace

std::string FieldsFromTexts(const PositionTexts& texts, PositionFields* fields)
{
    PositionFields read;
    // Both coordinates are read before either is judged, so an unreadable text wins over an
    // out-of-range one: "91" with a longitude of "x" names the longitude box.
    const CoordinateReading lat = ReadCoordinate(texts.latDeg, texts.latMin, texts.latHemi, 90, "NS",
                                                 &read.latDeg, &read.latMin, &read.latHemi);
    const CoordinateReading lon = ReadCoordinate(texts.lonDeg, texts.lonMin, texts.lonHemi, 180, "EW",
                                                 &read.lonDeg, &read.lonMin, &read.lonHemi);
    if (lat.result == CoordinateReading::NoNumber)
        return BoxRefused("latitude", lat, 90, "NS");
    if (lon.result == CoordinateReading::NoNumber)
        return BoxRefused("longitude", lon, 180, "EW");
    if (lat.result == CoordinateReading::OutOfRange || lon.result == CoordinateReading::OutOfRange)
        return INVALID_POSITION;
    *fields = read;
    return std::string();
}
