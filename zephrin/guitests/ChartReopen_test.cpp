// A chart window as the program makes it, given a file from the command line that is not GRIB: the
// good file opened next from the recent list works as it does on its own, the record chooser, the
// stepping commands and the layer switches included. The other order, by the ways a file comes
// into a chart window in the program's own process: the chart shows nothing of the good file; nor
// does it once the open dialog is cancelled. The window's close box clicked while the bad file's
// box is up closes it once the box is answered.
#include "core/GribWriter_testutil.h"
#include "kit/ModalLoops.h"
#include "kit/Ticker.h"
#include "kit/testing/GuiTest.h"
#include "platform/TestChild.h"
#include "platform/Settings.h"
#include "platform/TimeZone_testutil.h"
#include "platform/testing/MessageRecorder.h"
#include "zephrin/guitests/ChartMainFrame_testutil.h"
#include "zephrin/MyCanvas.h"
#include "zephrin/WXZephrinApp.h"
#include "zephrin/WXZephrinChildFrame.h"
#include "zephrin/WXZephrinDoc.h"
#include "zephrin/WXZephrinFrame.h"
#include "zephrin/WXZephrinView.h"
#include "zephrin/ZephrinIds.h"
#include "zephrin/ZephrinServices.h"
#include "zephrin/testing/ViewAccess.h"

#include <gtest/gtest.h>
#include <wx/combobox.h>
#include <wx/dnd.h>
#include <wx/docview.h>
#include <wx/evtloop.h>
#include <wx/ffile.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/statusbr.h>
#include <wx/stopwatch.h>
#include <wx/toolbar.h>
#include <wx/weakref.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Answers the next file dialog with a path, as a person choosing that file and OK does.
class FileDialogAnswer : public wxModalDialogHook {
public:
    explicit FileDialogAnswer(const wxString& path) : path(path) { Register(); }
    bool answered = false;

protected:
    int Enter(wxDialog* dialog) override
    {
        auto* files = dynamic_cast<wxFileDialog*>(dialog);
        if (!files || answered)
            return wxID_NONE;
        answered = true;
        // GTK's file chooser takes a path once it has read the folder.
        files->SetPath(path);
        wxStopWatch watch;
        while (files->GetPath() != path && watch.Time() < 5000)
            guitest::FlushEvents();
        return wxID_OK;
    }
    void Exit(wxDialog*) override {}

private:
    wxString path;
};

// Answers the next file dialog with Cancel, as a person closing it without a choice does.
class FileDialogCancel : public wxModalDialogHook {
public:
    FileDialogCancel() { Register(); }
    bool answered = false;

protected:
    int Enter(wxDialog* dialog) override
    {
        if (!dynamic_cast<wxFileDialog*>(dialog) || answered)
            return wxID_NONE;
        answered = true;
        return wxID_CANCEL;
    }
    void Exit(wxDialog*) override {}
};

class ChartReopen : public ::testing::Test, protected ChartMainFrameParts {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(temp.Path().empty());
        folder = wxString(temp.Path());
        store->Write("WD", folder + "/");
        notes = folder + "/notes.grb";
        wxFFile text(notes, "w");
        ASSERT_TRUE(text.IsOpened() && text.Write("Passage notes: leave Horta on Monday.\n"));
        text.Close();
        sample = folder + "/sample.grb";
        // Three times, as the shipped sample holds them.
        ASSERT_TRUE(gribtest::WriteGribFile(std::string(sample.utf8_str()),
                                            gribtest::WindAndPressureRecords({0, 6, 12})));

        services.workingFolder = folder + "/";
        MakeMainFrame();
        // The recent list of an earlier session.
        manager.AddFileToHistory(sample);
        // A new chart is centred where the sample's records put it.
        store->Write("LAT", 40);
        store->Write("LON", -35);
        // A box over the chart windows, as a person's is: its own event loop paints them while it
        // is up, here at once as each message comes.
        recorded = SetMessageHandler(
            [this](const wxString& text, const wxString& caption, long style, wxWindow* parent) {
                for (wxDocument* doc : manager.GetDocumentsVector())
                    if (auto* view = wxDynamicCast(doc->GetFirstView(), WXZephrinView))
                        underBox = Expose(view);
                return recorded(text, caption, style, parent);
            });
    }
    void TearDown() override
    {
        manager.CloseDocuments(true); // under the handler that paints them
        SetMessageHandler(recorded);
        CloseMainFrame();
    }

    // The chart window of the program's one chart.
    wxFrame* ChartFrame()
    {
        wxDocument* doc =
            manager.GetDocumentsVector().empty() ? nullptr : manager.GetDocumentsVector().front();
        wxView* view = doc ? doc->GetFirstView() : nullptr;
        return view ? wxDynamicCast(view->GetFrame(), wxFrame) : nullptr;
    }

    // Chooses the recent-list entry of a file in the chart window's File menu, as a click does.
    void ChooseRecent(wxFrame* frame, const wxString& path)
    {
        for (wxMenuItem* item : frame->GetMenuBar()->GetMenu(0)->GetMenuItems()) {
            if (item->GetId() >= wxID_FILE1 && item->GetId() <= wxID_FILE9 &&
                item->GetItemLabel().EndsWith(wxFileName(path).GetFullName())) {
                frame->ProcessCommand(item);
                return;
            }
        }
        ADD_FAILURE() << "no recent-list entry for " << path;
    }

    // What a chart window shows on its canvas after an expose (of a window uncovered, or restored
    // from its minimised state): the chart as last drawn, unless something marked it stale.
    static std::vector<unsigned char> Expose(WXZephrinView* view)
    {
        MyCanvas* canvas = Inside(view).canvas;
        if (!canvas || !canvas->IsShownOnScreen())
            return {};
        guitest::PaintCount paints(canvas);
        EXPECT_TRUE(paints.WaitForNext([&] {
            canvas->Refresh(false);
            canvas->Update();
        }));
        return guitest::WindowPixels(canvas);
    }

    ScopedSettingsStore store{ZEPHRIN_SETTINGS};
    ScopedTimeZone utc{"UTC0"};
    MessageRecorder messages;
    MessageHandler recorded;
    std::vector<unsigned char> underBox; // the last chart window's canvas while the last box was up
    TestTempDir temp;                    // the working folder, removed with the fixture
    wxString folder;
    wxString notes;
    wxString sample;
};

// What the chart window shows of its records: a field under the chart, whether the stepping
// commands and layer switches can be used, the switches' check marks, the chooser's entries and
// the record status in its status bar.
struct Shown {
    bool field;
    bool usable;
    bool bitmap;
    bool contours;
    bool vectors;
    unsigned entries;
    wxString status;
    bool operator==(const Shown& o) const
    {
        return std::tie(field, usable, bitmap, contours, vectors, entries, status) ==
               std::tie(o.field, o.usable, o.bitmap, o.contours, o.vectors, o.entries, o.status);
    }
};

void PrintTo(const Shown& s, std::ostream* out)
{
    *out << "field=" << s.field << " usable=" << s.usable << " bitmap=" << s.bitmap
         << " contours=" << s.contours << " vectors=" << s.vectors << " entries=" << s.entries
         << " status=" << s.status.utf8_str();
}

// The sample's three times, as it shows on its own; and a chart without records.
const Shown SAMPLE_SHOWN{true, true, true, true, true, 3, "Mar-05 00:00 Matched overlay."};
const Shown NOTHING_SHOWN{false, false, false, false, false, 0, "NO GRIB LOADED"};

// The chart as last drawn is mostly coloured by a field; without one it is mostly white paper.
bool FieldOnShow(WXZephrinView* view)
{
    const wxImage chart = Inside(view).kept.picture.ToImage();
    if (!chart.IsOk())
        return false;
    const unsigned char* rgb = chart.GetData();
    const size_t pixels = size_t(chart.GetWidth()) * chart.GetHeight();
    size_t white = 0;
    for (size_t i = 0; i < pixels; ++i)
        white += rgb[3 * i] > 240 && rgb[3 * i + 1] > 240 && rgb[3 * i + 2] > 240;
    return white < pixels / 2;
}

Shown ShownIn(wxFrame* frame, WXZephrinView* view)
{
    frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    wxToolBar* tools = frame->GetToolBar();
    auto* combo = wxDynamicCast(frame->FindWindow(ID_GRBCOMBO), wxComboBox);
    bool usable = frame->GetMenuBar()->IsEnabled(ID_NEXTGRIB);
    for (int id : {ID_NEXTGRIB, ID_PREVGRIB, ID_ANIMATE, ID_VECTOR, ID_BITMAP, ID_CONTOUR})
        usable = usable && tools->GetToolEnabled(id);
    return {FieldOnShow(view),
            usable,
            tools->GetToolState(ID_BITMAP),
            tools->GetToolState(ID_CONTOUR),
            tools->GetToolState(ID_VECTOR),
            combo ? unsigned(combo->GetCount()) : 0u,
            frame->GetStatusBar()->GetStatusText(1)};
}

TEST_F(ChartReopen, AGoodFileFromTheRecentListAfterABadOneFromTheCommandLine)
{
    services.fileToOpen = notes;
    ASSERT_NE(manager.CreateDocument("", wxDOC_NEW), nullptr);
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_EQ(messages.Messages()[0].caption, wxString("Bad Data"));
    wxFrame* frame = ChartFrame();
    ASSERT_NE(frame, nullptr);
    auto* view = wxDynamicCast(manager.GetDocumentsVector().front()->GetFirstView(), WXZephrinView);
    ASSERT_TRUE(guitest::RunEventsUntil([&] { return frame->GetTitle() == "Tormalin 9.53 " + notes; }));
    EXPECT_EQ(ShownIn(frame, view), NOTHING_SHOWN);

    ChooseRecent(frame, sample);
    EXPECT_EQ(messages.Count(), 1u);
    // One chart, in its window, with the sample's three times.
    ASSERT_EQ(manager.GetDocumentsVector().size(), 1u);
    ASSERT_EQ(ChartFrame(), frame);
    auto* doc = wxDynamicCast(manager.GetDocumentsVector().front(), WXZephrinDoc);
    ASSERT_TRUE(guitest::RunEventsUntil([&] { return frame->GetTitle() == "Tormalin 9.53 " + sample; }));
    EXPECT_EQ(ShownIn(frame, view), SAMPLE_SHOWN);

    // Stepping moves through the sample's records.
    frame->ProcessCommand(frame->GetMenuBar()->FindItem(ID_NEXTGRIB));
    EXPECT_EQ(doc->recordIndex, 1);
    EXPECT_EQ(wxDynamicCast(frame->FindWindow(ID_GRBCOMBO), wxComboBox)->GetSelection(), 1);
}

// The chart window's close box clicked while the box of a bad file from the recent list is up,
// which GTK and the toolkit drop there: the window stays while the box is up, and once the box is
// answered and the open has returned, the window closes with its chart, and the program hears of
// it (its hidden main frame goes then).
TEST_F(ChartReopen, ACloseAskedWhileABoxIsUpClosesTheWindowOnceItIsAnswered)
{
    WatchModalLoops();
    int windowsClosed = 0;
    services.chartWindowClosed = [&windowsClosed] { ++windowsClosed; };
    manager.AddFileToHistory(notes);
    ASSERT_NE(manager.CreateDocument("", wxDOC_NEW), nullptr);
    auto* view = wxDynamicCast(manager.GetDocumentsVector().back()->GetFirstView(), WXZephrinView);
    const wxWeakRef<wxFrame> frame(wxDynamicCast(view->GetFrame(), wxFrame));
    ASSERT_TRUE(guitest::RunEventsUntil([&] { return frame->GetTitle() == "Tormalin 9.53 "; }));

    std::vector<std::string> log;
    wxGUIEventLoop loop;
    std::unique_ptr<guitest::NativeDialogAnswer> answer;
    guitest::Later inBox([&] {
        guitest::AskToClose(frame.get());
        // The request has come back from the server and been seen.
        guitest::SyncWithServer();
        log.push_back(frame && !wxTheApp->IsScheduledForDestruction(frame.get()) ? "window there"
                                                                                 : "window closed");
        answer = std::make_unique<guitest::NativeDialogAnswer>(guitest::GtkResponseOk);
    });
    // The bad file's box, as the program shows it.
    SetMessageHandler([&](const wxString& text, const wxString& caption, long style, wxWindow* parent) {
        log.push_back("box " + std::string(caption.utf8_str()));
        wxMessageDialog box(parent, text, caption, style);
        inBox.StartOnce(50);
        return box.ShowModal() == wxID_OK ? int(wxOK) : int(wxCANCEL);
    });
    wxStopWatch sinceOpen;
    guitest::Later afterOpen([&] {
        if (!frame) {
            log.push_back("window gone");
            loop.Exit();
        } else if (sinceOpen.Time() > 10000) {
            log.push_back("window still there");
            loop.Exit();
        }
    });
    guitest::Later start([&] {
        ChooseRecent(frame.get(), notes);
        log.push_back("open returned");
        sinceOpen.Start();
        afterOpen.Start(20);
    });
    guitest::Later watchdog([&] {
        log.push_back("timed out");
        answer = std::make_unique<guitest::NativeDialogAnswer>(guitest::GtkResponseCancel, 5000);
        loop.Exit();
    });
    start.StartOnce(10);
    watchdog.StartOnce(30000);
    loop.Run();
    EXPECT_EQ(log,
              (std::vector<std::string>{"box Bad Data", "window there", "open returned", "window gone"}));
    EXPECT_TRUE(manager.GetDocumentsVector().empty()) << "the chart closed with its window";
    EXPECT_EQ(windowsClosed, 1);
}

// The pointer moved onto a point of the chart, as the canvas hands a move on: what the read-out's
// status field says then.
wxString PointAtChart(wxFrame* frame, WXZephrinView* view)
{
    MyCanvas* canvas = Inside(view).canvas;
    const wxSize size = canvas->GetClientSize();
    wxMouseEvent move(wxEVT_MOTION);
    move.SetPosition(wxPoint(size.x / 2 + 40, size.y / 2 + 30));
    move.SetEventObject(canvas);
    canvas->ProcessWindowEvent(move);
    return frame->GetStatusBar()->GetStatusText(0);
}

// The pixels of two pictures of a window that differ (all of them when the sizes differ).
size_t PixelsApart(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b)
{
    if (a.size() != b.size() || a.empty())
        return std::max(a.size(), b.size()) / 3;
    size_t apart = 0;
    for (size_t i = 0; i < a.size(); i += 3)
        apart += !std::equal(&a[i], &a[i] + 3, &b[i]);
    return apart;
}

enum class Way { RecentList, OpenCommand, Drop };

void PrintTo(Way way, std::ostream* out)
{
    *out << (way == Way::RecentList ? "recent list" : way == Way::OpenCommand ? "open command" : "drop");
}

class ChartReopenWays : public ChartReopen, public ::testing::WithParamInterface<Way> {
protected:
    // Opens a file in the chart window by the way of the test.
    void Open(wxFrame* frame, const wxString& path)
    {
        switch (GetParam()) {
        case Way::RecentList: ChooseRecent(frame, path); break;
        case Way::OpenCommand: {
            FileDialogAnswer answer(path);
            frame->ProcessCommand(frame->GetMenuBar()->FindItem(ID_OPENGRIB));
            EXPECT_TRUE(answer.answered);
            break;
        }
        case Way::Drop: {
            // As a drag from a file manager ends, on the window's own drop target.
            auto* target = dynamic_cast<wxFileDropTarget*>(frame->GetDropTarget());
            ASSERT_NE(target, nullptr);
            const wxSize size = frame->GetClientSize();
            target->OnDropFiles(size.x / 2, size.y / 2, wxArrayString(1, &path));
            break;
        }
        }
    }
};

// A bad file after the sample, by each way a file comes into a chart in the program's process:
// the failed open takes the sample's records away, and the window shows none of them under the
// bad file's name: the chart a new window without records draws (no field, no contours, no key,
// no time in its header), no switch on, no entry and "NO GRIB LOADED" in its status bar, also
// after an expose (a restore from the minimised state); the pointer's read-out field, unmoved, says
// what the pointer reads on that chart. The "Bad Data" box paints the window while it is up. The
// sample opened again shows as it does on its own.
TEST_P(ChartReopenWays, ABadFileAfterAGoodOneLeavesNothingOfItOnShow)
{
    manager.AddFileToHistory(notes);
    ASSERT_NE(manager.CreateDocument("", wxDOC_NEW), nullptr);
    auto* doc = wxDynamicCast(manager.GetDocumentsVector().back(), WXZephrinDoc);
    auto* view = wxDynamicCast(doc->GetFirstView(), WXZephrinView);
    auto* frame = wxDynamicCast(view->GetFrame(), wxFrame);
    ASSERT_TRUE(guitest::RunEventsUntil([&] { return frame->GetTitle() == "Tormalin 9.53 "; }));
    const std::vector<unsigned char> blank = Expose(view);
    ASSERT_FALSE(blank.empty());
    const wxString blankReadout = PointAtChart(frame, view);

    ChooseRecent(frame, sample);
    ASSERT_TRUE(guitest::RunEventsUntil([&] { return frame->GetTitle() == "Tormalin 9.53 " + sample; }));
    EXPECT_EQ(ShownIn(frame, view), SAMPLE_SHOWN);
    EXPECT_GT(PixelsApart(Expose(view), blank), blank.size() / 3 / 2) << "the sample's field on show";
    ASSERT_TRUE(PointAtChart(frame, view).Contains("hPa")) << PointAtChart(frame, view);

    Open(frame, notes);
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_EQ(messages.Messages()[0].caption, wxString("Bad Data"));
    EXPECT_TRUE(guitest::RunEventsUntil([&] { return frame->GetTitle() == "Tormalin 9.53 " + notes; }))
        << frame->GetTitle();
    EXPECT_EQ(PixelsApart(underBox, blank), 0u) << "while the box is up";
    EXPECT_EQ(ShownIn(frame, view), NOTHING_SHOWN);
    EXPECT_EQ(PixelsApart(Expose(view), blank), 0u);
    EXPECT_TRUE(guitest::RunEventsUntil([&] {
        return frame->GetStatusBar()->GetStatusText(0) == blankReadout;
    })) << frame->GetStatusBar()->GetStatusText(0);

    ChooseRecent(frame, sample);
    ASSERT_TRUE(guitest::RunEventsUntil([&] { return frame->GetTitle() == "Tormalin 9.53 " + sample; }));
    EXPECT_EQ(ShownIn(frame, view), SAMPLE_SHOWN);
}

INSTANTIATE_TEST_SUITE_P(EveryWay, ChartReopenWays,
                         ::testing::Values(Way::RecentList, Way::OpenCommand, Way::Drop),
                         [](const ::testing::TestParamInfo<Way>& info) {
                             return info.param == Way::RecentList    ? "RecentList"
                                    : info.param == Way::OpenCommand ? "OpenCommand"
                                                                     : "Drop";
                         });

// The ways to the open command in a chart window.
enum class Door { FileMenu, Toolbar, CanvasMenu };

void PrintTo(Door door, std::ostream* out)
{
    *out << (door == Door::FileMenu ? "File menu" : door == Door::Toolbar ? "toolbar" : "canvas menu");
}

class ChartOpenCancelled : public ChartReopen, public ::testing::WithParamInterface<Door> {
protected:
    // Chooses the open command by the door of the test, as a click does.
    void ChooseOpen(wxFrame* frame, WXZephrinView* view)
    {
        switch (GetParam()) {
        case Door::FileMenu: frame->ProcessCommand(frame->GetMenuBar()->FindItem(ID_OPENGRIB)); break;
        case Door::Toolbar: frame->GetToolBar()->OnLeftClick(ID_OPENGRIB, false); break;
        case Door::CanvasMenu: {
            // A pop-up menu's command goes to the window it was shown on.
            wxCommandEvent command(wxEVT_MENU, ID_OPENGRIB);
            MyCanvas* canvas = Inside(view).canvas;
            command.SetEventObject(canvas);
            canvas->GetEventHandler()->ProcessEvent(command);
            break;
        }
        }
    }
};

// The open dialog cancelled over the sample: the records stay loaded, but the chart is drawn at
// once without them, pixel for pixel the chart of a new window without records (no field, no
// contours, no key, no time in its header), no switch on, no entry in the chooser, "NO GRIB
// LOADED" in the status bar, and the pointer's read-out gives no value of them, in its status
// field at once, before the pointer moves, and after. The sample opened again shows as it does on
// its own.
TEST_P(ChartOpenCancelled, TakesTheForecastOffTheChartAtOnce)
{
    ASSERT_NE(manager.CreateDocument("", wxDOC_NEW), nullptr);
    auto* doc = wxDynamicCast(manager.GetDocumentsVector().back(), WXZephrinDoc);
    auto* view = wxDynamicCast(doc->GetFirstView(), WXZephrinView);
    auto* frame = wxDynamicCast(view->GetFrame(), wxFrame);
    ASSERT_TRUE(guitest::RunEventsUntil([&] { return frame->GetTitle() == "Tormalin 9.53 "; }));
    const std::vector<unsigned char> blank = Expose(view);
    ASSERT_FALSE(blank.empty());
    const wxString blankReadout = PointAtChart(frame, view);

    ChooseRecent(frame, sample);
    ASSERT_TRUE(guitest::RunEventsUntil([&] { return frame->GetTitle() == "Tormalin 9.53 " + sample; }));
    ASSERT_EQ(ShownIn(frame, view), SAMPLE_SHOWN);
    ASSERT_TRUE(doc->showKey);
    ASSERT_TRUE(PointAtChart(frame, view).Contains("hPa")) << PointAtChart(frame, view);

    FileDialogCancel cancel;
    ChooseOpen(frame, view);
    EXPECT_TRUE(cancel.answered);
    EXPECT_EQ(messages.Count(), 0u);
    EXPECT_TRUE(guitest::RunEventsUntil([&] {
        return frame->GetStatusBar()->GetStatusText(1) == "NO GRIB LOADED";
    })) << frame->GetStatusBar()->GetStatusText(1);
    EXPECT_EQ(ShownIn(frame, view), NOTHING_SHOWN);
    EXPECT_FALSE(doc->showKey);
    EXPECT_EQ(PixelsApart(Expose(view), blank), 0u);
    EXPECT_TRUE(guitest::RunEventsUntil([&] {
        return frame->GetStatusBar()->GetStatusText(0) == blankReadout;
    })) << "unmoved: "
        << frame->GetStatusBar()->GetStatusText(0);
    EXPECT_EQ(PointAtChart(frame, view), blankReadout);
    EXPECT_EQ(frame->GetTitle(), "Tormalin 9.53 " + sample);
    EXPECT_EQ(doc->vectorLabelCount, 3) << "the records stay loaded";

    ChooseRecent(frame, sample);
    EXPECT_TRUE(guitest::RunEventsUntil(
        [&] { return frame->GetStatusBar()->GetStatusText(1) == SAMPLE_SHOWN.status; }));
    EXPECT_EQ(ShownIn(frame, view), SAMPLE_SHOWN);
}

INSTANTIATE_TEST_SUITE_P(EveryDoor, ChartOpenCancelled,
                         ::testing::Values(Door::FileMenu, Door::Toolbar, Door::CanvasMenu),
                         [](const ::testing::TestParamInfo<Door>& info) {
                             return info.param == Door::FileMenu  ? "FileMenu"
                                    : info.param == Door::Toolbar ? "Toolbar"
                                                                  : "CanvasMenu";
                         });

} // namespace
