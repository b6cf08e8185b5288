#include "nav/Gpsi.h"

#include "nav/nmea/NmeaScan.h"
#include "nav/nmea/Rmc.h"
#include "platform/Messages.h"
#include "platform/SerialPort.h"
#include "platform/Settings.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Decoding looks at windows of this many characters and stops when the text left is this short.
constexpr size_t kWindow = 80;
constexpr size_t kMinimumText = 63;
// How far the window moves after each kind of sentence.
constexpr size_t kSkipGLL = 25;
constexpr size_t kSkipXTE = 16;
constexpr size_t kSkipRMCGGA = 40;

constexpr int kGpsBaud = 4800;

// Formats a value with the given significant digits in the C locale, whatever the user's.
template <size_t N>
void FormatSignificant(char (&out)[N], float value, int digits)
{
    auto r = std::to_chars(out, out + N - 1, value, std::chars_format::general, digits);
    *(r.ec == std::errc() ? r.ptr : out) = '\0';
}

double ParseText(const char* text)
{
    double v = 0;
    std::from_chars(text, text + std::strlen(text), v, std::chars_format::general);
    return std::isfinite(v) && std::fabs(v) < NmeaScan::kLimit ? v : 0;
}

// A ddmm.mmm (or dddmm.mmm) field and its hemisphere letter, as far as the sentence gave them:
// not negative (the letter gives the side), minutes below 60, at most maxDegrees, and one of the
// two letters, which only 0 may go without.
bool CoordinateOk(bool hasValue, double value, bool hasLetter, char letter, int maxDegrees,
                  const char* letters)
{
    if (hasLetter && letter != letters[0] && letter != letters[1])
        return false;
    if (!hasValue)
        return true;
    if (!hasLetter && value != 0)
        return false;
    if (!(value >= 0))
        return false;
    const double degrees = std::floor(value / 100);
    const double minutes = value - 100 * degrees;
    return minutes < 60 && degrees + minutes / 60 <= maxDegrees;
}

// A position off the globe, a wrong or missing hemisphere letter or a negative motion marks a
// broken sentence: none of it is taken. A comma read as the letter is an empty field (a sentence
// without a fix, whose empty position reads as 0), not a wrong letter; it is dropped here.
bool RmcUsable(RmcFields* f)
{
    f->hasLatH = f->hasLatH && f->latH != ',';
    f->hasLonH = f->hasLonH && f->lonH != ',';
    return CoordinateOk(f->hasLat, f->lat, f->hasLatH, f->latH, 90, "NS") &&
           CoordinateOk(f->hasLon, f->lon, f->hasLonH, f->lonH, 180, "EW") && !(f->speed < 0) &&
           !(f->course < 0);
}

} // namespace

CGpsi::CGpsi() : readBuffer(new char[ReadBufferSize]), serialPort(new wxSerialPort)
{
}

CGpsi::~CGpsi()
{
    delete[] readBuffer;
    if (isOpen)
        serialPort->Close();
    delete serialPort;
}

void CGpsi::ReportUnsupportedPort(const wxString& name)
{
    if (const wxString notice = reopen.UnmappedNameNotice(name); !notice.empty())
        ShowMessageWhile(notice, "Message", wxOK, reopen.StillTrue());
}

void CGpsi::ChoiceChanged()
{
    reopen.Reset();
}

int CGpsi::Open()
{
    int result = -1;
    reopen.OpenNow([&] { return (result = OpenPort()) == 0; }); // a failure is the caller's to report
    return result;
}

int CGpsi::OpenPort()
{
    // Whatever was open goes: a switch-on that fails leaves the port to the tick's retries, which
    // a stale mark would stop.
    serialPort->Close();
    isOpen = false;
    openProblem.clear();
    wxConfigBase* config = SettingsStore("RIRAV1");
    const wxString port = config ? config->Read("Com Port", "NONE") : wxString("NONE");
    if (port == "NONE" || port == "Nimbra USB" || port == "TCP/IP")
        return -1;
    const wxString path = SerialDevicePath(port, config);
    if (path.empty()) {
        // Never opened as a file of that name in the folder the program happens to work in.
        ReportUnsupportedPort(port);
        openProblem = UnmappedPortProblem(port);
        return 1;
    }
    // A path that does not fit is not cut down to some other device's name: it cannot be opened.
    const wxScopedCharBuffer bytes = path.utf8_str();
    if (bytes.length() >= sizeof devicePath) {
        openProblem = wxString::Format("%s is longer than the %zu characters of a device path", path,
                                       sizeof devicePath - 1);
        return 1;
    }
    std::memcpy(devicePath, bytes.data(), bytes.length() + 1);

    wxSerialPort_DCS dcs;
    dcs.parity = wxPARITY_NONE;
    dcs.wordlen = 8;
    dcs.stopbits = 1;
    dcs.rtscts = false;
    // No wait before the open: the port is opened without blocking and a receiver that is still
    // settling only costs the first sentences, which their checksums refuse.
    if (serialPort->Open(devicePath, &dcs) < 0) {
        openProblem = path + " " + serialPort->OpenError();
        return 1;
    }
    serialPort->SetBaudRate(kGpsBaud);
    if (serialPort->GetSettingsAsString(settingsText, sizeof settingsText) == -1)
        return -1;
    isOpen = true;
    return 0;
}

void CGpsi::ReadGps()
{
    if (!isOpen &&
        !reopen.TakeAgain([this] { return OpenPort() == 0; },
                          [this] {
                              ShowMessageWhile(MessageWithCause("GPS Could not be opened", openProblem),
                                               "Message", wxOK | wxCENTRE, reopen.StillTrue());
                          }))
        return;
    const int count = serialPort->Read(readBuffer, ReadBufferSize);
    if (count > 0)
        receivedText += wxString::From8BitData(readBuffer, size_t(count));
    // The device went (an unplugged USB receiver): it is looked for again from the next tick.
    else if (reopen.Gone(*serialPort, count))
        isOpen = false;
}

bool CGpsi::CheckSum(const wxString& sentence, const wxString& talker) const
{
    const std::string text = Latin1Bytes(sentence);
    return NmeaChecksumOk(Latin1Bytes(talker), text.data(), text.size());
}

void CGpsi::WriteFixTime(double time)
{
    if (!(std::fabs(time) < 1e6))
        return;
    char formatted[16];
    // A time that does not fit the six places is left out rather than overrunning fixTime.
    if (std::snprintf(formatted, sizeof formatted, "%6i", int(time)) == 6)
        std::memcpy(fixTime, formatted, 6);
}

bool CGpsi::ScanPosition(NmeaScan& s)
{
    double lat = 0, lon = 0;
    char latH = 0, lonH = 0;
    s.Lit(',');
    const bool hasLat = s.Number(&lat);
    s.Lit(',');
    const bool hasLatH = s.Char(&latH);
    s.Lit(',');
    const bool hasLon = s.Number(&lon);
    s.Lit(',');
    const bool hasLonH = s.Char(&lonH);
    if (!CoordinateOk(hasLat, lat, hasLatH, latH, 90, "NS") ||
        !CoordinateOk(hasLon, lon, hasLonH, lonH, 180, "EW"))
        return false;
    if (hasLat)
        workLat = float(lat);
    if (hasLatH)
        latHemisphereChar = latH;
    if (hasLon)
        workLon = float(lon);
    if (hasLonH)
        lonHemisphereChar = lonH;
    return true;
}

bool CGpsi::DecodeRMC(const char* window, size_t length)
{
    RmcFields f = ScanRmc(window, length);
    if (!RmcUsable(&f))
        return false;
    // Time: six characters as sent, or the number of a form with fractional seconds.
    if (f.timeChars)
        std::memcpy(fixTime, f.time, 6);
    if (f.hasTimeNumber)
        WriteFixTime(f.timeNumber);
    // Position, each part as far as it scanned.
    if (f.hasLat)
        workLat = float(f.lat);
    if (f.hasLatH)
        latHemisphereChar = f.latH;
    if (f.hasLon)
        workLon = float(f.lon);
    if (f.hasLonH)
        lonHemisphereChar = f.lonH;
    // Date; the two-digit year is taken as 1980 to 2079.
    if (f.hasDay)
        std::memcpy(fixDay, f.day, 2);
    if (f.hasMonth)
        std::memcpy(fixMonth, f.month, 2);
    if (f.hasYear) {
        const char* century = f.year[0] > '7' ? "19" : "20";
        fixYear[0] = century[0];
        fixYear[1] = century[1];
        fixYear[2] = f.year[0];
        fixYear[3] = f.year[1];
    }
    // Status and motion.
    fixValid = f.status == 'A';
    speed = float(f.speed);
    course = float(f.course);
    return true;
}

void CGpsi::DecodeGPS()
{
    std::memset(fixTime, '0', sizeof fixTime);
    fixValid = false;
    const std::string work = Latin1Bytes(receivedText);
    receivedText.clear();

    size_t pos = 0;
    while (work.size() - pos > kMinimumText) {
        const char* window = work.data() + pos;
        const size_t length = std::min(kWindow, work.size() - pos);
        const bool hasStar = std::memchr(window, '*', length) != nullptr;
        // The checksum covers the sentence's own talker, the two characters before the type.
        const std::string talker = pos >= 2 ? work.substr(pos - 2, 2) : std::string("GP");

        NmeaScan type(window, length);
        type.Type();
        const std::string& name = type.TypeText();
        bool positionRead = false;

        if (name == "GLL" && hasStar) {
            if (NmeaChecksumOk(talker, window, length)) {
                NmeaScan s(window, length);
                double time;
                s.Type();
                if (ScanPosition(s)) {
                    s.Lit(',');
                    if (s.Number(&time))
                        WriteFixTime(time);
                    positionRead = true;
                }
            }
            pos += kSkipGLL;
        } else if (name == "XTE") {
            pos += kSkipXTE;
        } else if (name == "RMC" && hasStar) {
            if (NmeaChecksumOk(talker, window, length))
                positionRead = DecodeRMC(window, length);
            pos += kSkipRMCGGA;
        } else if (name == "GGA" && hasStar) {
            if (NmeaChecksumOk(talker, window, length)) {
                NmeaScan s(window, length);
                double time = 0;
                s.Type();
                s.Lit(',');
                const bool hasTime = s.Number(&time);
                if (ScanPosition(s)) {
                    if (hasTime)
                        WriteFixTime(time);
                    positionRead = true;
                }
            }
            pos += kSkipRMCGGA;
        } else {
            pos += 1;
        }
        if (positionRead) {
            FormatSignificant(latText, workLat, 7);
            FormatSignificant(lonText, workLon, 8);
        }
    }

    const double lat = ParseText(latText);
    latDegrees = int(lat / 100);
    latMinutes = float(lat - 100.0 * latDegrees);
    const double lon = ParseText(lonText);
    lonDegrees = int(lon / 100);
    lonMinutes = float(lon - 100.0 * lonDegrees);
    latHemisphere =
        latHemisphereChar ? wxString(wxUniChar(wxUint32((unsigned char)latHemisphereChar))) : wxString();
    lonHemisphere =
        lonHemisphereChar ? wxString(wxUniChar(wxUint32((unsigned char)lonHemisphereChar))) : wxString();
}
