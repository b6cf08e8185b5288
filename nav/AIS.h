#pragma once
// The AIS receiver and its table of ships: "!AIVDM" sentences from a serial port or a TCP server
// are checked, the two halves of a static-data report joined, and message types 1 to 5 decoded
// into up to 300 ship records.
#include "nav/GpsServerLink.h"
#include "nav/nmea/Latin1.h"
#include "platform/SerialPort.h"
#include "platform/TcpClient.h"

#include <wx/datetime.h>
#include <wx/string.h>

#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Owns its socket, or its share of the program's claim on a serial port, and hands the sentences
// to the decoders below.
class CAIS {
public:
    // The program's one claim on a serial device: every receiver that reads the device (one per
    // chart window) shares the open port, and what one of them reads reaches them all. The port is
    // closed when the last of them lets it go. Used on the window's thread only.
    struct SerialClaim;

    // One ship. Positions in 1/10000 minute of arc (degrees = value / 600000), north and east
    // positive.
    struct AISLog {
        wxDateTime firstSeen; // local; year 0 while the slot has not been heard since cleared
        wxDateTime lastSeen;
        int imo = 0;
        int firstLat = 0;
        int firstLon = 0;
        int mmsi = 0; // 0: free slot
        int lat = 0;
        int lon = 0;
        int stationYear = 0, stationMonth = 0, stationDay = 0;
        int stationHour = 0, stationMinute = 0, stationSecond = 0;
        int sog = 0;     // 0.1 knot
        int cog = 0;     // 0.1 degree
        int status = 0;  // navigation status, 10 for a base station
        int heading = 0; // degrees, 511 not available
        int timeStamp = 0;
        wxString callSign;
        wxString name;
        wxString destination;
        int shipType = 0;
        int etaMonth = 0, etaDay = 0, etaHour = 0, etaMinute = 0;
        int draught = 0; // 0.1 m
    };

    static constexpr int MaxShips = 300;
    static constexpr int SymbolBufferSize = 200;
    static constexpr size_t SerialBufferSize = 64000;
    // Most text a receiver keeps from a shared port while it does not decode (its window gets no
    // ticks): the oldest sentences go first.
    static constexpr size_t UnreadTextMax = 16 * SerialBufferSize;
    // Most read from the TCP link in one tick: what has arrived, up to what a busy receiver
    // sends in a few seconds, so that a fast feed does not fall behind.
    static constexpr size_t TcpReadSize = 64 * 1024;
    static constexpr size_t TcpBufferSize = TcpReadSize + 1;

    CAIS();
    ~CAIS();
    CAIS(const CAIS&) = delete;
    CAIS& operator=(const CAIS&) = delete;

    // Opens the source named by "AIS Port" now (a switch-on; a server is connected on this thread,
    // within its time-out): 0 open, -1 failed. messages gets what the user is to be told, in
    // order (a port name it does not know, why the open failed: " Sorry - " with the device and
    // the cause, "Could not connect to the AIS server\n" with the server and the cause on a
    // second line); empty when nothing. The source is kept from then until Close: ReadAIS takes
    // it again when it is back. "NONE" names no source: -1, nothing opened, nothing said, nothing
    // kept. A name other than COM1..COM4 that no "Serial Device" setting maps is never opened.
    int Open(std::vector<wxString>* messages = nullptr);
    // Keeps the source named by "AIS Port" without opening it here (a start, which must not wait
    // for it): ReadAIS takes it, and tells once what Open would have said of a failure. "NONE"
    // keeps nothing.
    void Keep();
    // Closes the TCP link, or lets go of the serial port (closed when no other receiver of the
    // program reads it), and clears connected, so that Open starts afresh; the source is no longer
    // kept.
    void Close();
    // For the messages Open and ReadAIS give: true while the source is as they told it (not taken,
    // lost, closed or chosen anew since). A message that waits to be shown is dropped once false.
    std::function<bool()> StillTrue() const;
    // Appends newly received bytes to aisText. A kept source that went is noticed here (a serial
    // port's read error or hang-up, a TCP link the server dropped) and let go; one that is not
    // open is tried again, at once after a serial port went, else at most every
    // ReopenRule::RetryIntervalMs, a server without waiting for it (see GpsServerLink). told gets
    // the messages for the user, in order: why the source does not open, as Open says it, once
    // until it opens again (a port name it does not know once per name); "Lost the connection to
    // the AIS server\n" with the server, its port and the cause on a second line, once, and again
    // only for a connection that had held. told is emptied otherwise.
    void ReadAIS(std::vector<wxString>* told = nullptr);
    // Checks and decodes one sentence (without CR LF) into the table.
    void Process(const wxString& line);
    // Empties the table, the pending fragment and aisText.
    void ClearAIS();

    bool ACheckSum(const wxString& line) const;
    // Decodes the payloads of a sentence, or of two joined fragments, into symbols; count
    // receives the number of six-bit symbols.
    unsigned char* DecodeAISSentence(const wxString& text, int* count);
    // Dearmours a payload into symbols (at most SymbolBufferSize); returns the count.
    int DecodeString(const std::string& payload);
    // n bits (at most 32) from bit first, most significant first; bits past the decoded payload
    // read as 0.
    unsigned GetBits(const unsigned char* symbols, int n, int first) const;
    // n bits as six-bit characters; an incomplete last group is dropped.
    wxString GetABits(const unsigned char* symbols, int n, int first) const;
    int PositonReport(const unsigned char* symbols, int count, int* mmsi, int* latitude, int* longitude,
                      int* speed, int* courseOverGround, int* navStatus, int* trueHeading, int* stamp);
    int BasePositonReport(const unsigned char* symbols, int count, int* mmsi, int* latitude, int* longitude,
                          int* year, int* month, int* day, int* hour, int* minute, int* second);
    int ShipReport(const unsigned char* symbols, int count, int* mmsi, int* imoNumber, wxString* callSign,
                   wxString* shipName, int* type, int* month, int* day, int* hour, int* minute,
                   int* draughtValue, wxString* destinationName);

    wxString aisText;
    char* serialBuffer = nullptr;
    bool fragmentPending = false;
    wxString pendingFragment;
    wxString* callSignText = nullptr;
    wxString* nameText = nullptr;
    wxString* destinationText = nullptr;
    wxString host;
    wxString tcpPort;
    // A server that dropped the link is connected again on a thread of the link's own.
    GpsServerLink link{"Could not connect to the AIS server\n", "AIS server"};
    TcpClient& socket = link.socket;
    char* tcpBuffer = nullptr;
    bool connected = false;
    wxString portName;
    // The port of the claim joined, or a port of its own that is never open while none is.
    wxSerialPort* serialPort = nullptr;
    char settingsText[80] = {};
    char devicePath[PATH_MAX] = {};  // stable names under /dev/serial/by-id/ are long
    std::unique_ptr<AISLog[]> ships; // MaxShips records, on the heap
    unsigned char* symbols = nullptr;

private:
    // The slot of this MMSI, a free slot that takes it, or -1 (MMSI 0, or the table is full).
    int FindSlot(int mmsi);
    bool IsNew(const AISLog& ship) const;
    // The ship's record for a position report heard now: slot found or taken, first position
    // kept, last contact and position set. Null when the table is full or the MMSI is 0.
    AISLog* HeardAt(int mmsi, int latitude, int longitude);
    // The payloads of the fragments in text, dearmoured into symbols; the symbol count.
    int DecodePayloads(const std::string& text);
    void StorePosition(const unsigned char* sym, int count);
    void StoreBaseStation(const unsigned char* sym, int count);
    void StoreShipReport(const unsigned char* sym, int count);

    // "AIS Port" into chosenPort and portName and, for a server, "AIS IP" and "AIS IPPort" into
    // host and tcpPort.
    void ReadSource();
    // The server's port from tcpPort: false when it is no port number.
    bool ServerPort(int* port) const;
    // What a server port setting that is no port number says.
    wxString NoPortNumber() const;
    // What the loss of the server's link says, with its cause on the second line.
    wxString LossText(const wxString& cause) const;
    // The server connected now, on this thread: true when it is up, else what to tell appended
    // to messages.
    bool ConnectServer(std::vector<wxString>* messages);
    // The chosen serial port opened without the rule's bookkeeping: 0 open, -1 failed, with what
    // to tell appended to messages. A name that is not COM1..COM4 and that no "Serial Device"
    // setting maps is refused.
    int OpenSerial(std::vector<wxString>* messages);
    // The kept source, when it is not open and a try is due; false when it is still not open.
    bool TakeAgain(std::vector<wxString>* told);
    // Joins the program's claim on the device at path (made, with its port not yet open, when no
    // receiver holds one), after letting go of another. A receiver whose table is empty takes the
    // ships, and the text not yet decoded, of the one that has read the port longest: a second
    // window shows the ships heard since the port was opened.
    void JoinClaim(const wxString& path);
    // Lets go of the claim; the last receiver to leave closes its port.
    void LeaveClaim();
    // Text read from the shared port by another receiver, kept for this one's next decoding.
    void Receive(const wxString& text);

    ReopenRule reopen;
    std::unique_ptr<wxSerialPort> idlePort{new wxSerialPort};
    SerialClaim* claim = nullptr;
    wxString chosenPort;   // "AIS Port" as read by Open or Keep
    bool keepLink = false; // from Open or Keep to Close
    std::string pendingSequence; // sequence number of the waiting first fragment
    int symbolCount = 0;
};
