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

}  // namespace guitest
