// The tracker's menu bar, toolbar, canvas pop-up, frame and report window in real windows.
#include "corvane/CorvaneIds.h"
#include "corvane/CorvaneLayouts.h"
#include "corvane/CorvaneServices.h"
#include "corvane/MyBitmapsFunc.h"
#include "corvane/MyCanvas.h"
#include "corvane/MyMenuBarFunc.h"
#include "corvane/MyToolBarFunc.h"
#include "corvane/XCorvaneFrame.h"
#include "kit/ModalLoops.h"
#include "kit/Report.h"
#include "kit/Ticker.h"
#include "kit/testing/GuiTest.h"
#include "kit/testing/MenuCheck.h"
#include "passes/Elements.h"
#include "platform/FileBytes.h"
#include "platform/Messages.h"
#include "platform/testing/MessageRecorder.h"
#include "platform/Settings.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/stopwatch.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>
#include <wx/app.h>
#include <wx/weakref.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// One expected menu entry: its id, label with mnemonic, help text and kind.
struct Item {
    int id;
    const char* label;
    const char* help;
    wxItemKind kind;
};

// SEP and SUB are placeholders: for SEP only IsSeparator is checked, for SUB only the id,
// ID_SUBMENU.
const Item SEP{0, "", "", wxITEM_SEPARATOR};
const Item SUB{ID_SUBMENU, "", "", wxITEM_NORMAL};

// Compares a menu's items, in order, with expected; a count mismatch ends this function through
// ASSERT_EQ, while the test that called it goes on. Failure messages give i after its increment,
// so item 1 is the first entry.
void ExpectItems(wxMenu* menu, const std::vector<Item>& expected, const char* name)
{
    const wxMenuItemList& items = menu->GetMenuItems();
    ASSERT_EQ(items.size(), expected.size()) << name;
    size_t i = 0;
    for (wxMenuItem* item : items) {
        const Item& e = expected[i++];
        // A separator's expected id, label and help are not looked at.
        if (e.kind == wxITEM_SEPARATOR) {
            EXPECT_TRUE(item->IsSeparator()) << name << " item " << i;
            continue;
        }
        EXPECT_EQ(item->GetId(), e.id) << name << " item " << i;
        // A submenu's label, help and kind are skipped here; the tests check its label through
        // FindItemByPosition and its items through a second ExpectItems call.
        if (item->IsSubMenu())
            continue;
        EXPECT_EQ(item->GetItemLabel(), wxString(e.label)) << name << " " << e.id;
        EXPECT_EQ(item->GetHelp(), wxString(e.help)) << name << " " << e.id;
        EXPECT_EQ(item->GetKind(), e.kind) << name << " " << e.id;
    }
}

// The canvas pop-up holds the Satellite menu's entries without Update Elements and without the
// elevation submenu.
const std::vector<Item> SATELLITE_POPUP = {
    {ID_MORE_OUTLINES, "&More Image Outlines",
     "Show more image outlines over world map\\nMore Image Outlines", wxITEM_NORMAL},
    {ID_LESS_OUTLINES, "&Less Image Outlines", "Show less image outlines over world map", wxITEM_NORMAL},
    {ID_PREDICT_PASSES, "&Predict Passes", "Predict passes for the next 24 hours", wxITEM_NORMAL},
    SEP,
    {ID_BLUE_ACTIVE, "&Blue (NOAA 15 ) active", "Select the Blue satellite for reception", wxITEM_CHECK},
    {ID_YELLOW_ACTIVE, "&Yellow (NOAA 17 ) active", "Select the Yellow satellite for reception",
     wxITEM_CHECK},
    {ID_GREEN_ACTIVE, "&Green (NOAA 18 ) active", "Select the Green satellite for reception", wxITEM_CHECK},
    {ID_RED_ACTIVE, "&Red (NOAA 19 ) active", "Select the Red satellite for reception", wxITEM_CHECK},
};

TEST(MyMenuBarFunc, FiveMenusWithTheirItemsInOrder)
{
    // The frame takes the bar with SetMenuBar and is destroyed at the end, taking the bar with it.
    auto* frame = new wxFrame(nullptr, wxID_ANY, "menus");
    wxMenuBar* bar = MyMenuBarFunc();
    frame->SetMenuBar(bar);
    ASSERT_EQ(bar->GetMenuCount(), 5u);
    const char* titles[] = {"&File", "&View", "&Capture", "&Satellite", "&Help"};
    // GetMenuLabel returns the title with its mnemonic "&", as the titles array holds it.
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(bar->GetMenuLabel(i), titles[i]);

    ExpectItems(bar->GetMenu(0), {{wxID_EXIT, "Quit", "Exit the program", wxITEM_NORMAL}}, "File");
    ExpectItems(bar->GetMenu(1),
                {{ID_TUNING_SCOPE, "&Tuning Scope", "Show/Hide Tuning scope", wxITEM_CHECK},
                 {ID_ZOOM, "&Zoom In /Out\tShift-z", "Zoom In / Out on the map", wxITEM_CHECK}},
                "View");
    ExpectItems(
        bar->GetMenu(2),
        {{ID_START_RECEIVING, "Start &Receiving", "Start Receiving a satellite image now. ", wxITEM_CHECK},
         {ID_STOP_RECEIVING, "S&top Receiving", "Stop receptrion and store current image.", wxITEM_NORMAL},
         SEP,
         {ID_GPS_POSITION, "&GPS Position", "Interrogate GPS for the positon", wxITEM_NORMAL},
         SEP,
         {ID_MUTE, "Speaker &Mute\tCtrl-m", "Mute the loudspeaker", wxITEM_CHECK},
         {ID_GPS_DIAGNOSTICS, "GPS Diag&nostics", "Display GPS Perfomance details", wxITEM_NORMAL},
         {ID_GPS_OUTPUT, "GPS Output", "Select a com port for GPS Output", wxITEM_NORMAL},
         {ID_DIAGNOSTIC_MODE, "Diagnostic Mode", "Run engineering diagnostic tests", wxITEM_CHECK},
         SUB},
        "Capture");
    // Position 9 is the tenth item, the SUB that ends the Capture list.
    wxMenuItem* advanced = bar->GetMenu(2)->FindItemByPosition(9);
    EXPECT_EQ(advanced->GetItemLabel(), "Advanced Diagnostics");
    ExpectItems(advanced->GetSubMenu(),
                {{ID_DIAGNOSTIC_ROUTINE, "Perform &Diagnostic routine",
                  "Run a series of tests on the Nimbra antenna.", wxITEM_NORMAL},
                 {ID_SNR_TEST, "Signal to noise ratio test mode (Use with Caution)",
                  "Perform a thorough test - do not use with Diagnostic mode.", wxITEM_CHECK},
                 SEP,
                 {ID_MUX_A, "Mux Select A (USB Volt test) \tCtrl-A", "AD Mux 10", wxITEM_NORMAL},
                 {ID_MUX_B, "Mux Select B (Ch Volt Test)\tCtrl-B", "AD Mux 01", wxITEM_NORMAL},
                 {ID_MUX_BOTH, "Mux Both High Rise test\tCtrl-C", "AD Mux 11", wxITEM_NORMAL},
                 SEP,
                 {ID_SET_FREQUENCY, "Set Frequency Manually",
                  "Set the receive frequencies manually - Use with Caution !", wxITEM_NORMAL},
                 {ID_RX_CH1, "RX CH1\tCtrl-1", "Channel 00", wxITEM_NORMAL},
                 {ID_RX_CH2, "RX CH2\tCtrl-2", "Channel 11", wxITEM_NORMAL},
                 {ID_RX_CH3, "RX CH3\tCtrl-3", "Channel 01", wxITEM_NORMAL},
                 {ID_RX_CH4, "RX CH4\tCtrl-4", "Channel 10", wxITEM_NORMAL}},
                "Advanced Diagnostics");
    ExpectItems(
        bar->GetMenu(3),
        {{ID_MORE_OUTLINES, "&More Image Outlines", "Show more image outlines over world map", wxITEM_NORMAL},
         {ID_LESS_OUTLINES, "&Less Image Outlines", "Show less image outlines over world map", wxITEM_NORMAL},
         {ID_PREDICT_PASSES, "&Predict Passes", "Predict passes for the next 24 hours", wxITEM_NORMAL},
         {ID_UPDATE_ELEMENTS, "&Update Elements", "Get new satellite elements to update tracking information",
          wxITEM_NORMAL},
         SEP,
         SUB,
         {ID_BLUE_ACTIVE, "&Blue (NOAA 15 ) active", "Select the Blue satellite for reception", wxITEM_CHECK},
         {ID_YELLOW_ACTIVE, "&Yellow (NOAA 17 ) active", "Select the Yellow satellite for reception",
          wxITEM_CHECK},
         {ID_GREEN_ACTIVE, "&Green (NOAA 18 ) active", "Select the Green satellite for reception",
          wxITEM_CHECK},
         {ID_RED_ACTIVE, "&Red (NOAA 19) active", "Select the Red satellite for reception", wxITEM_CHECK}},
        "Satellite");
    // Position 5 is the SUB that follows the separator in the Satellite list.
    wxMenuItem* elevation = bar->GetMenu(3)->FindItemByPosition(5);
    EXPECT_EQ(elevation->GetItemLabel(), "&Minumum Elevation");
    ExpectItems(elevation->GetSubMenu(),
                {{ID_ELEVATION_0, "0 Degrees", "Acquire satellite at horizon", wxITEM_CHECK},
                 {ID_ELEVATION_5, "5 Degrees", "Start and stop at 5 degrees", wxITEM_CHECK},
                 {ID_ELEVATION_10, "10 Degrees", "Start and stop at 10 degrees", wxITEM_CHECK},
                 {ID_ELEVATION_15, "15 Degrees", "Start and stop at 15 degrees", wxITEM_CHECK},
                 {ID_ELEVATION_20, "20 Degrees", "Start and stop at 20 degrees", wxITEM_CHECK},
                 {ID_ELEVATION_30, "30 Degrees", "Start and stop at 30 degrees", wxITEM_CHECK}},
                "Minimum Elevation");
    ExpectItems(bar->GetMenu(4),
                {{wxID_HELP_CONTENTS, "&Index", "Read the help file", wxITEM_NORMAL},
                 SEP,
                 {wxID_ABOUT, "About", "Display version and copyright information", wxITEM_NORMAL}},
                "Help");
    // The About entry is the only item here checked for a picture.
    EXPECT_TRUE(bar->FindItem(wxID_ABOUT)->GetBitmap().IsOk());
    // Only the keys the labels name: Quit, Help Index ... carry none of the desktop's own.
    EXPECT_EQ(guitest::AcceleratorsNotInLabels(bar), std::vector<std::string>{});
    frame->Destroy();
    // Destroy is deferred; flushing events lets the frame actually go before the next test.
    guitest::FlushEvents();
}

TEST(MyMenuBarFunc, CanvasPopup)
{
    // The pop-up is attached to no window, so the unique_ptr owns and deletes it.
    std::unique_ptr<wxMenu> popup(SatellitePopupMenu());
    ExpectItems(popup.get(), SATELLITE_POPUP, "canvas pop-up");
}

// Slots fill in the element file's order: with the sample's NOAA 15, 18 and 19 each satellite item
// names the set its slot holds, and the empty slot says so.
TEST(MyMenuBarFunc, SatelliteItemsNameTheSetsTheSlotsHold)
{
    std::string sample;
    ASSERT_EQ(ReadPlainFile(std::string(NIMBRA_SOURCE_DIR "/data/corvane/weather-sample.txt"), sample, 1 << 20),
              PlainFileProblem::None);
    CElements elements;
    // ScanElements returns the number of sets it found: three, leaving the fourth slot empty.
    ASSERT_EQ(elements.ScanElements(sample), 3);
    const char* const items[] = {"&Blue (NOAA 15 ) active", "&Yellow (NOAA 18 ) active", "&Green (NOAA 19 ) active",
                                 "&Red (EMPTY ) active"};
    const char* const tips[] = {"Blue-NOAA 15", "Yellow-NOAA 18", "Green-NOAA 19", "Red-EMPTY"};
    const int ids[] = {ID_BLUE_ACTIVE, ID_YELLOW_ACTIVE, ID_GREEN_ACTIVE, ID_RED_ACTIVE};

    // The pop-up gets the slot names when built; the bar and toolbar get them only from
    // ShowSlotNames.
    std::unique_ptr<wxMenu> popup(SatellitePopupMenu(elements.elements));
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "slots");
    wxMenuBar* bar = MyMenuBarFunc();
    frame->SetMenuBar(bar);
    wxToolBar* tools = frame->CreateToolBar();
    MyToolBarFunc(tools);
    ShowSlotNames(bar, tools, elements.elements);
    // The three arrays hold four entries each, indexed by slot number.
    for (int slot = 0; slot < CElements::SLOTS; ++slot) {
        EXPECT_EQ(popup->GetLabel(ids[slot]), items[slot]);
        EXPECT_EQ(bar->GetLabel(ids[slot]), items[slot]);
        EXPECT_EQ(tools->GetToolShortHelp(ids[slot]), tips[slot]);
    }
    // A later update of the elements shows at the next call.
    elements.Clear();
    ShowSlotNames(bar, tools, elements.elements);
    EXPECT_EQ(bar->GetLabel(ID_YELLOW_ACTIVE), "&Yellow (EMPTY ) active");
    EXPECT_EQ(tools->GetToolShortHelp(ID_YELLOW_ACTIVE), "Yellow-EMPTY");
    frame->Destroy();
    guitest::FlushEvents();
}

TEST(MyBitmapsFunc, PicturesOfTheTableAndNullOtherwise)
{
    // Indices 0 to 10 all give 25 by 25 pictures.
    for (int index = 0; index <= 10; ++index) {
        const wxBitmap picture = MyBitmapsFunc(index);
        ASSERT_TRUE(picture.IsOk()) << index;
        EXPECT_EQ(picture.GetSize(), wxSize(25, 25)) << index;
    }
    EXPECT_EQ(MyBitmapsFunc(24).GetSize(), wxSize(32, 32));
    EXPECT_EQ(MyBitmapsFunc(10110).GetSize(), wxSize(32, 32));
    // The neighbours of the valid indices: -1 and 11 bound 0 to 10, 23 and 25 bound 24, and 10109
    // lies just below 10110.
    for (int index : {-1, 11, 23, 25, 10109})
        EXPECT_FALSE(MyBitmapsFunc(index).IsOk()) << index;
}

// The main frame with its toolbar and status bar, in a store of its own.
struct FrameFixture : ::testing::Test {
    // Declared first, so it is built before and destroyed after the frame and services that write
    // to it.
    ScopedSettingsStore store{CORVANE_SETTINGS};
    CorvaneServices services;
    // The services installed before this test, put back in TearDown.
    CorvaneServices* before = nullptr;
    wxDocManager manager;
    XCorvaneFrame* frame = nullptr;

    void SetUp() override
    {
        // InstallServices returns the services it replaces.
        before = InstallServices(&services);
        frame = new XCorvaneFrame(&manager, nullptr, CORVANE_MAIN_TITLE, wxPoint(10, 160), wxSize(450, 400),
                                  wxCAPTION | wxSYSTEM_MENU | wxRESIZE_BORDER);
        // Code that reaches the frame through the services finds it here; the Quit tests check
        // that closing sets this back to nullptr.
        services.mainFrame = frame;
        // The constructor gives the toolbar, status bar and ticker the tests look at; the menu bar
        // and canvas are added here.
        frame->SetMenuBar(MyMenuBarFunc());
        frame->canvas = frame->CreateCanvas(nullptr, frame);
    }
    void TearDown() override
    {
        // Only a frame still there is destroyed: the Quit tests leave mainFrame null once the
        // frame has closed.
        if (services.mainFrame)
            services.mainFrame->Destroy();
        // Deferred destruction runs before the previous services come back.
        guitest::FlushEvents();
        InstallServices(before);
    }
    // Quit chosen in a loop of the test's own, as the program's main loop, then andThen; the loop
    // ends once the frame has gone, or 10 s on.
    void QuitInMainLoop(const std::function<void()>& andThen = {})
    {
        // The weak reference turns null once the frame is destroyed, which is how the loop knows
        // it has gone.
        const wxWeakRef<XCorvaneFrame> watched(frame);
        wxGUIEventLoop loop;
        wxStopWatch sinceQuit;
        // Polled every 20 ms after the quit; it ends the loop at the frame's destruction or after
        // 10000 ms.
        guitest::Later afterQuit([&] {
            if (!watched || sinceQuit.Time() > 10000)
                loop.Exit();
        });
        // Runs once, 10 ms into loop.Run(), so Quit is handled from inside a running loop as in
        // the program.
        guitest::Later start([&] {
            wxCommandEvent quit(wxEVT_MENU, wxID_EXIT);
            frame->GetEventHandler()->ProcessEvent(quit);
            if (andThen)
                andThen();
            // The stopwatch starts after andThen, so the 10 s count from when the quit and its
            // follow-up are done.
            sinceQuit.Start();
            afterQuit.Start(20);
        });
        start.StartOnce(10);
        loop.Run();
    }
};

struct Tool {
    int id; // 0: separator
    wxItemKind kind;
    const char* shortHelp;
    const char* longHelp;
    // When true, the tool's label equals its long help; otherwise the label must be empty.
    bool labelled;
};

TEST_F(FrameFixture, ToolbarHoldsTheToolsInOrder)
{
    const Tool expected[] = {
        {ID_STOP_RECEIVING, wxITEM_NORMAL, "Stop and Save", "Stop receiving the current image and save it.",
         true},
        {ID_TUNING_SCOPE, wxITEM_CHECK, "Tuning Scope",
         "Display or hide the tuning scope while receiving an image", true},
        {ID_ZOOM, wxITEM_CHECK, "Zoom In/Out", "Zoom in or out to change the world map scale", true},
        {0, wxITEM_SEPARATOR, "", "", false},
        {ID_LESS_OUTLINES, wxITEM_NORMAL, "Less Image Outlines", "Show less image outlines over world map",
         true},
        {ID_MORE_OUTLINES, wxITEM_NORMAL, "More Image Outlines", "Show more image outlines over world map",
         true},
        {0, wxITEM_SEPARATOR, "", "", false},
        {ID_BLUE_ACTIVE, wxITEM_CHECK, "NOAA 15", "Select the Blue satellite for reception", true},
        {ID_YELLOW_ACTIVE, wxITEM_CHECK, "NOAA 17", "Select the Yellow satellite for reception", true},
        {ID_GREEN_ACTIVE, wxITEM_CHECK, "NOAA 18", "Select the Green satellite for reception", false},
        {ID_RED_ACTIVE, wxITEM_CHECK, "NOAA 19", "Select the Red satellite for reception", true},
        {0, wxITEM_SEPARATOR, "", "", false},
        {ID_UPDATE_ELEMENTS, wxITEM_NORMAL, "Update Elements",
         "Get new satellite elements to update tracking information", false},
        {wxID_ABOUT, wxITEM_NORMAL, "About", "Display program information, version number and copyright",
         false},
    };
    wxToolBar* tools = frame->GetToolBar();
    ASSERT_NE(tools, nullptr);
    EXPECT_EQ(tools->GetName(), "toolbar");
    EXPECT_EQ(tools->GetToolBitmapSize(), wxSize(25, 25));
    // The count includes the three separators.
    ASSERT_EQ(tools->GetToolsCount(), sizeof expected / sizeof expected[0]);
    for (size_t i = 0; i < tools->GetToolsCount(); ++i) {
        const wxToolBarToolBase* tool = tools->GetToolByPos(int(i));
        const Tool& e = expected[i];
        if (e.kind == wxITEM_SEPARATOR) {
            EXPECT_TRUE(tool->IsSeparator()) << i;
            continue;
        }
        EXPECT_EQ(tool->GetId(), e.id);
        EXPECT_EQ(tool->GetKind(), e.kind) << e.id;
        EXPECT_EQ(tool->GetShortHelp(), e.shortHelp) << e.id;
        EXPECT_EQ(tool->GetLongHelp(), e.longHelp) << e.id;
        // Labelled tools carry their long help as label, the others an empty one.
        EXPECT_EQ(tool->GetLabel(), e.labelled ? wxString(e.longHelp) : wxString()) << e.id;
        EXPECT_TRUE(tool->GetNormalBitmap().IsOk()) << e.id;
    }
    // Recreating keeps one toolbar with the same tools.
    frame->RecreateToolbar();
    ASSERT_NE(frame->GetToolBar(), nullptr);
    EXPECT_EQ(frame->GetToolBar()->GetToolsCount(), sizeof expected / sizeof expected[0]);
}

TEST_F(FrameFixture, StatusBarTickerAndFirstTexts)
{
    wxStatusBar* status = frame->GetStatusBar();
    ASSERT_NE(status, nullptr);
    // Widths -4 and -1 are shares of the bar: 4 + 1 + 1 + 1 = 7 shares, so field 0 gets 4/7 and
    // each other field 1/7.
    EXPECT_EQ(status->GetFieldsCount(), 4);
    EXPECT_EQ(status->GetName(), "status_line");
    EXPECT_EQ(status->GetStatusWidth(0), -4);
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(status->GetStatusWidth(i), -1);
    EXPECT_EQ(status->GetStatusText(0), "Double click on map to set position");
    EXPECT_EQ(status->GetStatusText(1), "GPS SEEK");
    ASSERT_NE(frame->ticker, nullptr);
    // The timer first runs at 1000 ms; after each Notify it runs at interval, as the tick test
    // below shows, so later ticks come 8000 ms apart.
    EXPECT_EQ(frame->ticker->interval, 8000);
    EXPECT_TRUE(frame->ticker->IsRunning());
    EXPECT_EQ(frame->ticker->GetInterval(), 1000);
    EXPECT_EQ(frame->GetName(), "XCorvnaeFrame");
}

TEST_F(FrameFixture, MoveAndSizeAreWrittenToTheStore)
{
    frame->Show();
    frame->Move(wxPoint(33, 44));
    frame->SetSize(wxSize(500, 420));
    // The store is written as the move and size are handled, so events are run until both new
    // values arrive; the defaults 0 and -1 cannot match them.
    guitest::RunEventsUntil(
        [&] { return store->ReadLong("CX", 0) == 500 && store->ReadLong("PTX", -1) == 33; });
    EXPECT_EQ(store->ReadLong("CX", 0), 500);
    EXPECT_EQ(store->ReadLong("CY", 0), 420);
    EXPECT_EQ(store->ReadLong("PTX", -1), 33);
    EXPECT_EQ(store->ReadLong("PTY", -1), 44);
}

TEST_F(FrameFixture, QuitAnsweredNoChangesNothingButTheStopRequest)
{
    MessageRecorder messages;
    messages.Answer(wxNO);
    // Set beforehand to show that answering No clears it.
    services.stopRequested = true;
    wxCommandEvent quit(wxEVT_MENU, wxID_EXIT);
    frame->GetEventHandler()->ProcessEvent(quit);
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_EQ(messages.Messages()[0].caption, "Confirm");
    EXPECT_EQ(messages.Messages()[0].text, "Do you really want to stop receiving satellite pictures?");
    EXPECT_FALSE(services.stopRequested);
    EXPECT_TRUE(services.acceptQuit);
    EXPECT_TRUE(frame->ticker->IsRunning());
    // Answering No leaves the frame open with its ticker running.
    EXPECT_FALSE(wxTheApp->IsScheduledForDestruction(frame));
}

TEST_F(FrameFixture, QuitConfirmedStopsTheTickerAndClosesOnce)
{
    MessageRecorder messages;
    messages.Answer(wxYES);
    wxCommandEvent quit(wxEVT_MENU, wxID_EXIT);
    frame->GetEventHandler()->ProcessEvent(quit);
    EXPECT_FALSE(services.acceptQuit);
    // A confirmed Quit sets interval to 99999 and stops the ticker.
    EXPECT_EQ(frame->ticker->interval, 99999);
    EXPECT_FALSE(frame->ticker->IsRunning());
    // A second Quit is ignored.
    frame->GetEventHandler()->ProcessEvent(quit);
    EXPECT_EQ(messages.Count(), 1u);
    const wxWeakRef<XCorvaneFrame> closing(frame);
    // The frame does not close at once: it goes only once events are run.
    EXPECT_TRUE(guitest::RunEventsUntil([&] { return !closing; })) << "the frame closes from the main loop";
    EXPECT_EQ(services.mainFrame, nullptr);
}

// Quit confirmed, then the frame closed by the program itself in the same turn of the main loop
// (Destroy() leaves it there until the loop next goes idle, where the close Quit queued runs
// first): the queued close does not close it again. In a loop of the test's own, as the program's
// main loop.
TEST_F(FrameFixture, QuitConfirmedThenClosedMeanwhileClosesOnce)
{
    WatchModalLoops();
    MessageRecorder messages;
    messages.Answer(wxYES);
    int closes = 0;
    // Counts every close request; Skip lets the frame's own close handling go on.
    frame->Bind(wxEVT_CLOSE_WINDOW, [&closes](wxCloseEvent& event) {
        ++closes;
        event.Skip();
    });
    const wxWeakRef<XCorvaneFrame> watched(frame);
    // The program's own Close comes right after the confirmed Quit, in the same turn of the loop.
    QuitInMainLoop([&] { frame->Close(true); });
    EXPECT_FALSE(watched);
    // One close event, though both the Quit and the Close asked for one.
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(services.mainFrame, nullptr);
}

// Quit confirmed inside a box's loop (a timer's work there, as the test hooks' quit comes while a
// held box waits): the frame goes once the box has been answered, never from under its loop. In a
// loop of the test's own, as the program's main loop.
TEST_F(FrameFixture, QuitConfirmedInsideABoxClosesOnceTheBoxIsAnswered)
{
    WatchModalLoops();
    MessageRecorder messages;
    messages.Answer(wxYES);
    frame->Show();
    const wxWeakRef<XCorvaneFrame> watched(frame);
    wxGUIEventLoop loop;
    // Not the frame's child, so that a frame gone too early fails this test instead of taking the
    // box (a stack object) with it.
    wxDialog box(nullptr, wxID_ANY, "Message", wxDefaultPosition, wxDefaultSize,
                 wxDEFAULT_DIALOG_STYLE | wxDIALOG_NO_PARENT);
    std::vector<std::string> log;
    guitest::IdleCounter idlesSinceQuit;
    // In the box's loop: Quit, then, once the loop has gone idle twice (what is destroyed goes at
    // idle), the frame is looked at and the box answered.
    guitest::Later inBox([&] {
        // The first run starts counting idles and sends Quit from inside the box's modal loop.
        if (!idlesSinceQuit.Started()) {
            idlesSinceQuit.Start();
            wxCommandEvent quit(wxEVT_MENU, wxID_EXIT);
            frame->GetEventHandler()->ProcessEvent(quit);
            log.push_back("quit confirmed");
        }
        // Until two idles have passed, an idle event is requested and the timer waits for its next
        // 20 ms turn.
        if (idlesSinceQuit.Count() < 2) {
            wxWakeUpIdle();
            return;
        }
        // "frame there" needs the frame neither destroyed nor queued for destruction while the box
        // is still up.
        log.push_back(watched && !wxTheApp->IsScheduledForDestruction(watched.get()) ? "frame there"
                                                                                     : "frame closed");
        box.EndModal(wxID_OK);
    });
    // Polls after the box has closed, ending the loop once the frame is gone.
    guitest::Later afterBox([&] {
        if (!watched) {
            log.push_back("frame gone");
            loop.Exit();
        }
    });
    guitest::Later start([&] {
        inBox.Start(20);
        // ShowModal runs the box's own nested loop, where inBox fires, until EndModal.
        const int answer = box.ShowModal();
        inBox.Stop();
        log.push_back("box " + std::to_string(answer));
        afterBox.Start(20);
    });
    // After 20 s the log records the time-out and both loops end, so a hang fails the log check
    // instead of stalling the run.
    guitest::Later watchdog([&] {
        log.push_back("timed out");
        if (box.IsModal())
            box.EndModal(wxID_CANCEL);
        loop.Exit();
    });
    start.StartOnce(10);
    watchdog.StartOnce(20000);
    loop.Run();
    EXPECT_EQ(log, (std::vector<std::string>{"quit confirmed", "frame there",
                                             "box " + std::to_string(wxID_OK), "frame gone"}));
    EXPECT_EQ(messages.Count(), 1u);
    EXPECT_EQ(services.mainFrame, nullptr);
}

// Quit confirmed with a message waiting behind its question (a port lost, said by a tick while
// the question was up): the tracker ends without showing it, and the message goes to standard
// error. In a loop of the test's own, as the program's main loop.
TEST_F(FrameFixture, QuitConfirmedWithAMessageWaitingEndsWithoutShowingIt)
{
    WatchModalLoops();
    const wxString lost = "Invalid Com Port or Com Port in use\nThe port is not there any more.";
    std::vector<wxString> shown;
    // The first call, the Quit question, raises the port message from inside itself and answers
    // Yes; a later call is recorded and answered OK, which the check on shown would then catch.
    const MessageHandler before =
        SetMessageHandler([&](const wxString& text, const wxString&, long, wxWindow*) {
            shown.push_back(text);
            if (shown.size() > 1)
                return int(wxOK);
            EXPECT_EQ(ShowMessage(lost, "Message", wxOK), wxOK); // waits behind the question
            return int(wxYES);
        });
    const wxWeakRef<XCorvaneFrame> watched(frame);
    // The unshown message is expected on standard error, so it is captured around the quit.
    testing::internal::CaptureStderr();
    QuitInMainLoop();
    const std::string errors = testing::internal::GetCapturedStderr();
    // The handler captures locals of this test, so it is replaced before they go.
    SetMessageHandler(before);
    EXPECT_FALSE(watched) << "the tracker ended";
    EXPECT_EQ(services.mainFrame, nullptr);
    EXPECT_EQ(shown, (std::vector<wxString>{"Do you really want to stop receiving satellite pictures?"}));
    EXPECT_NE(errors.find("Message: Invalid Com Port or Com Port in use\nThe port is not there any more. "
                          "[not shown: the program ends]"),
              std::string::npos)
        << errors;
}

TEST_F(FrameFixture, TickBecomesTheViewTickAndTheNextWaitIsTheInterval)
{
    // Stopped so only the explicit Notify and the restart it makes produce ticks.
    frame->ticker->Stop();
    int viewTicks = 0;
    // The frame's tick comes as an update-UI event with ID_TICK_VIEW; counting those needs no
    // view.
    frame->Bind(
        wxEVT_UPDATE_UI, [&](wxUpdateUIEvent&) { ++viewTicks; }, ID_TICK_VIEW);
    // A 20 ms interval lets the restarted timer tick again quickly under RunEventsUntil.
    frame->ticker->interval = 20;
    frame->ticker->Notify();
    EXPECT_EQ(viewTicks, 1);
    // Notify restarts the timer with interval as its period.
    EXPECT_EQ(frame->ticker->GetInterval(), 20);
    // The second and third ticks come from the timer itself.
    guitest::RunEventsUntil([&] { return viewTicks >= 3; });
    EXPECT_GE(viewTicks, 3);
}

TEST_F(FrameFixture, CanvasFillsTheFrameAndCarriesNoView)
{
    MyCanvas* canvas = frame->canvas;
    ASSERT_NE(canvas, nullptr);
    // No view yet: the canvas must cope with a null view.
    EXPECT_EQ(canvas->view, nullptr);
    EXPECT_EQ(canvas->mainFrame, frame);
    EXPECT_EQ(canvas->GetName(), "panel");
    EXPECT_EQ(canvas->GetBackgroundColour(), *wxWHITE);
    // Painting and a double click before the view exists do nothing and do not fail.
    frame->Show();
    canvas->Refresh();
    canvas->Update();
    wxMouseEvent click(wxEVT_LEFT_DCLICK);
    // The canvas is set as event object, as it would be for a real click.
    click.SetEventObject(canvas);
    canvas->GetEventHandler()->ProcessEvent(click);
}

TEST_F(FrameFixture, NewAndOpenAreDisabledInTheShortcutsMenu)
{
    CorvaneDocManager docs;
    for (int id : {wxID_NEW, wxID_OPEN}) {
        wxUpdateUIEvent update(id);
        docs.ProcessEvent(update);
        EXPECT_TRUE(update.GetSetEnabled()) << id;
        EXPECT_FALSE(update.GetEnabled()) << id;
        wxCommandEvent command(wxEVT_MENU, id);
        // ProcessEvent returning true means a handler took the command, yet no document is
        // created.
        EXPECT_TRUE(docs.ProcessEvent(command)) << id; // taken, and nothing done
        EXPECT_TRUE(docs.GetDocumentsVector().empty());
    }
}

TEST(Report, TrackerLayoutWithPrintOkAndAnEditableText)
{
    // Registering the tracker's layouts before construction makes the report use the tracker
    // layout.
    RegisterCorvaneLayouts();
    CReport report(nullptr, wxID_ANY, "Satellite Pass Predictions", wxPoint(40, 40), wxSize(20, 40),
                   wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER);
    ASSERT_NE(report.GetTextctrl(), nullptr);
    EXPECT_EQ(report.GetTextctrl()->GetId(), ID_REPORT_TEXT);
    EXPECT_TRUE(report.GetTextctrl()->IsMultiLine());
    EXPECT_TRUE(report.GetTextctrl()->IsEditable());
    EXPECT_NE(dynamic_cast<wxButton*>(report.FindWindow(ID_REPORT_PRINT)), nullptr);
    EXPECT_EQ(report.FindWindow(ID_REPORT_PRINT)->GetLabel(), "&Print");
    EXPECT_NE(dynamic_cast<wxButton*>(report.FindWindow(wxID_OK)), nullptr);
    EXPECT_NE(report.FindWindow(ID_REPORT_LABEL), nullptr);
    report.text = "line one\r\nline two";
    // The text field is copied into the control, and at TransferDataFromWindow back from it.
    report.TransferDataToWindow();
    EXPECT_TRUE(report.GetTextctrl()->GetValue().Contains("line two"));
    report.GetTextctrl()->SetValue("edited");
    report.TransferDataFromWindow();
    EXPECT_EQ(report.text, "edited");
    // Puts back the standard layout, so reports built after this test do not get the tracker's.
    CReport::SetLayout(CReport::StandardLayout());
}

} // namespace

#include "kit/About.h"
#include "kit/testing/ModalRun.h"
#include <wx/statbmp.h>
#include <wx/stattext.h>

namespace {

TEST(About, TrackerLayoutWithPictureAndVersion)
{
    RegisterCorvaneLayouts();
    CAbout about(nullptr, wxID_ANY, "About");
    auto* picture = dynamic_cast<wxStaticBitmap*>(about.FindWindow(ID_ABOUT_PICTURE));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->GetBitmap().GetSize(), wxSize(32, 32));
    bool version = false, product = false;
    // Every static text carries ID_ABOUT_TEXT; the version and product lines are looked for among
    // them.
    for (wxWindow* child : about.GetChildren())
        if (auto* text = dynamic_cast<wxStaticText*>(child)) {
            EXPECT_EQ(text->GetId(), ID_ABOUT_TEXT);
            version = version || text->GetLabel() == "Nimbra-wx USB Tracker 8.43";
            product = product || text->GetLabel().StartsWith("Part of Nimbra Professional\n");
        }
    EXPECT_TRUE(version);
    EXPECT_TRUE(product);
}

// It has no button: Escape closes it, as its close box does.
TEST(About, EscapeClosesIt)
{
    RegisterCorvaneLayouts();
    CAbout about(nullptr, wxID_ANY, "About");
    // RunModal returns the dialog's result: Escape gives wxID_CANCEL.
    EXPECT_EQ(guitest::RunModal(about, [&] { guitest::PressEscapeOver(&about); }), wxID_CANCEL);
}

} // namespace
