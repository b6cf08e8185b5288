// The first tick: the serial output opened, and without a link to the receiver the question
// whether to stop, with its answers (Yes, which stops for good, in corvane/stoptests).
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

// The serial output is opened by the first tick, not by the document as well: a bad choice is
// reported once, and so is the port that did not open, with the cause.
TEST_F(ReceiverStartTest, SerialOutputIsOpenedOnce)
{
    const wxString notOpened = "Invalid Com Port or Com Port in use\n"
                               "COM9 is not COM1 to COM4: a \"Serial Device COM9\" setting names its device";
    EXPECT_EQ(Shown("Message", "Only COM1- COM4 allowed in UNIX"), 0u);
    EXPECT_EQ(Shown("Message", notOpened), 0u);
    FirstTick(wxNO);
    EXPECT_EQ(Shown("Message", "Only COM1- COM4 allowed in UNIX"), 1u);
    EXPECT_EQ(Shown("Message", notOpened), 1u);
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
        // The serial output's complaints: its name, and that it did not open.
        messages.Answer(wxOK);
        messages.Answer(wxOK);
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
    // The serial output's complaints: its name, and that it did not open.
    messages.Answer(wxOK);
    messages.Answer(wxOK);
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
