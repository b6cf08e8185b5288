/*
 * Builds the three files of one AIS upload and stores them by FTP. BuildAisUploadFiles writes a
 * fixed-column report (header plus one row per listed ship), a fixed identifier file and an XML
 * marker list with the own position and each listed ship; Listed decides which ships go in. Upload
 * takes the identifier from the settings, making one on first use, and refuses any name
 * IsSafeUploadName rejects. It then reads the endpoint, user and password, connects, builds the
 * files and stores each, counting the ones accepted. CAisUpload's lossReported keeps a failure to
 * one log line until a connection succeeds.
 */
#include "zephrin/actions/AisUpload.h"

#include "platform/Credentials.h"
#include "platform/HostPort.h"
#include "platform/Messages.h"
#include "platform/Settings.h"

#include <wx/confbase.h>
#include <wx/log.h>

#include <cmath>
#include <cstdlib>

const char* const AisUploadHostKey = "FTPHOST";
const char* const AisUploadUserKey = "FTPUSER";
const char* const AisUploadPasswordKey = "FTPPASS";
const char* const AisUploadMarkerFile = "tovirel.xml";

namespace {

// Three header lines, each ending in CRLF; the row format in ReportRow follows these column
// widths.
const char* const ReportHeader = "No |  IDENT  |      UTC      |   Position     |Cse|Spd |       | Waves |   "
                                 "Swell   |Cld|Vis| Bar. | Tend.|   Temp.   |\r\n"
                                 "   |         |  Date    |Time| Lat.     Lng.  |d T|Kts|Dir|Kts "
                                 "|Ht.|Pd.|Dir|Ht.|Pd.| % |Nm | hPa  |+/-hPa| Air | Sea |\r\n"
                                 "---|---------|----------|----|----------------|---|----|---|---|---|---|---"
                                 "|---|---|---|---|------|------|-----|-----|\r\n";
// The weather columns a ship report leaves empty.
const char* const EmptyWeather = "   |   |   |   |   |   |   |   |   |      |      |     |     |";

// Ship positions are whole 1/10000 minutes, 600000 to a degree, so 50.5 degrees is stored as
// 30300000. Course and speed are in tenths, and these values mean not available.
constexpr double UnitsPerDegree = 600000.0; // the ship table's 1/10000 minute
constexpr int CourseNotAvailable = 3600;    // 0.1 degree
constexpr int SpeedNotAvailable = 1023;     // 0.1 knot

// The length comes from the buffer, so the UTF-8 bytes are taken whole.
std::string Bytes(const wxString& text)
{
    wxScopedCharBuffer utf8 = text.utf8_str();
    return std::string(utf8.data(), utf8.length());
}

// The marker file's own text uses ';' where its attributes have double quotes.
wxString Quoted(wxString text)
{
    // Every ';' in the text is replaced, not only the first.
    text.Replace(";", "\"");
    return text;
}

// Radio text (a ship's name) as XML attribute content: markup characters and anything outside
// printable ASCII become character references, control characters are dropped.
wxString EscapeXml(const wxString& text)
{
    wxString out;
    // The five markup characters become entities. C0 controls, DEL and 0x80–0x9F are dropped, and
    // any other non-ASCII character becomes a decimal reference, for example 0xE9 becomes
    // "&#233;".
    for (wxUniChar c : text) {
        switch (c.GetValue()) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default:
            if (c.GetValue() < 0x20 || c.GetValue() == 0x7f || (c.GetValue() >= 0x80 && c.GetValue() < 0xa0))
                break;
            if (c.GetValue() >= 0x80)
                out += wxString::Format("&#%u;", static_cast<unsigned>(c.GetValue()));
            else
                out += c;
        }
    }
    return out;
}

// "%i %04.1f %c %i %04.1f %c at ": whole degrees, minutes and hemisphere of the magnitudes.
wxString PositionText(double lat, double lon)
{
    // Minutes come from the fractional part of the magnitude × 60, one decimal in four places, and
    // the hemisphere from the sign. For example, -33.5 gives 33 30.0 S and 12.1 gives 12 06.0 N; 0
    // counts as N or E.
    float latMagnitude = static_cast<float>(std::fabs(lat));
    float lonMagnitude = static_cast<float>(std::fabs(lon));
    int latDegrees = static_cast<int>(latMagnitude);
    int lonDegrees = static_cast<int>(lonMagnitude);
    float latMinutes = (latMagnitude - static_cast<float>(latDegrees)) * 60.0f;
    float lonMinutes = (lonMagnitude - static_cast<float>(lonDegrees)) * 60.0f;
    return wxString::Format("%i %04.1f %c %i %04.1f %c at ", latDegrees, static_cast<double>(latMinutes),
                            lat < 0 ? 'S' : 'N', lonDegrees, static_cast<double>(lonMinutes),
                            lon < 0 ? 'W' : 'E');
}

// Leaves out a ship named "Base Station" or with no valid time. The age is compared in whole
// minutes, so 60 minutes and 59 seconds still counts as 60 and is listed.
bool Listed(const CAIS::AISLog& ship, const wxDateTime& now)
{
    if (ship.name == "Base Station" || !ship.lastSeen.IsValid())
        return false;
    return (now - ship.lastSeen).GetMinutes() <= AisUploadMaxAgeMinutes;
}

// One row of the report table in the column layout of its header: number, MMSI, UTC date and
// time of last contact, position, course and speed.
wxString ReportRow(int number, const CAIS::AISLog& ship)
{
    // Minutes are the fraction × 60, truncated to an integer. For example, 50.5 and -1.25 give "50
    // 30 N 001 15 W".
    double lat = ship.lat / UnitsPerDegree, lon = ship.lon / UnitsPerDegree;
    double latMagnitude = std::fabs(lat), lonMagnitude = std::fabs(lon);
    int latDegrees = static_cast<int>(latMagnitude), lonDegrees = static_cast<int>(lonMagnitude);
    int latMinutes = static_cast<int>((latMagnitude - latDegrees) * 100 * 0.6);
    int lonMinutes = static_cast<int>((lonMagnitude - lonDegrees) * 100 * 0.6);
    // A negative course or speed, or the not-available value, leaves the column blank. Otherwise
    // course is whole degrees, truncated (2705 gives 270), and speed has one decimal (123 gives
    // 12.3).
    wxString course =
        ship.cog >= 0 && ship.cog < CourseNotAvailable ? wxString::Format("%3i", ship.cog / 10) : "   ";
    wxString speed =
        ship.sog >= 0 && ship.sog < SpeedNotAvailable ? wxString::Format("%4.1f", ship.sog / 10.0) : "    ";
    // The date and time of last contact are formatted in UTC.
    return wxString::Format("%3i|%-9i|%s|%s|%02i %02i %c %03i %02i %c|%s|%s|%s\r\n", number, ship.mmsi,
                            ship.lastSeen.Format("%d/%m/%Y", wxDateTime::UTC),
                            ship.lastSeen.Format("%H%M", wxDateTime::UTC), latDegrees, latMinutes,
                            lat < 0 ? 'S' : 'N', lonDegrees, lonMinutes, lon < 0 ? 'W' : 'E', course, speed,
                            EmptyWeather);
}

} // namespace

AisUploadFiles BuildAisUploadFiles(const wxString& id, double lat, double lon, const CAIS::AISLog* ships,
                                   const wxDateTime& now)
{
    AisUploadFiles files;
    files.reportName = id;
    files.identifierName = id + ".id";

    // The report's date line uses the local date of now, while the marker text uses UTC.
    wxString report = "EXTENDED YOTREPS " + now.Format("%d/%m/%Y\r\n") + ReportHeader;
    files.identifier = "SHIP_ID\t\tName\r";

    // Every ';' becomes a double quote, a name's too; a name then goes in escaped, so that no
    // character of it (its new quotes included) can end an attribute or an element.
    wxString markers = "<markers>\n";
    // The format uses ';' for its quotes, which Quoted then turns into '"'.
    markers += Quoted(wxString::Format("\t<marker lat=;%7.3f; lng=;%8.3f; str=;", lat, lon));
    markers += PositionText(lat, lon) + now.Format("%H:%M %d/%m/%Y UTC", wxDateTime::UTC);
    markers += Quoted(";/>\n");

    int row = 0;
    // The loop stops at a null table, at MaxShips or at the first slot with MMSI 0, so ships after
    // a free slot are never read.
    for (int i = 0; ships && i < CAIS::MaxShips && ships[i].mmsi != 0; ++i) {
        const CAIS::AISLog& ship = ships[i];
        if (!Listed(ship, now))
            continue;
        markers += Quoted(wxString::Format("\t<ship lat=;%7.3f; lng=;%8.3f; str=;", ship.lat / UnitsPerDegree,
                                           ship.lon / UnitsPerDegree));
        // A name longer than one character has its ';' turned into '"' and is then escaped, so
        // "A;B" goes out as "A&quot;B". Shorter names give the MMSI digits.
        markers += ship.name.length() > 1 ? EscapeXml(Quoted(ship.name)) : wxString::Format("%i", ship.mmsi);
        markers += Quoted(";/>\n");
        // Rows are numbered from 1 over the listed ships only.
        report += ReportRow(++row, ship);
    }
    markers += "</markers>";

    files.report = Bytes(report);
    files.markers = Bytes(markers);
    return files;
}

wxString AisUploadIdentifier(wxConfigBase& settings, const wxDateTime& now)
{
    // The identifier is year, Julian day number, hour and minute run together without padding. It
    // is flushed at once, so later calls, even on other days, return the same one.
    wxString id = settings.Read("FTPID", "NONE");
    if (id == "NONE") {
        // The day number of the true instant: the same whatever the local zone.
        id = wxString::Format("%i%i%i%i.trk", now.GetYear(), static_cast<int>(now.GetJulianDayNumber()),
                              static_cast<int>(now.GetHour()), static_cast<int>(now.GetMinute()));
        settings.Write("FTPID", id);
        settings.Flush();
    }
    return id;
}

bool IsSafeUploadName(const wxString& name)
{
    // Only letters, digits, '.', '_' and '-' pass, so a slash, colon, space or line break refuses
    // the name, as does an empty name, a leading '.' or more than 64 characters.
    if (name.empty() || name.length() > 64 || name[0] == '.')
        return false;
    for (wxUniChar c : name) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                  c == '_' || c == '-';
        if (!ok)
            return false;
    }
    return true;
}

bool SwitchAisUpload(bool ftpActive, wxWindow* parent, const std::function<void()>& uploadNow)
{
    // Switching off writes FALSE without asking. Switching on writes TRUE only after Yes, and
    // uploadNow runs after the flush. No or Cancel write nothing and return false.
    wxConfigBase* settings = SettingsStore("RIRAV1");
    if (ftpActive) {
        settings->Write("FTPACTIVE", "FALSE");
        settings->Flush();
        return false;
    }
    int answer =
        ShowMessage("By selecting YES your AIS data will anonymously be sent to the Quilmar Web site every "
                    "hour\r\n do you want to do this ?",
                    "Confirm", wxYES_NO | wxCANCEL, parent);
    if (answer != wxYES)
        return false;
    settings->Write("FTPACTIVE", "TRUE");
    settings->Flush();
    if (uploadNow)
        uploadNow();
    return true;
}

// Logs only the first loss since the last good connection; later losses just keep the flag set.
void CAisUpload::ReportLoss(const wxString& text)
{
    if (!lossReported)
        wxLogError("%s", text);
    lossReported = true;
}

// The identifier check comes before any connection, so a refused name never reaches the server. An
// endpoint that cannot be split fails the same way as a refused login. Stores that fail change
// neither the flag nor the result's sign.
int CAisUpload::Upload(double lat, double lon, const CAIS::AISLog* ships, const wxDateTime& now, int port)
{
    wxConfigBase* settings = SettingsStore("RIRAV1");
    wxString id = AisUploadIdentifier(*settings, now);
    if (!IsSafeUploadName(id)) {
        ReportLoss(
            "The upload name in FTPID may hold only letters, digits, '.', '_' and '-': nothing was uploaded");
        return -1;
    }

    wxString host;
    // A ":port" in the host setting replaces the port argument.
    bool endpointOk = SplitHostPort(settings->Read(AisUploadHostKey, wxString()), &host, &port);
    wxString user = settings->Read(AisUploadUserKey, wxString());
    wxString password;
    {
        // A credential store that cannot be reached shows as a refused login, reported once
        // like any other loss, not as a warning every hour.
        wxLogNull quiet;
        password = ReadPasswordSetting("RIRAV1", AisUploadPasswordKey);
    }
    FtpClient ftp(timeoutMs);
    if (!endpointOk || !ftp.Connect(host, port, user, password)) {
        ReportLoss("Couldn't connect");
        return -1;
    }
    // Cleared on connecting, not on storing, so a server that takes the login but refuses every
    // file reports nothing.
    lossReported = false;

    AisUploadFiles files = BuildAisUploadFiles(id, lat, lon, ships, now);
    int stored = 0;
    stored += ftp.Store(files.reportName, files.report) ? 1 : 0;
    stored += ftp.Store(files.identifierName, files.identifier) ? 1 : 0;
    stored += ftp.Store(AisUploadMarkerFile, files.markers) ? 1 : 0;
    ftp.Close();
    return stored;
}
