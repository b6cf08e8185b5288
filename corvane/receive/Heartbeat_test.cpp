// The heartbeat's rules as tables: the state, the time and the receiver's text in, what the tick
// is to do out. The view that carries them out is tested in corvane/guitests.
#include "corvane/receive/Heartbeat.h"

#include "platform/Time.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace heartbeat;

// A line that holds "$GPRMC,", the text that keeps the GPS watchdog quiet; GSV below lacks it, so
// a stream of only GSV counts as silence.
const wxString RMC = "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A\r\n";
const wxString GSV = "$GPGSV,1,1,01,07,79,048,42*4A\r\n";

// Repeats line until the text has at least atLeast characters, so it may end up to one line longer
// than asked; an atLeast of 0 gives an empty text.
wxString Text(const wxString& line, size_t atLeast)
{
    wxString text;
    while (text.length() < atLeast)
        text += line;
    return text;
}

// A heartbeat past its probe, with `ticks` idle ticks of `text` behind it.
Heartbeat Probed(bool firstRun, int ticks = 0, const wxString& text = wxString())
{
    // A fresh heartbeat asks for the probe on its first Begin, and Probed clears that, so the
    // returned copy is past its probe.
    Heartbeat beat;
    EXPECT_TRUE(beat.Begin().probe);
    EXPECT_EQ(beat.Probed(firstRun), IDLE_TICK_MS);
    EXPECT_FALSE(beat.Begin().probe) << "the probe runs once";
    // Each Idle call counts toward IDLE_TICKS_PER_STEP, so ticks sets how far the next tick is
    // from a full one: 99 makes the row's own tick the 100th.
    for (int i = 0; i < ticks; ++i)
        beat.Idle(text);
    return beat;
}

TEST(Heartbeat, IdleTicks)
{
    const struct {
        const char* name;
        bool firstRun;
        int ticksBefore;
        wxString textBefore, text;
        int intervalMs;
        bool forgetFix, selfTest, batch, fullTick;
    } rows[] = {
        {"GPS text, not yet a batch", false, 0, "", RMC, 20, false, false, false, false},
        {"a batch of more than 2048 characters", false, 0, "", Text(RMC, 2049), 20, false, false, true,
         false},
        {"2048 characters are not yet a batch", false, 0, "", wxString('x', 2048), 20, false, false, false,
         false},
        {"the batch collects over the ticks", false, 25, RMC, Text(RMC, 300), 20, false, false, true, false},
        {"every 100th idle tick goes on to the status and the plan", false, 99, "", RMC, 20, false, false,
         false, true},
        {"the 99th does not", false, 98, "", RMC, 20, false, false, false, false},
        {"the first run tests the receiver when the first batch is there", true, 0, "", Text(RMC, 2049), 20,
         false, true, false, false},
        {"and the tick ends there, even the 100th", true, 99, "", Text(RMC, 2049), 20, false, true, false,
         false},
        {"the first run waits for the GPS", true, 99, "", "", 20, false, false, false, true},
        {"no \"$GPRMC,\" for 1000 ticks: the fix is forgotten and the next tick a second away", false, 1000,
         "", "", 1000, true, false, false, false},
        {"999 are not yet silence", false, 999, "", "", 20, false, false, false, true},
        {"text without \"$GPRMC,\" is silence too", false, 1000, GSV, GSV, 1000, true, false, false, false},
        {"\"$GPRMC,\" keeps the watchdog quiet", false, 1000, RMC, RMC, 20, false, false, false, false},
        {"every fourth silence waits two seconds", false, 4003, "", "", 2000, true, false, false, false},
        {"the fifth one second again", false, 5004, "", "", 1000, true, false, false, false},
    };
    for (const auto& row : rows) {
        // Each row gets its own heartbeat, so counts and collected text never carry over between
        // rows.
        Heartbeat beat = Probed(row.firstRun, row.ticksBefore, row.textBefore);
        const IdleActions idle = beat.Idle(row.text);
        EXPECT_EQ(idle.intervalMs, row.intervalMs) << row.name;
        EXPECT_EQ(idle.forgetFix, row.forgetFix) << row.name;
        EXPECT_EQ(idle.firstRunSelfTest, row.selfTest) << row.name;
        // Only whether a batch came matters here; its content is checked in
        // FirstRunTestsOnceThenReadsTheText.
        EXPECT_EQ(!idle.batch.empty(), row.batch) << row.name;
        EXPECT_EQ(idle.fullTick, row.fullTick) << row.name;
    }
}

// The first self test runs once; the text that started it is read on the next idle tick.
TEST(Heartbeat, FirstRunTestsOnceThenReadsTheText)
{
    Heartbeat beat = Probed(true);
    const wxString batch = Text(RMC, 2049);
    // On the self-test tick Idle returns before Take, so the collected text stays in gpsText and
    // firstRun is cleared.
    EXPECT_TRUE(beat.Idle(batch).firstRunSelfTest);
    EXPECT_FALSE(beat.firstRun);
    const IdleActions next = beat.Idle(RMC);
    EXPECT_FALSE(next.firstRunSelfTest);
    // The kept batch and this tick's RMC come out together on the next idle tick.
    EXPECT_EQ(next.batch, batch + RMC);
    // A capture stop forgets the text of before the pass.
    beat.Idle(RMC);
    EXPECT_FALSE(beat.gpsText.Text().empty());
    // CaptureStopped clears the collector, so text from before a pass never reaches the reader
    // afterward.
    EXPECT_EQ(beat.CaptureStopped(), IDLE_TICK_MS);
    EXPECT_TRUE(beat.gpsText.Text().empty());
}

TEST(Heartbeat, FixAfterABatch)
{
    const wxDateTime start = UtcInstant(2026, 12, 15, 12, 0, 0);
    const struct {
        const char* name;
        bool readerFix, fixFound;
        int secondsSinceSearch;
        bool firstFix, serveFix, fixLost;
    } rows[] = {
        {"the first fix: its time to fix, then served", true, false, 35, true, true, false},
        {"a fix while one is held: served", true, true, 120, false, true, false},
        {"no fix for more than 9 s: lost, searched again", false, true, 10, false, false, true},
        {"no fix for 9 s: still held", false, true, 9, false, false, false},
        {"no fix while searching: nothing", false, false, 600, false, false, false},
    };
    for (const auto& row : rows) {
        // BatchFix is static and looks only at its arguments; with readerFix the seconds since the
        // search are ignored, and without it a held fix is lost only when they exceed
        // FIX_HOLD_SECONDS, so 10 s is lost and 9 s is held.
        const FixActions fix = Heartbeat::BatchFix(row.readerFix, row.fixFound, start,
                                                   start + wxTimeSpan::Seconds(row.secondsSinceSearch));
        EXPECT_EQ(fix.firstFix, row.firstFix) << row.name;
        EXPECT_EQ(fix.serveFix, row.serveFix) << row.name;
        EXPECT_EQ(fix.fixLost, row.fixLost) << row.name;
    }
}

// Builds a planned state whose AOS and LOS are offsets in seconds from now; the serial "SN7" shows
// up in the titles below.
TickState At(const CalendarTime& now, int aosSeconds, int losSeconds)
{
    TickState state;
    state.now = LocalInstant(now);
    state.nextAos = state.now + wxTimeSpan::Seconds(aosSeconds);
    state.nextLos = state.now + wxTimeSpan::Seconds(losSeconds);
    state.passPlanned = true;
    state.serialText = "SN7";
    return state;
}

TEST(Heartbeat, StatusTexts)
{
    // Five seconds past noon, so the clock field reads 12:00:05 when a fix is held.
    const CalendarTime noon{2026, 12, 15, 12, 0, 5};
    const struct {
        const char* name;
        bool receiving, selfTest, fix;
        int aos, los;
        const char *clock, *duration, *left;
    } rows[] = {
        {"waiting for a pass without a fix", false, false, false, 3725, 4475, "GPS SEEK", "DUR 12:30",
         "-01:02:05"},
        {"waiting with a fix: the time", false, false, true, 65, 725, "12:00:05", "DUR 11:00", "-00:01:05"},
        {"receiving: the time to LOS", true, false, true, -60, 540, "12:00:05", "DUR 10:00", "-00:09:00"},
        {"a pass under a minute", false, false, true, 10, 69, "12:00:05", "DUR  0:59", "-00:00:10"},
        {"the self test receives no pass: the time to its AOS", true, true, false, 3725, 4475, "GPS SEEK",
         "DUR 12:30", "-01:02:05"},
    };
    // Duration is LOS minus AOS: 4475 - 3725 = 750 s gives "DUR 12:30", and 69 - 10 = 59 s gives
    // "DUR  0:59", the minutes padded to two places by %2li.
    for (const auto& row : rows) {
        Heartbeat beat;
        TickState state = At(noon, row.aos, row.los);
        state.receiving = row.receiving;
        state.selfTest = row.selfTest;
        state.gpsFixFound = row.fix;
        // A fresh heartbeat per row keeps the redraw count at its start; only the texts are
        // checked.
        const StatusActions status = beat.Status(state);
        EXPECT_EQ(status.clock, row.clock) << row.name;
        EXPECT_EQ(status.duration, row.duration) << row.name;
        EXPECT_EQ(status.left.ToStdString(), row.left) << row.name;
    }
}

// The title names the next AOS while waiting and stays during a pass; every 13th status update of
// the waiting tracker draws the whole map again.
TEST(Heartbeat, TitleAndFullDrawing)
{
    Heartbeat beat;
    TickState state = At({2026, 12, 15, 12, 0, 0}, 90, 700);
    std::vector<int> redraws;
    // Each waiting Status adds one to the count, and the 13th resets it with a full redraw, so
    // updates 13 and 26 redraw.
    for (int update = 1; update <= 26; ++update)
        if (beat.Status(state).redrawAll)
            redraws.push_back(update);
    EXPECT_EQ(redraws, (std::vector<int>{13, 26}));
    // The 27th update; the title is rebuilt from the AOS, 90 s after 12:00:00, giving 12:01:30.
    EXPECT_EQ(beat.Status(state).title, "Nimbra Tracker 8.43 SER.SN7 Next picture at 12:01:30");
    state.receiving = true;
    // Moving the AOS three hours shows the title is not rebuilt while receiving: Status keeps
    // titleText and only counts, without ever wrapping to a redraw.
    state.nextAos = state.now + wxTimeSpan::Hours(3);
    for (int update = 0; update < 30; ++update) {
        const StatusActions status = beat.Status(state);
        EXPECT_FALSE(status.redrawAll);
        EXPECT_EQ(status.title, "Nimbra Tracker 8.43 SER.SN7 Next picture at 12:01:30");
    }
}

// Without elements the planner finds no pass and its AOS is the zero time: the title and the
// countdown show no time rather than 00:00:00 and a countdown of half a million hours.
TEST(Heartbeat, NoPassShowsNoTime)
{
    Heartbeat beat;
    TickState state = At({2026, 12, 15, 12, 0, 0}, 90, 700);
    // The zero time is far more than MAX_AOS_AGE_HOURS before 2026, so TooOld marks both times as
    // no pass.
    state.nextAos = state.nextLos = FromEpochMilliseconds(0);
    StatusActions status = beat.Status(state);
    EXPECT_EQ(status.title, "Nimbra Tracker 8.43 SER.SN7 Next picture at --:--:--");
    EXPECT_EQ(status.left, "--:--:--");
    // The first Work only clears planPending and asks for a plan; the next one reaches the age
    // check and drops the plan.
    beat.Work(state); // the first full tick plans
    EXPECT_TRUE(beat.Work(state).dropPlan) << "and no capture starts";

    // Elements come: the pass's time again.
    state = At({2026, 12, 15, 12, 0, 0}, 90, 700);
    status = beat.Status(state);
    EXPECT_EQ(status.title, "Nimbra Tracker 8.43 SER.SN7 Next picture at 12:01:30");
    EXPECT_EQ(status.left, "-00:01:30");
}

// A reception without a pass (the first self test without elements, or one started by hand)
// counts down to no LOS: no time, not the hours since 1970; with a plan, to its LOS.
TEST(Heartbeat, ReceivingWithoutPassShowsNoTime)
{
    const TickState planned = At({2026, 12, 15, 12, 0, 0}, 90, 700);
    const wxDateTime zero = FromEpochMilliseconds(0);
    // Some forty years before now, also older than MAX_AOS_AGE_HOURS, so it shows no time like the
    // zero time.
    const wxDateTime unplanned = LocalInstant({1985, 2, 1, 1, 1, 1, 1}); // before the planner ran
    const struct {
        const char* name;
        wxDateTime aos, los;
        const char *waiting, *receiving;
    } rows[] = {
        {"the planner found no pass", zero, zero, "--:--:--", "--:--:--"},
        {"the planner has not run", unplanned, unplanned, "--:--:--", "--:--:--"},
        {"a planned pass", planned.nextAos, planned.nextLos, "-00:01:30", "-00:11:40"},
    };
    for (const auto& row : rows) {
        Heartbeat beat;
        TickState state = planned;
        state.nextAos = row.aos;
        state.nextLos = row.los;
        // Waiting counts to the AOS, 90 s ahead, giving -00:01:30.
        EXPECT_EQ(beat.Status(state).left.ToStdString(), row.waiting) << row.name;
        state.receiving = true;
        // Receiving without a self test counts to the LOS instead, 700 s ahead, giving -00:11:40.
        EXPECT_EQ(beat.Status(state).left.ToStdString(), row.receiving) << row.name << ", receiving";
    }
}

TEST(Heartbeat, WorkOfAFullTick)
{
    const CalendarTime noon{2026, 12, 15, 12, 0, 0};
    const struct {
        const char* name;
        bool firstFullTick, receiving, captureActive, diagMode, snrMode, passPlanned;
        int aos, los;
        WorkActions::Step step;
        bool stopAtLos, plan, dropPlan, passChecks;
    } rows[] = {
        {"the first full tick plans and ends", true, false, false, false, false, false, 600, 1200,
         WorkActions::NO_STEP, false, true, false, false},
        {"nothing planned: nothing to do", false, false, false, false, false, false, 600, 1200,
         WorkActions::NO_STEP, false, false, false, false},
        {"a pass ahead: AOS and route checks", false, false, false, false, false, true, 600, 1200,
         WorkActions::NO_STEP, false, false, false, true},
        {"AOS after LOS: planned again first", false, false, false, false, false, true, 1200, 600,
         WorkActions::NO_STEP, false, true, false, true},
        {"a pass in progress is still checked", false, false, false, false, false, true, -60, 600,
         WorkActions::NO_STEP, false, false, false, true},
        {"receiving: one demodulator step", false, true, true, false, false, true, -60, 600,
         WorkActions::DEMODULATOR_STEP, false, false, false, false},
        {"past LOS: the demodulator ends the pass", false, true, true, false, false, true, -660, -60,
         WorkActions::DEMODULATOR_STEP, true, false, false, false},
        {"past LOS with the plan dropped: the pass goes on", false, true, true, false, false, false, -660, -60,
         WorkActions::DEMODULATOR_STEP, false, false, false, false},
        {"diagnostic mode: one diagnostics step", false, true, true, true, false, true, -660, -60,
         WorkActions::DIAGNOSTICS_STEP, false, false, false, false},
        {"SNR mode takes the demodulator", false, true, true, true, true, true, -60, 600,
         WorkActions::DEMODULATOR_STEP, false, false, false, false},
        {"the capture thread not yet streaming: the idle checks", false, true, false, false, false, true, -60,
         600, WorkActions::NO_STEP, false, false, false, true},
    };
    for (const auto& row : rows) {
        Heartbeat beat;
        TickState state = At(noon, row.aos, row.los);
        // A first Work with a default, non-receiving state consumes planPending, so the row's Work
        // sees the later rules instead of the first plan.
        if (!row.firstFullTick)
            beat.Work(TickState());
        state.receiving = row.receiving;
        state.captureActive = row.captureActive;
        state.diagMode = row.diagMode;
        state.snrMode = row.snrMode;
        state.passPlanned = row.passPlanned;
        // Rows trace the order in Work: a streaming capture decides first (diagnostics before any
        // LOS stop), then the pending plan, then passPlanned, then the age check, then plan when
        // AOS lies after LOS; with the plan dropped a past LOS does not stop the pass.
        const WorkActions work = beat.Work(state);
        EXPECT_EQ(work.step, row.step) << row.name;
        EXPECT_EQ(work.stopAtLos, row.stopAtLos) << row.name;
        EXPECT_EQ(work.plan, row.plan) << row.name;
        EXPECT_EQ(work.dropPlan, row.dropPlan) << row.name;
        EXPECT_EQ(work.passChecks, row.passChecks) << row.name;
    }
}

// A plan with no pass leaves its AOS at the time 0: more than 86,400 hours old, it is dropped.
// One a day old is kept.
TEST(Heartbeat, OldPlanIsDropped)
{
    Heartbeat beat;
    // Consumes planPending; the state it gets is never looked at.
    beat.Work(TickState());
    TickState state = At({2026, 12, 15, 12, 0, 0}, 0, 0);
    state.nextAos = state.nextLos = FromEpochMilliseconds(0);
    beat.Work(state); // the first full tick plans
    EXPECT_TRUE(beat.Work(state).dropPlan) << "and no capture starts";
    // A day is 24 hours, far under MAX_AOS_AGE_HOURS, so the plan is kept; with the AOS before the
    // LOS no new plan is asked, only the checks.
    state.nextAos = state.now - wxTimeSpan::Days(1);
    state.nextLos = state.nextAos + wxTimeSpan::Minutes(10);
    const WorkActions kept = beat.Work(state);
    EXPECT_FALSE(kept.dropPlan);
    EXPECT_TRUE(kept.passChecks);
}

// The capture starts at the first check past AOS while nothing is received; a capture runs the
// ticks at a second, its stop back at 20 ms.
TEST(Heartbeat, CaptureAtAos)
{
    const struct {
        const char* name;
        bool receiving;
        int aos;
        bool starts;
    } rows[] = {
        {"AOS passed", false, -1, true},
        {"AOS now", false, 0, false},
        {"AOS ahead", false, 30, false},
        {"already receiving", true, -1, false},
    };
    for (const auto& row : rows) {
        TickState state = At({2026, 12, 15, 12, 0, 0}, row.aos, 600);
        state.receiving = row.receiving;
        // AosReached needs now strictly past the AOS, so an AOS of exactly now does not start a
        // capture.
        EXPECT_EQ(Heartbeat::AosReached(state), row.starts) << row.name;
    }
    Heartbeat beat;
    EXPECT_EQ(beat.CaptureStarted(), RECEIVING_TICK_MS);
    EXPECT_EQ(beat.CaptureStopped(), IDLE_TICK_MS);
}

// The icons are drawn again at the first status updates and then now and then.
TEST(Heartbeat, IconRefreshes)
{
    Heartbeat beat;
    TickState state = At({2026, 12, 15, 12, 0, 0}, 600, 1200);
    state.receiving = true;
    std::vector<int> refreshed;
    // Begin reads the count before Status adds to it, so update n sees a count of n; refreshes
    // come at counts 0, 1, 5, 7 and 10.
    for (int update = 0; update < 14; ++update) {
        if (beat.Begin().refreshIcons)
            refreshed.push_back(update);
        beat.Status(state);
    }
    EXPECT_EQ(refreshed, (std::vector<int>{0, 1, 5, 7, 10}));
    // During a pass the count wraps after 60, so that the icons come back.
    state.captureActive = true;
    // Receiving Status calls add 48 more updates, leaving the count at 62, past
    // RECEIVING_STATUS_WRAP.
    for (int update = 14; update <= 61; ++update)
        beat.Status(state);
    // With receiving and captureActive, Work resets the count above 60 to 0, so the next Begin
    // refreshes the icons again.
    beat.Work(state);
    EXPECT_TRUE(beat.Begin().refreshIcons);
}

} // namespace
