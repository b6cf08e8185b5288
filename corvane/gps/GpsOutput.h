#pragma once
// The tracker's GPS output: each valid fix that the reader decodes from the receiver's GPS text
// sets the clock error, the station position and pos.txt, and, when an output is configured,
// goes out as one "$GPRMC" sentence to every client of a TCP server or to a serial port at
// 4800 baud.
//
// Settings (the tracker's "NIMBRAG" store): "ComPort" ("NONE", "TCP/IP", "COM1".."COM36"),
// "TCPPort" (default "2111"), "TimeErr", "Lat", "Lon"; "Serial Device <name>" maps a port name
// to a device (see platform/SerialPort.h). The server listens on every local IPv4 address, so
// that programs on other machines of the boat's network can read the position.
#include "corvane/gps/GPSx.h"
#include "platform/SerialPort.h"
#include "platform/TcpServer.h"

#include <wx/datetime.h>
#include <wx/string.h>

#include <chrono>
#include <memory>
#include <string>

class wxConfigBase;
class wxEventLoopSource;

// The fix's date and time as numbers (each the value of its two characters; blanks allowed).
struct GpsFixFields {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};
GpsFixFields FixFields(const CGPSx& gps);

// The "$GPRMC" sentence for the reader's fix, CR LF included.
std::string GprmcSentence(const CGPSx& gps);

// What the GPS update keeps of a fix (members of the tracker document).
struct GpsStation {
    long timeErr = 0;      // computer clock minus GPS time minus 1 s
    double stationLat = 0; // degrees, north positive
    double stationLon = 0; // degrees, east positive
    int gpsUpdateCount = 10001;
    bool redraw = false; // set when the map should be drawn again
};

class GpsOutput {
public:
    static constexpr int kMaxClients = 10;
    // A client that has not taken this much is stalled and let go (about ten minutes of fixes).
    static constexpr size_t kClientQueueLimit = 48 * 1024;

    // stallLimit: how long a client may take nothing of what is sent before it is let go.
    explicit GpsOutput(wxConfigBase* config, std::chrono::milliseconds stallLimit = TcpServer::kStallLimit);
    ~GpsOutput();
    GpsOutput(const GpsOutput&) = delete;
    GpsOutput& operator=(const GpsOutput&) = delete;

    // Takes "ComPort" and "TCPPort" from the store.
    void ReadSettings();

    // Opens the serial output named by comPort at 4800 baud; true on success and for "TCP/IP".
    // A name that names no device is said at once ("Only COM1- COM4 allowed in UNIX"); any other
    // failure is the caller's to report (TellOpenFailure); the chosen port is then tried again by
    // Update, as is one that goes while it is written (a USB adapter pulled, a bridge restarted),
    // and the first failure of those tries is told once.
    bool ComOpen();
    // After a ComOpen that failed: "Invalid Com Port or Com Port in use" with the device and why
    // on a second line ("/dev/ttyUSB0 Port busy"), as the user is told.
    wxString OpenFailure() const;
    // Tells OpenFailure as every message about a port is told: one that has to wait its turn
    // behind another box is dropped once the port was taken, went, or was chosen anew meanwhile.
    void TellOpenFailure() const;
    // (Re)creates the TCP server on tcpPort; clients already connected stay. False, with a
    // message, when the port cannot be listened on (dropped while it waits, once the server is
    // made again or closed).
    bool OpenSocket();
    // From the tracker's tick, and at once when a client connects (also during a pass): accepts
    // clients, notices those that went or stalled, moves queued output.
    void Poll();

    // The GPS update: acts only when the reader holds a new valid fix. A fix dated outside
    // 2004-2039 (or with a day or month out of range) clears the fix flag and changes nothing.
    // Otherwise sends the sentence, sets the clock error, the station and pos.txt in
    // `pictureFolder`, and writes the keys. True when the fix was taken.
    bool Update(CGPSx& gps, GpsStation& station, const wxString& pictureFolder, const wxDateTime& now);

    // The "GPS Output" dialog: its initial values, and what its end does. `agreed` is true when
    // the user pressed the agree button.
    wxString DialogChoice() const;
    wxString DialogPort() const;
    void ApplyDialog(bool agreed, const wxString& choice, const wxString& port, CGPSx& gps);

    // Closes the serial port and the server with its clients.
    void Close();

    static bool IsSerialChoice(const wxString& choice) { return choice != "NONE" && choice != "TCP/IP"; }

    wxString comPort = "NONE";
    wxString tcpPort = "2111";
    wxString serialDevice;
    TcpServer& Server() { return server; }
    wxSerialPort& Serial() { return *serial; }

private:
    // Watches the listener in the program's event loop while a slot is free, so that a client is
    // accepted when it connects rather than at the next idle tick (none come during a pass).
    // Without an application (headless tests) nothing is watched and the ticks poll alone.
    void WatchListener();
    // Opens serialDevice at 4800 baud; openProblem says why not.
    bool OpenDevice();
    // The sentence to the serial port, taking the port again when it went and is due a try.
    void WriteSerial(const std::string& sentence);

    wxConfigBase* config;
    wxString openProblem; // the device and why the last ComOpen failed
    TcpServer server;
    std::unique_ptr<wxSerialPort> serial;
    ReopenRule reopen;
    ReopenRule listening;    // only for what is told of the server's port: a listen is not retried
    bool keepSerial = false; // from ComOpen of a serial port to Close
    struct ListenerHandler;
    std::unique_ptr<ListenerHandler> listenerHandler;
    std::unique_ptr<wxEventLoopSource> listenerWatch;
    int watchedListener = -1;
};
