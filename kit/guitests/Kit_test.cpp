// The window kit's dialogs, ticker, pop-up menu, canvas base and message service in real windows.
#include "kit/About.h"
#include "kit/GuiMessages.h"
#include "kit/Report.h"
#include "kit/ShortcutsMenu.h"
#include "kit/Ticker.h"
#include "kit/testing/GuiTest.h"
#include "kit/testing/ToolkitAsserts.h"
#include "platform/Messages.h"
#include "platform/testing/MessageRecorder.h"

#include "TestCanvas.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/stopwatch.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <atomic>
#include <thread>

namespace {

// A frame that notes the start and end of every tick it receives.
class TickedFrame : public wxFrame {
public:
    TickedFrame() : wxFrame(nullptr, wxID_ANY, "ticked")
    {
        Bind(wxEVT_UPDATE_UI, &TickedFrame::OnTick, this, Ticker::TickId);
    }
    void OnTick(wxUpdateUIEvent&)
    {
        starts.push_back(watch.Time());
        running.push_back(ticker && ticker->IsRunning());
        if (starts.size() == 1)
            wxMilliSleep(80); // a long tick
        ends.push_back(watch.Time());
    }
    wxStopWatch watch;
    Ticker* ticker = nullptr;
    std::vector<long> starts, ends;
    std::vector<bool> running;
};

TEST(TickerTest, TicksNeverOverlapAndComeOneIntervalAfterTheLastTick)
{
    auto* frame = new TickedFrame;
    Ticker ticker(frame, 30);
    frame->ticker = &ticker;
    EXPECT_EQ(ticker.frame, frame);
    ticker.Start(ticker.interval);
    EXPECT_TRUE(guitest::RunEventsUntil([&] { return frame->ends.size() >= 3; }));
    ticker.Stop();
    for (bool r : frame->running)
        EXPECT_FALSE(r) << "the timer runs on during a tick";
    for (size_t i = 1; i < frame->starts.size(); ++i)
        EXPECT_GE(frame->starts[i] - frame->ends[i - 1], 25) << "tick " << i;
    frame->Destroy();
    guitest::FlushEvents();
}

TEST(TickerTest, OwnerChangesTheInterval)
{
    auto* frame = new TickedFrame;
    Ticker ticker(frame);
    EXPECT_EQ(ticker.interval, 1000);
    ticker.interval = 20;
    ticker.Notify();
    EXPECT_EQ(frame->starts.size(), 1u);
    EXPECT_TRUE(ticker.IsRunning());
    EXPECT_EQ(ticker.GetInterval(), 20);
    ticker.Stop();
    frame->Destroy();
    guitest::FlushEvents();
}

// A ticker that may not wait for a person: a box raised in a tick comes once the tick has
// returned, with the ticker running again, so the ticks go on while nobody answers it; the same
// message raised again meanwhile is not shown beside it.
TEST(TickerTest, ABoxRaisedInATickHoldsUpNoTick)
{
    auto* frame = new TickedFrame;
    Ticker ticker(frame, 10);
    frame->ticker = &ticker;
    ticker.messagesAfterTick = true;
    int ticks = 0, ticksWhileShown = 0, shown = 0;
    bool shownInTick = false, inTick = false;
    frame->Bind(wxEVT_UPDATE_UI, [&](wxUpdateUIEvent&) {
        inTick = true;
        ++ticks;
        if (ticks <= 3)
            ShowMessage("The disk is full", "Message", wxOK); // each of the first ticks
        inTick = false;
    }, Ticker::TickId);
    InstallGuiMessageHandler([&](const wxString&, const wxString&, long, wxWindow*) {
        ++shown;
        shownInTick = shownInTick || inTick;
        // A modal box that nobody answers until twenty ticks have come and gone (or, when they
        // do not come, ten seconds).
        wxDialog box(nullptr, wxID_ANY, "Message");
        const int at = ticks;
        wxStopWatch open;
        wxTimer watch;
        watch.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            if ((ticks - at >= 20 || open.Time() > 10000) && box.IsModal())
                box.EndModal(wxID_OK);
        });
        watch.Start(5);
        box.ShowModal();
        ticksWhileShown += ticks - at;
        return wxOK;
    });
    ticker.Start(ticker.interval);
    EXPECT_TRUE(guitest::RunEventsUntil([&] { return shown > 0 && ticksWhileShown > 0; }, 20000));
    ticker.Stop();
    guitest::FlushEvents();
    EXPECT_FALSE(shownInTick);
    EXPECT_GE(ticksWhileShown, 20);
    EXPECT_EQ(shown, 1) << "raised in three ticks while it waited: shown once";
    SetMessageHandler({});
    frame->Destroy();
    guitest::FlushEvents();
}

constexpr int kAboutTextId = 10100; // the test program's About text

wxSizer* TestAbout(wxWindow* parent, bool callFit, bool setSizer)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(parent, kAboutTextId, "Test program 1.0"), 0, wxALL, 10);
    top->Add(new wxButton(parent, wxID_OK, "OK"), 0, wxALL, 10);
    if (setSizer) {
        parent->SetSizer(top);
        if (callFit)
            top->SetSizeHints(parent);
    }
    return top;
}

TEST(AboutBox, FilledByTheProgramsLayoutAndSizedToIt)
{
    const DialogLayout old = CAbout::SetLayout(&TestAbout);
    {
        CAbout about(nullptr, wxID_ANY, "About", wxDefaultPosition, wxSize(20, 40));
        EXPECT_EQ(about.GetName(), "dialog");
        EXPECT_EQ(about.GetTitle(), "About");
        ASSERT_NE(about.FindWindow(kAboutTextId), nullptr);
        EXPECT_NE(about.FindWindow(wxID_OK), nullptr);
        const wxSize need = about.GetSizer()->GetMinSize();
        EXPECT_GE(about.GetClientSize().x, need.x);
        EXPECT_GE(about.GetClientSize().y, need.y);
    }
    CAbout::SetLayout(nullptr);
    {
        CAbout empty(nullptr, wxID_ANY, "About");
        EXPECT_TRUE(empty.GetChildren().empty());
    }
    CAbout::SetLayout(old);
}

TEST(ReportWindow, StandardLayoutAndTextTransfer)
{
    CReport report(nullptr, wxID_ANY, "Vessel Tracking report", wxPoint(40, 40), wxSize(20, 40),
                   wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    EXPECT_EQ(report.GetName(), "dialog");
    EXPECT_TRUE(report.text.empty());

    auto* label = dynamic_cast<wxStaticText*>(report.FindWindow(CReport::StaticTextId));
    auto* print = dynamic_cast<wxButton*>(report.FindWindow(CReport::PrintButtonId));
    auto* ok = dynamic_cast<wxButton*>(report.FindWindow(wxID_OK));
    wxTextCtrl* text = report.GetTextctrl();
    ASSERT_TRUE(label && print && ok && text);
    EXPECT_EQ(text->GetId(), CReport::TextId);
    EXPECT_EQ(label->GetLabel(), "");
    EXPECT_EQ(print->GetLabel(), "&Print");
    EXPECT_EQ(ok->GetLabel(), "OK");
    EXPECT_EQ(text->GetName(), "text");
    EXPECT_TRUE(text->IsMultiLine());
    EXPECT_TRUE(text->HasFlag(wxTE_DONTWRAP));
    EXPECT_TRUE(text->GetFont().IsFixedWidth());
    EXPECT_EQ(text->GetFont().GetPointSize(), 8);
    // The dialog takes the size its layout needs, whatever size was asked for.
    EXPECT_GE(report.GetSize().x, 800);
    EXPECT_GE(report.GetSize().y, 300);

    report.text = "first\r\nsecond";
    EXPECT_TRUE(report.TransferDataToWindow());
    EXPECT_TRUE(text->GetValue().Contains("second"));
    text->SetValue("edited");
    EXPECT_TRUE(report.TransferDataFromWindow());
    EXPECT_EQ(report.text, "edited");
}

// Print goes to the print dialog; a cancelled print passes without a message.
void PressPrintAndCancel(CReport& report, int printId)
{
    MessageRecorder messages;
    guitest::NativeDialogAnswer cancel(guitest::GtkResponseCancel);
    wxCommandEvent click(wxEVT_BUTTON, printId);
    click.SetEventObject(report.FindWindow(printId));
    report.GetEventHandler()->ProcessEvent(click);
    EXPECT_TRUE(cancel.Answered());
    EXPECT_EQ(messages.Count(), 0u);
}

TEST(ReportWindow, PrintButtonOpensThePrintDialog)
{
    CReport report(nullptr, wxID_ANY, "Vessel Tracking report");
    report.text = "one\r\ntwo";
    PressPrintAndCancel(report, CReport::PrintButtonId);
    EXPECT_EQ(report.text, "one\r\ntwo");
}

// A program's own report layout, with identifiers other than the standard ones (the tracker's).
constexpr int kOwnLabelId = 10058, kOwnPrintId = 10059, kOwnTextId = 10060;

wxSizer* TrackerLikeReport(wxWindow* parent, bool callFit, bool setSizer)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(parent, kOwnLabelId, ""), 0, wxALL, 5);
    top->Add(new wxButton(parent, kOwnPrintId, "&Print"), 0, wxALL, 5);
    top->Add(new wxTextCtrl(parent, kOwnTextId, "", wxDefaultPosition, wxSize(400, 300), wxTE_MULTILINE), 1,
             wxEXPAND | wxALL, 5);
    if (setSizer) {
        parent->SetSizer(top);
        if (callFit)
            top->SetSizeHints(parent);
    }
    return top;
}

TEST(ReportWindow, ProgramRegistersItsOwnLayoutAndIdentifiers)
{
    const CReport::Layout old = CReport::SetLayout({&TrackerLikeReport, kOwnTextId, kOwnPrintId});
    {
        CReport report(nullptr, wxID_ANY, "Satellite Pass Predictions");
        ASSERT_NE(report.GetTextctrl(), nullptr);
        EXPECT_EQ(report.GetTextctrl()->GetId(), kOwnTextId);
        EXPECT_EQ(report.FindWindow(CReport::TextId), nullptr);
        report.text = "AOS 12:00";
        report.TransferDataToWindow();
        EXPECT_EQ(report.GetTextctrl()->GetValue(), "AOS 12:00");
        PressPrintAndCancel(report, kOwnPrintId);
    }
    CReport::SetLayout(old);
    CReport standard(nullptr, wxID_ANY, "again");
    EXPECT_NE(standard.FindWindow(CReport::TextId), nullptr);
}

TEST(Shortcuts, NewAndOpenOrOpenOnly)
{
    // The toolkit shows the title as items of its own at the top, so items are found by identifier.
    std::unique_ptr<wxMenu> menu = MakeShortcutsMenu();
    EXPECT_EQ(menu->GetTitle(), "Shortcuts");
    size_t newAt = 0, openAt = 0;
    const wxMenuItem* newItem = menu->FindChildItem(wxID_NEW, &newAt);
    const wxMenuItem* openItem = menu->FindChildItem(wxID_OPEN, &openAt);
    ASSERT_TRUE(newItem && openItem);
    EXPECT_EQ(openAt, newAt + 1);
    EXPECT_EQ(openAt + 1, menu->GetMenuItemCount());
    EXPECT_EQ(newItem->GetItemLabel(), "&New...\tCtrl-N");
    EXPECT_EQ(newItem->GetHelp(), "New Document");
    EXPECT_EQ(newItem->GetKind(), wxITEM_NORMAL);
    EXPECT_EQ(openItem->GetItemLabel(), "&Open...\tCtrl-X");
    EXPECT_EQ(openItem->GetHelp(), "Open Document");
    EXPECT_EQ(openItem->GetKind(), wxITEM_NORMAL);

    std::unique_ptr<wxMenu> openOnly = MakeShortcutsMenu(false);
    EXPECT_EQ(openOnly->FindChildItem(wxID_NEW), nullptr);
    EXPECT_NE(openOnly->FindChildItem(wxID_OPEN), nullptr);
    EXPECT_EQ(openOnly->GetMenuItemCount(), menu->GetMenuItemCount() - 1);
}

TEST(CanvasBase, PaintsThroughTheProgramsOnDrawAndTakesEveryMouseEvent)
{
    TestView view;
    auto* frame = new wxFrame(nullptr, wxID_ANY, "chart", wxDefaultPosition, wxSize(300, 200));
    auto* canvas = new TestCanvas(&view, frame);
    EXPECT_EQ(canvas->GetName(), "panel");
    frame->Show();
    canvas->Refresh();
    EXPECT_TRUE(guitest::RunEventsUntil([&] { return view.windowPaints > 0; }));
    // Scrolled by (40, 30): the actions come at their logical position.
    canvas->SetScrollbars(1, 1, 1000, 1000);
    canvas->Scroll(40, 30);
    ASSERT_EQ(canvas->GetViewStart(), wxPoint(40, 30));

    using Pointer = MyCanvasBase::Pointer;
    const struct {
        wxEventType type;
        bool leftDown;
        bool action;
        Pointer expected;
    } cases[] = {
        {wxEVT_LEFT_DOWN, false, true, Pointer::LeftDown},
        {wxEVT_LEFT_UP, false, true, Pointer::LeftUp},
        {wxEVT_LEFT_DCLICK, false, true, Pointer::LeftDoubleClick},
        {wxEVT_MOTION, false, true, Pointer::Move},
        {wxEVT_MOTION, true, true, Pointer::Move}, // dragging
        {wxEVT_RIGHT_UP, false, true, Pointer::RightUp},
        {wxEVT_RIGHT_DOWN, false, false, {}},
        {wxEVT_MIDDLE_DOWN, false, false, {}},
        {wxEVT_MOUSEWHEEL, false, false, {}},
        {wxEVT_ENTER_WINDOW, false, false, {}},
        {wxEVT_LEAVE_WINDOW, false, false, {}},
    };
    for (const auto& c : cases) {
        canvas->pointer.clear();
        wxMouseEvent event(c.type);
        event.SetEventObject(canvas);
        event.SetPosition(wxPoint(5, 7));
        event.m_leftDown = c.leftDown;
        // Taken by the canvas whether or not it is an action: none goes on to the toolkit.
        EXPECT_TRUE(canvas->GetEventHandler()->ProcessEvent(event)) << c.type;
        ASSERT_EQ(canvas->pointer.size(), c.action ? 1u : 0u) << c.type;
        if (c.action) {
            EXPECT_EQ(canvas->pointer[0].action, c.expected) << c.type;
            EXPECT_EQ(canvas->pointer[0].logical, wxPoint(45, 37)) << c.type;
        }
    }
    frame->Destroy();
    guitest::FlushEvents();
}

TEST(GuiMessageService, BoxesOnlyOnTheGuiThread)
{
    struct Box {
        wxString text, caption;
        long style;
        wxWindow* parent;
    };
    std::vector<Box> shown;
    InstallGuiMessageHandler(
        [&](const wxString& text, const wxString& caption, long style, wxWindow* parent) {
            EXPECT_TRUE(wxIsMainThread());
            shown.push_back({text, caption, style, parent});
            return wxNO;
        });
    wxFrame frame(nullptr, wxID_ANY, "parent");

    // On the GUI thread: shown at once, with its parent, and the answer comes back.
    testing::internal::CaptureStderr();
    EXPECT_EQ(ShowMessage("Delete?", "Message", wxYES_NO, &frame), wxNO);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "a message shown whole";
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].parent, &frame);
    // A path too long to wrap is cut in the box, which would not fit a screen (and not show);
    // standard error gets the whole text.
    const wxString path = "/" + wxString(3000, 'w') + "/locoord.xmp";
    testing::internal::CaptureStderr();
    EXPECT_EQ(ShowMessage("Could not read\n" + path, "Bad Data"), wxNO);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              ("Bad Data: Could not read\n" + path + "\n").utf8_string());
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].text, "Could not read\n" + LongWordsCut(path));
    shown.pop_back();

    // From another thread: the caller does not wait; a notice is shown later on the GUI thread,
    // and a question is answered no (or cancel) without a box: nobody may keep a worker waiting.
    std::atomic<int> notice{0}, question{0}, questionWithCancel{0};
    std::thread worker([&] {
        notice = ShowMessage("GPS Server Connection lost", "Message", wxOK | wxCENTRE, &frame);
        question = ShowMessage("Retry?", "Message", wxYES_NO);
        questionWithCancel = ShowMessage("Save the picture?", "Message", wxYES_NO | wxCANCEL);
    });
    worker.join();
    EXPECT_EQ(notice, wxOK);
    EXPECT_EQ(question, wxNO);
    EXPECT_EQ(questionWithCancel, wxCANCEL);
    EXPECT_EQ(shown.size(), 1u);
    EXPECT_TRUE(guitest::RunEventsUntil([&] { return shown.size() == 2; }, 2000));
    guitest::FlushEvents();
    ASSERT_EQ(shown.size(), 2u) << "only the notice is shown";
    EXPECT_EQ(shown[1].text, "GPS Server Connection lost");
    EXPECT_EQ(shown[1].parent, nullptr);
    SetMessageHandler({});
    delete wxLog::SetActiveTarget(new wxLogStderr);
}

// What is logged as the program ends (its settings written in OnExit) is shown when the toolkit
// flushes its log past the last event loop, where nothing else would show it.
TEST(GuiMessageService, WhatIsLoggedPastTheLastLoopIsShownAtTheEnd)
{
    std::vector<wxString> shown;
    InstallGuiMessageHandler([&](const wxString& text, const wxString&, long, wxWindow*) {
        shown.push_back(text);
        return int(wxOK);
    });
    wxLogWarning("Cannot write the settings file %s: %s", "/home/user/.RIRAV1", "Is a directory");
    EXPECT_TRUE(shown.empty()) << "not shown from inside the code that logged";
    wxEventLoopBase* const loop = wxEventLoopBase::GetActive();
    wxEventLoopBase::SetActive(nullptr); // as after OnExit: the main loop has ended
    wxLog::FlushActive();
    wxEventLoopBase::SetActive(loop);
    EXPECT_EQ(shown, std::vector<wxString>{"Cannot write the settings file /home/user/.RIRAV1: Is a directory"});
    guitest::FlushEvents(); // the call the log posted finds nothing left to show
    EXPECT_EQ(shown.size(), 1u);
    SetMessageHandler({});
    delete wxLog::SetActiveTarget(new wxLogStderr);
}

// The toolkit's log goes the one road: its boxes come once the code that logged has returned,
// in turn with the program's messages (never one on top of another), with the toolkit's captions
// and a long quoted path cut.
TEST(GuiMessageService, TheToolkitsLogWaitsItsTurnInTheQueue)
{
    struct Box {
        wxString text, caption;
        long style;
        int depth;
    };
    std::vector<Box> shown;
    int depth = 0;
    const wxString app = wxTheApp->GetAppDisplayName();
    const wxString longFolder = "/home/user/" + wxString(3000, 'w');
    InstallGuiMessageHandler([&](const wxString& text, const wxString& caption, long style, wxWindow*) {
        shown.push_back({text, caption, style, depth});
        ++depth;
        if (shown.size() == 1) {
            // Raised while the first box waits: each waits its turn.
            wxLogError("Directory '%s' couldn't be created (error 2: No such file or directory)", longFolder);
            ShowMessageThen("Stop the program?", "Confirm", wxYES_NO | wxNO_DEFAULT, {});
            guitest::RunEventsUntil([] { return false; }, 300); // the box's own loop runs meanwhile
        }
        --depth;
        return (style & wxYES_NO) ? int(wxNO) : int(wxOK);
    });
    testing::internal::CaptureStderr();
    wxLogMessage("Warning: Elements are %d days old", 940);
    EXPECT_TRUE(shown.empty()) << "not shown from inside the code that logged";
    EXPECT_TRUE(guitest::RunEventsUntil([&] { return shown.size() == 3; }));
    guitest::FlushEvents();
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find((app + " Error: Directory '" + longFolder + "' couldn't be created").utf8_string()),
              std::string::npos)
        << "the whole text of a cut quote on standard error";
    SetMessageHandler({});
    delete wxLog::SetActiveTarget(new wxLogStderr);
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].caption, app + " Information");
    EXPECT_EQ(shown[0].text, "Warning: Elements are 940 days old");
    EXPECT_TRUE(shown[0].style & wxICON_INFORMATION);
    EXPECT_EQ(shown[1].caption, app + " Error");
    EXPECT_EQ(shown[1].text, "Directory '" + QuotedForMessage(longFolder) +
                                 "' couldn't be created (error 2: No such file or directory)");
    EXPECT_EQ(shown[2].caption, "Confirm");
    for (const Box& box : shown)
        EXPECT_EQ(box.depth, 0) << box.text.Left(60) << ": shown on top of another box";
}

TEST(GuiMessageService, ToolkitAssertsAreLoggedNotShown)
{
    const int before = ToolkitAssertCount();
    wxFAIL_MSG("deliberate assert of a test");
    EXPECT_EQ(ToolkitAssertCount(), before + 1);
}

} // namespace
