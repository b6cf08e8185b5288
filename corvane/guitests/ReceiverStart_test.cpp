// The first tick: the serial output opened, and without a link to the receiver the question
// whether to stop, with its answers.
#include "corvane/XCorvaneDoc.h"
#include "corvane/XCorvaneFrame.h"
#include "corvane/XCorvaneView.h"
#include "corvane/guitests/CorvaneFixture.h"
#include "kit/Ticker.h"
#include "passes/usb/SimulatedReceiver.h"

#include <wx/app.h>
#include <wx/docview.h>
#include <wx/log.h>
#include <wx/thread.h>

#include <atomic>
#include <memory>

namespace {

struct ReceiverStartTest : TrackerViewFixture {
    void SetUp() override { MakeFrameAndView("corvane-start"); }
    void TearDown() override
    {
        CloseFrame();
        RemoveFolder();
    }
    // The first tick, with the answer to the question.
    void FirstTick(int answer)
    {
        messages.Answer(wxOK); // the serial output's complaint comes first
        messages.Answer(answer);
        wxUpdateUIEvent tick;
        view->OnTimer(tick);
    }
    size_t Shown(const wxString& caption, const wxString& text) const
    {
        size_t n = 0;
        for (const auto& m : messages.Messages())
            n += m.caption == caption && m.text == text;
        return n;
    }
    size_t Questions() const
    {
        return Shown("Confirm", "Nimbra USB receiver not detected.\nPlease stop this program - Connect the Nimbra "
                                "USB unit and restart.\nWould you like me to stop the program ?\n" +
                                    wxString(RECEIVER_NOT_DETECTED_HELP));
    }
};

TEST_F(ReceiverStartTest, NoGoesOnWithoutTheReceiver)
{
    FirstTick(wxNO);
    EXPECT_EQ(Questions(), 1u);
    EXPECT_FALSE(view->session.hardwareFound);
    EXPECT_FALSE(services.stopRequested);
    guitest::FlushEvents();
    EXPECT_FALSE(wxTheApp->IsScheduledForDestruction(frame));
    // Asked once, at the probe only.
    wxUpdateUIEvent tick;
    view->OnTimer(tick);
    EXPECT_EQ(Questions(), 1u);
}

// From the ticker the question waits for the tick to return (nothing is held up meanwhile), and
// its answer acts on the tracker as it is when it comes: a receiver that answered the link in the
// meantime is not stopped for.
TEST_F(ReceiverStartTest, TheAnswerActsOnTheTrackerAsItIsWhenItComes)
{
    for (const bool receiverCameMeanwhile : {true, false}) {
        SCOPED_TRACE(receiverCameMeanwhile ? "the receiver came meanwhile" : "still no receiver");
        messages.Clear();
        services.stopRequested = false;
        view->session.usb = std::make_unique<CUSb>(std::shared_ptr<UsbHost>());
        view->session.usb->SetConsole([](const wxString&) {});
        view->session.heartbeat = Heartbeat(); // the probe comes again
        messages.Answer(wxOK); // the serial output's complaint
        messages.Answer(wxYES);
        {
            MessagesAfterWork tick; // as the tracker's ticker runs its heartbeat
            wxUpdateUIEvent event;
            view->OnTimer(event); // the probe, and the question
            EXPECT_EQ(Questions(), 0u) << "not asked inside the tick";
        }
        std::shared_ptr<SimulatedReceiver> sim;
        if (receiverCameMeanwhile) {
            sim = std::make_shared<SimulatedReceiver>(SimulatedReceiver::Clock::Virtual);
            view->session.usb = std::make_unique<CUSb>(sim);
            view->session.usb->SetConsole([](const wxString&) {});
            view->session.usb->SetFirmwareFolders({wxString(NIMBRA_SOURCE_DIR) + "/data/corvane/simulator/"});
            view->session.OpenLink(48, 11, false, 0);
            ASSERT_TRUE(guitest::RunEventsUntil([&] {
                sim->Advance(32);
                return view->session.usb->ReceiverSeen();
            }));
        }
        EXPECT_TRUE(guitest::RunEventsUntil([&] { return Questions() > 0; }));
        EXPECT_EQ(Questions(), 1u);
        guitest::FlushEvents();
        EXPECT_EQ(services.stopRequested, !receiverCameMeanwhile);
        EXPECT_EQ(wxTheApp->IsScheduledForDestruction(frame) || services.mainFrame == nullptr, !receiverCameMeanwhile);
        if (!receiverCameMeanwhile)
            break; // the frame closes and takes the view
        view->session.usb.reset(); // stops the driver thread
    }
}

// The serial output is opened by the first tick, not by the document as well: a bad choice is
// reported once.
TEST_F(ReceiverStartTest, SerialOutputIsOpenedOnce)
{
    EXPECT_EQ(Shown("Message", "Only COM1- COM4 allowed in UNIX"), 0u);
    FirstTick(wxNO);
    EXPECT_EQ(Shown("Message", "Only COM1- COM4 allowed in UNIX"), 1u);
}

TEST_F(ReceiverStartTest, YesStopsTheProgram)
{
    FirstTick(wxYES);
    EXPECT_EQ(Questions(), 1u);
    EXPECT_TRUE(services.stopRequested);
    // The main frame closes once the tick is over.
    EXPECT_TRUE(guitest::RunEventsUntil([&] { return services.mainFrame == nullptr; }));
}

// A link that starts while no receiver is plugged in: the first tick does not wait for one, later
// ticks ask once the wait is over. A receiver that is there is not asked about.
TEST_F(ReceiverStartTest, NoReceiverPresentIsAskedAboutAfterTheWait)
{
    for (const bool present : {false, true}) {
        SCOPED_TRACE(present ? "receiver present" : "no receiver");
        messages.Clear();
        auto sim = std::make_shared<SimulatedReceiver>(SimulatedReceiver::Clock::Virtual);
        if (!present)
            sim->Unplug();
        view->session.usb = std::make_unique<CUSb>(sim);
        view->session.usb->SetConsole([](const wxString&) {});
        view->session.receiverWatch.waitMs = present ? 60000 : 300;
        view->session.heartbeat = Heartbeat(); // the probe comes again
        messages.Answer(wxOK); // the serial output's complaint
        messages.Answer(wxNO);
        wxUpdateUIEvent tick;
        view->OnTimer(tick); // the probe
        EXPECT_TRUE(view->session.hardwareFound) << "the link itself started";
        EXPECT_EQ(Questions(), 0u) << "the probe does not wait for the receiver";
        if (present) {
            ASSERT_TRUE(guitest::RunEventsUntil([&] {
                sim->Advance(32);
                return view->session.usb->ReceiverSeen();
            }));
            view->session.receiverWatch.waitMs = 0;
            view->OnTimer(tick);
            EXPECT_EQ(Questions(), 0u);
        } else {
            EXPECT_TRUE(guitest::RunEventsUntil([&] {
                view->OnTimer(tick);
                return Questions() > 0;
            }));
            EXPECT_FALSE(view->session.usb->ReceiverSeen());
            for (int i = 0; i < 5; ++i)
                view->OnTimer(tick);
            EXPECT_EQ(Questions(), 1u) << "asked once";
            EXPECT_FALSE(services.stopRequested);
        }
        view->session.usb.reset(); // stops the driver thread
    }
}

// A receiver whose firmware file is missing: the driver thread finds it out, the window's thread
// tells the user once, and nothing is shown from the driver thread.
TEST_F(ReceiverStartTest, MissingFirmwareIsShownOnceFromTheWindowThread)
{
    std::atomic<int> offThread{0};
    MessageHandler recorder;
    recorder = SetMessageHandler([&](const wxString& text, const wxString& caption, long style, wxWindow* parent) {
        if (!wxIsMainThread())
            ++offThread;
        return recorder(text, caption, style, parent);
    });
    auto sim = std::make_shared<SimulatedReceiver>(SimulatedReceiver::Clock::Virtual);
    view->session.usb = std::make_unique<CUSb>(sim);
    view->session.usb->SetConsole([](const wxString&) {});
    const wxString empty = folder + "no firmware/";
    view->session.usb->SetFirmwareFolders({empty});
    view->session.heartbeat = Heartbeat();
    messages.Answer(wxOK); // the serial output's complaint
    const wxString missing =
        "The receiver's firmware 12750080.HEX was not found (or could not be read). Looked in:\n" + empty;
    wxUpdateUIEvent tick;
    view->OnTimer(tick); // the probe
    EXPECT_TRUE(guitest::RunEventsUntil([&] {
        sim->Advance(32);
        view->OnTimer(tick);
        return Shown("Message", missing) > 0;
    }));
    for (int i = 0; i < 5; ++i) {
        sim->Advance(32);
        view->OnTimer(tick);
    }
    EXPECT_EQ(Shown("Message", missing), 1u);
    EXPECT_FALSE(sim->Programmed());
    view->session.usb.reset(); // stops the driver thread
    SetMessageHandler(recorder);
    EXPECT_EQ(offThread.load(), 0);
}

} // namespace
