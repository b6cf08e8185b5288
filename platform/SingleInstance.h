#pragma once
// One running instance of a program per user. The first start holds a lock in the user's private
// runtime folder and listens on a socket beside it that only the user can open; a second start
// hands the file it was given (or nothing: "raise your window") to the first and ends, or, where
// the first does not answer in time, opens the file itself (HandOverOrOpenHere). A crashed
// instance leaves nothing that blocks the next start: the kernel drops its lock.
//
// The first instance calls Poll from its event loop (InstanceRequestTimer does that) and gets each
// request through the callback on that thread.
//
// On the socket: the second start sends the file name (UTF-8) ended by a NUL byte; the first
// answers that it will take it; the second confirms, and only then does the first act on it. A
// second start that gave up waiting (and opens the file itself) withdraws by closing, so that a
// first instance that was stopped meanwhile drops the request it finds queued.
#include <wx/string.h>
#include <wx/timer.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

// The user's private folder for runtime files: $XDG_RUNTIME_DIR when it is an absolute folder of
// ours that others cannot enter, else FALLBACK_BASE/nimbra-UID, made with mode 0700 and checked to
// be ours and private. Empty, with the reason in *error, when neither can be had.
wxString PrivateRuntimeFolder(const char* xdgRuntimeDir, const wxString& fallbackBase, wxString* error);
wxString PrivateRuntimeFolder(wxString* error = nullptr);

// The file a hand-over request names, from the bytes a second start sent before the NUL that ends
// them: false for bytes that are no UTF-8 text. An empty request names no file (show yourself) and is taken.
bool ReadHandOverRequest(const std::string& bytes, wxString* file);

class SingleInstance {
public:
    // The file the running instance is asked to open; empty: show yourself.
    using OpenRequest = std::function<void(const wxString& file)>;

    // Takes the lock of that name (e.g. "NimbraClass1000"; characters other than letters, digits,
    // '.', '-' and '_' become '_') when it is free.
    explicit SingleInstance(const wxString& name);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // True when another instance of the same name holds the lock. When the check cannot be made
    // (no private folder), false: the program runs, and Error() says why.
    bool IsAnotherRunning() const { return anotherRunning; }
    // The same check for a program that starts another: whether an instance of that name runs. Its
    // lock, when free, is held only for the moment of the check.
    static bool IsRunning(const wxString& name);
    const wxString& Error() const { return error; }

    // Second start: hands the file (made absolute against the current folder) to the running
    // instance; true once it has taken it. Waits at most timeout for an instance that is still
    // starting; false after that, and the request is withdrawn.
    bool HandOver(const wxString& file, std::chrono::milliseconds timeout = std::chrono::seconds(3));

    // First start: opens the socket; requests then reach onRequest from Poll.
    bool Listen(OpenRequest onRequest);
    // Takes what arrived without blocking: new connections, their data, finished requests.
    void Poll();

private:
    struct Connection {
        int fd;
        std::string data;
        std::chrono::steady_clock::time_point deadline;
        bool offered = false; // the request is read and we said we take it; awaiting its confirmation
    };
    void Drop(size_t index);

    wxString folder;
    std::string lockPath, socketPath;
    wxString error;
    int lockFd = -1;
    int listenFd = -1;
    bool anotherRunning = false;
    OpenRequest onRequest;
    std::vector<Connection> connections;
};

// The tracker's instance name for the user running this program: the tracker holds it while it
// runs; the image viewer, which starts the tracker, asks it first.
wxString TrackerInstanceName();

// What a second start does after offering its file to the running instance (HandOverOrOpenHere).
enum class SecondStart {
    HandedOver, // the running instance took it: this start ends with 0
    OpensHere,  // it did not answer in time: this start opens the file itself
    NotTaken,   // it did not answer, and there is no file: this start ends with 1
};

// A second start's hand-over of file (empty: show yourself) to the running instance. When it is
// not taken, says so on standard error as "PROGRAM: the running WHAT did not answer", and with a
// file "; this one opens the file and leaves LEFT to it.": the request is withdrawn, so the running
// one, once it goes on, never opens the file too.
SecondStart HandOverOrOpenHere(SingleInstance& instance, const wxString& file, const char* program,
                               const char* what, const char* left);

// Polls a first instance from the event loop of the thread that starts it (the GUI thread).
class InstanceRequestTimer : public wxTimer {
public:
    explicit InstanceRequestTimer(SingleInstance& theInstance, int intervalMs = 100) : instance(theInstance)
    {
        Start(intervalMs);
    }
    void Notify() override { instance.Poll(); }

private:
    SingleInstance& instance;
};
