// A close or stop asked inside modal loops (a dialog of the toolkit's, with one of GTK's own message
// boxes on top) runs from the loop beneath them once both have returned, never inside the caller.
// The stop is for good in a process: each case runs in a process of its own.
#include "kit/GuiMessages.h"
#include "kit/ModalLoops.h"
#include "kit/testing/GuiTest.h"
#include "platform/Messages.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/msgdlg.h>
#include <wx/stopwatch.h>
#include <wx/timer.h>
#include <wx/weakref.h>

#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

// A loop of the test's own, as the program's main loop, ended by what the test runs in it or by
// the watchdog.
class MainLoop {
public:
    std::vector<std::string> log;
    wxGUIEventLoop loop;

    void Run(std::function<void()> first)
    {
        guitest::Later start(std::move(first));
        guitest::Later watchdog([this] {
            log.push_back("timed out");
            ExitAll();
        });
        start.StartOnce(10);
        watchdog.StartOnce(20000);
        loop.Run();
    }

    // From now on, every 20 ms: once the window has gone, or 5 s on with it still there, logs which
    // (name + " gone", name + " still there") and ends this loop, once.
    void ExitOnceGone(const wxWeakRef<wxFrame>& window, const std::string& name)
    {
        wxStopWatch since;
        untilGone = std::make_unique<guitest::Later>([this, &window, name, since]() mutable {
            if (!window || since.Time() > 5000) {
                log.push_back(name + (window ? " still there" : " gone"));
                untilGone->Stop();
                loop.Exit();
            }
        });
        untilGone->Start(20);
    }

    // Ends whatever loops the watchdog finds up (GTK's own box too), then this one.
    void ExitAll()
    {
        closer = std::make_unique<guitest::NativeDialogAnswer>(guitest::GtkResponseCancel, 5000);
        for (wxWindow* top : wxTopLevelWindows)
            if (auto* dialog = dynamic_cast<wxDialog*>(top); dialog && dialog->IsModal())
                dialog->EndModal(wxID_ABORT);
        loop.Exit();
    }

private:
    std::unique_ptr<guitest::NativeDialogAnswer> closer;
    std::unique_ptr<guitest::Later> untilGone;
};

std::string Result(const char* what, int id)
{
    return std::string(what) + " " + std::to_string(id);
}

// Counts the closes a window gets, shows it and runs events until it is on the screen; returns
// whether it came there.
bool ShowCountingCloses(wxFrame* frame, int& closes)
{
    frame->Bind(wxEVT_CLOSE_WINDOW, [&closes](wxCloseEvent& event) {
        ++closes;
        event.Skip();
    });
    frame->Show();
    return guitest::RunEventsUntil([frame] { return frame->IsShownOnScreen(); });
}

TEST(ModalLoops, AnActionAskedInsideModalLoopsWaitsForThemAll)
{
    WatchModalLoops();
    MainLoop main;
    std::unique_ptr<guitest::Later> inDialog, closeDialog;
    wxDialog* outer = nullptr;
    main.Run([&] {
        EXPECT_TRUE(NoModalLoopUp());
        wxDialog dialog(nullptr, wxID_ANY, "outer");
        outer = &dialog;
        inDialog = std::make_unique<guitest::Later>([&] {
            EXPECT_FALSE(NoModalLoopUp());
            RunWhenNoModalLoop([&] {
                main.log.push_back("action");
                EXPECT_TRUE(NoModalLoopUp());
                main.loop.Exit();
            });
            main.log.push_back("asked");
            guitest::NativeDialogAnswer ok(guitest::GtkResponseOk);
            wxMessageDialog box(nullptr, "inner", "Message", wxOK);
            main.log.push_back(Result("box", box.ShowModal()));
            // Some turns of the dialog's loop, in which the action must not run.
            closeDialog = std::make_unique<guitest::Later>([&] { outer->EndModal(wxID_OK); });
            closeDialog->StartOnce(200);
        });
        inDialog->StartOnce(10);
        main.log.push_back(Result("dialog", dialog.ShowModal()));
    });
    EXPECT_EQ(main.log, (std::vector<std::string>{"asked", Result("box", wxID_OK), Result("dialog", wxID_OK),
                                                  "action"}));
    EXPECT_FALSE(StopAsked());
}

TEST(ModalLoops, AStopEndsTheOpenDialogAndBoxAndShowsNoOtherThenRuns)
{
    WatchModalLoops();
    std::vector<wxString> shown;
    InstallGuiMessageHandler([&shown](const wxString& text, const wxString&, long, wxWindow*) {
        shown.push_back(text);
        return int(wxOK);
    });
    MainLoop main;
    std::unique_ptr<guitest::Later> inDialog, inBox;
    main.Run([&] {
        wxDialog dialog(nullptr, wxID_ANY, "outer");
        inDialog = std::make_unique<guitest::Later>([&] {
            wxMessageDialog box(nullptr, "inner", "Message", wxOK);
            inBox = std::make_unique<guitest::Later>([&] {
                // Asked from a call posted inside the box's loop, as the answer to a queued question
                // comes: a stop passed on as another posted call would run in that same loop.
                wxTheApp->CallAfter([&] {
                    StopWhenNoModalLoop([&] {
                        main.log.push_back("stop");
                        EXPECT_TRUE(NoModalLoopUp());
                        main.loop.Exit();
                    });
                    main.log.push_back("asked");
                    // Nobody is asked anything any more: no dialog shows, no box.
                    wxDialog late(nullptr, wxID_ANY, "late");
                    main.log.push_back(Result("late", late.ShowModal()));
                    EXPECT_EQ(ShowMessage("after the stop"), wxOK);
                    EXPECT_EQ(ShowMessage("stop?", "Confirm", wxYES_NO), wxNO);
                });
            });
            inBox->StartOnce(10);
            main.log.push_back(Result("box", box.ShowModal()));
        });
        inDialog->StartOnce(10);
        main.log.push_back(Result("dialog", dialog.ShowModal()));
    });
    EXPECT_EQ(main.log,
              (std::vector<std::string>{"asked", Result("late", wxID_CANCEL), Result("box", wxID_CANCEL),
                                        Result("dialog", wxID_CANCEL), "stop"}));
    EXPECT_TRUE(shown.empty());
    EXPECT_TRUE(StopAsked());
    InstallGuiMessageHandler();
    SetMessageHandler({});
}

// A shown window whose closes are counted, and a loop of the test's own to run the case in.
template <typename Param>
class WindowInMainLoop : public ::testing::TestWithParam<Param> {
protected:
    void SetUp() override
    {
        WatchModalLoops();
        frame = new wxFrame(nullptr, wxID_ANY, "window", wxPoint(20, 20), wxSize(300, 200));
        watched = frame;
        ASSERT_TRUE(ShowCountingCloses(frame, closes));
    }
    void TearDown() override
    {
        if (watched)
            watched->Destroy();
    }

    wxFrame* frame = nullptr;
    wxWeakRef<wxFrame> watched;
    int closes = 0;
    MainLoop main;
};

// The boxes a window's close may be asked under: a dialog of the toolkit's (which disables the
// other windows) and a message box of GTK's own (whose loop is GTK's).
enum class Box { ToolkitDialog, GtkMessageBox };

class CloseUnderBox : public WindowInMainLoop<Box> {};

// A window's close box clicked twice while a box is up, which GTK and the toolkit drop there: the
// window stays while the box is up, and closes, once, when the box has been answered.
TEST_P(CloseUnderBox, ClosesTheWindowOnceTheBoxIsAnswered)
{
    std::unique_ptr<guitest::Later> inBox;
    std::unique_ptr<guitest::NativeDialogAnswer> answer;
    main.Run([&] {
        wxDialog dialog(nullptr, wxID_ANY, "box");
        wxMessageDialog box(nullptr, "box", "Message", wxOK);
        inBox = std::make_unique<guitest::Later>([&] {
            guitest::AskToClose(frame);
            guitest::AskToClose(frame);
            // The requests have come back from the server and been seen.
            guitest::SyncWithServer();
            main.log.push_back(watched && !wxTheApp->IsScheduledForDestruction(watched.get())
                                   ? "window there"
                                   : "window closed");
            if (GetParam() == Box::ToolkitDialog)
                dialog.EndModal(wxID_OK);
            else
                answer = std::make_unique<guitest::NativeDialogAnswer>(guitest::GtkResponseOk);
        });
        inBox->StartOnce(50);
        const int answered = GetParam() == Box::ToolkitDialog ? dialog.ShowModal() : box.ShowModal();
        main.log.push_back(Result("box", answered));
        main.ExitOnceGone(watched, "window");
    });
    EXPECT_EQ(main.log, (std::vector<std::string>{"window there", Result("box", wxID_OK), "window gone"}));
    EXPECT_EQ(closes, 1);
}

INSTANTIATE_TEST_SUITE_P(EachBox, CloseUnderBox, ::testing::Values(Box::ToolkitDialog, Box::GtkMessageBox),
                         [](const ::testing::TestParamInfo<Box>& info) {
                             return info.param == Box::ToolkitDialog ? "ToolkitDialog" : "GtkMessageBox";
                         });

// A window whose close waits for a box, then destroyed by the program itself, inside the box's loop
// or as the box returns (Destroy() leaves it to the next idle time, while its IsBeingDeleted() is
// still false): it goes without a second close.
enum class DestroyedWhen { InsideTheBox, AsTheBoxReturns };

class DestroyedWhileItsCloseWaits : public WindowInMainLoop<DestroyedWhen> {};

TEST_P(DestroyedWhileItsCloseWaits, GoesWithoutTheWaitingClose)
{
    std::unique_ptr<guitest::Later> inBox;
    main.Run([&] {
        wxDialog dialog(nullptr, wxID_ANY, "box");
        inBox = std::make_unique<guitest::Later>([&] {
            guitest::AskToClose(frame);
            guitest::SyncWithServer();
            if (GetParam() == DestroyedWhen::InsideTheBox)
                frame->Destroy();
            dialog.EndModal(wxID_OK);
        });
        inBox->StartOnce(50);
        main.log.push_back(Result("box", dialog.ShowModal()));
        if (GetParam() == DestroyedWhen::AsTheBoxReturns)
            frame->Destroy();
        main.ExitOnceGone(watched, "window");
    });
    EXPECT_EQ(main.log, (std::vector<std::string>{Result("box", wxID_OK), "window gone"}));
    EXPECT_EQ(closes, 0);
}

INSTANTIATE_TEST_SUITE_P(EachTime, DestroyedWhileItsCloseWaits,
                         ::testing::Values(DestroyedWhen::InsideTheBox, DestroyedWhen::AsTheBoxReturns),
                         [](const ::testing::TestParamInfo<DestroyedWhen>& info) {
                             return info.param == DestroyedWhen::InsideTheBox ? "InsideTheBox"
                                                                              : "AsTheBoxReturns";
                         });

// A frame that always lives in the same storage: one made after another was deleted is born at the
// other's address, as the allocator may place a new window (which the sanitizer's allocator never
// does at once).
class FrameInOneSlot : public wxFrame {
public:
    using wxFrame::wxFrame;
    static void* operator new(size_t size);
    static void operator delete(void*) {}
};

alignas(FrameInOneSlot) unsigned char frameSlot[sizeof(FrameInOneSlot)];

void* FrameInOneSlot::operator new(size_t size)
{
    if (size > sizeof frameSlot)
        throw std::bad_alloc();
    return frameSlot;
}

// A window deleted while its close waits for a box, and a new window at its address whose close is
// asked under the same box: the new window's close is its own, not the gone one's asked twice.
TEST(ModalLoops, ANewWindowAtAGoneOnesAddressHasItsCloseDone)
{
    WatchModalLoops();
    auto* first = new FrameInOneSlot(nullptr, wxID_ANY, "first", wxPoint(20, 20), wxSize(300, 200));
    const wxWeakRef<wxFrame> firstWatched(first);
    first->Show();
    ASSERT_TRUE(guitest::RunEventsUntil([&] { return first->IsShownOnScreen(); }));

    MainLoop main;
    wxWeakRef<wxFrame> secondWatched;
    int secondCloses = 0;
    std::unique_ptr<guitest::Later> inBox;
    main.Run([&] {
        wxDialog dialog(nullptr, wxID_ANY, "box");
        inBox = std::make_unique<guitest::Later>([&] {
            guitest::AskToClose(first);
            guitest::SyncWithServer();
            first->Destroy();
            main.log.push_back(guitest::RunEventsUntil([&] { return !firstWatched; }) ? "first gone"
                                                                                      : "first still there");
            auto* second = new FrameInOneSlot(nullptr, wxID_ANY, "second", wxPoint(20, 20), wxSize(300, 200));
            secondWatched = second;
            main.log.push_back(static_cast<void*>(second) == frameSlot ? "second at the first's address"
                                                                       : "second elsewhere");
            ShowCountingCloses(second, secondCloses);
            guitest::AskToClose(second);
            guitest::SyncWithServer();
            dialog.EndModal(wxID_OK);
        });
        inBox->StartOnce(50);
        main.log.push_back(Result("box", dialog.ShowModal()));
        main.ExitOnceGone(secondWatched, "second");
    });
    if (secondWatched)
        secondWatched->Destroy();
    guitest::FlushEvents();
    EXPECT_EQ(main.log, (std::vector<std::string>{"first gone", "second at the first's address",
                                                  Result("box", wxID_OK), "second gone"}));
    EXPECT_EQ(secondCloses, 1);
}

} // namespace
