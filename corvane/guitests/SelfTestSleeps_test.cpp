// The self test through the main frame's ticker on the simulated receiver: no tick sleeps on the
// GUI thread, however briefly; the second after the last step is a tick interval. Not a thread
// test: the sleeps are counted by the call watch, which ThreadSanitizer's own sleeps rule out.
#include "corvane/CorvaneIds.h"
#include "corvane/XCorvaneFrame.h"
#include "corvane/guitests/HeartbeatFixture.h"
#include "kit/Ticker.h"
#include "platform/testing/CallWatch.h"

namespace {

TEST_F(HeartbeatFixture, SelfTestTicksNeverSleep)
{
    wxDocManager manager;
    auto* frame = new XCorvaneFrame(&manager, nullptr, CORVANE_MAIN_TITLE, wxPoint(10, 160), wxSize(450, 400),
                                    wxCAPTION | wxSYSTEM_MENU | wxRESIZE_BORDER);
    frame->ticker->Stop(); // the test fires it, a second of receiver time apart
    services.mainFrame = frame;
    // The frame's ticks to this view, which belongs to no document manager.
    frame->Bind(
        wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) { view->OnTimer(event); }, ID_TICK_VIEW);
    view->session.diagnostics.hooks.showReport = [](const wxString&) {};
    sim->SetAudioSource(SimulatorSignal());
    wxCommandEvent event;
    view->OnAdvancedDiagRoutine(event);
    ASSERT_TRUE(view->session.diagnostics.selfTestRunning);

    int ticks = 0, sleeps = 0;
    long long sleptMs = 0;
    for (int block = 0; block < 31 * 40 && view->session.diagnostics.selfTestRunning; ++block) {
        CapturedBlock(); // sleeps on this thread while the capture thread takes the block
        if (block % 31 != 30)
            continue;
        callwatch::Sleeps inTick;
        frame->ticker->Notify();
        frame->ticker->Stop();
        sleeps += inTick.Count();
        sleptMs += inTick.Milliseconds();
        ++ticks;
    }
    EXPECT_FALSE(view->session.diagnostics.selfTestRunning);
    EXPECT_EQ(ticks, CReceiverDiagnostics::kLastStep + 1);
    EXPECT_EQ(sleeps, 0) << "the GUI thread slept " << sleptMs << " ms inside the self test's ticks";
    EXPECT_FALSE(view->session.diagnostics.diagReport.empty());
    services.mainFrame = nullptr;
    frame->Destroy();
    guitest::FlushEvents();
}

} // namespace
