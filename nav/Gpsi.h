#pragma once
// The chart viewer's GPS receiver: collects NMEA 0183 text from a serial port (or from the
// frame's TCP link, which appends to receivedText) and decodes its GLL, RMC and GGA sentences.
#include "nav/nmea/Latin1.h"
#include "platform/SerialPort.h"

#include <wx/string.h>

#include <climits>
#include <functional>
#include <string>

class NmeaScan;

class CGpsi {
public:
    CGpsi();
    virtual ~CGpsi();
    CGpsi(const CGpsi&) = delete;
    CGpsi& operator=(const CGpsi&) = delete;

    // Opens the port named by "Com Port": 0 open, 1 the device cannot be opened (a name other
    // than COM1..COM4 that no "Serial Device" setting maps is refused, never opened as a file of
    // that name), -1 nothing to open here ("NONE", "TCP/IP", "Nimbra USB") or its settings cannot
    // be read back. Never waits: it runs on the window's thread. A failure is the caller's to
    // report, with OpenProblem.
    int Open();
    // The device and why the last open failed (for example "/dev/ttyUSB0 Port busy"), as the
    // second line of "GPS Could not be opened"; empty when there is no cause to give.
    const wxString& OpenProblem() const { return openProblem; }
    // Appends what the port holds to receivedText. A port that is not open (absent, or gone with
    // its device, as an unplugged USB receiver) is tried again at most every RetryIntervalMs, and
    // "GPS Could not be opened" is said once until it opens.
    void ReadGps();
    // GPS switched off or another port chosen: what was said of the port before no longer holds
    // (a message about it that still waits is dropped), and the new choice is told whole.
    void ChoiceChanged();
    // For a message about the port as it is now: true until it opens, goes or is chosen anew.
    std::function<bool()> StillTrue() const { return reopen.StillTrue(); }
    static constexpr int RetryIntervalMs = ReopenRule::RetryIntervalMs;
    // Checks the NMEA checksum of a sentence given without "$" and its talker (for example
    // "RMC,...*6A\r\n"); talker is the sentence's own two-letter talker.
    bool CheckSum(const wxString& sentence, const wxString& talker = "GP") const;
    // Consumes receivedText and updates the position, fix and motion members.
    void DecodeGPS();

    float latMinutes = 0;
    wxString latHemisphere;
    int latDegrees = 0;
    int lonDegrees = 0;
    wxString lonHemisphere;
    float lonMinutes = 0;
    bool isOpen = false;
    char settingsText[80] = {};
    char devicePath[PATH_MAX] = {}; // stable names under /dev/serial/by-id/ are long
    wxString receivedText;
    char* readBuffer = nullptr;
    wxSerialPort* serialPort = nullptr;
    float workLat = 0, workLon = 0;
    char latText[17] = "0";
    char latHemisphereChar = 0;
    char lonText[18] = "0";
    char lonHemisphereChar = 0;
    // Fixed-width fields without terminators: readers take exactly 6, 2, 2 and 4 characters.
    char fixTime[6] = {'0', '0', '0', '0', '0', '0'};
    char fixDay[2] = {'0', '0'};
    char fixMonth[2] = {'0', '0'};
    char fixYear[4] = {'0', '0', '0', '0'};
    bool fixValid = false;
    float course = 0;
    float speed = 0;

    static constexpr size_t ReadBufferSize = 64000;

protected:
    // Says that the name is not one of COM1..COM4, once per name, not on every retry.
    void ReportUnsupportedPort(const wxString& name);

private:
    // False when the sentence is refused (a position off the globe, minutes of 60 or more, a
    // hemisphere letter other than N/S or E/W, a negative speed or course): nothing is taken.
    bool DecodeRMC(const char* window, size_t length);
    // ",lat,N,lon,E" of GLL and GGA into the working position; fields that do not scan are kept.
    // False, taking nothing, for a position DecodeRMC would refuse.
    bool ScanPosition(NmeaScan& s);
    void WriteFixTime(double time);
    int OpenPort();
    wxString openProblem;     // the device and why it did not open, for the message
    ReopenRule reopen;
};
