// The tracker's serial GPS output on a real pseudo-terminal, its view ticking on the simulated
// receiver while another box is up (the age warning at the start, the Quit question while
// running): a failure told meanwhile waits its turn, and is not shown once the port is back and
// in use when the box is answered.
#include "corvane/guitests/HeartbeatFixture.h"
#include "platform/Messages.h"
#include "platform/SerialPort.h"
#include "platform/TestChild.h"
#include "platform/testing/TestClock.h"
#include "platform/testing/WithoutRootPowers.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

const wxString kAgeWarning = "Warning: Elements are 31 days old";
const wxString kQuitQuestion = "Do you really want to stop receiving satellite pictures?";

// The heartbeat's document and view with the serial output on COM2, a bridge's end; the view has
// not ticked yet, so each case chooses what is up at its first tick.
struct OutputPortFixture : HeartbeatFixture {
    SocatPtyPair pair;
    std::unique_ptr<WithoutRootPowers> user;
    std::string errors; // standard error as the cases read it

    void SetUp() override
    {
        ASSERT_TRUE(pair.Ok());
        user = std::make_unique<WithoutRootPowers>();
        ASSERT_TRUE(user->Lowered());
        InstallFolder("corvane-port");
        ASSERT_TRUE(wxCopyFile(NIMBRA_SOURCE_DIR "/passes/testdata/noaa.txt", folder + "weather.txt"));
        store->Write("First", "FALSE");
        store->Write("ComPort", "COM2");
        store->Write("Serial Device COM2", wxString(pair.A()));
        {
            wxLogNull quiet;
            doc = std::make_unique<XCorvaneDoc>();
        }
        ViewOnSimulatedReceiver();
        testing::internal::CaptureStderr();
    }
    void TearDown() override
    {
        errors += testing::internal::GetCapturedStderr();
        HeartbeatFixture::TearDown();
        user.reset();
    }
    // As the ticker runs the view: what a tick raises is shown after it.
    void Tick()
    {
        sim->Advance(kBlockMs);
        MessagesAfterWork work;
        view->OnTimer(tick);
    }
    // The first tick probes the receiver and opens the output; the unit then takes its firmware.
    void Probe()
    {
        {
            MessagesAfterWork work;
            view->OnTimer(tick);
        }
        ASSERT_TRUE(FirmwareTaken());
    }
    // Standard error so far.
    const std::string& Errors()
    {
        errors += testing::internal::GetCapturedStderr();
        testing::internal::CaptureStderr();
        return errors;
    }
    // Ticks until the reader at the bridge's other end gets a sentence: the output has the port.
    bool TicksUntilSent()
    {
        wxSerialPort peer;
        wxSerialPort_DCS dcs;
        dcs.baud = 4800;
        if (peer.Open(pair.B().c_str(), &dcs) < 0)
            return false;
        std::string got;
        char buf[256];
        for (int i = 0; i < 4000 && got.find("$GPRMC") == std::string::npos; ++i) {
            Tick();
            for (int n; (n = peer.Read(buf, sizeof buf)) > 0;)
                got.append(buf, size_t(n));
        }
        return got.find("$GPRMC") != std::string::npos;
    }
    // The retry interval passes, so that the output tries its port again at its next fix.
    void RetryDue()
    {
        clockOffsetMs += ReopenRule::RetryIntervalMs;
        SetTestClockOffset(clockOffsetMs);
    }
    std::string Noted(const wxString& text, const char* note) const
    {
        return "Message: " + std::string(text.utf8_str()) + note;
    }
    // Runs the event loop, which shows what waited once the box is gone, until the waiting
    // message's turn has come: shown, or dropped as no longer so.
    bool TurnCame(const wxString& text, const std::vector<wxString>& shown)
    {
        const std::string dropped = Noted(text, " [not shown: no longer so]");
        return guitest::RunEventsUntil([&] {
            return std::find(shown.begin(), shown.end(), text) != shown.end() ||
                   Errors().find(dropped) != std::string::npos;
        });
    }
};

// Started with the port missing behind the age warning; the port comes and is taken while the
// warning is up. Answering the warning shows nothing more.
TEST_F(OutputPortFixture, AStartFailureIsNotShownOnceThePortWasTakenBehindTheWarning)
{
    pair.Stop();
    const wxString missing = "Invalid Com Port or Com Port in use\n" + wxString(pair.A()) + " not found";
    std::vector<wxString> shown;
    bool waited = false, taken = false;
    const MessageHandler previous =
        SetMessageHandler([&](const wxString& text, const wxString&, long, wxWindow*) {
            shown.push_back(text);
            if (text != kAgeWarning)
                return int(wxOK);
            Probe();
            waited = Errors().find(Noted(missing, " [waits behind another box]")) != std::string::npos;
            EXPECT_TRUE(pair.Restart());
            RetryDue();
            taken = TicksUntilSent();
            return int(wxOK);
        });
    ShowMessage(kAgeWarning, "Information", wxOK | wxICON_INFORMATION);
    EXPECT_TRUE(TurnCame(missing, shown)) << Errors();
    SetMessageHandler(previous);
    EXPECT_TRUE(waited) << "the failure waited behind the warning: " << Errors();
    EXPECT_TRUE(taken) << "the port taken while the warning was up";
    EXPECT_EQ(shown, std::vector<wxString>{kAgeWarning});
    EXPECT_NE(Errors().find(Noted(missing, " [not shown: no longer so]")), std::string::npos) << Errors();
}

// Running with the port in use; the Quit question is up while the port goes and comes back. No
// to the question shows nothing more.
TEST_F(OutputPortFixture, APortLostAndBackBehindTheQuitQuestionIsNotShown)
{
    Probe();
    ASSERT_TRUE(TicksUntilSent()) << "the output took its port at the start";
    const wxString missing = "Invalid Com Port or Com Port in use\n" + wxString(pair.A()) + " not found";
    const std::string waiting = Noted(missing, " [waits behind another box]");
    std::vector<wxString> shown;
    bool waited = false, taken = false;
    const MessageHandler previous =
        SetMessageHandler([&](const wxString& text, const wxString&, long, wxWindow*) {
            shown.push_back(text);
            if (text != kQuitQuestion)
                return int(wxOK);
            pair.Stop();
            for (int i = 0; i < 4000 && !waited; ++i) {
                Tick();
                waited = Errors().find(waiting) != std::string::npos;
            }
            EXPECT_TRUE(pair.Restart());
            RetryDue();
            taken = TicksUntilSent();
            return int(wxNO);
        });
    EXPECT_EQ(ShowMessage(kQuitQuestion, "Confirm", wxYES_NO | wxCANCEL), wxNO);
    EXPECT_TRUE(TurnCame(missing, shown)) << Errors();
    SetMessageHandler(previous);
    EXPECT_TRUE(waited) << "the loss waited behind the question: " << Errors();
    EXPECT_TRUE(taken) << "the port taken again while the question was up";
    EXPECT_EQ(shown, std::vector<wxString>{kQuitQuestion});
    EXPECT_NE(Errors().find(Noted(missing, " [not shown: no longer so]")), std::string::npos) << Errors();
}

} // namespace
