// The chart view's state, its zoom and display switches, the record chooser and status it keeps,
// and the animation tick, on a real document (no application object: the view runs without one).
#include "core/DepthLookup.h"
#include "core/SeaDepth.h"
#include "kit/testing/GuiTest.h"
#include "platform/Messages.h"
#include "platform/testing/MessageRecorder.h"
#include "platform/Settings.h"
#include "zephrin/MyCanvas.h"
#include "zephrin/WXZephrinApp.h"
#include "zephrin/WXZephrinDoc.h"
#include "zephrin/WXZephrinView.h"
#include "zephrin/ZephrinIds.h"
#include "zephrin/testing/ViewAccess.h"

#include <gtest/gtest.h>
#include <wx/combobox.h>
#include <wx/docview.h>
#include <wx/frame.h>
#include <wx/regex.h>

#include <memory>

namespace {

// Each test gets a settings store of its own and a recorder that catches message boxes, so a test
// can count the questions and notices the view raises; the default command event is passed to
// handlers that ignore it.
class ChartView : public ::testing::Test {
protected:
    // A view on a document; deleting the view deletes the document with its last view.
    WXZephrinView* MakeView()
    {
        auto* doc = new WXZephrinDoc;
        auto* view = new WXZephrinView;
        view->SetDocument(doc);
        return view;
    }

    // The update handler is called through a member pointer, bypassing the event table; the result
    // is true only when the handler sets a check state and that state is checked.
    static bool Checked(WXZephrinView* view, void (WXZephrinView::*handler)(wxUpdateUIEvent&), int id)
    {
        wxUpdateUIEvent event(id);
        (view->*handler)(event);
        return event.GetSetChecked() && event.GetChecked();
    }
    // A command and its item's check mark as a menu sends them: through the view's event table.
    static void Choose(WXZephrinView* view, int id)
    {
        // Going through ProcessEvent tests the view's mapping from the menu id to its handler, not
        // just the handler.
        wxCommandEvent event(wxEVT_MENU, id);
        view->ProcessEvent(event);
    }
    // An id that the event table does not handle leaves the event unset, so it reads as unchecked.
    static bool Checked(WXZephrinView* view, int id)
    {
        wxUpdateUIEvent event(id);
        view->ProcessEvent(event);
        return event.GetSetChecked() && event.GetChecked();
    }

    ScopedSettingsStore store{ZEPHRIN_SETTINGS};
    MessageRecorder messages;
    wxCommandEvent command;
};

TEST_F(ChartView, StartsWithItsTableOfInitialValues)
{
    std::unique_ptr<WXZephrinView> view(new WXZephrinView);
    const WXZephrinViewTestAccess state = Inside(view);
    // A new view starts at scale 5, off for AIS and upload, showing vessel tracks but not the
    // history, soundings or route.
    EXPECT_EQ(state.place.scale, 5.0f);
    EXPECT_FALSE(state.live.aisActive);
    EXPECT_FALSE(state.live.ftpActive);
    EXPECT_TRUE(state.display.showVesselTracks);
    EXPECT_FALSE(state.display.showPositionHistory);
    EXPECT_FALSE(state.display.showSoundings);
    EXPECT_FALSE(state.display.showRoute);
    EXPECT_FALSE(state.stepping.animating);
    EXPECT_TRUE(state.pointer.redrawn);
    EXPECT_FALSE(state.printing);
    // Only the entry at index 0 and the entry at index 3999 are checked, both at the origin.
    EXPECT_EQ(state.pointer.vesselPoints[0], wxPoint(0, 0));
    EXPECT_EQ(state.pointer.vesselPoints[3999], wxPoint(0, 0));

    // The field image is 1600 by 1200 RGB, which is 5,760,000 bytes, and every one of them must be
    // 255, so the image is all white.
    ASSERT_TRUE(state.field.image.IsOk());
    EXPECT_EQ(state.field.image.GetWidth(), 1600);
    EXPECT_EQ(state.field.image.GetHeight(), 1200);
    const unsigned char* data = state.field.image.GetData();
    const size_t bytes = 1600u * 1200u * 3u;
    size_t white = 0;
    for (size_t i = 0; i < bytes; ++i)
        white += data[i] == 255;
    EXPECT_EQ(white, bytes);

    struct PenCase {
        const wxPen* pen;
        wxColour colour;
    };
    const PenCase pens[] = {
        {&state.pens.darkGreen, wxColour(0, 50, 0)}, {&state.pens.blue, wxColour(0, 0, 255)},
        {&state.pens.red, wxColour(255, 0, 0)},      {&state.pens.magenta, wxColour(255, 0, 255)},
        {&state.pens.brown, wxColour(174, 87, 0)},   {&state.pens.green, wxColour(0, 128, 0)}};
    for (const PenCase& p : pens) {
        ASSERT_NE(p.pen, nullptr);
        EXPECT_EQ(p.pen->GetColour(), p.colour);
        EXPECT_EQ(p.pen->GetWidth(), 1);
        EXPECT_EQ(p.pen->GetStyle(), wxPENSTYLE_SOLID);
    }
    for (const wxFont* font : {&state.fonts.normal, &state.fonts.small, &state.fonts.label}) {
        EXPECT_EQ(font->GetFamily(), wxFONTFAMILY_TELETYPE); // the toolkit's name for the fixed-pitch family
        EXPECT_EQ(font->GetStyle(), wxFONTSTYLE_NORMAL);
        EXPECT_EQ(font->GetWeight(), wxFONTWEIGHT_NORMAL);
        EXPECT_FALSE(font->GetUnderlined());
    }
    EXPECT_EQ(state.fonts.normal.GetPointSize(), 12);
    EXPECT_EQ(state.fonts.small.GetPointSize(), 10);
    EXPECT_EQ(state.fonts.label.GetPointSize(), 12);
    // Building a view with default settings raises no message.
    EXPECT_EQ(messages.Count(), 0u);
}

TEST_F(ChartView, AisActiveOnlyForTheExactWordTrue)
{
    struct Case {
        const char* value;
        bool active;
        float scale;
    };
    const Case cases[] = {
        {"true", false, 5.0f}, {"FALSE", false, 5.0f}, {"TRUE ", false, 5.0f}, {"TRUE", true, 0.5f}};
    for (const Case& c : cases) {
        // These settings are written before each view is built, because the view reads them as it
        // is constructed.
        store->Write("AIS Active", c.value);
        // A port, which the view keeps for its ticks without opening it here ("NONE" is off).
        store->Write("AIS Port", "COM2");
        std::unique_ptr<WXZephrinView> view(new WXZephrinView);
        EXPECT_EQ(Inside(view).live.aisActive, c.active) << c.value;
        EXPECT_EQ(Inside(view).place.scale, c.scale) << c.value;
    }
}

TEST_F(ChartView, FtpSettingsAndTheVesselIdentifierMadeOnce)
{
    // With upload on and no identifier stored, constructing the view makes one and writes it to
    // the settings.
    store->Write("FTPACTIVE", "TRUE");
    wxString first;
    {
        std::unique_ptr<WXZephrinView> view(new WXZephrinView);
        EXPECT_TRUE(Inside(view).live.ftpActive);
        first = store->Read("FTPID", "");
        // year, Julian day number, hour and minute run together
        EXPECT_TRUE(wxRegEx("^20[0-9]{2}24[0-9]{5}[0-9]{1,4}\\.txt$").Matches(first)) << first;
    }
    // Lower-case true leaves upload off, and an identifier already stored is kept, not made again.
    store->Write("FTPACTIVE", "true");
    store->Write("FTPID", "boat.txt");
    std::unique_ptr<WXZephrinView> view(new WXZephrinView);
    EXPECT_FALSE(Inside(view).live.ftpActive);
    EXPECT_EQ(store->Read("FTPID", ""), "boat.txt");
}

TEST_F(ChartView, ZeroYotHotPutsEveryVesselPointFarOff)
{
    std::unique_ptr<WXZephrinView> view(new WXZephrinView);
    // A point set beforehand shows that the reset reaches the entries that were changed, not only
    // those still at their initial value.
    Inside(view).pointer.vesselPoints[17] = wxPoint(3, 4);
    view->ZeroYotHot();
    for (const wxPoint& p : Inside(view).pointer.vesselPoints)
        ASSERT_EQ(p, wxPoint(99999, 99999));
}

TEST_F(ChartView, PresetScalesAndTheirCheckMarks)
{
    WXZephrinView* view = MakeView();
    struct Preset {
        int id;
        float scale;
    };
    const Preset presets[] = {
        {ID_ZOOM1X, 75}, {ID_ZOOM2X, 50}, {ID_ZOOM3X, 10},   {ID_ZOOM4X, 5},
        {ID_ZOOM5X, 2},  {ID_ZOOM6X, 0.5f}, {ID_ZOOM7X, 0.2f},
    };
    for (const Preset& chosen : presets) {
        Choose(view, chosen.id);
        EXPECT_EQ(Inside(view).place.scale, chosen.scale);
        // The pointer comparison picks out the chosen entry, so exactly one item, the chosen one,
        // may be checked after each choice.
        for (const Preset& item : presets)
            EXPECT_EQ(Checked(view, item.id), &item == &chosen) << chosen.scale << " item " << item.id;
    }
    delete view;
}

TEST_F(ChartView, ZoomStepsLoseThePresetCheckMarkAndStopAtTheirLimits)
{
    WXZephrinView* view = MakeView();
    // The starting scale of 5 equals the ZOOM4X preset, so that item starts checked.
    EXPECT_TRUE(Checked(view, ID_ZOOM4X));
    for (int i = 0; i < 3; ++i)
        view->OnZoomIn(command);
    // Each step in divides by 1.3: 5 / 1.3 / 1.3 / 1.3 = 2.2758, and one step out multiplies by
    // 1.3 to give 2.959.
    EXPECT_NEAR(Inside(view).place.scale, 2.276f, 0.0005f);
    // A scale that matches no preset leaves every preset unchecked.
    EXPECT_FALSE(Checked(view, ID_ZOOM4X));
    view->OnZoomOut(command);
    EXPECT_NEAR(Inside(view).place.scale, 2.959f, 0.0005f);

    // At 0.015 a step in leaves the scale as it is, and at 100 a step out does the same.
    Inside(view).place.scale = 0.015f;
    view->OnZoomIn(command);
    EXPECT_EQ(Inside(view).place.scale, 0.015f);
    Inside(view).place.scale = 100;
    view->OnZoomOut(command);
    EXPECT_EQ(Inside(view).place.scale, 100.0f);
    delete view;
}

TEST_F(ChartView, SwitchesToggleAndTheirItemsFollow)
{
    WXZephrinView* view = MakeView();
    WXZephrinDoc* doc = view->Doc();
    using Command = void (WXZephrinView::*)(wxCommandEvent&);
    using Update = void (WXZephrinView::*)(wxUpdateUIEvent&);
    struct Switch {
        Command command;
        Update update;
        int id;
        bool* state;
        bool initial;
    };
    // Each entry pairs a command handler, its update handler and the flag they share; the
    // track-history flag lives on the document, while the others live on the view.
    const Switch switches[] = {
        {&WXZephrinView::OnTrack, &WXZephrinView::OnUpdateTrack, ID_TRACK, &Inside(view).display.showRoute,
         false},
        {&WXZephrinView::OnShowCross, &WXZephrinView::OnUpdateShowCross, ID_SHOWCROSS,
         &Inside(view).display.showPositionHistory, false},
        {&WXZephrinView::OnShowTrack, &WXZephrinView::OnUpdateShowTrack, ID_SHOWTRACK,
         &Inside(view).display.showVesselTracks, true},
        {&WXZephrinView::OnYotTrack, &WXZephrinView::OnUpdateYotTrack, ID_YOTTRACK, &doc->showTrackHistory,
         true},
        {&WXZephrinView::OnAnimate, &WXZephrinView::OnUpdateAnimate, ID_ANIMATE,
         &Inside(view).stepping.animating, false},
    };
    // Two toggles must return each flag to its initial value, with the check mark following the
    // flag at each step.
    for (const Switch& s : switches) {
        EXPECT_EQ(*s.state, s.initial) << s.id;
        EXPECT_EQ(Checked(view, s.update, s.id), s.initial) << s.id;
        (view->*s.command)(command);
        EXPECT_EQ(*s.state, !s.initial) << s.id;
        EXPECT_EQ(Checked(view, s.update, s.id), !s.initial) << s.id;
        (view->*s.command)(command);
        EXPECT_EQ(*s.state, s.initial) << s.id;
        EXPECT_EQ(Checked(view, s.update, s.id), s.initial) << s.id;
    }
    delete view;
}

TEST_F(ChartView, AnimateIsEnabledOnlyWithGribTimes)
{
    WXZephrinView* view = MakeView();
    WXZephrinDoc* doc = view->Doc();
    // Animation is switched on, yet the cases below show the item enabled only when a GRIB is
    // loaded and there is at least one vector or scalar time.
    Inside(view).stepping.animating = true;
    struct Case {
        bool loaded;
        int vectors, scalars;
        bool enabled;
    };
    const Case cases[] = {{false, 0, 0, false},
                          {false, 3, 3, false},
                          {true, 0, 0, false},
                          {true, 3, 0, true},
                          {true, 0, 2, true}};
    for (const Case& c : cases) {
        doc->gribLoaded = c.loaded;
        doc->vectorLabelCount = c.vectors;
        doc->bitmapLabelCount = c.scalars;
        wxUpdateUIEvent event(ID_ANIMATE);
        view->OnUpdateAnimate(event);
        EXPECT_TRUE(event.GetSetEnabled());
        EXPECT_EQ(event.GetEnabled(), c.enabled) << c.loaded << " " << c.vectors << " " << c.scalars;
    }
    delete view;
}

TEST_F(ChartView, SoundingsNeedADepthDatabase)
{
    WXZephrinView* view = MakeView();
    // With neither depth database present, the switch stays off and shows the lookup's
    // missing-database message, captioned "Message".
    Inside(view).data.seaDepth = nullptr;
    Inside(view).data.seaDepth2 = nullptr;
    view->OnViewSoundings(command);
    EXPECT_FALSE(Inside(view).display.showSoundings);
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, CDepthLookup(nullptr, nullptr).MissingMessage());
    EXPECT_EQ(messages.Messages()[0].caption, "Message");

    // A depth grid that exists but is not open counts as missing: the switch stays off and a
    // second message is shown.
    CSeaDepth depth;
    Inside(view).data.seaDepth = &depth;
    view->OnViewSoundings(command);
    EXPECT_FALSE(Inside(view).display.showSoundings); // a grid that is not open is no grid
    EXPECT_EQ(messages.Count(), 2u);

    // Once the grid is open, the switch turns on and then off again with no further message.
    depth.isOpen = true;
    view->OnViewSoundings(command);
    EXPECT_TRUE(Inside(view).display.showSoundings);
    EXPECT_TRUE(Checked(view, &WXZephrinView::OnUpdateViewSoundings, ID_SOUNDINGS));
    view->OnViewSoundings(command);
    EXPECT_FALSE(Inside(view).display.showSoundings);
    EXPECT_EQ(messages.Count(), 2u);
    // The pointer is cleared so the view does not hold the address of this local grid when it is
    // deleted.
    Inside(view).data.seaDepth = nullptr;
    delete view;
}

// These tests use a real frame holding the record chooser, found by its id ID_GRBCOMBO, on a
// document with three matching vector and bitmap times, Mar-01 to Mar-03 00:00, a loaded GRIB and
// a path for the title.
class ChartWindow : public ChartView {
protected:
    void SetUp() override
    {
        view = MakeView();
        doc = view->Doc();
        frame = new wxFrame(nullptr, wxID_ANY, "DrawingView");
        combo = new wxComboBox(frame, ID_GRBCOMBO);
        Inside(view).childFrame = frame;
        for (int i = 0; i < 3; ++i) {
            doc->vectorLabels[i] = wxString::Format("Mar-0%d 00:00", i + 1);
            doc->bitmapLabels[i] = doc->vectorLabels[i];
        }
        doc->vectorLabelCount = 3;
        doc->bitmapLabelCount = 3;
        doc->gribLoaded = true;
        doc->gribPath = "/charts/atlantic.grb";
    }
    // The frame is detached from the view before it is destroyed, and events are flushed so its
    // deferred deletion completes before the view and its document go.
    void TearDown() override
    {
        Inside(view).childFrame = nullptr;
        frame->Destroy();
        guitest::FlushEvents();
        delete view;
    }

    WXZephrinView* view = nullptr;
    WXZephrinDoc* doc = nullptr;
    wxFrame* frame = nullptr;
    wxComboBox* combo = nullptr;
};

TEST_F(ChartWindow, TitleChooserAndStatusFollowTheDocument)
{
    doc->recordIndex = 1;
    view->RefreshTitleAndChooser();
    view->SetRecordStatus();
    // The title is the fixed program text followed by the GRIB path.
    EXPECT_EQ(frame->GetTitle(), "Tormalin 9.53 /charts/atlantic.grb");
    // Refreshing the title hands the chooser found in the frame to the document.
    EXPECT_EQ(doc->recordCombo, combo);
    ASSERT_EQ(combo->GetCount(), 3u);
    EXPECT_EQ(combo->GetString(2), "Mar-03 00:00");
    EXPECT_EQ(combo->GetSelection(), 1);
    // When the vector and bitmap labels at the current index match, the status adds "Matched
    // overlay." to the time.
    EXPECT_EQ(Inside(view).recordLabel, "Mar-02 00:00 Matched overlay.");

    // A later, shorter open: labels past the count are not listed.
    doc->vectorLabelCount = 2;
    doc->bitmapLabelCount = 0;
    doc->recordIndex = 0;
    view->RefreshTitleAndChooser();
    view->SetRecordStatus();
    EXPECT_EQ(combo->GetCount(), 2u);
    EXPECT_EQ(combo->GetSelection(), 0);
    // With no bitmap times there is nothing to match, so the status is the time alone.
    EXPECT_EQ(Inside(view).recordLabel, "Mar-01 00:00");

    // While animating the chooser is left alone.
    Inside(view).stepping.animating = true;
    doc->vectorLabelCount = 3;
    view->RefreshTitleAndChooser();
    EXPECT_EQ(combo->GetCount(), 2u);

    doc->gribLoaded = false;
    doc->gribPath.clear();
    Inside(view).stepping.animating = false;
    doc->vectorLabelCount = 0;
    view->RefreshTitleAndChooser();
    view->SetRecordStatus();
    // With nothing loaded, the title keeps its trailing space before an empty path, the chooser is
    // emptied, and the status says no GRIB is loaded.
    EXPECT_EQ(frame->GetTitle(), "Tormalin 9.53 ");
    EXPECT_EQ(combo->GetCount(), 0u);
    EXPECT_EQ(Inside(view).recordLabel, "NO GRIB LOADED");
}

TEST_F(ChartWindow, AnimationTickStepsAndWrapsAfterShowingTheLastTime)
{
    view->RefreshTitleAndChooser();
    Inside(view).stepping.animating = true;
    doc->windData.isPressureField = true;
    wxUpdateUIEvent tick(ID_TICK_VIEW);
    // While animating, a tick with the count at 7 resets the count to 0, moves the index from 0 to
    // 1, requests a new image and selects that time in the chooser.
    Inside(view).stepping.tickCount = 7;
    view->OnTimer(tick);
    EXPECT_EQ(Inside(view).stepping.tickCount, 0);
    EXPECT_EQ(doc->recordIndex, 1);
    EXPECT_TRUE(doc->renderImage);
    EXPECT_EQ(combo->GetSelection(), 1);
    view->OnTimer(tick);
    EXPECT_EQ(combo->GetSelection(), 2); // the last time is shown, then the index starts again
    EXPECT_EQ(doc->recordIndex, 0);
    view->OnTimer(tick);
    EXPECT_EQ(doc->recordIndex, 1);

    // Without the animation the index stays and the ticks count toward a cycle.
    Inside(view).stepping.animating = false;
    doc->renderImage = false;
    // Fourteen ticks bring the count to 14; the fifteenth closes the cycle, resetting the count to
    // 0 and adding one upload round.
    for (int i = 0; i < 14; ++i)
        view->OnTimer(tick);
    EXPECT_EQ(Inside(view).stepping.tickCount, 14);
    view->OnTimer(tick);
    EXPECT_EQ(Inside(view).stepping.tickCount, 0);
    EXPECT_EQ(Inside(view).live.uploadRounds, 1);
    EXPECT_EQ(doc->recordIndex, 1);
    // Without animation, no new image is requested.
    EXPECT_FALSE(doc->renderImage);
}

// A document whose user cancels the close.
class RefusingDoc : public WXZephrinDoc {
public:
    // Returning false here is how the document refuses the close.
    bool OnSaveModified() override { return false; }
};

TEST_F(ChartView, CloseRefusedByTheDocumentLeavesTheWindowAlone)
{
    auto* doc = new RefusingDoc;
    auto* view = new WXZephrinView;
    view->SetDocument(doc);
    auto* frame = new wxFrame(nullptr, wxID_ANY, "DrawingView");
    Inside(view).childFrame = frame;
    Inside(view).canvas = new MyCanvas(view, frame, wxPoint(0, 0), wxSize(200, 100), 0x2000);
    MyCanvas* canvas = Inside(view).canvas;

    // The refused close returns false and leaves the canvas, the canvas's pointer back to the
    // view, the frame and its title untouched.
    EXPECT_FALSE(view->OnClose(true));
    EXPECT_EQ(Inside(view).canvas, canvas);
    EXPECT_EQ(canvas->view, view);
    EXPECT_EQ(Inside(view).childFrame, frame);
    EXPECT_EQ(frame->GetTitle(), "DrawingView");

    // The window goes first, then the view; this document does not delete itself with its last view.
    Inside(view).canvas = nullptr;
    Inside(view).childFrame = nullptr;
    frame->Destroy();
    guitest::FlushEvents();
    delete view;
    delete doc;
}

} // namespace
