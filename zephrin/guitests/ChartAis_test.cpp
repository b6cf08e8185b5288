// The chart view's AIS input as a person meets it: switched on at start with its port or server
// not there, switched on through its port dialog while the port is missing, and the check mark of
// the AIS list against the list's window.
#include "kit/testing/GuiTest.h"
#include "kit/testing/ModalRun.h"
#include "nav/AISReport.h"
#include "nav/GPSSel.h"
#include "platform/Loopback_testutil.h"
#include "platform/Settings.h"
#include "platform/TestChild.h"
#include "platform/testing/CallWatch.h"
#include "platform/testing/MessageRecorder.h"
#include "platform/testing/TestClock.h"
#include "platform/testing/WithoutRootPowers.h"
#include "zephrin/WXZephrinApp.h"
#include "zephrin/WXZephrinDoc.h"
#include "zephrin/WXZephrinView.h"
#include "zephrin/ZephrinIds.h"
#include "zephrin/ZephrinServices.h"
#include "zephrin/testing/ViewAccess.h"

#include <gtest/gtest.h>

#include <wx/choice.h>
#include <wx/frame.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace {

// The AIS input set to COM2, end B of a pseudo-terminal bridge, with a normal user's rights, and
// the clock moved on by the test (back to the true time at both ends of each case).
class ChartAis : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetTestClockOffset(0);
        ASSERT_TRUE(pair.Ok());
        ASSERT_TRUE(user.Lowered());
        store->Write("AIS Port", "COM2");
        store->Write("Serial Device COM2", wxString(pair.B()));
    }

    // A view on a document; deleting the view deletes the document with its last view.
    static std::unique_ptr<WXZephrinView> MakeView()
    {
        auto view = std::make_unique<WXZephrinView>();
        view->SetDocument(new WXZephrinDoc);
        return view;
    }
    static bool Checked(WXZephrinView& view, int id)
    {
        wxUpdateUIEvent event(id);
        view.ProcessEvent(event);
        return event.GetSetChecked() && event.GetChecked();
    }
    static void Choose(WXZephrinView& view, int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        view.ProcessEvent(event);
    }
    static bool PortOpen(WXZephrinView& view) { return Inside(view).live.ais.serialPort->IsOpen(); }
    // The view's ticks (a few milliseconds apart, standing in for the frame's timer, which is not
    // running here) until done, for ten seconds at most: a server is reached on the link's own
    // thread and a port by the kernel, neither of which the view can be woken by.
    static bool TickUntil(WXZephrinView& view, const std::function<bool()>& done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            view.LiveTick();
            if (!done())
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return done();
    }
    std::vector<wxString> Said() const
    {
        std::vector<wxString> texts;
        for (const auto& m : messages.Messages())
            texts.push_back(m.text);
        return texts;
    }

    SocatPtyPair pair;
    WithoutRootPowers user;
    ScopedSettingsStore store{ZEPHRIN_SETTINGS};
    MessageRecorder messages;
    TestClockSteps clock{ReopenRule::RetryIntervalMs};
};

// AIS on at start with its adapter not plugged in: the view is made without a word (the window
// comes first), its ticks say once that the port is not there, and take it once it comes.
TEST_F(ChartAis, APortMissingAtStartIsSaidByTheTicksAndTakenWhenItComes)
{
    store->Write("AIS Active", "TRUE");
    pair.Stop();
    auto view = MakeView();
    EXPECT_TRUE(Inside(*view).live.aisActive);
    EXPECT_EQ(messages.Count(), 0u) << "said before the window was up";
    for (int i = 0; i < 3; ++i)
        view->LiveTick();
    EXPECT_EQ(Said(), std::vector<wxString>{" Sorry - " + wxString(pair.B()) + " not found"});
    ASSERT_TRUE(pair.Restart());
    view->LiveTick();
    EXPECT_FALSE(PortOpen(*view)) << "tried again before the retry interval";
    clock.Later();
    view->LiveTick();
    EXPECT_TRUE(PortOpen(*view));
    EXPECT_EQ(messages.Count(), 1u);
}

// AIS on at start with a server that does not answer: the start connects nothing on the window's
// thread and says nothing; the ticks say once which server cannot be reached and why, and try it
// again at the retry interval.
TEST_F(ChartAis, AServerAwayAtStartIsSaidByTheTicksWithItsCause)
{
    const int refused = FreePortWithNoListener();
    store->Write("AIS Active", "TRUE");
    store->Write("AIS Port", "TCP/IP");
    store->Write("AIS IP", "127.0.0.1");
    store->Write("AIS IPPort", wxString::Format("%d", refused));
    callwatch::ConnectCount connects;
    auto view = MakeView();
    EXPECT_EQ(messages.Count(), 0u) << "said before the window was up";
    ASSERT_TRUE(TickUntil(*view, [&] { return messages.Count() > 0; }));
    EXPECT_EQ(Said(), std::vector<wxString>{wxString::Format("Could not connect to the AIS server\nThe AIS server "
                                                             "127.0.0.1 port %d cannot be reached: Connection "
                                                             "refused\n",
                                                             refused)});
    EXPECT_EQ(messages.Messages()[0].caption, "Message");
    EXPECT_EQ(connects.All(), 1);
    clock.Later();
    ASSERT_TRUE(TickUntil(*view, [&] { return connects.All() == 2; })) << "tried again";
    EXPECT_EQ(messages.Count(), 1u);
    EXPECT_EQ(connects.OnThisThread(), 0) << "connected on the window's thread";
}

// Switched on through the port dialog while the port is missing: the two boxes say so, and
// tracking is on, checked and stored, waiting for its port, which the ticks take once it comes.
// "NONE" has nothing to wait for: tracking stays off.
TEST_F(ChartAis, SwitchedOnWhileThePortIsMissingTrackingWaitsForIt)
{
    struct Case {
        const char* choice;
        std::vector<wxString> said;
        bool on;
    } cases[] = {
        {"NONE", {"Only COM1- COM4 allowed in UNIX", " Sorry - NONE not found", "AIS Could not be opened"}, false},
        {"COM2", {" Sorry - " + wxString(pair.B()) + " not found", "AIS Could not be opened"}, true},
    };
    pair.Stop();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choice);
        store->Write("AIS Active", "FALSE");
        messages.Clear();
        auto view = MakeView();
        guitest::WhenShown<CGPSSel> answer([&](CGPSSel& dialog) {
            dialog.GetChoice()->SetStringSelection(c.choice);
            wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
            ok.SetEventObject(&dialog);
            dialog.ProcessWindowEvent(ok);
        });
        Choose(*view, ID_AISENABLE);
        EXPECT_TRUE(answer.seen);
        EXPECT_EQ(Said(), c.said);
        EXPECT_EQ(Inside(*view).live.aisActive, c.on);
        EXPECT_EQ(Checked(*view, ID_AISENABLE), c.on);
        EXPECT_EQ(store->Read("AIS Active", ""), wxString(c.on ? "TRUE" : "FALSE"));
        EXPECT_EQ(store->Read("AIS Port", ""), wxString(c.choice));
        if (!c.on)
            continue;
        ASSERT_TRUE(pair.Restart());
        clock.Later();
        view->LiveTick();
        EXPECT_TRUE(PortOpen(*view)) << "taken by the ticks once it came";
        EXPECT_EQ(messages.Count(), c.said.size());
    }
}

// The AIS list's check mark is whether the list is on the screen, whether it was hidden by the
// command or closed by its close box.
TEST_F(ChartAis, TheListsCheckMarkFollowsItsWindow)
{
    auto view = MakeView();
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "chart");
    auto* list = new CAISReport(frame, wxID_ANY, "AIS Summary");
    Inside(*view).live.aisReport = list;
    struct Step {
        const char* what;
        std::function<void()> act;
        bool shown;
    } steps[] = {
        {"before", [] {}, false},
        {"shown by the command", [&] { Choose(*view, ID_AISSTATUS); }, true},
        {"closed by its close box", [&] { list->Close(); }, false},
        {"shown again", [&] { Choose(*view, ID_AISSTATUS); }, true},
        {"hidden by the command", [&] { Choose(*view, ID_AISSTATUS); }, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        EXPECT_EQ(list->IsShown(), s.shown);
        EXPECT_EQ(Checked(*view, ID_AISSTATUS), s.shown);
    }
    Inside(*view).live.aisReport = nullptr;
    frame->Destroy();
    guitest::FlushEvents();
}

} // namespace
