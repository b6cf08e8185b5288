// The question whether to stop answered Yes: the tracker stops. A stop is for good in a process
// (kit/ModalLoops.h), so these tests run in a program of their own, each in a process of its own.
#include "corvane/XCorvaneFrame.h"
#include "corvane/XCorvaneView.h"
#include "corvane/guitests/CorvaneFixture.h"
#include "kit/ModalLoops.h"
#include "passes/usb/SimulatedReceiver.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/stopwatch.h>

#include <memory>

namespace {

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
        // The serial output's complaints: its name, and that it did not open.
        messages.Answer(wxOK);
        messages.Answer(wxOK);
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

TEST_F(ReceiverStartTest, YesStopsTheProgram)
{
    FirstTick(wxYES);
    EXPECT_EQ(Questions(), 1u);
    EXPECT_TRUE(services.stopRequested);
    EXPECT_TRUE(StopAsked());
    // The main frame closes once the tick is over.
    EXPECT_TRUE(guitest::RunEventsUntil([&] { return services.mainFrame == nullptr; }));
}

// Yes, then the main frame closed by the program itself in the same turn of the main loop
// (Destroy() leaves it there until the loop next goes idle, where the stop runs first): the stop
// does not close it a second time. In a loop of the test's own, as the program's main loop.
TEST_F(ReceiverStartTest, YesThenTheFrameClosedMeanwhileClosesItOnce)
{
    WatchModalLoops();
    int closes = 0;
    frame->Bind(wxEVT_CLOSE_WINDOW, [&closes](wxCloseEvent& event) {
        ++closes;
        event.Skip();
    });
    wxGUIEventLoop loop;
    wxStopWatch sinceYes;
    guitest::Later afterYes([&] {
        if (!services.mainFrame || sinceYes.Time() > 10000)
            loop.Exit();
    });
    guitest::Later start([&] {
        FirstTick(wxYES);
        frame->Close(true);
        sinceYes.Start();
        afterYes.Start(20);
    });
    start.StartOnce(10);
    loop.Run();
    EXPECT_TRUE(StopAsked());
    EXPECT_EQ(services.mainFrame, nullptr);
    EXPECT_EQ(closes, 1);
}

} // namespace
