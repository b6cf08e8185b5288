#pragma once
// Helpers for tests that run in real windows (on a private Xvfb display, see xvfb-test.sh).
// The test program's entry (GuiTestMain.cpp) starts a wxApp with an active event loop, so a
// test makes windows, lets events flow for a bounded time and checks what it sees.
#include <functional>

namespace guitest {

// Lets queued and pending events, timers and idle processing run until done() is true or the time
// runs out; returns done(). Windows closed with Destroy() are deleted on the way.
bool RunEventsUntil(const std::function<bool()>& done, int timeoutMs = 5000);

// Lets events run for about this long.
void RunEventsFor(int milliseconds);

// Deletes the windows that were closed with Destroy() and runs what is pending.
void FlushEvents();

// Answers the next native modal dialog of the toolkit (the print dialog, a file chooser: windows
// that a test cannot reach as wxWindows) with a GTK response code, e.g. GTK_RESPONSE_CANCEL (-6),
// as soon as it appears within timeoutMs. Call before the command that shows the dialog; returns
// an object whose Answered() tells whether it did.
class NativeDialogAnswer {
public:
    NativeDialogAnswer(int gtkResponse, int timeoutMs = 10000);
    ~NativeDialogAnswer();
    NativeDialogAnswer(const NativeDialogAnswer&) = delete;
    NativeDialogAnswer& operator=(const NativeDialogAnswer&) = delete;
    bool Answered() const;

private:
    class Timer;
    Timer* timer;
};

constexpr int GtkResponseCancel = -6;

} // namespace guitest
