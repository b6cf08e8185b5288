// The chart viewer's menu bar, toolbars, canvas and canvas pop-up in real windows; the menu
// accelerators typed into a chart window.
#include "kit/HiddenMainFrame.h"
#include "kit/ModalLoops.h"
#include "kit/Ticker.h"
#include "kit/WindowFit.h"
#include "kit/testing/GuiTest.h"
#include "kit/testing/KeyPresses.h"
#include "kit/testing/MenuCheck.h"
#include "platform/Messages.h"
#include "platform/testing/MessageRecorder.h"
#include "platform/Settings.h"
#include "zephrin/guitests/ChartMainFrame_testutil.h"
#include "zephrin/MyCanvas.h"
#include "zephrin/MyMenuBarFunc.h"
#include "zephrin/MyToolBarFunc.h"
#include "zephrin/WXZephrinApp.h"
#include "zephrin/WXZephrinChildFrame.h"
#include "zephrin/WXZephrinDoc.h"
#include "zephrin/WXZephrinFrame.h"
#include "zephrin/chart/PointerTools.h"
#include "zephrin/WXZephrinView.h"
#include "zephrin/ZephrinIds.h"
#include "zephrin/ZephrinServices.h"
#include "zephrin/actions/GribOpen.h"
#include "zephrin/testing/ViewAccess.h"

#include <gtest/gtest.h>
#include <wx/docview.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/stopwatch.h>
#include <wx/toolbar.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>

#include <dlfcn.h>
#include <algorithm>
#include <memory>
#include <vector>

namespace {

struct Item {
    int id;
    const char* label;
    const char* help;
    wxItemKind kind;
};

void ExpectItems(wxMenu* menu, const std::vector<Item>& expected, const char* name)
{
    const wxMenuItemList& items = menu->GetMenuItems();
    ASSERT_EQ(items.size(), expected.size()) << name;
    size_t i = 0;
    for (wxMenuItem* item : items) {
        const Item& e = expected[i++];
        if (e.kind == wxITEM_SEPARATOR) {
            EXPECT_TRUE(item->IsSeparator()) << name << " item " << i;
            continue;
        }
        EXPECT_EQ(item->GetId(), e.id) << name;
        EXPECT_EQ(item->GetItemLabel(), wxString(e.label)) << name << " " << e.id;
        EXPECT_EQ(item->GetHelp(), wxString(e.help)) << name << " " << e.id;
        if (!item->IsSubMenu())
            EXPECT_EQ(item->GetKind(), e.kind) << name << " " << e.id;
    }
}

const Item SEP{0, "", "", wxITEM_SEPARATOR};

TEST(MyMenuBarFunc, EightMenusWithTheirItemsInOrder)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "menus");
    wxMenuBar* bar = MyMenuBarFunc();
    frame->SetMenuBar(bar);
    ASSERT_EQ(bar->GetMenuCount(), 8u);
    const char* titles[] = {"&File", "&View", "&Nav", "&Plot", "AIS Functions", "&Tools", "&Scale", "&Help"};
    for (size_t i = 0; i < 8; ++i)
        EXPECT_EQ(bar->GetMenuLabel(i), titles[i]);

    ExpectItems(bar->GetMenu(0),
                {{wxID_NEW, "&New\tCtrl-N", "New chart", wxITEM_NORMAL},
                 {ID_OPENGRIB, "&Open\tCtrl-O", "Open a Grib File", wxITEM_NORMAL},
                 {wxID_PRINT, "&Print\tCtrl-P", "Print the chart", wxITEM_NORMAL},
                 {wxID_PREVIEW, "P&rint Preview", "Prevew the chart prior to printing", wxITEM_NORMAL},
                 {wxID_PRINT_SETUP, "Print &Setup", "Set up printer", wxITEM_NORMAL},
                 SEP,
                 {wxID_EXIT, "Quit", "Exit the program", wxITEM_NORMAL}},
                "File");
    for (int id : std::initializer_list<int>{wxID_NEW, ID_OPENGRIB, wxID_PRINT, wxID_PREVIEW})
        EXPECT_TRUE(bar->FindItem(id)->GetBitmap().IsOk()) << id;
    EXPECT_FALSE(bar->FindItem(wxID_PRINT_SETUP)->GetBitmap().IsOk());

    wxMenu* view = bar->GetMenu(1);
    ASSERT_EQ(view->GetMenuItemCount(), 9u);
    wxMenuItem* last = view->FindItemByPosition(8);
    EXPECT_EQ(last->GetId(), ID_MAPRESOLUTION);
    EXPECT_EQ(last->GetItemLabel(), "Map Resolution");
    EXPECT_EQ(last->GetHelp(), "");
    ASSERT_TRUE(last->IsSubMenu());
    ExpectItems(last->GetSubMenu(),
                {{ID_RESLOW, "Low", "Map resolution at lowest setting", wxITEM_CHECK},
                 {ID_RESMED, "Medium", "Standard resolution", wxITEM_CHECK},
                 {ID_RESHIGH, "High Resolution", "High definition coastline", wxITEM_CHECK}},
                "Map Resolution");
    EXPECT_EQ(view->FindItemByPosition(5)->GetItemLabel(), "Show &Track\tAlt-T");

    ExpectItems(bar->GetMenu(2), {{ID_POSITION, "&Position", "Display position", wxITEM_NORMAL}}, "Nav");
    wxMenu* plot = bar->GetMenu(3);
    ASSERT_EQ(plot->GetMenuItemCount(), 13u);
    EXPECT_EQ(plot->FindItemByPosition(0)->GetId(), ID_GPS);
    EXPECT_EQ(plot->FindItemByPosition(0)->GetKind(), wxITEM_CHECK);
    EXPECT_EQ(plot->FindItemByPosition(3)->GetItemLabel(), "&Next Grib Record\tCtrl-+");
    EXPECT_EQ(plot->FindItemByPosition(4)->GetItemLabel(), "&Previous Grib Record\tCtrl--");
    EXPECT_EQ(plot->FindItemByPosition(9)->GetId(), ID_UTC);
    EXPECT_EQ(plot->FindItemByPosition(12)->GetId(), ID_CONTOUR);

    wxMenu* ais = bar->GetMenu(4);
    ASSERT_EQ(ais->GetMenuItemCount(), 13u);
    EXPECT_EQ(ais->FindItemByPosition(0)->GetId(), ID_AISENABLE);
    EXPECT_EQ(ais->FindItemByPosition(12)->GetId(), ID_SHOWTRACK);
    EXPECT_EQ(ais->FindItemByPosition(10)->GetItemLabel(), "Display Track History\tAlt-h");

    ExpectItems(bar->GetMenu(5),
                {{ID_DIVIDER, "&Divider", "Measure distances on chart", wxITEM_CHECK},
                 {ID_PLOTTER, "&Plotter", "Plot course on chart", wxITEM_CHECK},
                 {ID_POINTER, "P&ointer", "Simple pointing tool", wxITEM_CHECK}},
                "Tools");
    ExpectItems(bar->GetMenu(6),
                {{ID_ZOOMIN, "Zoom &In\tShift-I", "", wxITEM_NORMAL},
                 {ID_ZOOMOUT, "Zoom &Out\tShift-O", "", wxITEM_NORMAL},
                 SEP,
                 {ID_ZOOM1X, "&1x", "Zoom 1 times", wxITEM_CHECK},
                 {ID_ZOOM2X, "&2x", "Zoom 2 times", wxITEM_CHECK},
                 {ID_ZOOM3X, "&3x", "Zoom 3 times", wxITEM_CHECK},
                 {ID_ZOOM4X, "&4x", "Zoom 4 times", wxITEM_CHECK},
                 {ID_ZOOM5X, "&5x", "Zoom 5 times", wxITEM_CHECK},
                 {ID_ZOOM6X, "&6x", "Zoom 6 times", wxITEM_CHECK},
                 {ID_ZOOM7X, "&7x", "Zoom 7 times", wxITEM_CHECK}},
                "Scale");
    ExpectItems(bar->GetMenu(7),
                {{wxID_HELP_CONTENTS, "&Index", "Read the help file", wxITEM_NORMAL},
                 SEP,
                 {wxID_ABOUT, "About", "Display version and copyright information", wxITEM_NORMAL}},
                "Help");
    // Only the keys the labels name: Quit, Help Index ... carry none of the desktop's own.
    EXPECT_EQ(guitest::AcceleratorsNotInLabels(bar), std::vector<std::string>{});
    frame->Destroy();
    guitest::FlushEvents();
}

std::vector<int> ToolIds(wxToolBar* bar)
{
    std::vector<int> ids;
    for (size_t i = 0; i < bar->GetToolsCount(); ++i) {
        const wxToolBarToolBase* tool = bar->GetToolByPos(int(i));
        ids.push_back(tool->IsSeparator() ? 0 : tool->GetId());
    }
    return ids;
}

TEST(MyToolBarFunc, ChartWindowAndMainFrameLayouts)
{
    struct Case {
        ToolbarLayout layout;
        bool useAis;
        std::vector<int> ids;
        int chooserWidth;
    } cases[] = {
        {ToolbarLayout::ChartWindow,
         true,
         {wxID_NEW,   ID_OPENGRIB,    ID_KEY,      0,           ID_DIVIDER,
          ID_PLOTTER, ID_POINTER,     0,           ID_GPS,      ID_AISENABLE,
          0,          ID_RENDER,      ID_LEFT3D,   ID_MOSAIC,   ID_RIGHT3D,
          0,          ID_VECTOR,      ID_BITMAP,   ID_CONTOUR,  ID_STACK,
          0,          ID_REQUESTGRIB, ID_GRBCOMBO, ID_PREVGRIB, ID_NEXTGRIB,
          ID_ANIMATE, ID_ZOOMIN,      ID_ZOOMOUT,  0,           wxID_PRINT,
          wxID_ABOUT},
         140},
        {ToolbarLayout::ChartWindow,
         false,
         {wxID_NEW,    ID_OPENGRIB, ID_KEY,      0,          ID_DIVIDER, ID_PLOTTER, ID_POINTER,
          0,           ID_GPS,      0,           ID_RENDER,  ID_LEFT3D,  ID_MOSAIC,  ID_RIGHT3D,
          0,           ID_VECTOR,   ID_BITMAP,   ID_CONTOUR, ID_STACK,   0,          ID_REQUESTGRIB,
          ID_GRBCOMBO, ID_PREVGRIB, ID_NEXTGRIB, ID_ANIMATE, ID_ZOOMIN,  ID_ZOOMOUT, 0,
          wxID_PRINT,  wxID_ABOUT},
         140},
        {ToolbarLayout::MainFrame,
         true,
         {wxID_NEW,   ID_OPENGRIB,    ID_KEY,      0,           ID_DIVIDER,
          ID_PLOTTER, ID_POINTER,     0,           ID_GPS,      ID_AISENABLE,
          0,          ID_RENDER,      ID_LEFT3D,   ID_MOSAIC,   ID_RIGHT3D,
          0,          ID_VECTOR,      ID_CONTOUR,  ID_BITMAP,   ID_STACK,
          0,          ID_REQUESTGRIB, ID_GRBCOMBO, ID_PREVGRIB, ID_NEXTGRIB,
          ID_ANIMATE, ID_ZOOMIN,      ID_ZOOMOUT,  0,           wxID_PRINT,
          wxID_ABOUT},
         120},
    };
    for (const Case& c : cases) {
        auto* frame = new wxFrame(nullptr, wxID_ANY, "tools");
        wxToolBar* bar = MyToolBarFunc(frame, c.layout, c.useAis);
        ASSERT_EQ(frame->GetToolBar(), bar);
        EXPECT_EQ(ToolIds(bar), c.ids);
        wxToolBarToolBase* chooser = bar->FindById(ID_GRBCOMBO);
        ASSERT_TRUE(chooser && chooser->IsControl());
        EXPECT_EQ(bar->GetToolPos(ID_GRBCOMBO), RecordChooserPosition(c.useAis));
        // The given width, or the widest entry's where that needs more.
        EXPECT_EQ(
            chooser->GetControl()->GetSize().GetWidth(),
            std::max(c.chooserWidth, ChooserWidthForTimes(chooser->GetControl(), [](const wxDateTime& t) {
                         WaveData record;
                         record.validTime = t;
                         return ChooserLabel(record);
                     })));
        EXPECT_EQ(bar->FindById(ID_VECTOR)->GetShortHelp(), "Vector data");
        EXPECT_TRUE(bar->FindById(ID_VECTOR)->GetDisabledBitmap().IsOk());
        EXPECT_FALSE(bar->FindById(wxID_NEW)->GetDisabledBitmap().IsOk());
        EXPECT_EQ(bar->FindById(ID_CONTOUR)->GetShortHelp(),
                  c.layout == ToolbarLayout::MainFrame ? "Draw Contour lines" : "Enhance contours");
        EXPECT_EQ(bar->FindById(ID_ANIMATE)->GetKind(), wxITEM_CHECK);
        EXPECT_EQ(bar->FindById(ID_REQUESTGRIB)->GetLongHelp(), "Get a Grib file by EMail");

        // Building again replaces the toolbar.
        wxToolBar* again = MyToolBarFunc(frame, c.layout, c.useAis);
        EXPECT_EQ(frame->GetToolBar(), again);
        frame->Destroy();
        guitest::FlushEvents();
    }
}

TEST(CanvasMenu, ZoomStepsCourseReadNewAndSixScales)
{
    std::unique_ptr<wxMenu> menu(MakeCanvasMenu());
    EXPECT_EQ(menu->GetStyle() & wxMENU_TEAROFF, wxMENU_TEAROFF);
    // "Shift I" (a blank, no hyphen) is no accelerator the toolkit knows: GTK keeps the label
    // without it, and the key does nothing, as before.
    EXPECT_TRUE(menu->FindItemByPosition(0)->GetItemLabel().StartsWith("Zoom &In"));
    EXPECT_TRUE(menu->FindItemByPosition(1)->GetItemLabel().StartsWith("Zoom &Out"));
    EXPECT_EQ(menu->FindItemByPosition(0)->GetId(), ID_ZOOMIN);
    EXPECT_EQ(menu->FindItemByPosition(1)->GetId(), ID_ZOOMOUT);
    std::vector<Item> rest = {
        SEP,
        {ID_NEXTGRIB, "&Next Grib Record", "Go forward in time", wxITEM_NORMAL},
        {ID_PREVGRIB, "&Previous Grib Record", "Go Back in time", wxITEM_NORMAL},
        {ID_COGSOG, "Enter &Speed and Course\tShift-C", "Enter Speed and Course", wxITEM_NORMAL},
        SEP,
        {ID_OPENGRIB, "&Read Grib\tCtrl-O", "Read a grib file", wxITEM_CHECK},
        {wxID_NEW, "&New Sheet\tCtrl-N", "New chart", wxITEM_CHECK},
        SEP,
        {ID_ZOOM1X, "&1x", "Zoom 1 times", wxITEM_CHECK},
        {ID_ZOOM2X, "&2x", "Zoom 2 times", wxITEM_CHECK},
        {ID_ZOOM3X, "&3x", "Zoom 3 times", wxITEM_CHECK},
        {ID_ZOOM4X, "&4x", "Zoom 4 times", wxITEM_CHECK},
        {ID_ZOOM5X, "&5x", "Zoom 5 times", wxITEM_CHECK},
        {ID_ZOOM6X, "&6x", "Zoom 6 times", wxITEM_CHECK}};
    std::unique_ptr<wxMenu> tail(MakeCanvasMenu());
    delete tail->Remove(tail->FindItemByPosition(0));
    delete tail->Remove(tail->FindItemByPosition(0));
    ExpectItems(tail.get(), rest, "canvas pop-up");
}

// A view that records the pointer calls the canvas makes.
class RecordingView : public WXZephrinView {
public:
    void OnDraw(wxDC*) override { ++draws; }
    std::vector<wxPoint> moves;
    int draws = 0;
};

class CanvasTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "chart", wxPoint(0, 0), wxSize(400, 300));
        frame->CreateStatusBar(4);
        frame->SetStatusText("Ready", 1);
        Inside(view).childFrame = frame;
        Inside(view).recordLabel = "Mon 12:00";
        Inside(view).sogText = "SOG 5.0";
        Inside(view).cogText = "COG 90";
        canvas = new MyCanvas(&view, frame, wxPoint(0, 0), frame->GetClientSize(), 0x2000);
        frame->Show();
        guitest::RunEventsUntil([&] { return frame->IsShownOnScreen(); });
    }
    void TearDown() override
    {
        frame->Destroy();
        guitest::FlushEvents();
    }
    void Mouse(wxEventType type, int x, int y)
    {
        wxMouseEvent event(type);
        event.SetPosition(wxPoint(x, y));
        event.SetEventObject(canvas);
        canvas->GetEventHandler()->ProcessEvent(event);
    }
    wxString Field(int i) { return frame->GetStatusBar()->GetStatusText(i); }

    wxFrame* frame = nullptr;
    RecordingView view;
    MyCanvas* canvas = nullptr;
};

TEST_F(CanvasTest, PaintPutsRecordSpeedAndCourseIntoFieldsOneToThree)
{
    canvas->Refresh();
    ASSERT_TRUE(guitest::RunEventsUntil([&] { return view.draws > 0; }));
    EXPECT_EQ(Field(1), "Mon 12:00");
    EXPECT_EQ(Field(2), "SOG 5.0");
    EXPECT_EQ(Field(3), "COG 90");
    EXPECT_EQ(Field(0), ""); // painting never writes the read-out
}

TEST_F(CanvasTest, MotionGivesTheViewLogicalPointsAndTheReadoutGoesToFieldZero)
{
    canvas->SetScrollbars(10, 10, 200, 200);
    canvas->Scroll(5, 7); // 50, 70 pixels
    Mouse(wxEVT_MOTION, 3, 4);
    // The view has no canvas of its own here, so it reads the logical point as centred.
    float lat = 0;
    float lon = 0;
    PointerPosition(Inside(view).place.scale, Inside(view).place.centreLat, Inside(view).place.centreLon, 53,
                    74, &lat, &lon);
    const wxString expected = PositionReadout(lat, lon, 0);
    EXPECT_EQ(Field(0), expected);
    EXPECT_EQ(Inside(view).readout, expected);
    // Events the canvas ignores leave everything as it was.
    Inside(view).readout = "unchanged";
    for (wxEventType type : {wxEVT_MIDDLE_DOWN, wxEVT_RIGHT_DOWN, wxEVT_ENTER_WINDOW, wxEVT_LEAVE_WINDOW})
        Mouse(type, 1, 1);
    EXPECT_EQ(Inside(view).readout, "unchanged");
    EXPECT_EQ(Field(0), expected);
}

TEST_F(CanvasTest, WithoutViewNothingPaintsOrReacts)
{
    canvas->view = nullptr;
    guitest::PaintCount paints(canvas);
    ASSERT_TRUE(paints.WaitForNext([&] { canvas->Refresh(); })) << "the canvas had its paint";
    Mouse(wxEVT_MOTION, 3, 4);
    EXPECT_EQ(view.draws, 0);
    EXPECT_EQ(Field(0), "");
    EXPECT_EQ(Field(1), "Ready");
}

// A chart window as the program makes it (its menu bar, toolbar, status bar and canvas) on a
// chart view of a document manager, with the keyboard on the chart.
class ChartWindowKeys : public ::testing::Test, protected ChartMainFrameParts {
protected:
    void SetUp() override
    {
        MakeMainFrame();
        doc = wxDynamicCast(manager.CreateDocument("", wxDOC_NEW), WXZephrinDoc);
        ASSERT_NE(doc, nullptr);
        view = wxDynamicCast(doc->GetFirstView(), WXZephrinView);
        ASSERT_TRUE(view && Inside(view).childFrame && Inside(view).canvas);
        frame = Inside(view).childFrame;
        // Records to step through: Next and Previous are enabled.
        doc->gribLoaded = true;
        doc->vectorLabelCount = 2;
        ASSERT_TRUE(guitest::RunEventsUntil([&] {
            return frame->IsShownOnScreen() && frame->GetMenuBar()->IsEnabled(ID_NEXTGRIB) &&
                   frame->GetMenuBar()->IsEnabled(ID_PREVGRIB);
        }));
        frame->Raise();
        guitest::SyncWithServer();
        frame->PushEventHandler(&log);
    }
    // Gives the keyboard to a window of the chart window.
    void Focus(wxWindow* window)
    {
        window->SetFocus();
        ASSERT_TRUE(guitest::RunEventsUntil([&] { return wxWindow::FindFocus() == window; }));
        guitest::SyncWithServer();
    }
    void EachMenuAcceleratorRunsItsCommandOnce(const wxWindow* keeper, bool shiftLetters = true);
    void TearDown() override
    {
        if (frame)
            frame->RemoveEventHandler(&log);
        CloseMainFrame();
    }

    ScopedSettingsStore store{ZEPHRIN_SETTINGS};
    MessageRecorder messages;
    WXZephrinDoc* doc = nullptr;
    WXZephrinView* view = nullptr;
    wxFrame* frame = nullptr;
    // None runs: Open, Print and Speed and Course would show their dialogs.
    guitest::CommandLog log{false};
};

// Real key presses: each of the twelve accelerators the menus name runs its command once, and the
// keyboard stays where it was (keeper). The menu bar's mnemonics ("&Tools", "&Help") take Alt with
// their letter first, and the chart's input method would swallow the Shift letters.
void ChartWindowKeys::EachMenuAcceleratorRunsItsCommandOnce(const wxWindow* keeper, bool shiftLetters)
{
    const std::vector<guitest::AcceleratorKey> keys = {
        {"Ctrl-N", 'n', wxMOD_CONTROL, wxID_NEW},
        {"Ctrl-O", 'o', wxMOD_CONTROL, ID_OPENGRIB},
        {"Ctrl-P", 'p', wxMOD_CONTROL, wxID_PRINT},
        {"Ctrl-R", 'r', wxMOD_CONTROL, ID_RENDER},
        {"Alt-T", 't', wxMOD_ALT, ID_TRACK},
        {"Shift-C", 'C', wxMOD_SHIFT, ID_COGSOG},
        {"Ctrl-+", '+', wxMOD_CONTROL | wxMOD_SHIFT, ID_NEXTGRIB}, // "+" is Shift with "=" here
        {"Ctrl--", '-', wxMOD_CONTROL, ID_PREVGRIB},
        {"Shift-A", 'A', wxMOD_SHIFT, ID_AISSTATUS},
        {"Alt-h", 'h', wxMOD_ALT, ID_YOTTRACK},
        {"Shift-I", 'I', wxMOD_SHIFT, ID_ZOOMIN},
        {"Shift-O", 'O', wxMOD_SHIFT, ID_ZOOMOUT},
    };
    std::vector<guitest::AcceleratorKey> pressed;
    for (const auto& k : keys)
        if (k.modifiers != wxMOD_SHIFT || shiftLetters)
            pressed.push_back(k);
    guitest::PressEachAccelerator(pressed, log, keeper);
}

TEST_F(ChartWindowKeys, EachMenuAcceleratorRunsItsCommandOnceWithTheKeyboardOnTheChart)
{
    Focus(Inside(view).canvas);
    EachMenuAcceleratorRunsItsCommandOnce(Inside(view).canvas);
}

// As the window opens, before a click puts the keyboard anywhere.
TEST_F(ChartWindowKeys, EachMenuAcceleratorRunsItsCommandOnceInTheWindowAsOpened)
{
    EachMenuAcceleratorRunsItsCommandOnce(wxWindow::FindFocus());
}

// No control of the window has the keyboard (a window shown before any took it, the control that
// had it gone): GTK itself then offers Alt with a letter to the menu titles.
TEST_F(ChartWindowKeys, EachMenuAcceleratorRunsItsCommandOnceWithNoControlHoldingTheKeyboard)
{
    using SetFocus = void (*)(void*, void*);
    using GetFocus = void* (*)(void*);
    const auto setFocus = reinterpret_cast<SetFocus>(dlsym(RTLD_DEFAULT, "gtk_window_set_focus"));
    const auto getFocus = reinterpret_cast<GetFocus>(dlsym(RTLD_DEFAULT, "gtk_window_get_focus"));
    ASSERT_TRUE(setFocus && getFocus);
    setFocus(frame->GetHandle(), nullptr);
    ASSERT_EQ(getFocus(frame->GetHandle()), nullptr);
    EachMenuAcceleratorRunsItsCommandOnce(wxWindow::FindFocus());
}

TEST_F(ChartWindowKeys, EachMenuAcceleratorRunsItsCommandOnceWithTheKeyboardOnTheRecordChooser)
{
    wxWindow* chooser = frame->FindWindow(ID_GRBCOMBO);
    ASSERT_NE(chooser, nullptr);
    Focus(chooser);
    // Shift with a letter is typed into the chooser's text, as into any text a person edits.
    EachMenuAcceleratorRunsItsCommandOnce(wxWindow::FindFocus(), false);
}

} // namespace

namespace {

// The recent-file entries of a chart window's File menu, in order.
std::vector<wxString> RecentEntries(wxDocument* doc)
{
    std::vector<wxString> entries;
    wxWindow* window = doc->GetFirstView() ? doc->GetFirstView()->GetFrame() : nullptr;
    auto* frame = wxDynamicCast(window, wxFrame);
    if (!frame || !frame->GetMenuBar())
        return entries;
    for (wxMenuItem* item : frame->GetMenuBar()->GetMenu(0)->GetMenuItems())
        if (item->GetId() >= wxID_FILE1 && item->GetId() <= wxID_FILE9)
            entries.push_back(item->GetItemLabel());
    return entries;
}

} // namespace

// A file opened in a chart is listed at once in the File menu of every chart window, newest first,
// not only in windows made later; a window closed meanwhile is no longer kept up to date.
TEST(ChartRecentFiles, AnOpenedFileIsListedAtOnceInEveryChartWindow)
{
    ScopedSettingsStore store{ZEPHRIN_SETTINGS};
    MessageRecorder messages;
    wxDocManager manager;
    ZephrinServices services;
    auto* mainFrame = MakeChartMainFrame(manager, services);
    ZephrinServices* before = InstallServices(&services);

    auto* first = wxDynamicCast(manager.CreateDocument("", wxDOC_NEW), WXZephrinDoc);
    ASSERT_NE(first, nullptr);
    manager.AddFileToHistory("/charts/a.grb"); // as opening a file does
    auto* second = wxDynamicCast(manager.CreateDocument("", wxDOC_NEW), WXZephrinDoc);
    ASSERT_NE(second, nullptr);
    manager.AddFileToHistory("/charts/b.grb");
    for (wxDocument* doc : {static_cast<wxDocument*>(first), static_cast<wxDocument*>(second)}) {
        const std::vector<wxString> entries = RecentEntries(doc);
        ASSERT_EQ(entries.size(), 2u);
        EXPECT_TRUE(entries[0].StartsWith("&1 ") && entries[0].EndsWith("b.grb")) << entries[0];
        EXPECT_TRUE(entries[1].StartsWith("&2 ") && entries[1].EndsWith("a.grb")) << entries[1];
    }

    // The first window goes; the history must not write into its menu any more.
    ASSERT_TRUE(manager.CloseDocument(first, true));
    guitest::FlushEvents();
    manager.AddFileToHistory("/charts/c.grb");
    const std::vector<wxString> entries = RecentEntries(second);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_TRUE(entries[0].EndsWith("c.grb")) << entries[0];

    manager.CloseDocuments(true);
    InstallServices(before);
    mainFrame->Destroy();
    guitest::FlushEvents();
}

// Two chart windows closed in the same turn of the main loop: they go together at the next idle
// time, each asking, as the program does, that the hidden main frame close once none is left. The
// main frame is closed once (after the first close it stays until the next idle time, where the
// second ran). In a loop of the test's own, as the program's main loop: the test's event pump
// deletes the frame before the second ask could run.
TEST(ChartWindowsClosed, TwoInOneTurnCloseTheMainFrameOnce)
{
    WatchModalLoops();
    ScopedSettingsStore store{ZEPHRIN_SETTINGS};
    MessageRecorder messages;
    wxDocManager manager;
    ZephrinServices services;
    auto* mainFrame = MakeChartMainFrame(manager, services);
    services.chartWindowClosed = [&services, &manager] {
        CloseMainFrameWhenNoDocumentLeft([&services] { return services.mainFrame; },
                                         [&manager] { return &manager; });
    };
    ZephrinServices* before = InstallServices(&services);
    int closes = 0;
    mainFrame->Bind(wxEVT_CLOSE_WINDOW, [&closes](wxCloseEvent& event) {
        ++closes;
        event.Skip();
    });
    const wxWeakRef<WXZephrinFrame> watched(mainFrame);
    std::vector<wxWindow*> windows;
    for (int i = 0; i < 2; ++i) {
        wxDocument* doc = manager.CreateDocument("", wxDOC_NEW);
        ASSERT_NE(doc, nullptr);
        windows.push_back(wxDynamicCast(doc->GetFirstView()->GetFrame(), wxFrame));
        ASSERT_NE(windows.back(), nullptr);
    }
    guitest::FlushEvents();

    guitest::CloseInOneTurn(windows, wxWeakRef<wxWindow>(watched.get()));
    EXPECT_TRUE(manager.GetDocumentsVector().empty());
    EXPECT_FALSE(watched);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(services.mainFrame, nullptr);
    InstallServices(before);
    if (watched)
        watched->Destroy();
    guitest::FlushEvents();
}
