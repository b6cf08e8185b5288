#pragma once
// Send-and-expect over a serial port (or anything with the wxIOBase interface), and two scanners
// that find the port and baud rate at which a device answers.
#include "nav/Match.h"
#include "platform/SerialPort.h"

#include <atomic>
#include <climits>
#include <string>

class Expect {
public:
    explicit Expect(wxIOBase* io);

    // Milliseconds a Send may take; 0 means no time limit.
    int Timeout(int milliseconds);
    // Sendv tries again, up to count attempts in all, while the device answers this text.
    int Retry(const char* text, int count);
    // Sendv gives up, calling function with 0, when the device answers this text.
    int Abort(const char* text, void (*function)(int));

    // Writes the command and reads until the pattern matches (1), cannot match, the time runs out
    // or the port fails (-1).
    int Send(const char* command, const char* pattern);
    // Send with the retry and abort answers: 1, or -1 when every attempt failed or was aborted.
    int Sendv(const char* command, const char* pattern);
    // What the pattern's elements captured in the last Send, at most 255 characters.
    std::string Received();

    int timeout = 1000;
    std::atomic<int> timedOut{0};
    wxIOBase* io;
    char buffer[256] = {};
    std::string abortText;
    bool hasAbortText = false;
    std::string retryText;
    bool hasRetryText = false;
    expr_result result;
    M_MATCH pattern;
    void (*abortFunction)(int) = nullptr;
    int retries = 3;
};

struct serial_parm {
    char name[PATH_MAX] = {}; // stable names under /dev/serial/by-id/ are long
    int baud = 0;
};

// The rates scan_serialport tries, in order.
extern const int baudrates[8];

// For each device path (the list ends with a null): opens it and tries every rate of baudrates,
// sending the command and expecting the pattern. The first that answers goes into parm. Returns
// the result of the last Send (1 when found, -1 otherwise).
int scan_serialport(const char* command, const char* pattern, serial_parm* parm, ...);
// Opens up to five of the listed devices at the given rate and listens to all of them for five
// seconds; the first whose last text matches the pattern is the device: the command (when not
// empty) is written to it and it goes into parm. 1 when found, else 0.
int scan_serialport_par(const char* command, const char* pattern, serial_parm* parm, int baud, ...);
