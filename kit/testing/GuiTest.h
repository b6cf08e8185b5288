#pragma once
// Helpers for tests that run in real windows (on a private Xvfb display, see xvfb-test.sh).
// The test program's entry (GuiTestMain.cpp) starts a wxApp with an active event loop, so a
// test makes windows, runs events until it sees what the program publishes and checks it.
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include <wx/app.h>
#include <wx/timer.h>
#include <wx/weakref.h>
#include <wx/window.h>

namespace guitest {

// Lets queued and pending events, timers and idle processing run until done() is true or the time
// runs out; returns done(). Windows closed with Destroy() are deleted on the way.
bool RunEventsUntil(const std::function<bool()>& done, int timeoutMs = 5000);

// A round trip to the X server: everything sent before (wxUIActionSimulator's input included,
// which it sends synchronously) has been handled there and the events it caused are queued; then
// handles those and what they queue until nothing is pending. GDK holds a pointer motion until its
// next frame, so after a move a test waits on the move's effect as well.
void SyncWithServer(int timeoutMs = 5000);

// Resizes a top-level window and runs events until it has that size and child, its one window,
// fills its client area again, down to the drawing area the toolkit gave it; returns whether that
// happened in time.
bool Resize(wxWindow* frame, const wxSize& size, wxWindow* child, int timeoutMs = 5000);

// What a window's client area shows, read from the window system: RGB rows, three bytes a pixel
// (empty when it cannot be read).
std::vector<unsigned char> WindowPixels(wxWindow* window);

// The pixels of a rectangle of a GDK window (a widget's drawing window, the root window), read
// from the window system: RGB rows, three bytes a pixel (empty when they cannot be read).
std::vector<unsigned char> GdkWindowPixels(void* gdkWindow, int x, int y, int width, int height);

// The last of GTK's top-level windows that is of the type whose get_type function is named
// (e.g. "gtk_dialog_get_type") and is mapped on the screen, or, with visibleIsEnough, only
// visible; null when none is.
void* ShownGtkWindow(const char* getTypeFunction, bool visibleIsEnough = false);

// Counts the paint events a window receives; the window's own painting still runs.
class PaintCount {
public:
    explicit PaintCount(wxWindow* window);
    ~PaintCount();
    PaintCount(const PaintCount&) = delete;
    PaintCount& operator=(const PaintCount&) = delete;
    // Runs invalidate (a Refresh, a resize ...) and events until the window was painted again.
    bool WaitForNext(const std::function<void()>& invalidate, int timeoutMs = 5000);
    int count = 0;

private:
    void OnPaint(wxPaintEvent& event);
    wxWeakRef<wxWindow> window;
};

// Runs its work each time it fires, from whichever loop runs then (a modal one's included): what a
// timer of the program's would do there.
class Later : public wxTimer {
public:
    explicit Later(std::function<void()> work) : work(std::move(work)) {}
    void Notify() override { work(); }

private:
    std::function<void()> work;
};

// Counts the application's idle events from Start() on, while it lives: what a window destroys
// goes at idle time, so once the loop has gone idle twice after an action, its deletions have run.
class IdleCounter {
public:
    IdleCounter() { wxTheApp->Bind(wxEVT_IDLE, &IdleCounter::OnIdle, this); }
    ~IdleCounter() { wxTheApp->Unbind(wxEVT_IDLE, &IdleCounter::OnIdle, this); }
    IdleCounter(const IdleCounter&) = delete;
    IdleCounter& operator=(const IdleCounter&) = delete;
    void Start() { count = 0; }
    bool Started() const { return count >= 0; }
    int Count() const { return count; }

private:
    void OnIdle(wxIdleEvent& event)
    {
        event.Skip();
        if (count >= 0)
            ++count;
    }
    int count = -1;
};

// Deletes the windows that were closed with Destroy() and runs what is pending.
void FlushEvents();

// Closes the windows, all in one turn, from a main loop of the test's own, and runs that loop until
// watched has gone (or 10 s have passed). FlushEvents deletes what was destroyed before the actions
// the closes queued can run, which hides a close asked twice; a loop of its own runs them in turn.
void CloseInOneTurn(const std::vector<wxWindow*>& windows, const wxWeakRef<wxWindow>& watched);

// Asks a top-level window to close as a window manager does for its close box: the window
// system's WM_DELETE_WINDOW message to it, through the X server.
void AskToClose(wxWindow* window);

// Answers the next native modal dialog of the toolkit (the print dialog, a file chooser: windows
// that a test cannot reach as wxWindows) with a GTK response code, e.g. GTK_RESPONSE_CANCEL (-6),
// as soon as it appears within timeoutMs. Call before the command that shows the dialog; returns
// an object whose Answered() tells whether it did.
class NativeDialogAnswer {
public:
    NativeDialogAnswer(int gtkResponse, int timeoutMs = 10000);
    // Answers the next print dialog as a person printing to a file does: chooses the printer
    // "Print to File" with that path (its format from the extension: .pdf, .ps or .svg), waits until
    // the dialog shows that printer and presses Print.
    static std::unique_ptr<NativeDialogAnswer> PrintToFile(const wxString& path, int timeoutMs = 20000);
    ~NativeDialogAnswer();
    NativeDialogAnswer(const NativeDialogAnswer&) = delete;
    NativeDialogAnswer& operator=(const NativeDialogAnswer&) = delete;
    bool Answered() const;
    // Runs done once, as the dialog is answered: before the code that showed the dialog goes on,
    // so that what done writes is there before anything that code publishes afterwards.
    void WhenAnswered(std::function<void()> done);

private:
    class Timer;
    Timer* timer;
};

constexpr int GtkResponseCancel = -6;
constexpr int GtkResponseOk = -5;

} // namespace guitest
