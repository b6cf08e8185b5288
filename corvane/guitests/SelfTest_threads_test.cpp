// The receiver self test through the heartbeat on the simulated receiver with scripted levels:
// started by the first run or by the command file, one diagnostics step a receiving tick with the
// capture thread polling in real time, the report in its dialog and in diag.txt.
#include "corvane/guitests/HeartbeatFixture.h"
#include "corvane/XCorvaneFrame.h"
#include "kit/Report.h"
#include "kit/Ticker.h"
#include "kit/testing/ModalRun.h"
#include "platform/Messages.h"

#include <wx/textctrl.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

namespace {

struct SelfTestFixture : HeartbeatFixture {
    void SetUp() override
    {
        HeartbeatFixture::SetUp();
        sim->SetQuietGap(0);
        sim->SetChannelVolts(0, 2.0); // CH1 control voltage
        sim->SetChannelVolts(1, 9.0); // CH2
        sim->SetChannelVolts(2, 3.5); // CH3
        sim->SetChannelVolts(3, 6.0); // CH4
    }

    void TearDown() override
    {
        if (frame) {
            services.mainFrame = nullptr;
            frame->Destroy();
            guitest::FlushEvents();
            manager.reset();
        }
        HeartbeatFixture::TearDown();
    }

    // The tracker's main frame, whose status bar the view's ticks fill; its own timer stopped, as
    // the test ticks.
    void ShowMainFrame()
    {
        manager = std::make_unique<wxDocManager>();
        frame = new XCorvaneFrame(manager.get(), nullptr, CORVANE_MAIN_TITLE, wxPoint(10, 160),
                                  wxSize(450, 400), wxCAPTION | wxSYSTEM_MENU | wxRESIZE_BORDER);
        frame->ticker->Stop();
        services.mainFrame = frame;
    }

    // Idle ticks until the self test has started its reception.
    void UntilReceiving()
    {
        for (int i = 0; i < 2000 && !doc->receiving; ++i)
            IdleTicks(1);
        ASSERT_TRUE(doc->receiving);
        ASSERT_TRUE(view->session.diagnostics.selfTestRunning);
        ASSERT_TRUE(view->session.diagnostics.Receiving());
    }

    // Receiving ticks a second of receiver time apart, until the self test has ended; after each
    // channel command the unit plays a quiet gap (its PLL settling) of a known length.
    int RunSelfTest()
    {
        int ticks = 0;
        for (int block = 0; block < 31 * 40 && view->session.diagnostics.selfTestRunning; ++block) {
            CapturedBlock();
            if (block % 31 != 30)
                continue;
            statusTexts.push_back(view->session.diagnostics.StatusText());
            Countdown shown;
            shown.nextAos = doc->nextAos;
            shown.before = doc->CorrectedNow();
            {
                MessagesAfterWork asTheTickerRuns; // what the tick raises is shown after it
                view->OnTimer(tick);
            }
            shown.after = doc->CorrectedNow();
            if (frame)
                shown.left = frame->GetStatusBar()->GetStatusText(3);
            countdowns.push_back(shown);
            ++ticks;
            const int step = view->session.diagnostics.selfTestStep;
            sim->SetQuietGap(step == 4 ? 40 : step == 6 ? 60 : step == 8 ? 80 : step == 10 ? 100 : 0);
        }
        guitest::FlushEvents(); // the messages and the report of the last ticks
        return ticks;
    }

    std::string Sent() const
    {
        std::string sent;
        for (const auto& c : sim->Commands())
            sent += c.byte;
        return sent;
    }

    wxString Line(const wxString& start) const
    {
        const wxString& r = view->session.diagnostics.diagReport;
        const int at = r.Find(start);
        return at == wxNOT_FOUND ? wxString("(missing)") : r.Mid(static_cast<size_t>(at)).BeforeFirst('\r');
    }

    std::vector<wxString> statusTexts;
    // The status bar's countdown after each receiving tick, with the tracker's clock around it.
    struct Countdown {
        wxString left;
        wxDateTime nextAos, before, after;
    };
    std::vector<Countdown> countdowns;
    std::unique_ptr<wxDocManager> manager;
    XCorvaneFrame* frame = nullptr;
};

// Seconds of a countdown "-HH:MM:SS", -1 for any other text.
long CountdownSeconds(const wxString& text)
{
    int h = 0, m = 0, s = 0;
    char end = 0;
    if (std::sscanf(text.utf8_str(), "-%d:%d:%d%c", &h, &m, &s, &end) != 3)
        return -1;
    return (h * 60L + m) * 60L + s;
}

// The first run starts the test once the GPS text has come, and stores that it ran. The report
// comes in its dialog and in diag.txt with the values the scripted levels give.
TEST_F(SelfTestFixture, FirstRunTestsTheReceiverAndReportsInTheDialogAndFile)
{
    ShowMainFrame();
    view->session.heartbeat.firstRun = true;
    view->session.serialText = "SN0042";
    UntilReceiving();
    EXPECT_EQ(CorvaneSettings()->Read("First", ""), "FALSE");
    EXPECT_FALSE(view->session.heartbeat.firstRun);
    EXPECT_TRUE(view->session.diagnostics.diagMode);
    EXPECT_FALSE(view->session.diagnostics.remoteTest) << "the probe cleared it";
    wxString shown, title;
    bool shownInTick = false;
    int ticks = 0;
    {
        guitest::WhenShown<CReport> act([&](CReport& report) {
            title = report.GetTitle();
            shown = report.GetTextctrl()->GetValue();
            shownInTick = MessagesWaitForWork();
            report.EndModal(wxID_OK);
        });
        ticks = RunSelfTest();
        EXPECT_TRUE(act.seen);
        EXPECT_FALSE(shownInTick) << "the report held up the tick that made it";
    }
    EXPECT_EQ(ticks, 33);
    EXPECT_FALSE(doc->receiving);
    EXPECT_FALSE(view->session.diagnostics.diagMode);
    EXPECT_FALSE(view->session.diagnostics.selfTestRunning);
    // The test receives no pass: the status bar's countdown, as the view's tick shows it, runs to
    // the next picture, the title's, not to that pass's LOS.
    ASSERT_FALSE(countdowns.empty());
    const Countdown& first = countdowns[0];
    ASSERT_GT(first.nextAos, first.after) << "planned before the test began";
    const long left = CountdownSeconds(first.left);
    EXPECT_GE(left, (first.nextAos - first.after).GetSeconds().ToLong()) << first.left;
    EXPECT_LE(left, (first.nextAos - first.before).GetSeconds().ToLong()) << first.left;
    ASSERT_GE(statusTexts.size(), 2u);
    EXPECT_TRUE(statusTexts[1].StartsWith("Read: ")) << statusTexts[1];
    EXPECT_TRUE(statusTexts[1].EndsWith(", DIAGNOSTIC MODE  ")) << statusTexts[1];
    EXPECT_TRUE(doc->showScope == false) << "hidden again at the stop";

    EXPECT_EQ(title, "Nimbra Hardware Diagnostics");
    const wxString& r = view->session.diagnostics.diagReport;
    EXPECT_EQ(shown, r);
    EXPECT_TRUE(r.StartsWith("Quilmar/Nimbra System Diagnostics Serial Number SN0042\r\nTest performed: "))
        << r;
    wxString written;
    {
        wxFFile file(folder + "diag.txt", "rb");
        ASSERT_TRUE(file.IsOpened());
        file.ReadAll(&written, wxConvISO8859_1);
    }
    EXPECT_EQ(written, r);
    EXPECT_EQ(messages.Count(), 0u) << "audio all along: no alarm";

    double t[4] = {0, 0, 0, 0};
    ASSERT_EQ(std::sscanf(Line("Ch1 (137.5) ").utf8_str(),
                          "Ch1 (137.5) %lfms, Ch2 (137.62) %lfms, Ch3 (137.1) %lfms, Ch4 (137.9125) %lfms",
                          &t[0], &t[1], &t[2], &t[3]),
              4)
        << r;
    // Within half the 20 ms between the gaps: a block the capture thread takes late on a loaded
    // machine can add one step of the measurement.
    EXPECT_NEAR(t[0], 100, 10);
    EXPECT_NEAR(t[1], 80, 10);
    EXPECT_NEAR(t[2], 60, 10);
    EXPECT_NEAR(t[3], 40, 10);
    // The rise search starts in the "C" plateau (the samples' 250.5) and stops at the CH4 control
    // level before "A" (6 V, level 125.5), which the bus reading takes.
    EXPECT_EQ(Line("Receiver Voltage"), "Receiver Voltage 11.987");
    EXPECT_EQ(Line("A/D Rise"), "A/D Rise result 250.500");
    EXPECT_EQ(Line("BUS VOLTAGE"),
              "BUS VOLTAGE: 3.677V 125.500 (a/d counts) Receiver control Voltage out of specs.");
    // The element file's three sets fill slots 0 to 2; the empty Red slot is switched off.
    EXPECT_TRUE(
        r.EndsWith("\r\nSatellites Used= NOAA 15 (Blue) CH=0 NOAA 18 (Yellow) CH=1 NOAA 19 (Green) CH=4\r\n"))
        << r;

    // The samples the diagnostics took, without the first byte.
    wxFFile dump(folder + "samples.dmp", "rb");
    ASSERT_TRUE(dump.IsOpened());
    EXPECT_GT(dump.Length(), 32 * 44100 / 2);

    // The script's commands after the GPS stream: CH4 at the start, the channels, the multiplexer,
    // and the idle stream again after the stop.
    for (int i = 0; i < 20; ++i)
        IdleTicks(1);
    const std::string sent = Sent();
    EXPECT_NE(sent.find("244310B1B3B4BAC2"), std::string::npos) << sent;
    EXPECT_EQ(sent.back(), '2');
}

// A first start on the simulated receiver as the tracker makes it (its own signal, the quiet gap
// after every command): the test hears audio at once and raises no alarm.
TEST_F(SelfTestFixture, FirstStartOnTheSimulatorsOwnSignalHearsAudio)
{
    sim->SetAudioSource(SimulatorSignal());
    sim->SetQuietGap(300);
    view->session.heartbeat.firstRun = true;
    UntilReceiving();
    {
        guitest::WhenShown<CReport> act([&](CReport& report) { report.EndModal(wxID_OK); });
        ReceivingTicks(31 * 40, [&] { return view->session.diagnostics.selfTestRunning; });
        EXPECT_TRUE(act.seen);
    }
    EXPECT_FALSE(view->session.diagnostics.selfTestRunning);
    EXPECT_EQ(messages.Count(), 0u) << (messages.Count() ? messages.Messages()[0].text : wxString());
}

// "DIAG" in the command file: the status says so, no dialog is shown, the report is still written.
TEST_F(SelfTestFixture, CommandFileRunsTheTestWithoutDialogs)
{
    IdleTicks(40); // some GPS text collected
    WriteMail("please DIAG");
    const size_t collected = view->session.heartbeat.gpsText.Text().length();
    IdleTicks(1);
    EXPECT_EQ(view->session.heartbeat.gpsText.Text().length(), collected)
        << "the capture thread alone takes the blocks";
    UntilReceiving();
    EXPECT_FALSE(wxFileExists(folder + "mail"));
    EXPECT_TRUE(view->session.diagnostics.remoteTest);
    int ticks = 0;
    {
        guitest::WhenShown<CReport> act([&](CReport& report) { report.EndModal(wxID_OK); });
        ticks = RunSelfTest();
        EXPECT_FALSE(act.seen);
    }
    EXPECT_EQ(ticks, 33);
    ASSERT_GE(statusTexts.size(), 2u);
    EXPECT_TRUE(statusTexts[1].EndsWith(", Power on SELF TEST  ")) << statusTexts[1];
    EXPECT_FALSE(view->session.diagnostics.remoteTest) << "cleared after the report";
    EXPECT_TRUE(wxFileExists(folder + "diag.txt"));
    const wxString& r = view->session.diagnostics.diagReport;
    EXPECT_FALSE(r.Contains("out of specs")) << r;
    EXPECT_FALSE(r.Contains("FAIL")) << r;
    EXPECT_EQ(messages.Count(), 0u);
}

// Diagnostic mode without the self test: a reception whose ticks measure the audio for the
// scope instead of demodulating it, and record nothing.
TEST_F(SelfTestFixture, DiagnosticModeMeasuresInsteadOfDemodulating)
{
    wxCommandEvent event;
    view->OnDiagmode(event);
    view->OnFaxReceivefax(event);
    ASSERT_TRUE(doc->receiving);
    ReceivingTicks(31 * 6, [] { return true; });
    EXPECT_GT(view->session.diagnostics.bytesProcessed, 100000);
    EXPECT_EQ(view->session.capture->demod.Store().bytesRead, 0) << "the demodulator takes nothing";
    EXPECT_EQ(view->session.diagnostics.selfTestCount, 0);
    EXPECT_TRUE(doc->showScope);
    view->OnFaxStop(event);
    EXPECT_FALSE(doc->receiving);
    EXPECT_TRUE(view->session.diagnostics.diagMode) << "the switch stays until turned off";
    EXPECT_TRUE(wxFileExists(folder + "samples.dmp"));
}

// The self test started while a pass is received takes the reception over: it measures and
// records from the next tick, and its last step ends the reception with the report.
TEST_F(SelfTestFixture, SelfTestDuringAPassTakesTheReceptionOver)
{
    wxCommandEvent event;
    view->OnFaxReceivefax(event);
    ASSERT_TRUE(doc->receiving);
    ReceivingTicks(31 * 3, [] { return true; });
    view->session.diagnostics.hooks.showReport = [](const wxString&) {};
    view->OnAdvancedDiagRoutine(event);
    EXPECT_EQ(RunSelfTest(), 33);
    EXPECT_FALSE(doc->receiving);
    EXPECT_GT(view->session.diagnostics.selfTestCount, 1000);
    EXPECT_TRUE(wxFileExists(folder + "diag.txt"));
}

// The simulated receiver as the tracker makes it (its own levels and pauses) passes its own self
// test: every channel within 0.5 V of what its receiver voltage expects, the bus at 5 V, the rise
// seen. The main frame's ticker starts each interval after a tick's work: here 60 ms of it a tick.
TEST_F(HeartbeatFixture, TheSimulatorPassesItsOwnSelfTest)
{
    wxDocManager manager;
    auto* frame = new XCorvaneFrame(&manager, nullptr, CORVANE_MAIN_TITLE, wxPoint(10, 160), wxSize(450, 400),
                                    wxCAPTION | wxSYSTEM_MENU | wxRESIZE_BORDER);
    frame->ticker->Stop(); // the test ticks at the interval the view sets
    services.mainFrame = frame;
    view->session.diagnostics.hooks.showReport = [](const wxString&) {};
    view->session.diagnostics.hooks.clockMs = [this] { return static_cast<int64_t>(sim->NowMs()); };
    sim->SetAudioSource(SimulatorSignal());
    wxCommandEvent event;
    view->OnAdvancedDiagRoutine(event);
    ASSERT_TRUE(view->session.diagnostics.selfTestRunning);
    constexpr int64_t kWorkMs = 60;
    int64_t nextTickMs = static_cast<int64_t>(sim->NowMs()) + frame->ticker->interval;
    for (int block = 0; block < 31 * 45 && view->session.diagnostics.selfTestRunning; ++block) {
        CapturedBlock();
        if (static_cast<int64_t>(sim->NowMs()) >= nextTickMs) {
            view->OnTimer(tick);
            nextTickMs = static_cast<int64_t>(sim->NowMs()) + kWorkMs + frame->ticker->interval;
        }
    }
    ASSERT_FALSE(view->session.diagnostics.selfTestRunning);
    const wxString r = view->session.diagnostics.diagReport;
    EXPECT_FALSE(r.Contains("out of specs")) << r;
    EXPECT_FALSE(r.Contains("less than USB Specs")) << r;
    EXPECT_TRUE(r.Contains("A/D Tristate Rise test PASS")) << r;
    const int at = r.Find("DIFF: \r\n");
    ASSERT_NE(at, wxNOT_FOUND) << r;
    double d[4];
    ASSERT_EQ(std::sscanf(r.Mid(static_cast<size_t>(at)).utf8_str(),
                          "DIFF: \r\nCh1 (137.5) %lfV, Ch2 (137.62) %lfV, Ch3 (137.1) %lfV, Ch4 (137.9125) %lfV", &d[0],
                          &d[1], &d[2], &d[3]),
              4)
        << r;
    for (double diff : d)
        EXPECT_LE(std::fabs(diff), 0.5) << r;
    EXPECT_EQ(messages.Count(), 0u);
    services.mainFrame = nullptr;
    frame->Destroy();
    guitest::FlushEvents();
}

} // namespace
