#pragma once
// Our serial-port layer over termios, shaped like the small serial kit the navigation code was
// written for: a device opened with a line-settings record, the baud rate, the settings as text,
// read, write, break and close, plus the kit's one-shot timer and sleep.
//
// - An open port is claimed with an flock on the device: another open through this layer, in
//   this program or another, is "Port busy" until the port is closed or its program ends, however
//   it ends. A terminal that another program opened exclusively (TIOCEXCL) is busy too. Anything
//   that is not a terminal is refused.
// - Read and Write never block: they move what can be moved now. Readv and Writev wait, but
//   never longer than the time-out they are given. A read on a closed port gives 0.
// - Port names: "COM1" to "COM4" are /dev/ttyS0 to /dev/ttyS3. A settings key
//   "Serial Device <name>" (for example "Serial Device COM1" = "/dev/ttyUSB0") maps any port
//   name to another device: a USB adapter, or a pseudo-terminal in tests.
#include <wx/string.h>

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class wxConfigBase;

// The device a port name stands for: the "Serial Device <name>" setting of the store when there
// is one, else /dev/ttyS0../dev/ttyS3 for COM1..COM4 (any case). Empty for any other name.
wxString SerialDevicePath(const wxString& portName, const wxConfigBase* store);
// Why a name that SerialDevicePath does not know is not opened: it is never taken as a file of
// that name in the folder the program happens to work in.
wxString UnmappedPortProblem(const wxString& portName);
// What the person is told of such a name (ReopenRule::UnmappedNameNotice says when).
extern const char UNMAPPED_PORT_NOTICE[];

enum wxParity { wxPARITY_NONE = 0, wxPARITY_ODD, wxPARITY_EVEN, wxPARITY_MARK, wxPARITY_SPACE };

// Line settings for wxSerialPort::Open.
struct wxSerialPort_DCS {
    int baud = 38400;
    wxParity parity = wxPARITY_NONE;
    unsigned char wordlen = 8;  // 5 to 8
    unsigned char stopbits = 1; // 1 or 2
    bool rtscts = false;        // hardware flow control
    bool xonxoff = false;       // software flow control
};

// What the send-and-expect code talks through.
class wxIOBase {
public:
    virtual ~wxIOBase() = default;
    virtual bool IsOpen() const = 0;
    virtual int Close() = 0;
    // What is waiting, up to len bytes, without blocking: the count, 0 when nothing is waiting or
    // the port is closed, -1 on a device error.
    virtual int Read(char* buf, size_t len) = 0;
    // As much as the device takes now, without blocking: the count, or -1 on an error.
    virtual int Write(const char* buf, size_t len) = 0;
    // Waits at most timeoutMs for input; true when a read would find data (or an error).
    virtual bool WaitReadable(int timeoutMs) = 0;
    virtual bool WaitWritable(int timeoutMs) = 0;

    // Reads until len bytes arrived or timeoutMs ran out; the count, or -1 on an error.
    int Readv(char* buf, size_t len, unsigned int timeoutMs);
    // Writes until all len bytes went or timeoutMs ran out; the count, or -1 on an error.
    int Writev(const char* buf, size_t len, unsigned int timeoutMs);
};

class wxSerialPort : public wxIOBase {
public:
    wxSerialPort() = default;
    ~wxSerialPort() override;
    wxSerialPort(const wxSerialPort&) = delete;
    wxSerialPort& operator=(const wxSerialPort&) = delete;

    // Opens the device with the line settings (defaults when null). A port still open is closed
    // first. Returns the descriptor (>= 0), or -1 when the device is missing, is not a terminal,
    // is in use (another exclusive open or lock) or refuses the settings; OpenError says which.
    int Open(const char* devname, const wxSerialPort_DCS* dcs = nullptr);
    // Why the last Open failed, as words that follow the device's name: "not found", "cannot be
    // opened: permission denied", "is not a serial port", "Port busy", "does not take the line
    // settings", ... Empty after a successful Open.
    const wxString& OpenError() const { return openError; }
    int Close() override;
    bool IsOpen() const override { return fd >= 0; }

    // 0, or -1 for a rate the device or this layer does not take (the old rate stays).
    int SetBaudRate(int baud);
    int GetBaudRate() const { return settings.baud; }
    // The settings as "<baud>-<wordlen><parity><stopbits>", for example "4800-8N1", cut to fit
    // size (with its terminator). Returns the length written, or -1 when the port is not open.
    int GetSettingsAsString(char* str, size_t size) const;
    // Holds the line in the break state for about duration milliseconds. 0, or -1.
    int SendBreak(int duration);

    int Read(char* buf, size_t len) override;
    int Write(const char* buf, size_t len) override;
    bool WaitReadable(int timeoutMs) override;
    bool WaitWritable(int timeoutMs) override;

    const wxString& DeviceName() const { return device; }
    // True when the open device has gone (a USB adapter unplugged, the far end of a
    // pseudo-terminal closed): reads then give nothing for ever. Never waits.
    bool HasGone() const;

private:
    bool Apply(const wxSerialPort_DCS& dcs);

    int fd = -1;
    wxSerialPort_DCS settings;
    wxString device;
    wxString openError;
};

// When a port (or link) that the program keeps open is tried again, and when its trouble is told.
// Every reader and writer of a device follows it: a port that will not open is told once, naming
// it and the cause, and tried again at most every RetryIntervalMs until it opens; one that was
// open and went (a read or write error, a hang-up, its device vanished) is let go and tried again
// at once, and a failure to open it then is told once more. Nothing here waits or shows anything:
// the owner gives the open and the words, and reads. Whatever the owner tells of the port goes
// through ShowMessageWhile with StillTrue (platform/Messages.h), so that a message that waited its
// turn behind another box is not shown once the port was taken meanwhile.
class ReopenRule {
public:
    static constexpr int RetryIntervalMs = 10000;
    // Opens the port (or link): true when it is open.
    using Open = std::function<bool()>;
    // Says why it did not open, through the owner's road to the person.
    using Tell = std::function<void()>;

    // The owner's own open (a switch-on), made now whatever is due. Its failure is the owner's to
    // tell at once, and is not told again by TakeAgain until the port has been open.
    bool OpenNow(const Open& open);
    // For a port that is kept but not open, at each tick: when a try is due, opens it, and calls
    // tell when it failed and the person is to hear of it (once until it has been open). True
    // when the port opened now.
    bool TakeAgain(const Open& open, const Tell& tell);
    // The end of a try that TryNow let start and that ran elsewhere (a connect on a thread of its
    // own): opened, or failed, which tell says when the person is to hear of it, as TakeAgain
    // does. The next try waits the retry interval from now. True when it opened.
    bool Outcome(bool opened, const Tell& tell);

    // True when a try is due now, which counts it: at once after Lost or Reset, else once the
    // retry interval has passed since the last try (a clock set back does not hold it off).
    bool TryNow();
    // Counts a try made now whatever is due (the owner's own open).
    void Tried();
    // The try failed: true when this failure is the person's to hear, the first since the port
    // was last open. The owner that reports a failure itself calls it too, so it is not told twice.
    bool Failed();
    // The port opened: its next failure is told again.
    void Opened();
    // The port that was open went: it is tried again at once (or only after the retry interval,
    // for a link whose peer may hang up at each connection).
    void Lost(bool tryAtOnce = true);
    // After a read or write on the open port that gave result: true when the port has gone (an
    // error, or a hang-up), which closes it and counts as Lost.
    bool Gone(wxSerialPort& port, int result);
    // Another port chosen, or none: tried at once, and a failure told again.
    void Reset();
    // For a port name that SerialDevicePath does not know, at each try: UNMAPPED_PORT_NOTICE when
    // the person is to hear of it, else empty. A name is told once, not at every retry, until
    // another is tried or the rule is Reset.
    wxString UnmappedNameNotice(const wxString& name);

    // For a message about the port as it is now (it does not open, it went): true for as long as
    // the port has not opened, gone or been chosen anew since, nor its owner gone. A message that
    // has to wait its turn is dropped once this is false (ShowMessageWhile).
    std::function<bool()> StillTrue() const;

private:
    void Changed();

    bool tried = false;
    long long lastTryMs = 0;
    bool failureTold = false;
    wxString unmappedTold; // the name last told by UnmappedNameNotice
    // Counts the changes of the port's state; shared so that a waiting message outliving the owner
    // can see it gone.
    std::shared_ptr<unsigned long> changes = std::make_shared<unsigned long>(0);
};

// The kit's one-shot timer: after msec milliseconds sets *exitflag to 1 (and calls exitfnc with
// exitflag, when given). stop() ends it early; the destructor stops and joins the thread.
class timer {
public:
    timer(unsigned int msec, std::atomic<int>* exitflag, void* (*exitfnc)(void*) = nullptr);
    ~timer();
    timer(const timer&) = delete;
    timer& operator=(const timer&) = delete;
    int start();
    int stop();

private:
    unsigned int msec;
    std::atomic<int>* exitflag;
    void* (*exitfnc)(void*);
    std::thread thread;
    std::mutex lock;
    std::condition_variable wake;
    bool stopping = false;
};

// Sleeps for ms milliseconds.
void sleepms(unsigned int ms);
