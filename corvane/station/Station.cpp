#include "corvane/station/Station.h"

#include "passes/ElementUpdate.h"
#include "passes/Passes.h"
#include "platform/FileBytes.h"

#include <wx/confbase.h>
#include <wx/ffile.h>
#include <wx/filefn.h>

#include <cmath>
#include <locale>
#include <sstream>

wxDateTime CorrectedClock(const wxDateTime& computerClock, long timeErr)
{
    return computerClock - wxTimeSpan::Seconds(timeErr);
}

ElementFileLoad LoadElementFile(const wxString& path, CElements& elements)
{
    ElementFileLoad load;
    if (!wxFileExists(path)) {
        load.status = ElementFileStatus::Missing;
        return load;
    }
    std::string text;
    if (!ReadWholeFile(path, text)) {
        load.status = ElementFileStatus::Missing;
        return load;
    }
    if (text.empty()) {
        load.status = ElementFileStatus::Unreadable;
        return load;
    }
    load.status = ElementFileStatus::Scanned;
    elements.checksumErrors = 0;
    load.accepted = elements.ScanElements(text);
    load.corrupt = load.accepted < 2 || elements.checksumErrors > 0;
    return load;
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

void ReadStation(wxConfigBase& config, double* lat, double* lon)
{
    *lat = CDecimal(config.Read("Lat", "0").ToStdString());
    *lon = CDecimal(config.Read("Lon", "0").ToStdString());
    CheckStation(*lat, *lon);
}

namespace {

// The fields of one route line, split at ", ".
std::string Field(const std::string& line, size_t index)
{
    size_t start = 0;
    for (size_t i = 0; i < index; ++i) {
        const size_t comma = line.find(", ", start);
        if (comma == std::string::npos)
            return {};
        start = comma + 2;
    }
    return line.substr(start, line.find(',', start) - start);
}

bool Southern(const std::string& field)
{
    return !field.empty() && (field[0] == 'S' || field[0] == 's');
}
bool Western(const std::string& field)
{
    return !field.empty() && (field[0] == 'W' || field[0] == 'w');
}

} // namespace

int ParseRoute(const std::string& text, float* lat, float* lon, int capacity)
{
    for (int i = 0; i < capacity; ++i)
        lat[i] = lon[i] = 0;
    int count = 0;
    size_t at = 0;
    while (count < capacity) {
        const size_t end = text.find("\r\n", at);
        if (end == std::string::npos || end == at)
            break;
        const std::string line = text.substr(at, end - at);
        // Minutes are added in single precision, as the route was always read.
        float latitude = float(CDecimal(Field(line, 0))) + float(CDecimal(Field(line, 1))) / 60.0f;
        if (Southern(Field(line, 2)))
            latitude = -latitude;
        float longitude = float(CDecimal(Field(line, 3))) + float(CDecimal(Field(line, 4))) / 60.0f;
        if (Western(Field(line, 5)))
            longitude = -longitude;
        lat[count] = latitude;
        lon[count] = longitude;
        ++count;
        at = end + 2;
    }
    return count;
}

int LoadRouteFile(const wxString& path, float* lat, float* lon, int capacity)
{
    if (!wxFileExists(path)) {
        wxFFile empty(path, "w");
        return ParseRoute("", lat, lon, capacity);
    }
    std::string text;
    if (!ReadWholeFile(path, text))
        text.clear();
    return ParseRoute(text, lat, lon, capacity);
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
