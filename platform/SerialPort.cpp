/*
 * Gives the programs a serial line on Linux terminal devices. A port name is mapped to a device
 * path. Open then takes the device only when it is a terminal that nothing else holds by flock,
 * and Apply puts it into raw mode with the requested speed, word length, parity, stop bits and
 * flow control. Read and Write each make one non-blocking attempt, while Readv and Writev repeat
 * them, polling in between, until all bytes have moved or one deadline has passed. ReopenRule
 * paces reopen attempts and tells a failure once per run, and timer fires a flag and a function
 * from its own thread unless stopped first.
 */
#include "platform/SerialPort.h"

#include "platform/Messages.h"
#include "platform/Time.h"

#include <wx/confbase.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

// A stored "Serial Device <name>" setting wins. Otherwise COM1 to COM4, in any letter case, map to
// /dev/ttyS0 to /dev/ttyS3: "com3" gives '3' - '1' = 2 and so /dev/ttyS2. Any other name, or an
// empty one, gives an empty path.
wxString SerialDevicePath(const wxString& portName, const wxConfigBase* store)
{
    if (portName.empty())
        return wxString();
    if (store) {
        wxString mapped;
        if (store->Read("Serial Device " + portName, &mapped) && !mapped.empty())
            return mapped;
    }
    const wxString upper = portName.Upper();
    if (upper.length() == 4 && upper.StartsWith("COM") && upper[3] >= '1' && upper[3] <= '4')
        return wxString::Format("/dev/ttyS%d", int(upper[3].GetValue() - '1'));
    return wxString();
}

const char UNMAPPED_PORT_NOTICE[] = "Only COM1- COM4 allowed in UNIX";

wxString UnmappedPortProblem(const wxString& portName)
{
    return QuotedForMessage(portName) + " is not COM1 to COM4: a \"Serial Device " +
           QuotedForMessage(portName) + "\" setting names its device";
}

namespace {

struct BaudEntry {
    int baud;
    speed_t speed;
};

const BaudEntry kBaudRates[] = {
    {50, B50},       {75, B75},         {110, B110},       {134, B134},       {150, B150},
    {200, B200},     {300, B300},       {600, B600},       {1200, B1200},     {1800, B1800},
    {2400, B2400},   {4800, B4800},     {9600, B9600},     {19200, B19200},   {38400, B38400},
    {57600, B57600}, {115200, B115200}, {230400, B230400}, {460800, B460800}, {921600, B921600},
};

bool SpeedFor(int baud, speed_t* speed)
{
    for (const BaudEntry& e : kBaudRates)
        if (e.baud == baud) {
            *speed = e.speed;
            return true;
        }
    return false;
}

bool PollFd(int fd, short events, int timeoutMs)
{
    if (fd < 0)
        return false;
    pollfd p{fd, events, 0};
    for (;;) {
        // A negative timeout becomes a single check that does not wait; the result is true only
        // when poll reported an event, and false on timeout or error.
        int r = poll(&p, 1, timeoutMs < 0 ? 0 : timeoutMs);
        if (r < 0 && errno == EINTR)
            continue;
        return r > 0;
    }
}

// One non-blocking read or write, retried after a signal: the bytes moved, 0 when the device
// would block, -1 on an error.
template <class Io>
int NonBlocking(Io io)
{
    for (;;) {
        ssize_t n = io();
        if (n >= 0)
            return int(n);
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return 0;
        return -1;
    }
}

using Clock = std::chrono::steady_clock;

int MsLeft(Clock::time_point end)
{
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
    return left > 0 ? int(left) : 0;
}

// Moves len bytes with step (one non-blocking read or write), waiting between steps until the
// deadline: the bytes moved, or -1 when the first step fails.
template <class Step, class Wait>
int MoveAll(wxIOBase& io, size_t len, unsigned int timeoutMs, Step step, Wait wait)
{
    // One deadline covers the whole transfer, so each wait gets only what is left of it.
    const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    size_t done = 0;
    while (done < len) {
        int n = step(done);
        // An error after some bytes have moved reports those bytes: with 10 asked, 4 moved and
        // then a failing step, the result is 4.
        if (n < 0)
            return done ? int(done) : -1;
        done += size_t(n);
        if (done >= len)
            break;
        int left = MsLeft(end);
        // With a zero timeout only one step is tried, so a partial transfer returns at once; a
        // port that was closed meanwhile also ends the loop.
        if (left <= 0 || !io.IsOpen())
            break;
        wait(left);
    }
    return int(done);
}

} // namespace

int wxIOBase::Readv(char* buf, size_t len, unsigned int timeoutMs)
{
    return MoveAll(
        *this, len, timeoutMs, [&](size_t got) { return Read(buf + got, len - got); },
        [this](int ms) { WaitReadable(ms); });
}

int wxIOBase::Writev(const char* buf, size_t len, unsigned int timeoutMs)
{
    return MoveAll(
        *this, len, timeoutMs, [&](size_t sent) { return Write(buf + sent, len - sent); },
        [this](int ms) { WaitWritable(ms); });
}

wxSerialPort::~wxSerialPort()
{
    Close();
}

int wxSerialPort::Open(const char* devname, const wxSerialPort_DCS* dcs)
{
    Close();
    openError.clear();
    if (!devname || !*devname) {
        openError = "names no device";
        return -1;
    }
    // O_NOCTTY keeps the device from becoming this process's controlling terminal, O_NONBLOCK
    // keeps open and every later read and write from blocking, and O_CLOEXEC keeps the descriptor
    // out of started programs.
    int f = ::open(devname, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (f < 0) {
        const int e = errno;
        if (e == ENOENT || e == ENOTDIR)
            openError = "not found";
        else if (e == EACCES || e == EPERM)
            openError = "cannot be opened: permission denied";
        else if (e == EBUSY)
            openError = "Port busy";
        else
            openError = wxString("cannot be opened: ") + wxString(std::strerror(e)).Lower();
        return -1;
    }
    // Only terminals: a file or a pipe named by a setting must not be read as a port.
    if (!isatty(f)) {
        ::close(f);
        openError = "is not a serial port";
        return -1;
    }
    // A port one of our programs (or another object here) holds is busy. The flock is the whole
    // claim: the kernel drops it at close and at any exit, a kill too. TIOCEXCL would outlive
    // both for as long as the terminal lives (a pseudo-terminal: while its other end is open) and
    // keep every later open but root's out. A program that set TIOCEXCL itself gets EBUSY above.
    if (flock(f, LOCK_EX | LOCK_NB) != 0) {
        ::close(f);
        openError = "Port busy";
        return -1;
    }
    // fd must be set before Apply, which configures the device through it; on failure Close
    // releases both the lock and the descriptor.
    fd = f;
    device = wxString::FromUTF8(devname);
    if (!Apply(dcs ? *dcs : wxSerialPort_DCS())) {
        Close();
        openError = "does not take the line settings";
        return -1;
    }
    return fd;
}

bool wxSerialPort::Apply(const wxSerialPort_DCS& dcs)
{
    speed_t speed;
    if (!SpeedFor(dcs.baud, &speed))
        return false;
    termios t;
    if (tcgetattr(fd, &t) != 0)
        return false;
    // Raw mode, then CLOCAL to ignore the modem lines and CREAD to enable the receiver; the size,
    // parity, stop and flow bits are cleared first so nothing of an earlier setting survives.
    cfmakeraw(&t);
    t.c_cflag |= CLOCAL | CREAD;
    t.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
    switch (dcs.wordlen) {
    case 5: t.c_cflag |= CS5; break;
    case 6: t.c_cflag |= CS6; break;
    case 7: t.c_cflag |= CS7; break;
    default: t.c_cflag |= CS8; break;
    }
    switch (dcs.parity) {
    case wxPARITY_ODD: t.c_cflag |= PARENB | PARODD; break;
    case wxPARITY_EVEN: t.c_cflag |= PARENB; break;
    // With CMSPAR the parity bit is fixed: PARODD selects mark (always 1), and without it the bit
    // is space (always 0).
    case wxPARITY_MARK: t.c_cflag |= PARENB | PARODD | CMSPAR; break;
    case wxPARITY_SPACE: t.c_cflag |= PARENB | CMSPAR; break;
    default: break;
    }
    if (dcs.stopbits == 2)
        t.c_cflag |= CSTOPB;
    if (dcs.rtscts)
        t.c_cflag |= CRTSCTS;
    if (dcs.xonxoff)
        t.c_iflag |= IXON | IXOFF;
    // VMIN and VTIME of 0 make read return at once with whatever bytes are there, possibly none.
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    cfsetispeed(&t, speed);
    cfsetospeed(&t, speed);
    if (tcsetattr(fd, TCSANOW, &t) != 0)
        return false;
    // Settings are kept only after the device has accepted them, so a failed SetBaudRate leaves
    // both the old line and the old settings in place.
    settings = dcs;
    return true;
}

int wxSerialPort::Close()
{
    if (fd >= 0) {
        flock(fd, LOCK_UN);
        ::close(fd);
        fd = -1;
    }
    return 0;
}

int wxSerialPort::SetBaudRate(int baud)
{
    if (fd < 0)
        return -1;
    wxSerialPort_DCS next = settings;
    next.baud = baud;
    return Apply(next) ? 0 : -1;
}

int wxSerialPort::GetSettingsAsString(char* str, size_t size) const
{
    if (fd < 0 || !str || size == 0)
        return -1;
    static const char parityLetters[] = "NOEMS";
    // A parity outside 0 to 4 prints as N; 9600 baud with 8 bits, no parity and 1 stop bit gives
    // "9600-8N1".
    const int parity = settings.parity >= 0 && settings.parity <= 4 ? settings.parity : 0;
    int n = snprintf(str, size, "%d-%d%c%d", settings.baud, int(settings.wordlen), parityLetters[parity],
                     int(settings.stopbits));
    if (n < 0)
        return -1;
    // snprintf returns the length it wanted, so on truncation the count of characters actually
    // stored is returned: with size 5, "9600" is kept and 4 is returned.
    return n < int(size) ? n : int(size) - 1;
}

int wxSerialPort::SendBreak(int duration)
{
    if (fd < 0)
        return -1;
    // tcsendbreak's argument is not a time on Linux; the break ioctls are.
    if (ioctl(fd, TIOCSBRK) != 0)
        return -1;
    sleepms(duration > 0 ? unsigned(duration) : 250);
    return ioctl(fd, TIOCCBRK) == 0 ? 0 : -1;
}

int wxSerialPort::Read(char* buf, size_t len)
{
    if (fd < 0 || !buf || len == 0)
        return 0;
    return NonBlocking([&] { return ::read(fd, buf, len); });
}

int wxSerialPort::Write(const char* buf, size_t len)
{
    if (fd < 0)
        return -1;
    if (!buf || len == 0)
        return 0;
    return NonBlocking([&] { return ::write(fd, buf, len); });
}

bool wxSerialPort::WaitReadable(int timeoutMs)
{
    return PollFd(fd, POLLIN, timeoutMs);
}

bool wxSerialPort::HasGone() const
{
    if (fd < 0)
        return false;
    pollfd p{fd, 0, 0};
    int r;
    do
        r = poll(&p, 1, 0);
    while (r < 0 && errno == EINTR);
    return r > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL));
}

bool wxSerialPort::WaitWritable(int timeoutMs)
{
    return PollFd(fd, POLLOUT, timeoutMs);
}

// The try is timed before open runs. Passing no tell still marks the failure as told, so a later
// failing TakeAgain stays quiet until an open succeeds or Reset runs.
bool ReopenRule::OpenNow(const Open& open)
{
    Tried();
    return Outcome(open(), nullptr); // the owner tells a failure
}

bool ReopenRule::TakeAgain(const Open& open, const Tell& tell)
{
    return TryNow() && Outcome(open(), tell);
}

bool ReopenRule::Outcome(bool opened, const Tell& tell)
{
    if (opened) {
        Opened();
        return true;
    }
    Tried(); // the interval counts from the failure, after a try that took long
    // Failed runs first, so the failure is marked even without tell; tell is called only for the
    // first failure since the last success or Reset.
    if (Failed() && tell)
        tell();
    return false;
}

bool ReopenRule::TryNow()
{
    const long long now = EpochMilliseconds(NowInstant());
    // A try is refused within RetryIntervalMs of the last one, while a clock that has gone back
    // (now below lastTryMs) allows it at once.
    if (tried && now >= lastTryMs && now - lastTryMs < RetryIntervalMs)
        return false;
    tried = true;
    lastTryMs = now;
    return true;
}

void ReopenRule::Tried()
{
    tried = true;
    lastTryMs = EpochMilliseconds(NowInstant());
}

bool ReopenRule::Failed()
{
    const bool tell = !failureTold;
    failureTold = true;
    return tell;
}

void ReopenRule::Opened()
{
    failureTold = false;
    Changed();
}

// tryAtOnce clears tried so the next TryNow passes; otherwise the interval starts now.
void ReopenRule::Lost(bool tryAtOnce)
{
    if (tryAtOnce)
        tried = false;
    else
        Tried();
    Changed();
}

bool ReopenRule::Gone(wxSerialPort& port, int result)
{
    // Only an open port can be gone: a failed read or write (a negative result) or a hang-up
    // closes it and starts the wait before a reopen.
    if (!port.IsOpen() || (result >= 0 && !port.HasGone()))
        return false;
    port.Close();
    Lost();
    return true;
}

void ReopenRule::Reset()
{
    tried = false;
    failureTold = false;
    unmappedTold.clear();
    Changed();
}

wxString ReopenRule::UnmappedNameNotice(const wxString& name)
{
    // The notice is given once per name in a row: COM5 then COM5 gives the notice and then empty,
    // while COM5, COM6, COM5 gives it all three times.
    if (name == unmappedTold)
        return wxString();
    unmappedTold = name;
    return UNMAPPED_PORT_NOTICE;
}

void ReopenRule::Changed()
{
    ++*changes;
}

std::function<bool()> ReopenRule::StillTrue() const
{
    // The closure holds the count as it is now and only a weak reference to the counter, so it
    // turns false after any later Changed, or once the counter is gone.
    return [seen = std::weak_ptr<unsigned long>(changes), at = *changes] {
        const std::shared_ptr<unsigned long> now = seen.lock();
        return now && *now == at;
    };
}

timer::timer(unsigned int theMsec, std::atomic<int>* theExitflag, void* (*theExitfnc)(void*))
    : msec(theMsec), exitflag(theExitflag), exitfnc(theExitfnc)
{
}

timer::~timer()
{
    stop();
}

int timer::start()
{
    stop();
    {
        std::lock_guard<std::mutex> hold(lock);
        stopping = false;
    }
    thread = std::thread([this] {
        std::unique_lock<std::mutex> hold(lock);
        // The predicate makes wait_for ignore spurious wakeups and return true only when stop has
        // set stopping, in which case nothing fires.
        if (wake.wait_for(hold, std::chrono::milliseconds(msec), [this] { return stopping; }))
            return;
        if (exitflag)
            exitflag->store(1);
        if (exitfnc)
            exitfnc(exitflag);
    });
    return 0;
}

int timer::stop()
{
    if (thread.joinable()) {
        {
            std::lock_guard<std::mutex> hold(lock);
            stopping = true;
        }
        wake.notify_all();
        thread.join();
    }
    return 0;
}

void sleepms(unsigned int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}
