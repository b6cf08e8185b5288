/*
 * Implements send-and-expect on any wxIOBase and two scanners that locate a device's port and
 * rate. Send compiles the pattern into the object's M_MATCH, writes the whole command, then feeds
 * each chunk read to match until it reports a match or a failure; a timer bounds both loops
 * through timedOut. Sendv repeats Send and judges Received's captured text against the answers set
 * by Retry and Abort. scan_serialport tries each listed device at each rate of baudrates with a
 * fresh Expect; scan_serialport_par listens to several ports at one rate and judges each by the
 * last text it gave.
 */
#include "nav/Expect.h"

#include <chrono>
#include <cstdarg>
#include <cstring>
#include <memory>
#include <vector>

// scan_serialport tries these from first to last, so of two rates that both answer, the lower one
// is reported.
const int baudrates[8] = {1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};

namespace {

// Each wait is this short so that timedOut is seen within about 10 ms of expiring.
constexpr int kPollMs = 10;                // longest single wait inside a loop
constexpr unsigned kSettleMs = 10;         // after a baud-rate change
constexpr size_t kDrainBytes = 80;         // stale input dropped before each try
constexpr int kListenMs = 5000;            // the parallel scan listens this long
// Devices listed after the fifth opened port are never tried.
constexpr size_t kMaxParallel = 5;         // ports the parallel scan opens at most
constexpr size_t kKeptText = 79;           // text kept per port by the parallel scan
constexpr unsigned kCommandWriteMs = 1000; // the parallel scan's command write

} // namespace

Expect::Expect(wxIOBase* theIo) : io(theIo)
{
}

int Expect::Timeout(int milliseconds)
{
    // Applies to later Sends; 0 or less means no limit, since Send then never starts its timer.
    timeout = milliseconds;
    return 0;
}

int Expect::Retry(const char* text, int count)
{
    // A null text turns the check off; an empty text instead would still be compared with the
    // captured answer.
    hasRetryText = text != nullptr;
    retryText = text ? text : "";
    // A count of 0 or less makes Sendv return -1 without sending anything.
    retries = count;
    return 0;
}

int Expect::Abort(const char* text, void (*function)(int))
{
    hasAbortText = text != nullptr;
    abortText = text ? text : "";
    abortFunction = function;
    return 0;
}

int Expect::Send(const char* command, const char* patternText)
{
    // match_init's 1 is treated below as an empty pattern, any negative value as one that cannot
    // be used.
    const int compiled = match_init(&pattern, patternText);
    if (compiled < 0 || !io || !io->IsOpen())
        return -1;
    // Cleared first, so an expiry left over from the previous Send cannot end this one.
    timedOut = 0;
    timer limit(unsigned(timeout > 0 ? timeout : 0), &timedOut);
    if (timeout > 0)
        limit.start();

    // A null command sends nothing and goes straight to reading.
    const size_t length = command ? std::strlen(command) : 0;
    size_t sent = 0;
    while (sent < length) {
        if (timedOut)
            return -1;
        // Write may take only part: a 10-byte command of which 6 are taken sends the last 4 on the
        // next pass, after waiting up to 10 ms for room.
        const int n = io->Write(command + sent, length - sent);
        if (n < 0)
            return -1;
        sent += size_t(n);
        if (sent < length)
            io->WaitWritable(kPollMs);
    }
    if (compiled == 1)
        return 1; // an empty pattern expects nothing

    for (;;) {
        if (timedOut)
            return -1;
        // A quiet wait is not a failure; with no time limit the loop ends only on a match, a
        // mismatch or a read error.
        if (!io->WaitReadable(kPollMs))
            continue;
        // One byte is kept back for the terminator written at buffer[n].
        const int n = io->Read(buffer, sizeof buffer - 1);
        if (n < 0)
            return -1;
        if (n == 0)
            continue;
        buffer[n] = '\0';
        // Each chunk goes to match in turn: 1 is a match, 0 means more input could still complete
        // it, anything else ends the Send.
        const unsigned r = match(&pattern, buffer, &result);
        if (r == 1)
            return 1;
        if (r != 0)
            return -1;
    }
}

int Expect::Sendv(const char* command, const char* patternText)
{
    for (int attempt = 0; attempt < retries; ++attempt) {
        // A Send that times out or fails to match also uses up an attempt.
        if (Send(command, patternText) != 1)
            continue;
        const std::string got = Received();
        // Checked before the retry answer, so a text set as both aborts.
        if (hasAbortText && got == abortText) {
            if (abortFunction)
                abortFunction(0);
            return -1;
        }
        if (!hasRetryText || got != retryText)
            return 1;
    }
    return -1;
}

std::string Expect::Received()
{
    std::string text;
    // The captures of each element in order; elements that captured nothing add nothing.
    for (int i = 0; i < pattern.count; ++i)
        if (const char* part = matched(&pattern, i))
            text += part;
    if (text.size() > 255)
        text.resize(255);
    return text;
}

int scan_serialport(const char* command, const char* pattern, serial_parm* parm, ...)
{
    int result = -1;
    va_list devices;
    va_start(devices, parm);
    // The list ends at the first null argument, which must be passed as a const char* pointer.
    while (const char* device = va_arg(devices, const char*)) {
        // A path that does not fit parm could not be reported.
        if (std::strlen(device) >= sizeof parm->name)
            continue;
        wxSerialPort port;
        if (port.Open(device) < 0)
            continue;
        for (int baud : baudrates) {
            // A rate the port refuses is passed over, not retried.
            if (port.SetBaudRate(baud) < 0)
                continue;
            // The port is given time to settle, then up to 80 bytes left from the previous rate
            // are read and dropped so that old noise is not matched.
            sleepms(kSettleMs);
            char stale[kDrainBytes];
            port.Read(stale, sizeof stale);
            // A fresh Expect per rate, so each try runs with the default one-second limit.
            Expect expect(&port);
            // Kept across tries: the return is -1 both when every try failed and when no device
            // opened.
            result = expect.Send(command, pattern);
            if (result == 1) {
                // Fits, because longer paths were skipped above.
                std::strcpy(parm->name, device);
                parm->baud = baud;
                va_end(devices);
                return 1;
            }
        }
        // The port is closed before the next device is opened.
        port.Close();
    }
    va_end(devices);
    return result;
}

int scan_serialport_par(const char* command, const char* pattern, serial_parm* parm, int baud, ...)
{
    std::vector<std::unique_ptr<wxSerialPort>> ports;
    std::vector<std::string> names;
    va_list devices;
    va_start(devices, baud);
    while (const char* device = va_arg(devices, const char*)) {
        if (ports.size() == kMaxParallel)
            break;
        if (std::strlen(device) >= sizeof parm->name)
            continue;
        auto port = std::make_unique<wxSerialPort>();
        if (port->Open(device) < 0)
            continue;
        ports.push_back(std::move(port));
        names.push_back(device);
    }
    va_end(devices);
    // Nothing opened gives 0, where scan_serialport gives -1.
    if (ports.empty())
        return 0;
    for (auto& port : ports)
        if (port->SetBaudRate(baud) < 0)
            return 0; // the ports close as they go

    // Holds only the latest chunk from each port, not its whole output, so the pattern has to
    // appear within one read of up to 79 bytes.
    std::vector<std::string> last(ports.size());
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kListenMs);
    while (std::chrono::steady_clock::now() < end) {
        bool delivered = false;
        // Once a port delivers, the round stops and the next one starts at port 0; the loop sleeps
        // only after a round in which no port delivered.
        for (size_t i = 0; i < ports.size() && !delivered; ++i) {
            char text[kKeptText + 1];
            const int n = ports[i]->Read(text, kKeptText);
            if (n > 0) {
                last[i].assign(text, size_t(n));
                delivered = true; // start again from the first port
            }
        }
        if (!delivered)
            sleepms(kPollMs);
    }

    // Judged in list order once the five seconds are over, so the first matching port wins even
    // when later ones match too.
    for (size_t i = 0; i < ports.size(); ++i) {
        M_MATCH m;
        expr_result r;
        if (match_single(&m, last[i].c_str(), pattern, &r) != 1)
            continue;
        if (command && *command)
            ports[i]->Writev(command, std::strlen(command), kCommandWriteMs);
        std::strcpy(parm->name, names[i].c_str());
        parm->baud = baud;
        return 1;
    }
    return 0;
}
