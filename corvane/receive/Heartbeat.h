#pragma once
// The tracker's heartbeat without a window: what each tick of the view is to do, decided from the
// time, the state the view hands in and the text the receiver sent. It keeps the tick counters,
// the GPS text of the idle stream and the first-run flag; the view carries its answers out
// (drawing, dialogs, the receiver link, the document and the settings).
//
// A tick asks in the order it runs: Begin; while no pass is received TakesBlocks and Idle with the
// receiver's block text (and BatchFix once the GPS reader has read the batch); on a full tick
// Status and Work, and after any plan AosReached.
#include "corvane/receive/TickRules.h"

#include <wx/datetime.h>
#include <wx/string.h>

namespace heartbeat {
constexpr int IDLE_TICK_MS = 20;         // while no pass is received: the GPS text
constexpr int RECEIVING_TICK_MS = 1000;  // during a pass: one demodulator step a second
constexpr int STOPPED_TICK_MS = 99999;   // the view has gone
constexpr int IDLE_TICKS_PER_STEP = 100; // the rest of an idle tick runs every 2 s
constexpr int STATUS_UPDATES_PER_REDRAW = 13;
constexpr int RECEIVING_STATUS_WRAP = 60; // the status count's wrap during a pass (icon refreshes)
constexpr long MAX_AOS_AGE_HOURS = 86400; // an older plan is dropped (hours, not seconds)
constexpr long FIX_HOLD_SECONDS = 9;      // a fix not renewed for longer is lost
} // namespace heartbeat

// What the view knows at a tick.
struct TickState {
    wxDateTime now; // the corrected clock
    bool receiving = false;
    bool captureActive = false; // the capture thread is streaming
    bool diagMode = false, snrMode = false;
    bool selfTest = false; // the receiver's self test runs: a reception of no pass
    bool passPlanned = false;
    wxDateTime nextAos, nextLos;
    bool gpsFixFound = false;
    wxString serialText; // the receiver's, for the title
};

struct TickBegin {
    bool refreshIcons = false; // the satellites' icons, drawn over the map as it stands
    bool probe = false;        // the first tick: open the receiver link (then Probed)
};

// The idle part of a tick, from the receiver's block.
struct IdleActions {
    // Of the next tick: longer after GPS silence.
    int intervalMs = heartbeat::IDLE_TICK_MS;
    // GPS silence: no fix, search again from now.
    bool forgetFix = false;
    // Test the receiver and store that it ran; the tick ends here.
    bool firstRunSelfTest = false;
    // GPS text for the reader and the diagnostics window; empty: none.
    wxString batch;
    // Go on with the status, the plan and the route.
    bool fullTick = false;
};

// The fix after the GPS reader read a batch.
struct FixActions {
    bool firstFix = false; // the time to fix is now - search start; the fix is found
    bool serveFix = false; // serve the reader's fix (GPS output, station), then clear its flag
    bool fixLost = false;  // no fix for too long: search again from now
};

// The status bar and the title on a full tick.
struct StatusActions {
    wxString clock;         // field 1: the time, or "GPS SEEK" without a fix
    wxString duration;      // field 2: of the planned pass
    wxString left;          // field 3: to LOS while receiving a pass, else to AOS
    wxString title;         // the window title
    bool redrawAll = false; // a full drawing of the map
};

// The work of a full tick.
struct WorkActions {
    enum Step { NO_STEP, DIAGNOSTICS_STEP, DEMODULATOR_STEP };
    Step step = NO_STEP;     // the one step of a receiving tick
    bool stopAtLos = false;  // the clock passed LOS: the demodulator ends the pass (before its step)
    bool plan = false;       // plan the passes
    bool dropPlan = false;   // the plan is too old to be kept
    bool passChecks = false; // then, after any plan, AosReached and the route rule
};

class Heartbeat {
public:
    TickBegin Begin() const;
    // After the probe opened the link; firstRun: the settings say the program never ran.
    // Returns the interval of the next tick.
    int Probed(bool firstRun);
    // The heartbeat takes the receiver's blocks only while no pass is received (a reception's
    // capture thread alone takes them then, even one the command file started this tick).
    static bool TakesBlocks(bool receiving) { return !receiving; }
    IdleActions Idle(const wxString& blockText);
    static FixActions BatchFix(bool readerFix, bool fixFound, const wxDateTime& searchStart,
                               const wxDateTime& now);
    StatusActions Status(const TickState& state);
    WorkActions Work(const TickState& state);
    // A planned AOS this old is no pass (the planner's AOS when it found none is the zero time).
    static bool AosTooOld(const TickState& state) { return TooOld(state.nextAos, state.now); }
    static bool TooOld(const wxDateTime& planned, const wxDateTime& now);
    // The capture starts at the first full tick past the planned AOS.
    static bool AosReached(const TickState& state) { return !state.receiving && state.now > state.nextAos; }
    // A capture started or stopped (by the heartbeat or the menu); the interval of the next tick.
    int CaptureStarted() const { return heartbeat::RECEIVING_TICK_MS; }
    int CaptureStopped();

    // The first run tests the receiver once the GPS talks.
    bool firstRun = false;
    GpsCollector gpsText;

private:
    bool probePending = true;
    bool planPending = true; // the first full tick plans
    int idleTickCount = 0;
    int statusTickCount = 0;
    wxString titleText; // kept during a pass
};
