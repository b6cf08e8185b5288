// The chart view's depth commands on a real document with sparse depth grids: the depth map
// rendered into the field image and switched off again, the profile switches, their menu states,
// the double-click while the map is shown, and the relief view drawn in place of the sheet.
#include "core/DepthLookup.h"
#include "kit/testing/GuiTest.h"
#include "platform/Messages.h"
#include "platform/testing/MessageRecorder.h"
#include "platform/Settings.h"
#include "zephrin/chart/ChartProjection.h"
#include "core/DepthGrid_testutil.h"
#include "zephrin/chart/FieldColours.h"
#include "zephrin/WXZephrinApp.h"
#include "zephrin/WXZephrinDoc.h"
#include "zephrin/WXZephrinView.h"
#include "zephrin/ZephrinIds.h"
#include "zephrin/testing/ViewAccess.h"

#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/confbase.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include <memory>

namespace {

struct Rgb {
    int red, green, blue;
    bool operator==(const Rgb& o) const { return red == o.red && green == o.green && blue == o.blue; }
};

std::ostream& operator<<(std::ostream& out, const Rgb& c)
{
    return out << "(" << c.red << "," << c.green << "," << c.blue << ")";
}

Rgb PixelOf(const wxImage& image, int x, int y)
{
    return Rgb{image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)};
}

Rgb PaletteRgb(int metres)
{
    const auto palette = std::make_unique<CDepthPalette>();
    const PaletteColour c = palette->Colour(metres);
    return Rgb{c.red, c.green, c.blue};
}

class ChartDepth : public DepthGridFolder {
protected:
    void SetUp() override
    {
        DepthGridFolder::SetUp();
        doc = new WXZephrinDoc;
        view = new WXZephrinView;
        view->SetDocument(doc);
        doc->lat = 45.5;
        doc->lon = 10.5;
    }
    void TearDown() override
    {
        delete view; // and the document with its last view
        DepthGridFolder::TearDown();
    }

    // The 2-minute grid, empty (0 m everywhere) but for the cells a test writes.
    void OpenGrid()
    {
        MakeEtopo2();
        grid.Init(Data());
        ASSERT_TRUE(grid.isOpen);
        Inside(view).data.seaDepth2 = &grid;
    }

    static bool Checked(WXZephrinView* view, void (WXZephrinView::*handler)(wxUpdateUIEvent&), bool* enabled)
    {
        wxUpdateUIEvent event(0);
        (view->*handler)(event);
        *enabled = event.GetEnabled();
        return event.GetSetChecked() && event.GetChecked();
    }

    ScopedSettingsStore store{ZEPHRIN_SETTINGS};
    MessageRecorder messages;
    wxCommandEvent command;
    CSeaDepth2 grid;
    WXZephrinDoc* doc = nullptr;
    WXZephrinView* view = nullptr;
};

// Without a grid every depth command tells the user and changes nothing.
TEST_F(ChartDepth, EachCommandWithoutAGridShowsTheMessageAndChangesNothing)
{
    struct Case {
        const char* name;
        void (WXZephrinView::*handler)(wxCommandEvent&);
    } cases[] = {{"map", &WXZephrinView::Render},
                 {"left", &WXZephrinView::OnView3dplot},
                 {"right", &WXZephrinView::OnViewRight3dplot}};
    // Both grids looked for in the empty data folder, as at a start without them.
    CSeaDepth fiveMinute;
    fiveMinute.Init(Data());
    grid.Init(Data());
    ASSERT_FALSE(fiveMinute.isOpen || grid.isOpen);
    Inside(view).data.seaDepth = &fiveMinute;
    Inside(view).data.seaDepth2 = &grid;
    const wxString missing = CDepthLookup(&fiveMinute, &grid).MissingMessage();
    for (const wxString& place : {"ETOPO2.raw.bin in " + Data(), wxString("tbase.int in ")})
        EXPECT_TRUE(missing.Contains(place)) << missing;
    Inside(view).place.scale = 2;
    Inside(view).display.rightProfile = true; // as if a grid had been there: the switches stay as they are
    doc->pointerMode = true;
    doc->dividerMode = false;
    for (const Case& c : cases) {
        messages.Clear();
        (view->*c.handler)(command);
        ASSERT_EQ(messages.Count(), 1u) << c.name;
        EXPECT_EQ(messages.Messages()[0].caption, "Message") << c.name;
        EXPECT_EQ(messages.Messages()[0].text, missing) << c.name;
        EXPECT_EQ(messages.Messages()[0].style, wxOK | wxCENTRE) << c.name;
        EXPECT_FALSE(Inside(view).display.depthMapShown) << c.name;
        EXPECT_FALSE(Inside(view).display.leftProfile) << c.name;
        EXPECT_TRUE(Inside(view).display.rightProfile) << c.name;
        EXPECT_EQ(Inside(view).place.scale, 2.0f) << c.name;
        EXPECT_FALSE(doc->showBitmap) << c.name;
        EXPECT_TRUE(doc->pointerMode && !doc->dividerMode) << c.name;
        EXPECT_EQ(PixelOf(Inside(view).field.image, 800, 600), (Rgb{255, 255, 255})) << c.name;
    }
}

// The map is rendered at scale 5 around the centre the next chart pass uses (whole degrees),
// even when the last pass, at a scale below 1, centred on the exact position; the divider is
// chosen and the plotted course cleared; a second command takes the map away without computing
// it again; a third computes it afresh.
TEST_F(ChartDepth, MapRendersAtScaleFiveAndTogglesOffWithoutRecomputing)
{
    OpenGrid();
    SetEtopo2(45, 10, -3500);   // the whole-degree centre: pixel (800, 600)
    SetEtopo2(45.5, 10.5, 500); // the exact position: not the centre of the map
    Inside(view).place.scale = 0.5f;
    view->SetCentre();
    ASSERT_EQ(Inside(view).place.centreLat, 45.5f);
    doc->pointerMode = true;
    doc->dividerMode = false;
    doc->plotCount = 2;
    doc->plotPoints[1].lat = 12;
    doc->renderImage = true;
    Inside(view).display.showMosaic = true;

    view->Render(command);
    EXPECT_EQ(messages.Count(), 0u);
    EXPECT_TRUE(Inside(view).display.depthMapShown);
    EXPECT_EQ(Inside(view).place.scale, 5.0f);
    EXPECT_TRUE(doc->showBitmap);
    EXPECT_FALSE(doc->renderImage);
    EXPECT_TRUE(doc->dividerMode && !doc->pointerMode && !doc->plotterMode);
    EXPECT_EQ(doc->plotCount, 0);
    EXPECT_EQ(doc->plotPoints[1].lat, 0);
    EXPECT_EQ(PixelOf(Inside(view).field.image, 800, 600), PaletteRgb(-3500));
    EXPECT_EQ(PixelOf(Inside(view).field.image, 0, 0), (Rgb{20, 252, 32})); // 0 m: the first land colour

    SetEtopo2(45, 10, -9000);
    view->Render(command);
    EXPECT_FALSE(Inside(view).display.depthMapShown);
    EXPECT_FALSE(doc->showBitmap);
    EXPECT_FALSE(Inside(view).display.showMosaic);
    EXPECT_EQ(PixelOf(Inside(view).field.image, 800, 600), PaletteRgb(-3500)); // not computed again

    view->Render(command);
    EXPECT_TRUE(Inside(view).display.depthMapShown && doc->showBitmap);
    EXPECT_EQ(PixelOf(Inside(view).field.image, 800, 600), PaletteRgb(-9000));
    EXPECT_EQ(messages.Count(), 0u);
}

TEST_F(ChartDepth, ProfileSwitchesExcludeEachOther)
{
    OpenGrid();
    struct Step {
        void (WXZephrinView::*handler)(wxCommandEvent&);
        bool left, right;
    } steps[] = {
        {&WXZephrinView::OnView3dplot, true, false},      {&WXZephrinView::OnViewRight3dplot, false, true},
        {&WXZephrinView::OnView3dplot, true, false},      {&WXZephrinView::OnView3dplot, false, false},
        {&WXZephrinView::OnViewRight3dplot, false, true}, {&WXZephrinView::OnViewRight3dplot, false, false}};
    int n = 0;
    for (const Step& s : steps) {
        (view->*s.handler)(command);
        EXPECT_EQ(Inside(view).display.leftProfile, s.left) << "step " << n;
        EXPECT_EQ(Inside(view).display.rightProfile, s.right) << "step " << n;
        ++n;
    }
    EXPECT_EQ(messages.Count(), 0u);
}

// Check marks follow the switches; the three commands are disabled while the animation runs.
TEST_F(ChartDepth, MenuStatesFollowTheSwitchesAndTheAnimation)
{
    struct Case {
        const char* name;
        void (WXZephrinView::*update)(wxUpdateUIEvent&);
        bool* flag;
    } cases[] = {{"map", &WXZephrinView::OnUpdateRender, &Inside(view).display.depthMapShown},
                 {"left", &WXZephrinView::OnUpdateView3dplot, &Inside(view).display.leftProfile},
                 {"right", &WXZephrinView::OnUpdateViewRight3dplot, &Inside(view).display.rightProfile}};
    for (const Case& c : cases) {
        for (bool on : {false, true}) {
            for (bool animating : {false, true}) {
                Inside(view).display.depthMapShown = Inside(view).display.leftProfile =
                    Inside(view).display.rightProfile = false;
                *c.flag = on;
                Inside(view).stepping.animating = animating;
                bool enabled = false;
                EXPECT_EQ(Checked(view, c.update, &enabled), on) << c.name;
                EXPECT_EQ(enabled, !animating) << c.name;
            }
        }
    }
}

// A double-click while the map is shown re-centres and takes the map away through the map
// command, without asking for a weather field to be rendered over it.
TEST_F(ChartDepth, DoubleClickWhileTheMapIsShownSwitchesItOff)
{
    OpenGrid();
    view->Render(command);
    ASSERT_TRUE(Inside(view).display.depthMapShown);
    doc->windData.isPressureField = true;
    doc->renderImage = false;
    Inside(view).display.showMosaic = true;

    view->OnLButtonDblClk(0, wxPoint(0, -24)); // one degree north of the centre at scale 5
    EXPECT_NEAR(doc->lat, 46.0, 1e-4);
    EXPECT_NEAR(doc->lon, 10.0, 1e-4);
    double written = 0;
    EXPECT_TRUE(store->Read("LAT", &written));
    EXPECT_NEAR(written, 46.0, 1e-4);
    EXPECT_FALSE(Inside(view).display.depthMapShown);
    EXPECT_FALSE(doc->showBitmap);
    EXPECT_FALSE(Inside(view).display.showMosaic);
    EXPECT_FALSE(doc->renderImage);

    // Without the map the double-click asks for the weather field again.
    view->OnLButtonDblClk(0, wxPoint(0, 0));
    EXPECT_TRUE(doc->renderImage);
    EXPECT_FALSE(Inside(view).display.depthMapShown);
    EXPECT_EQ(messages.Count(), 0u);
}

// The chart pass with the left profile on: no sheet (the device context keeps what it had where
// no profile line falls), land rows in brown in the device context's own coordinates, the scale
// bar at scale 5, and the mast where the own position lay before the pass moved the centre.
TEST_F(ChartDepth, ChartPassDrawsTheReliefViewInPlaceOfTheSheet)
{
    OpenGrid(); // 0 m everywhere: every row is flat land
    Inside(view).place.scale = 5;
    Inside(view).place.centreLat = 40; // the last pass centred elsewhere; this pass centres on 45 N 10 E
    Inside(view).place.centreLon = 10;
    const wxPoint own = CChartProjection(5, 40, 10).PosToXY(45.5f, 10.5f);
    Inside(view).display.leftProfile = true;

    const wxColour grey(128, 128, 128);
    wxBitmap bitmap(1500, 800, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(wxBrush(grey));
        dc.Clear();
        view->OnDraw(&dc);
    }
    const wxImage shot = bitmap.ConvertToImage();
    EXPECT_EQ(Inside(view).place.centreLat, 45.0f);
    EXPECT_EQ(Inside(view).place.centreLon, 10.0f);

    const Rgb brown{174, 87, 0}, red{255, 0, 0}, green{0, 128, 0}, background{128, 128, 128};
    // Row k lies at y = 14 + 4k + 65 (0 m is 135 pixels high at scale 5) from x = -190 + 4k.
    for (int k : {0, 60, 127})
        EXPECT_EQ(PixelOf(shot, 300 + 4 * k, 79 + 4 * k), brown) << "row " << k;
    EXPECT_EQ(PixelOf(shot, 1400, 20), background);
    EXPECT_EQ(PixelOf(shot, 5, 700), background);
    EXPECT_EQ(PixelOf(shot, 70, 11), green); // the scale bar
    EXPECT_EQ(PixelOf(shot, 10, 25), green);

    // The mast's crossbar 25 pixels above the base of the row that holds the own position.
    const int k = own.y / 4 + 50;
    const int x = -190 + 4 * k + 2 * (own.x / 2 + 220);
    const int top = 14 + 4 * k - 25;
    ASSERT_GE(k, 0);
    ASSERT_LT(k, 128);
    for (int dx : {-15, 0, 15})
        EXPECT_EQ(PixelOf(shot, x + dx, top), red) << "crossbar at " << x + dx << "," << top;
}

} // namespace
