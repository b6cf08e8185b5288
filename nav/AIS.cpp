#include "nav/AIS.h"

#include "nav/nmea/NmeaScan.h"

#include "platform/Messages.h"
#include "platform/SerialPort.h"
#include "platform/Settings.h"
#include "platform/Time.h"

#include <wx/app.h>
#include <wx/utils.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <optional>
#include <vector>

struct CAIS::SerialClaim {
    wxString path;
    wxSerialPort port;
    std::vector<CAIS*> readers; // in the order they joined
    // A failure to open the port was told, by whichever receiver tried, since it was last open:
    // one box for the program, not one for each window.
    bool failureTold = false;
};

namespace {

constexpr int kAisBaud = 38400;

// Single-fragment sentences taken as position reports (types 1 to 3) and base-station reports
// (type 4), on the channels receivers name A, B, 1 and 2.
const char* const kPositionPrefixes[] = {
    "!AIVDM,1,1,,B,3", "!AIVDM,1,1,,B,2", "!AIVDM,1,1,,B,1", "!AIVDM,1,1,,A,3",
    "!AIVDM,1,1,,A,2", "!AIVDM,1,1,,A,1", "!AIVDM,1,1,,2,3", "!AIVDM,1,1,,2,2",
    "!AIVDM,1,1,,2,1", "!AIVDM,1,1,,1,3", "!AIVDM,1,1,,1,2", "!AIVDM,1,1,,1,1",
};
const char* const kBasePrefixes[] = {
    "!AIVDM,1,1,,B,4",
    "!AIVDM,1,1,,A,4",
    "!AIVDM,1,1,,2,4",
    "!AIVDM,1,1,,1,4",
};

bool Contains(const std::string& text, const char* what)
{
    return text.find(what) != std::string::npos;
}

std::vector<std::string> SplitFields(const std::string& sentence)
{
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        size_t comma = sentence.find(',', start);
        fields.push_back(
            sentence.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos)
            return fields;
        start = comma + 1;
    }
}

int SignExtend(unsigned value, int width)
{
    const long long v = value;
    return int(v & (1LL << (width - 1)) ? v - (1LL << width) : v);
}

bool AisChecksumOk(const std::string& text)
{
    if (text.empty() || text[0] != '!' || text.find('*') == std::string::npos)
        return false;
    const size_t stop = text.find_first_of("*\r\n", 1);
    const std::string hex = NmeaXorHex(text.data() + 1, stop - 1);
    return stop + 2 < text.size() && text[stop + 1] == hex[0] && text[stop + 2] == hex[1];
}

// The time service's instant in whole seconds, as the table has always kept it (the clock a
// test moves ahead is the same the chart reads).
wxDateTime Now()
{
    return FromEpochMilliseconds(EpochMilliseconds(NowInstant()) / 1000 * 1000);
}

wxDateTime NeverHeard()
{
    return wxDateTime(1, wxDateTime::Feb, 0, 0, 0, 0);
}

wxString AtsToBlanks(wxString text)
{
    text.Replace("@", " ");
    return text;
}

std::vector<std::unique_ptr<CAIS::SerialClaim>>& SerialClaims()
{
    static std::vector<std::unique_ptr<CAIS::SerialClaim>> claims;
    return claims;
}

} // namespace

CAIS::CAIS()
    : serialBuffer(new char[SerialBufferSize]), callSignText(new wxString), nameText(new wxString),
      destinationText(new wxString), tcpBuffer(new char[TcpBufferSize]), ships(new AISLog[MaxShips]),
      symbols(new unsigned char[SymbolBufferSize]())
{
    serialPort = idlePort.get();
    ClearAIS();
}

CAIS::~CAIS()
{
    Close();
    delete[] serialBuffer;
    delete[] tcpBuffer;
    delete[] symbols;
    delete callSignText;
    delete nameText;
    delete destinationText;
}

int CAIS::Open(std::vector<wxString>* messages)
{
    if (messages)
        messages->clear();
    ReadSource();
    if (portName == "NONE") {
        Close(); // nothing to open and nothing to say
        return -1;
    }
    keepLink = true;
    reopen.Reset(); // a choice just made is told whole
    if (portName == "TCP/IP") {
        LeaveClaim();
        return ConnectServer(messages) ? 0 : -1;
    }
    int result = -1;
    reopen.OpenNow([&] { return (result = OpenSerial(messages)) == 0; }); // the caller tells a failure
    return result;
}

void CAIS::Keep()
{
    Close();
    ReadSource();
    keepLink = portName != "NONE";
}

void CAIS::ReadSource()
{
    wxConfigBase* config = SettingsStore("RIRAV1");
    chosenPort = config ? config->Read("AIS Port", "NONE") : wxString("NONE");
    portName = chosenPort;
    if (portName == "TCP/IP") {
        host = config->Read("AIS IP", "127.0.0.1");
        tcpPort = config->Read("AIS IPPort", "2114");
    }
}

bool CAIS::ServerPort(int* port) const
{
    long number = 0;
    if (!tcpPort.ToLong(&number) || number <= 0 || number >= 65536)
        return false;
    *port = int(number);
    return true;
}

wxString CAIS::NoPortNumber() const
{
    return MessageWithCause("Could not connect to the AIS server\n",
                            "The AIS server port " + QuotedForMessage(tcpPort) + " is not a port number");
}

wxString CAIS::LossText(const wxString& cause) const
{
    int port = 0;
    ServerPort(&port);
    // The host is a setting, as typed.
    wxString said =
        wxString::Format("The connection to the AIS server %s port %d ended", QuotedForMessage(host), port);
    if (!cause.empty())
        said += ": " + cause;
    return MessageWithCause("Lost the connection to the AIS server\n", said);
}

bool CAIS::ConnectServer(std::vector<wxString>* messages)
{
    // A link whose socket was closed behind our back is opened again.
    if (connected && socket.IsConnected())
        return true;
    connected = false;
    link.Reset(); // an attempt of the link's own ends: this one is the person's
    int port = 0;
    if (!ServerPort(&port)) {
        // Booked as the ticks' rule for this source books it, so that they do not say it again.
        reopen.OpenNow([] { return false; });
        if (messages)
            messages->push_back(NoPortNumber());
        return false;
    }
    {
        // The connect waits on the window's thread (at most its time-out): show that it does.
        std::optional<wxBusyCursor> busy;
        if (wxApp::GetGUIInstance())
            busy.emplace();
        connected = link.ConnectNow(host, port);
    }
    if (!connected && messages)
        messages->push_back(link.FailureText(host, port, socket.LastErrorText()));
    return connected;
}

int CAIS::OpenSerial(std::vector<wxString>* messages)
{
    auto tell = [messages](const wxString& text) {
        if (messages)
            messages->push_back(text);
    };
    // The name chosen, mapped again at each try: a device setting made meanwhile counts.
    portName = chosenPort;
    const wxString path = SerialDevicePath(portName, SettingsStore("RIRAV1"));
    if (path.empty()) {
        LeaveClaim();
        // Never opened as a file of that name in the folder the program happens to work in.
        if (const wxString notice = reopen.UnmappedNameNotice(portName); !notice.empty())
            tell(notice);
        return -1;
    }
    portName = path;
    const wxScopedCharBuffer bytes = path.utf8_str();
    wxSerialPort_DCS dcs;
    dcs.parity = wxPARITY_NONE;
    dcs.wordlen = 8;
    dcs.stopbits = 1;
    dcs.rtscts = false;
    // A path too long for devicePath is not cut down to another device's name.
    if (bytes.length() >= sizeof devicePath) {
        LeaveClaim();
        tell(wxString::Format(" Sorry - %s is longer than the %zu characters of a device path", path,
                              sizeof devicePath - 1));
        return -1;
    }
    // Another window's receiver may have the port open already: it is read through that claim,
    // never opened a second time (which the port's lock refuses as busy).
    JoinClaim(path);
    if (!serialPort->IsOpen()) {
        if (serialPort->Open(bytes.data(), &dcs) < 0) {
            tell(" Sorry - " + path + " " + serialPort->OpenError());
            return -1;
        }
        serialPort->SetBaudRate(kAisBaud);
        claim->failureTold = false;
        // What the others said of the port not opening no longer holds, and its next failure is
        // told again.
        for (CAIS* other : claim->readers)
            if (other != this)
                other->reopen.Opened();
    }
    std::memcpy(devicePath, bytes.data(), bytes.length() + 1);
    if (serialPort->GetSettingsAsString(settingsText, sizeof settingsText) == -1)
        return -1;
    return 0;
}

void CAIS::Close()
{
    keepLink = false;
    link.Reset();
    LeaveClaim();
    connected = false;
    reopen.Reset(); // what was said of the source no longer holds
}

std::function<bool()> CAIS::StillTrue() const
{
    return [serial = reopen.StillTrue(), server = link.StillTrue()] { return serial() && server(); };
}

bool CAIS::TakeAgain(std::vector<wxString>* told)
{
    if (!keepLink)
        return false;
    if (portName == "TCP/IP") {
        int port = 0;
        if (!ServerPort(&port)) {
            // Said once, as a switch-on says it; nothing to try until another is chosen.
            reopen.TakeAgain([] { return false; },
                             [&] {
                                 if (told)
                                     told->push_back(NoPortNumber());
                             });
            return false;
        }
        wxString toTell;
        connected = link.Poll(host, port, &toTell) == GpsServerLink::State::Connected;
        if (!toTell.empty() && told)
            told->push_back(toTell);
        return connected;
    }
    std::vector<wxString> said;
    return reopen.TakeAgain([&] { return OpenSerial(&said) == 0; },
                            [&] {
                                // Once for the program, whichever window's ticks tried.
                                if (claim && claim->failureTold)
                                    return;
                                if (claim)
                                    claim->failureTold = true;
                                if (told)
                                    told->insert(told->end(), said.begin(), said.end());
                            });
}

void CAIS::JoinClaim(const wxString& path)
{
    if (claim && claim->path == path)
        return;
    LeaveClaim();
    std::vector<std::unique_ptr<SerialClaim>>& claims = SerialClaims();
    auto found = std::find_if(claims.begin(), claims.end(),
                              [&](const std::unique_ptr<SerialClaim>& c) { return c->path == path; });
    if (found == claims.end()) {
        claims.push_back(std::make_unique<SerialClaim>());
        claims.back()->path = path;
        found = claims.end() - 1;
    }
    claim = found->get();
    if (!claim->readers.empty() && ships[0].mmsi == 0) {
        const CAIS& first = *claim->readers.front();
        std::copy(first.ships.get(), first.ships.get() + MaxShips, ships.get());
        if (aisText.empty())
            aisText = first.aisText;
    }
    claim->readers.push_back(this);
    serialPort = &claim->port;
}

void CAIS::LeaveClaim()
{
    serialPort = idlePort.get();
    if (!claim)
        return;
    std::vector<CAIS*>& readers = claim->readers;
    readers.erase(std::remove(readers.begin(), readers.end(), this), readers.end());
    if (readers.empty()) {
        claim->port.Close(); // free for another program
        std::vector<std::unique_ptr<SerialClaim>>& claims = SerialClaims();
        claims.erase(
            std::find_if(claims.begin(), claims.end(),
                         [this](const std::unique_ptr<SerialClaim>& c) { return c.get() == claim; }));
    }
    claim = nullptr;
}

void CAIS::Receive(const wxString& text)
{
    aisText += text;
    if (aisText.length() <= UnreadTextMax)
        return;
    // Cut at a line end, so that what stays starts with a whole sentence.
    const size_t end = aisText.find("\r\n", aisText.length() - UnreadTextMax);
    aisText.erase(0, end == wxString::npos ? aisText.length() - UnreadTextMax : end + 2);
}

void CAIS::ReadAIS(std::vector<wxString>* told)
{
    if (told)
        told->clear();
    const bool tcp = portName == "TCP/IP";
    if (!(tcp ? connected : serialPort->IsOpen()) && !TakeAgain(told))
        return;
    if (tcp) {
        if (socket.IsData()) {
            // Everything that has arrived, not one slice a tick.
            size_t count = 0;
            while (count < TcpReadSize && socket.IsConnected()) {
                const size_t got = socket.Read(tcpBuffer + count, TcpReadSize - count);
                if (got == 0)
                    break;
                count += got;
            }
            if (count > 0) {
                tcpBuffer[count] = '\0';
                aisText += wxString::From8BitData(tcpBuffer, strnlen(tcpBuffer, count));
            }
        }
        if (!socket.IsConnected()) {
            // The server went away: say so once, with why; it is tried again calmly.
            connected = false;
            const wxString cause = socket.LastErrorText();
            if (link.Lost() && told)
                told->push_back(LossText(cause));
        }
        return;
    }
    const int count = serialPort->Read(serialBuffer, SerialBufferSize);
    if (count > 0) {
        const wxString text = wxString::From8BitData(serialBuffer, size_t(count));
        aisText += text;
        // Every window that reads the port gets what came.
        for (CAIS* other : claim ? claim->readers : std::vector<CAIS*>())
            if (other != this)
                other->Receive(text);
    } else if (reopen.Gone(*serialPort, count) && claim) {
        // Taken again from the next tick, by whichever window ticks first.
        for (CAIS* other : claim->readers)
            if (other != this)
                other->reopen.Lost();
    }
}

bool CAIS::ACheckSum(const wxString& line) const
{
    return AisChecksumOk(Latin1Bytes(line));
}

void CAIS::Process(const wxString& line)
{
    const std::string text = Latin1Bytes(line);
    if (!AisChecksumOk(text))
        return;
    // Only two-fragment sentences need their fields apart.
    std::vector<std::string> fields;
    if (fragmentPending || text.compare(0, 9, "!AIVDM,2,") == 0)
        fields = SplitFields(text.substr(0, text.find('*')));
    const bool vdm = fields.size() >= 6 && fields[0] == "!AIVDM";

    // The halves of a static-data report are matched by their fields and sequence number, not
    // by where the first ",5" happens to fall.
    if (fragmentPending) {
        fragmentPending = false;
        if (vdm && fields[1] == "2" && fields[2] == "2" && fields[3] == pendingSequence) {
            const int count = DecodePayloads(Latin1Bytes(pendingFragment) + text);
            StoreShipReport(symbols, count);
        }
        pendingFragment.clear();
        pendingSequence.clear();
    }
    if (vdm && fields[1] == "2" && fields[2] == "1" && !fields[5].empty() && fields[5][0] == '5') {
        pendingFragment = line;
        pendingSequence = fields[3];
        fragmentPending = true;
        return;
    }
    for (const char* prefix : kPositionPrefixes)
        if (Contains(text, prefix)) {
            StorePosition(symbols, DecodePayloads(text));
            return;
        }
    for (const char* prefix : kBasePrefixes)
        if (Contains(text, prefix)) {
            StoreBaseStation(symbols, DecodePayloads(text));
            return;
        }
}

unsigned char* CAIS::DecodeAISSentence(const wxString& text, int* count)
{
    const int n = DecodePayloads(Latin1Bytes(text));
    if (count)
        *count = n;
    return symbols;
}

int CAIS::DecodePayloads(const std::string& bytes)
{
    int fragments = 0;
    const size_t comma = bytes.find(',');
    if (comma != std::string::npos && comma + 1 < bytes.size() && bytes[comma + 1] >= '0' &&
        bytes[comma + 1] <= '9')
        fragments = bytes[comma + 1] - '0';

    // Each fragment's payload is its sixth field.
    std::string payload;
    size_t start = 0;
    for (int f = 0; f < fragments && start < bytes.size(); ++f) {
        size_t next = bytes.find('!', start + 1);
        std::string fragment =
            bytes.substr(start, next == std::string::npos ? std::string::npos : next - start);
        fragment = fragment.substr(0, fragment.find('*'));
        const std::vector<std::string> fields = SplitFields(fragment);
        if (fields.size() > 5)
            payload += fields[5];
        if (next == std::string::npos)
            break;
        start = next;
    }
    return DecodeString(payload);
}

int CAIS::DecodeString(const std::string& payload)
{
    std::memset(symbols, 0, SymbolBufferSize);
    int n = 0;
    for (char ch : payload) {
        if (n >= SymbolBufferSize)
            break; // the rest of an overlong payload is dropped
        unsigned c = ((unsigned char)ch + 40) % 256;
        c += c > 128 ? 32 : 40;
        symbols[n++] = (unsigned char)(c & 0x3F);
    }
    symbolCount = n;
    return n;
}

unsigned CAIS::GetBits(const unsigned char* sym, int n, int first) const
{
    unsigned value = 0;
    const long long end = (long long)symbolCount * 6;
    for (int i = 0; i < n && i < 32; ++i) {
        const long long bit = (long long)first + i;
        unsigned b = 0;
        if (bit >= 0 && bit < end)
            b = (sym[bit / 6] >> (5 - bit % 6)) & 1;
        value = (value << 1) | b;
    }
    return value;
}

wxString CAIS::GetABits(const unsigned char* sym, int n, int first) const
{
    wxString text;
    for (int i = 0; i + 6 <= n; i += 6) {
        const unsigned g = GetBits(sym, 6, first + i);
        text += wxUniChar(g < 32 ? g + 64 : g);
    }
    return text;
}

int CAIS::PositonReport(const unsigned char* sym, int, int* mmsi, int* latitude, int* longitude, int* speed,
                        int* courseOverGround, int* navStatus, int* trueHeading, int* stamp)
{
    *mmsi = int(GetBits(sym, 30, 8));
    *navStatus = int(GetBits(sym, 4, 38));
    *speed = int(GetBits(sym, 10, 50));
    *longitude = SignExtend(GetBits(sym, 28, 61), 28);
    *latitude = SignExtend(GetBits(sym, 27, 89), 27);
    *courseOverGround = int(GetBits(sym, 12, 116));
    *trueHeading = int(GetBits(sym, 9, 128));
    *stamp = int(GetBits(sym, 6, 137));
    return 1;
}

int CAIS::BasePositonReport(const unsigned char* sym, int, int* mmsi, int* latitude, int* longitude,
                            int* year, int* month, int* day, int* hour, int* minute, int* second)
{
    *mmsi = int(GetBits(sym, 30, 8));
    *year = int(GetBits(sym, 14, 38));
    *month = int(GetBits(sym, 4, 52));
    *day = int(GetBits(sym, 5, 56));
    *hour = int(GetBits(sym, 5, 61));
    *minute = int(GetBits(sym, 6, 66));
    *second = int(GetBits(sym, 6, 72));
    *longitude = SignExtend(GetBits(sym, 28, 79), 28);
    *latitude = SignExtend(GetBits(sym, 27, 107), 27);
    return 1;
}

int CAIS::ShipReport(const unsigned char* sym, int, int* mmsi, int* imoNumber, wxString* callSign,
                     wxString* shipName, int* type, int* month, int* day, int* hour, int* minute,
                     int* draughtValue, wxString* destinationName)
{
    *mmsi = int(GetBits(sym, 30, 8));
    *imoNumber = int(GetBits(sym, 30, 40));
    *callSign = GetABits(sym, 42, 70);
    *shipName = GetABits(sym, 120, 112);
    *type = int(GetBits(sym, 8, 232));
    *month = int(GetBits(sym, 4, 274));
    *day = int(GetBits(sym, 5, 278));
    *hour = int(GetBits(sym, 5, 283));
    *minute = int(GetBits(sym, 6, 288));
    *draughtValue = int(GetBits(sym, 8, 294));
    *destinationName = GetABits(sym, 120, 302);
    return 1;
}

int CAIS::FindSlot(int mmsi)
{
    // MMSI 0 marks a free slot: a message carrying it would take a slot that stays free.
    if (mmsi == 0)
        return -1;
    for (int i = 0; i < MaxShips; ++i) {
        if (ships[i].mmsi == mmsi)
            return i;
        if (ships[i].mmsi == 0) {
            ships[i].mmsi = mmsi;
            return i;
        }
    }
    return -1; // table full: the ship is not kept
}

bool CAIS::IsNew(const AISLog& ship) const
{
    // Year 0 (local time), found without a calendar conversion on every message.
    static const wxDateTime yearOne(1, wxDateTime::Jan, 1, 0, 0, 0);
    return ship.firstSeen.IsValid() && ship.firstSeen < yearOne;
}

CAIS::AISLog* CAIS::HeardAt(int mmsi, int latitude, int longitude)
{
    const int slot = FindSlot(mmsi);
    if (slot < 0)
        return nullptr;
    AISLog& ship = ships[slot];
    const wxDateTime now = Now();
    if (IsNew(ship)) {
        ship.firstLat = latitude;
        ship.firstLon = longitude;
        ship.firstSeen = now;
    }
    ship.lastSeen = now;
    ship.lat = latitude;
    ship.lon = longitude;
    return &ship;
}

void CAIS::StorePosition(const unsigned char* sym, int count)
{
    int mmsi, latitude, longitude, speed, cogValue, navStatus, trueHeading, stamp;
    PositonReport(sym, count, &mmsi, &latitude, &longitude, &speed, &cogValue, &navStatus, &trueHeading,
                  &stamp);
    AISLog* ship = HeardAt(mmsi, latitude, longitude);
    if (!ship)
        return;
    ship->cog = cogValue;
    ship->sog = speed;
    ship->status = navStatus;
    ship->heading = trueHeading;
    ship->timeStamp = stamp;
}

void CAIS::StoreBaseStation(const unsigned char* sym, int count)
{
    int mmsi, latitude, longitude, year, month, day, hour, minute, second;
    BasePositonReport(sym, count, &mmsi, &latitude, &longitude, &year, &month, &day, &hour, &minute, &second);
    AISLog* ship = HeardAt(mmsi, latitude, longitude);
    if (!ship)
        return;
    ship->name = "Base Station";
    ship->cog = 0;
    ship->sog = 0;
    ship->status = 10;
    ship->heading = 0;
    ship->timeStamp = 0;
    ship->stationYear = year;
    ship->stationMonth = month;
    ship->stationDay = day;
    ship->stationHour = hour;
    ship->stationMinute = minute;
    ship->stationSecond = second;
}

void CAIS::StoreShipReport(const unsigned char* sym, int count)
{
    int mmsi, imoNumber, type, month, day, hour, minute, draughtValue;
    ShipReport(sym, count, &mmsi, &imoNumber, callSignText, nameText, &type, &month, &day, &hour, &minute,
               &draughtValue, destinationText);
    const int slot = FindSlot(mmsi);
    if (slot < 0)
        return;
    AISLog& ship = ships[slot];
    const wxDateTime now = Now();
    if (IsNew(ship))
        ship.firstSeen = now;
    ship.lastSeen = now;
    ship.imo = imoNumber;
    ship.callSign = AtsToBlanks(*callSignText);
    ship.name = AtsToBlanks(*nameText);
    ship.shipType = type;
    ship.etaMonth = month;
    ship.etaDay = day;
    ship.etaHour = hour;
    ship.etaMinute = minute;
    ship.draught = draughtValue;
    ship.destination = AtsToBlanks(*destinationText);
}

void CAIS::ClearAIS()
{
    const wxDateTime never = NeverHeard();
    for (int i = 0; i < MaxShips; ++i) {
        AISLog& ship = ships[i];
        // Every field, so that a reused slot shows nothing of the ship that held it before.
        ship = AISLog();
        ship.firstSeen = never;
        ship.lastSeen = never;
    }
    fragmentPending = false;
    pendingFragment.clear();
    pendingSequence.clear();
    aisText.clear();
}
