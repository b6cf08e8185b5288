#include "corvane/gps/GpsOutput.h"

#include "platform/FileBytes.h"
#include "platform/Messages.h"
#include "platform/Time.h"

#include <wx/confbase.h>
#include <wx/evtloop.h>
#include <wx/evtloopsrc.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

int TwoChars(const char* p)
{
    char buf[3] = {p[0], p[1], 0};
    return static_cast<int>(std::strtol(buf, nullptr, 10));
}

// printf's "%0<width>.<precision>f", always in the C locale (GTK sets the user's locale).
std::string Fixed(double value, int width, int precision)
{
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, precision);
    std::string s = r.ec == std::errc() ? std::string(buf, r.ptr) : std::string("0");
    const bool negative = !s.empty() && s[0] == '-';
    const size_t have = s.size();
    if (have < static_cast<size_t>(width))
        s.insert(negative ? 1 : 0, static_cast<size_t>(width) - have, '0');
    return s;
}

bool ParsePort(const wxString& text, int* port)
{
    long value = 0;
    if (text.empty() || !text.ToCLong(&value) || value < 0 || value > 65535)
        return false;
    *port = static_cast<int>(value);
    return true;
}

} // namespace

GpsFixFields FixFields(const CGPSx& gps)
{
    GpsFixFields f;
    f.year = TwoChars(gps.fixYear) * 100 + TwoChars(gps.fixYear + 2);
    f.month = TwoChars(gps.fixMonth);
    f.day = TwoChars(gps.fixDay);
    f.hour = TwoChars(gps.fixTime);
    f.minute = TwoChars(gps.fixTime + 2);
    f.second = TwoChars(gps.fixTime + 4);
    return f;
}

std::string GprmcSentence(const CGPSx& gps)
{
    std::string time(gps.fixTime, sizeof gps.fixTime);
    for (char& c : time)
        if (c == ' ')
            c = '0';
    std::string s = "$GPRMC," + time + ",A,";
    s += Fixed(gps.rawLatitude, 8, 3) + ',' + gps.latHemisphere + ',';
    s += Fixed(gps.rawLongitude, 9, 3) + ',' + gps.lonHemisphere + ',';
    s += Fixed(gps.speed, 5, 1) + ',' + Fixed(gps.course, 5, 1) + ',';
    s.append(gps.fixDay, 2);
    s.append(gps.fixMonth, 2);
    s.append(gps.fixYear + 2, 2);
    s += ",,*";
    s += CGPSx::gCheckSum(wxString::From8BitData(s.data() + 3, s.size() - 3)).ToStdString();
    s += "\r\n";
    return s;
}

struct GpsOutput::ListenerHandler : wxEventLoopSourceHandler {
    explicit ListenerHandler(GpsOutput& theOutput) : output(theOutput) {}
    void OnReadWaiting() override { output.Poll(); }
    void OnWriteWaiting() override {}
    void OnExceptionWaiting() override {}
    GpsOutput& output;
};

GpsOutput::GpsOutput(wxConfigBase* theConfig, std::chrono::milliseconds stallLimit)
    : config(theConfig), server(kMaxClients, kClientQueueLimit, stallLimit),
      serial(std::make_unique<wxSerialPort>()), listenerHandler(std::make_unique<ListenerHandler>(*this))
{
}

GpsOutput::~GpsOutput()
{
    Close();
}

void GpsOutput::WatchListener()
{
    const int listener = server.HasFreeSlot() ? server.ListenerDescriptor() : -1;
    if (listener == watchedListener)
        return;
    // A pending connection keeps the listener readable: while every slot is taken it is not
    // watched, or the loop would spin on it.
    listenerWatch.reset();
    watchedListener = -1;
    if (listener < 0)
        return;
    listenerWatch.reset(
        wxEventLoopBase::AddSourceForFD(listener, listenerHandler.get(), wxEVENT_SOURCE_INPUT));
    if (listenerWatch)
        watchedListener = listener;
}

void GpsOutput::ReadSettings()
{
    comPort = config->Read("ComPort", "NONE");
    tcpPort = config->Read("TCPPort", "2111");
}

bool GpsOutput::ComOpen()
{
    openProblem.clear();
    reopen.Reset(); // an open asked for now is told whole, and what was said before no longer holds
    if (comPort == "TCP/IP")
        return true;
    const wxString path = SerialDevicePath(comPort, config);
    if (path.empty()) {
        if (const wxString notice = reopen.UnmappedNameNotice(comPort); !notice.empty())
            ShowMessageWhile(notice, "Message", wxOK, reopen.StillTrue());
        openProblem = UnmappedPortProblem(comPort);
        return false;
    }
    serialDevice = path;
    keepSerial = true;
    return reopen.OpenNow([this] { return OpenDevice(); }); // a failure is the caller's to report
}

bool GpsOutput::OpenDevice()
{
    openProblem.clear();
    wxSerialPort_DCS dcs; // 8 data bits, no parity, 1 stop bit, no handshake
    if (serial->Open(serialDevice.fn_str(), &dcs) < 0) {
        openProblem = serialDevice + " " + serial->OpenError();
        return false;
    }
    serial->SetBaudRate(4800);
    char settings[80];
    if (serial->GetSettingsAsString(settings, sizeof settings) < 0)
        return false;
    serial->SendBreak(2);
    return true;
}

void GpsOutput::WriteSerial(const std::string& sentence)
{
    const auto open = [this] {
        if (OpenDevice())
            return true;
        serial->Close();
        return false;
    };
    if (!serial->IsOpen() && !(keepSerial && reopen.TakeAgain(open, [this] { TellOpenFailure(); })))
        return;
    // A port that went is let go here and taken again from the next fix.
    reopen.Gone(*serial, serial->Write(sentence.data(), sentence.size()));
}

wxString GpsOutput::OpenFailure() const
{
    return MessageWithCause("Invalid Com Port or Com Port in use", openProblem);
}

void GpsOutput::TellOpenFailure() const
{
    ShowMessageWhile(OpenFailure(), "Message", wxOK, reopen.StillTrue());
}

bool GpsOutput::OpenSocket()
{
    int port = 0;
    listenerWatch.reset(); // the listener it watches is replaced
    watchedListener = -1;
    listening.Reset(); // what was said of an earlier listen no longer holds
    if (!ParsePort(tcpPort, &port) || !server.Listen(port)) {
        server.CloseListener();
        ShowMessageWhile("Could not listen at the specified port !\n\n", "Message", wxOK,
                         listening.StillTrue());
        return false;
    }
    WatchListener();
    return true;
}

void GpsOutput::Poll()
{
    server.Poll();
    WatchListener();
}

void GpsOutput::Close()
{
    listenerWatch.reset();
    watchedListener = -1;
    server.Close();
    serial->Close();
    keepSerial = false;
    // What was said of the ports no longer holds.
    reopen.Reset();
    listening.Reset();
}

bool GpsOutput::Update(CGPSx& gps, GpsStation& station, const wxString& pictureFolder, const wxDateTime& now)
{
    const GpsFixFields f = FixFields(gps);
    if (!gps.fix)
        return false;
    if (f.day < 1 || f.day > 31 || f.month < 1 || f.month > 12 || f.year < 2004 || f.year > 2039) {
        gps.fix = false;
        return false;
    }

    if (comPort != "NONE") {
        const std::string sentence = GprmcSentence(gps);
        if (comPort == "TCP/IP") {
            if (server.ClientCount() > 0)
                server.SendAll(sentence);
        } else {
            WriteSerial(sentence);
        }
    }

    // The fix's fields are UTC: the instant is built as such, whatever the local zone.
    const wxDateTime g = UtcInstant(f.year, f.month, f.day, f.hour, f.minute, f.second);
    const int64_t diffMs = EpochMilliseconds(now) - EpochMilliseconds(g);
    station.timeErr = static_cast<long>(diffMs / 1000) - 1;
    config->Write("TimeErr", station.timeErr);
    config->Flush();

    station.stationLat = gps.latitude;
    station.stationLon = gps.longitude;
    const wxString lat = wxString::FromCDouble(station.stationLat, 6);
    const wxString lon = wxString::FromCDouble(station.stationLon, 6);
    config->Write("Lat", lat);
    config->Write("Lon", lon);
    config->Flush();
    // Whole, through a temporary file: a pipe or a full disk never holds the heartbeat or
    // leaves half a position.
    ReplaceFile(pictureFolder + "pos.txt", lat.ToStdString() + "\r\n" + lon.ToStdString() + "\r\n");

    if (station.gpsUpdateCount > 500) {
        station.redraw = true;
        station.gpsUpdateCount = 0;
    }
    ++station.gpsUpdateCount;
    return true;
}

wxString GpsOutput::DialogChoice() const
{
    return config->Read("ComPort", "NONE");
}

wxString GpsOutput::DialogPort() const
{
    return config->Read("TCPPort", "2111");
}

void GpsOutput::ApplyDialog(bool agreed, const wxString& choice, const wxString& port, CGPSx& gps)
{
    if (agreed) {
        if (IsSerialChoice(comPort))
            serial = std::make_unique<wxSerialPort>(); // the old one closes
        comPort = choice;
        tcpPort = port;
        reopen.Reset();
        if (IsSerialChoice(comPort) && !ComOpen()) {
            TellOpenFailure();
            comPort = "NONE";
        }
    }
    // A server nobody is sent to any more lets its port and its clients go.
    if (comPort == "TCP/IP") {
        OpenSocket();
    } else {
        server.Close();
        listening.Reset();
        WatchListener(); // nothing left to watch
    }
    config->Write("ComPort", comPort);
    config->Write("TCPPort", tcpPort);
    gps.fix = false;
}
