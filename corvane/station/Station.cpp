#include "corvane/station/Station.h"

#include "core/RouteFile.h"
#include "passes/ElementUpdate.h"
#include "passes/Passes.h"
#include "platform/CLocale.h"
#include "platform/FileBytes.h"

#include <wx/confbase.h>

#include <cmath>
#include <limits>
#include <locale>
#include <sstream>

#include <fcntl.h>
#include <unistd.h>

wxDateTime CorrectedClock(const wxDateTime& computerClock, long timeErr)
{
    return computerClock - wxTimeSpan::Seconds(timeErr);
}

ElementFileLoad LoadElementFile(const wxString& path, CElements& elements, const wxDateTime& now)
{
    ElementFileLoad load;
    std::string text;
    const PlainFileProblem problem = ReadPlainFile(path, text, ELEMENT_DOWNLOAD_MAX_BYTES, &load.whyNot);
    if (problem != PlainFileProblem::None) {
        load.status = ElementFileStatus::Missing;
        if (problem == PlainFileProblem::Missing)
            load.whyNot.clear(); // the message says so already
        return load;
    }
    if (text.empty()) {
        load.status = ElementFileStatus::Unreadable;
        return load;
    }
    load.status = ElementFileStatus::Scanned;
    elements.checksumErrors = 0;
    elements.refused.clear();
    load.accepted = elements.ScanElements(text, now);
    load.corrupt = load.accepted < 2 || elements.checksumErrors > 0 || !elements.refused.empty();
    return load;
}

bool IsSampleElementFile(const wxString& path, const wxString& samplePath)
{
    std::string text, sample;
    return ReadPlainFile(path, text, ELEMENT_DOWNLOAD_MAX_BYTES) == PlainFileProblem::None &&
           ReadPlainFile(samplePath, sample, ELEMENT_DOWNLOAD_MAX_BYTES) == PlainFileProblem::None &&
           !sample.empty() && text == sample;
}

bool SatelliteActive(const wxString& keyValue, const keps& slot)
{
    return keyValue == "TRUE" && !slot.IsEmpty();
}

double CDecimal(const std::string& text)
{
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    double value = 0;
    if (!(in >> value))
        return 0;
    return value;
}

namespace {

// A station coordinate as stored: the whole text is the number. Text that is no number ("abc",
// "") reads as not a number, so that the position check refuses it like "nan"; "inf" and
// "1e999" (infinity) reach that check as what they are instead of a quiet 0.
double StationCoordinate(const wxString& text)
{
    double value = 0;
    if (!WholeCDecimal(text.utf8_str().data(), &value))
        return std::numeric_limits<double>::quiet_NaN();
    return value;
}

} // namespace

void ReadStation(wxConfigBase& config, double* lat, double* lon, wxString* whyNot)
{
    *lat = StationCoordinate(config.Read("Lat", "0"));
    *lon = StationCoordinate(config.Read("Lon", "0"));
    const std::string why = CheckStation(*lat, *lon);
    if (whyNot)
        *whyNot = why.empty() ? wxString() : wxString(why) + " The station is set to 0, 0.";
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

PositionFields FieldsFromPosition(double lat, double lon)
{
    PositionFields fields;
    const double latWhole = std::trunc(lat), lonWhole = std::trunc(lon);
    fields.latDeg = int(std::fabs(latWhole));
    fields.latMin = float(60 * std::fabs(lat - latWhole));
    fields.latHemi = lat < 0 ? 'S' : 'N';
    fields.lonDeg = int(std::fabs(lonWhole));
    fields.lonMin = float(60 * std::fabs(lon - lonWhole));
    fields.lonHemi = lon < 0 ? 'W' : 'E';
    return fields;
}

bool PositionFromFields(const PositionFields& fields, double* lat, double* lon)
{
    double newLat = fields.latDeg + fields.latMin / 60.0;
    double newLon = fields.lonDeg + fields.lonMin / 60.0;
    if (fields.latHemi == 'S' || fields.latHemi == 's')
        newLat = -newLat;
    if (fields.lonHemi == 'W' || fields.lonHemi == 'w')
        newLon = -newLon;
    if (!(newLat > -90 && newLat < 90 && newLon > -180 && newLon < 180))
        return false;
    *lat = newLat;
    *lon = newLon;
    return true;
}

namespace {

enum class CoordinateReading { Read, NoNumber, OutOfRange };

// One coordinate's three texts; the fields are set only when they are read.
CoordinateReading ReadCoordinate(const wxString& degText, const wxString& minText, const wxString& hemiText,
                                 double maxDegrees, const wxString& letters, int* deg, float* min, char* hemi)
{
    double degrees = 0, minutes = 0;
    const wxString letter = wxString(hemiText).Trim(true).Trim(false);
    if (!WholeCDecimal(degText.utf8_str().data(), &degrees) ||
        !WholeCDecimal(minText.utf8_str().data(), &minutes) || letter.length() != 1 ||
        letters.Find(letter.Upper()) == wxNOT_FOUND)
        return CoordinateReading::NoNumber;
    if (!(degrees >= 0 && degrees <= maxDegrees && degrees == std::trunc(degrees) && minutes >= 0 &&
          minutes < 60))
        return CoordinateReading::OutOfRange;
    *deg = int(degrees);
    *min = float(minutes);
    *hemi = char(letter[0].GetValue());
    return CoordinateReading::Read;
}

} // namespace

std::string FieldsFromTexts(const PositionTexts& texts, PositionFields* fields)
{
    PositionFields read;
    const CoordinateReading lat = ReadCoordinate(texts.latDeg, texts.latMin, texts.latHemi, 90, "NS",
                                                 &read.latDeg, &read.latMin, &read.latHemi);
    const CoordinateReading lon = ReadCoordinate(texts.lonDeg, texts.lonMin, texts.lonHemi, 180, "EW",
                                                 &read.lonDeg, &read.lonMin, &read.lonHemi);
    if (lat == CoordinateReading::NoNumber || lon == CoordinateReading::NoNumber) {
        // Texts that make no number: what the station check says of a coordinate that is none.
        const double nan = std::numeric_limits<double>::quiet_NaN();
        double checkedLat = lat == CoordinateReading::NoNumber ? nan : 0;
        double checkedLon = lon == CoordinateReading::NoNumber ? nan : 0;
        return CheckStation(checkedLat, checkedLon);
    }
    if (lat == CoordinateReading::OutOfRange || lon == CoordinateReading::OutOfRange)
        return INVALID_POSITION;
    *fields = read;
    return std::string();
}
