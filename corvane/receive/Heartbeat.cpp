#include "corvane/receive/Heartbeat.h"

using namespace heartbeat;

namespace {
// Shown instead of a time while no pass is planned.
const char* const NO_TIME = "--:--:--";
} // namespace

bool Heartbeat::TooOld(const wxDateTime& planned, const wxDateTime& now)
{
    return !planned.IsValid() || (now - planned).GetHours() > MAX_AOS_AGE_HOURS;
}

TickBegin Heartbeat::Begin() const
{
    TickBegin begin;
    // Often at the start of a pass, then now and then.
    begin.refreshIcons =
        statusTickCount <= 1 || statusTickCount == 5 || statusTickCount == 7 || statusTickCount == 10;
    begin.probe = probePending;
    return begin;
}

int Heartbeat::Probed(bool firstRunPending)
{
    probePending = false;
    firstRun = firstRunPending;
    gpsText.Clear();
    return IDLE_TICK_MS;
}

IdleActions Heartbeat::Idle(const wxString& blockText)
{
    IdleActions idle;
    if (const int pause = gpsText.Add(blockText)) {
        // No blocking wait: the ticker holds the next tick back, and the window stays alive.
        idle.intervalMs = pause;
        idle.forgetFix = true;
    }
    if (gpsText.BatchReady()) {
        if (firstRun) {
            // The text waits for the next idle tick, after the test's reception.
            firstRun = false;
            idle.firstRunSelfTest = true;
            return idle;
        }
        idle.batch = gpsText.Take();
    }
    if (++idleTickCount < IDLE_TICKS_PER_STEP)
        return idle;
    idleTickCount = 0;
    idle.fullTick = true;
    return idle;
}

FixActions Heartbeat::BatchFix(bool readerFix, bool fixFound, const wxDateTime& searchStart,
                               const wxDateTime& now)
{
    FixActions fix;
    if (readerFix) {
        fix.firstFix = !fixFound;
        fix.serveFix = true;
    } else if (fixFound && (now - searchStart).GetSeconds() > FIX_HOLD_SECONDS) {
        fix.fixLost = true;
    }
    return fix;
}

StatusActions Heartbeat::Status(const TickState& state)
{
    StatusActions status;
    const long duration = (state.nextLos - state.nextAos).GetSeconds().ToLong();
    status.duration = wxString::Format("DUR %2li:%02li", duration / 60, duration % 60);
    // Without elements (or with every satellite off) the planner's AOS and LOS are the zero time:
    // no pass, also for a reception without one (the self test, or one started by hand). The self
    // test receives no pass: it counts to the next picture, the title's.
    const wxDateTime& end = state.receiving && !state.selfTest ? state.nextLos : state.nextAos;
    status.left = TooOld(end, state.now) ? wxString(NO_TIME) : (end - state.now).Format("-%H:%M:%S");
    status.clock = state.gpsFixFound ? state.now.Format("%H:%M:%S") : wxString("GPS SEEK");
    if (!state.receiving) {
        if (++statusTickCount >= STATUS_UPDATES_PER_REDRAW) {
            statusTickCount = 0;
            status.redrawAll = true;
        }
        titleText = "Nimbra Tracker 8.43 SER." + state.serialText + " Next picture at " +
                    (AosTooOld(state) ? wxString(NO_TIME) : state.nextAos.Format("%H:%M:%S"));
    } else {
        ++statusTickCount;
    }
    status.title = titleText;
    return status;
}

WorkActions Heartbeat::Work(const TickState& state)
{
    WorkActions work;
    if (state.receiving && state.captureActive) {
        if (statusTickCount > RECEIVING_STATUS_WRAP)
            statusTickCount = 0;
        if (state.diagMode && !state.snrMode) {
            work.step = WorkActions::DIAGNOSTICS_STEP;
            return work;
        }
        // Only a planned pass ends at its LOS: a capture whose plan was dropped runs until stopped.
        work.stopAtLos = state.passPlanned && state.nextLos.IsValid() && state.now > state.nextLos;
        work.step = WorkActions::DEMODULATOR_STEP;
        return work;
    }
    if (planPending) {
        planPending = false;
        work.plan = true;
        return work;
    }
    if (!state.passPlanned)
        return work;
    if (AosTooOld(state)) {
        work.dropPlan = true;
        return work;
    }
    work.plan = state.nextAos > state.nextLos;
    work.passChecks = true;
    return work;
}

int Heartbeat::CaptureStopped()
{
    gpsText.Clear();
    return IDLE_TICK_MS;
}
