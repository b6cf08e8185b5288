// The pointer over an opened receiver picture: the read-out in the status bar, zooming in at a
// double-click and out again, panning by a drag (real mouse input through wxUIActionSimulator), the
// magnifier windows, the reference position and the outline alignment commands.
#include "kit/MyChildFrame.h"
#include "kit/testing/GuiTest.h"
#include "PictureWindow_testutil.h"
#include "nimbra/MyCanvas.h"
#include "nimbra/NimbraMenus.h"
#include "nimbra/NimbraIds.h"
#include "nimbra/NimbraServices.h"
#include "nimbra/picture/PassPicture_testutil.h"
#include "nimbra/picture/PictureReadout.h"
#include "nimbra/picture/ViewZoom.h"
#include "nimbra/xnimbraDoc.h"
#include "nimbra/xnimbraView.h"
#include "platform/Messages.h"
#include "platform/testing/MessageRecorder.h"
#include "platform/Settings.h"

#include <gtest/gtest.h>
#include <wx/docview.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/toolbar.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <string>

namespace {

class PictureMouseTest : public PictureFolder {
protected:
    void SetUp() override
    {
        PictureFolder::SetUp();
        services.workingFolder = root.string() + "/";
        services.createChildFrame = [this](wxDocument* childDoc, wxView* childView) {
            auto* frame = new MyChildFrame(childDoc, childView, nullptr, "Child Frame", wxPoint(0, 0),
                                           wxSize(1000, 760), wxDEFAULT_FRAME_STYLE);
            if (withMenus)
                frame->SetMenuBar(MyMenuBarFunc());
            frame->CreateStatusBar(11);
            return frame;
        };
        before = InstallServices(&services);
        manager = PictureDocManager();
        doc = Open("pass.dib");
        ASSERT_NE(doc, nullptr);
        view = wxDynamicCast(doc->GetFirstView(), xnimbraView);
        ASSERT_NE(view, nullptr);
        ASSERT_NE(view->canvas, nullptr);
        guitest::RunEventsUntil([&] { return view->childFrame->IsShownOnScreen(); });
        // The picture window opens maximised; the positions below are those of this size.
        ASSERT_TRUE(guitest::Resize(view->childFrame, wxSize(1000, 760), view->canvas));
        guitest::SyncWithServer();
    }
    void TearDown() override
    {
        ClosePictureDocuments(manager, before);
        PictureFolder::TearDown();
    }

    xnimbraDoc* Open(const std::string& name)
    {
        PassPictureLayout layout;
        layout.rows = 1201;
        return wxDynamicCast(manager->CreateDocument(Write(name, layout), wxDOC_SILENT), xnimbraDoc);
    }

    void Command(wxEvtHandler* handler, int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        handler->ProcessEvent(event);
    }
    bool Checked(int id)
    {
        wxUpdateUIEvent event(id);
        doc->ProcessEvent(event);
        return event.GetChecked();
    }
    bool Enabled(wxEvtHandler* handler, int id)
    {
        wxUpdateUIEvent event(id);
        handler->ProcessEvent(event);
        // A command without an update rule stays enabled.
        return !event.GetSetEnabled() || event.GetEnabled();
    }
    wxString Field(int i) { return view->childFrame->GetStatusBar()->GetStatusText(i); }
    wxPoint ScrollOrigin() { return view->canvas->CalcUnscrolledPosition(wxPoint(0, 0)); }
    wxPoint Screen(wxPoint device) { return view->canvas->ClientToScreen(device); }

    bool withMenus = false; // the program's menu bar on the picture window
    ScopedSettingsStore store{NIMBRA_SETTINGS};
    MessageRecorder messages;
    NimbraServices services;
    NimbraServices* before = nullptr;
    std::unique_ptr<wxDocManager> manager;
    xnimbraDoc* doc = nullptr;
    xnimbraView* view = nullptr;
};

TEST_F(PictureMouseTest, SimulatedPointerFillsTheStatusBar)
{
    CPictureModel& model = doc->model;
    model.leftChannelName = "Ch 4";
    model.rightChannelName = "Ch 2";
    const wxPoint device(300, 200); // half size, not scrolled: pixel (599, 399)
    wxUIActionSimulator sim;
    sim.MouseMove(Screen(device));
    ASSERT_TRUE(guitest::RunEventsUntil([&] { return Field(3) == "X=599"; })) << Field(3);
    EXPECT_EQ(view->cursorPixel, wxPoint(599, 399));
    double lat, lon;
    model.PixtoPos(599, 399, lat, lon);
    EXPECT_EQ(Field(1), "Ch 4");
    EXPECT_EQ(Field(2), "Ch 2");
    EXPECT_EQ(Field(4), "Y=399");
    EXPECT_EQ(Field(5), wxString::Format("VAL=%u", model.monoPlane[399 * 1800 + 599]));
    EXPECT_EQ(Field(7), LatitudeText(lat, "NAUTICAL"));
    EXPECT_EQ(Field(8), LongitudeText(lon, "NAUTICAL"));
    EXPECT_EQ(Field(9), "0 m");
    EXPECT_EQ(Field(10), RangeAzimuthText(55.5, 10.25, lat, lon, "NAUTICAL"));

    // Units from the settings at every move; a pixel on the telemetry wedges has no position, and
    // so no range either.
    store->Write("Units", "METRIC");
    sim.MouseMove(Screen(wxPoint(10, 200)));
    ASSERT_TRUE(guitest::RunEventsUntil([&] { return Field(3) == "X=19"; })) << Field(3);
    EXPECT_EQ(Field(7), "OFF");
    EXPECT_EQ(Field(9), "OFF");
    EXPECT_EQ(Field(10), "OFF");
    sim.MouseMove(Screen(device));
    ASSERT_TRUE(guitest::RunEventsUntil([&] { return Field(3) == "X=599"; })) << Field(3);
    EXPECT_EQ(Field(10), RangeAzimuthText(55.5, 10.25, lat, lon, "METRIC"));
}

TEST_F(PictureMouseTest, DoubleClickZoomsInWhereThePointerIsAndZoomOutShrinks)
{
    Command(doc, ID_IMAGE_ZOOM_IN);
    EXPECT_EQ(doc->model.mouseMode, 1);
    EXPECT_TRUE(Checked(ID_IMAGE_ZOOM_IN));
    const wxSize client = view->canvas->GetClientSize();
    const wxPoint device(client.x / 2 + 40, client.y / 2 - 30);
    const PixelPoint target =
        ZoomInTarget({2, 900, 600, 1201}, {0, 0}, {device.x, device.y}, {client.x, client.y}, 1800, 1201);
    wxUIActionSimulator sim;
    sim.MouseMove(Screen(device));
    guitest::SyncWithServer();
    sim.MouseDblClick();
    ASSERT_TRUE(guitest::RunEventsUntil([&] { return view->displayWidth == 1800; })) << view->displayWidth;
    guitest::SyncWithServer();
    EXPECT_EQ(view->zoomMode, 1);
    EXPECT_EQ(view->displayHeight, 1201);
    EXPECT_EQ(view->canvas->GetVirtualSize(), wxSize(1800, 1201));
    EXPECT_EQ(doc->model.mouseMode, 0);
    EXPECT_FALSE(Checked(ID_IMAGE_ZOOM_IN));
    EXPECT_FALSE(view->dragging);
    EXPECT_TRUE(view->outlineEnabled);
    // The pixel that was under the pointer is in the middle of the canvas (within the scroll range).
    const wxPoint expected(std::min(target.x, 1800 - client.x), std::min(target.y, 1201 - client.y));
    EXPECT_EQ(ScrollOrigin(), expected);

    Command(view, ID_IMAGE_ZOOM_OUT);
    EXPECT_EQ(view->displayWidth, 1440);
    EXPECT_EQ(view->displayHeight, 960);
    EXPECT_EQ(view->zoomMode, 2);
    EXPECT_EQ(view->canvas->GetVirtualSize(), wxSize(1440, 960));
    // Zooming out stops before the picture vanishes.
    for (int i = 0; i < 40; ++i)
        Command(view, ID_IMAGE_ZOOM_OUT);
    EXPECT_GE(view->displayWidth, 1);
    EXPECT_GE(view->displayHeight, 1);
    view->OnMouseMove(0, wxPoint(3, 3));
    EXPECT_EQ(view->cursorPixel.y,
              std::min(1200, static_cast<int>(3.0 / (view->displayWidth / 1800.0) - 0.5)));
}

TEST_F(PictureMouseTest, DragPansThePictureAndDrawsTheBandMeanwhile)
{
    ASSERT_TRUE(view->OnZoom2x()); // full size
    view->canvas->Scroll(300, 200);
    guitest::SyncWithServer();
    const wxPoint origin = ScrollOrigin();
    ASSERT_EQ(origin, wxPoint(300, 200));
    const wxPoint a(400, 300), b(340, 270);
    wxUIActionSimulator sim;
    sim.MouseMove(Screen(a));
    guitest::SyncWithServer();
    sim.MouseDown();
    ASSERT_TRUE(guitest::RunEventsUntil([&] { return view->dragging; }));
    // A repaint handled after the press (one the zoom or the scroll queued may come this late, or
    // not): forced here, so that the band's anchor is checked in the later order on every machine.
    int paints = 0;
    const auto countPaint = [&paints](wxPaintEvent& event) {
        ++paints;
        event.Skip();
    };
    view->canvas->Bind(wxEVT_PAINT, countPaint);
    view->canvas->Refresh();
    const bool painted = guitest::RunEventsUntil([&] { return paints > 0; });
    view->canvas->Unbind(wxEVT_PAINT, countPaint);
    ASSERT_TRUE(painted);
    EXPECT_EQ(view->dragStart, origin + a) << "a repaint during the drag keeps the band's anchor";
    // Each move is handled before the next.
    for (int step = 1; step <= 6; ++step) {
        const wxPoint to = a + (b - a) * step / 6;
        sim.MouseMove(Screen(to));
        ASSERT_TRUE(guitest::RunEventsUntil([&] { return view->dragEnd == origin + to; })) << "step " << step;
    }
    EXPECT_EQ(view->dragStart, origin + a);
    EXPECT_EQ(view->bandPointCount, 60);
    EXPECT_EQ(view->pressPixel, wxPoint(699, 499));
    sim.MouseUp();
    ASSERT_TRUE(guitest::RunEventsUntil([&] { return !view->dragging; }));
    guitest::SyncWithServer();
    EXPECT_EQ(ScrollOrigin(), origin + (a - b)) << "the picture moves with the pointer";
    EXPECT_EQ(view->bandPointCount, 0);
    // (The release point itself is cleared again by the redraw that follows the pan.)
    EXPECT_EQ(view->releasePixel, wxPoint(639, 469));
}

TEST_F(PictureMouseTest, RubberBandNeverOverrunsItsSavedColours)
{
    view->OnMouseMove(0, wxPoint(100, 100));
    view->OnLButtonDown(0, wxPoint(100, 100));
    view->OnMouseMove(0, wxPoint(20000, 120));
    EXPECT_EQ(view->bandPointCount, kMaxBandPoints);
    view->OnMouseMove(0, wxPoint(-9000, 90));
    EXPECT_EQ(view->bandPointCount, kMaxBandPoints);
    EXPECT_EQ(view->cursorPixel, wxPoint(0, 179));
    view->OnLButtonUp(0, wxPoint(-9000, 90));
    EXPECT_EQ(view->releasePoint, wxPoint(0, 90));
    EXPECT_EQ(view->releasePixel, wxPoint(0, 179));
    EXPECT_EQ(ScrollOrigin(), wxPoint(0, 0));
}

TEST_F(PictureMouseTest, MagnifiersBelongToTheirDocument)
{
    ASSERT_TRUE(doc->MagnifiersExist());
    wxFrame* zoomMap = doc->zoomMapWindow.get();
    wxFrame* pixelMap = doc->pixelMapWindow.get();
    EXPECT_EQ(zoomMap->GetTitle(), "Zoom Map");
    EXPECT_EQ(pixelMap->GetName(), "Pixel Map");
    EXPECT_FALSE(zoomMap->IsShown());
    EXPECT_FALSE(pixelMap->IsShown());
    EXPECT_FALSE(zoomMap->HasFlag(wxCLOSE_BOX));

    Command(doc, ID_IMAGE_ZOOM_IN);
    Command(doc, ID_VIEW_PIXEL_ZOOM);
    EXPECT_TRUE(doc->pixelZoom);
    EXPECT_TRUE(Checked(ID_VIEW_PIXEL_ZOOM));
    EXPECT_EQ(doc->model.mouseMode, 2) << "pixel zoom replaces zoom in";
    EXPECT_TRUE(zoomMap->IsShown());
    EXPECT_TRUE(pixelMap->IsShown());

    // The magnifiers follow the pointer: the pixel map's grid cell (5, 4) is the pixel under it.
    view->OnMouseMove(0, wxPoint(300, 200));
    const unsigned char grey = doc->model.monoPlane[399 * 1800 + 599];
    EXPECT_EQ(view->pixelMapImage.GetRed(5, 4), doc->model.appliedPalette[grey].red);
    EXPECT_EQ(view->zoomMapImage.GetGreen(74, 76), doc->model.appliedPalette[grey].green);
    // Near the left edge the pixel map keeps its contents.
    const wxImage kept = view->pixelMapImage.Copy();
    view->OnMouseMove(0, wxPoint(4, 200));
    EXPECT_EQ(0, memcmp(kept.GetData(), view->pixelMapImage.GetData(), 20 * 20 * 3));

    Command(doc, ID_VIEW_PIXEL_ZOOM);
    EXPECT_FALSE(doc->pixelZoom);
    EXPECT_EQ(doc->model.mouseMode, 0);
    EXPECT_FALSE(zoomMap->IsShown());

    // The window manager closes one: no dangling window is left, and the next move, or Pixel
    // Zoom, makes it again, hidden.
    pixelMap->Close(true);
    guitest::FlushEvents();
    EXPECT_FALSE(doc->pixelMapWindow);
    Command(doc, ID_VIEW_PIXEL_ZOOM);
    ASSERT_TRUE(doc->MagnifiersExist());
    EXPECT_FALSE(doc->pixelZoom);
    EXPECT_FALSE(doc->pixelMapWindow->IsShown());
    Command(doc, ID_VIEW_PIXEL_ZOOM);
    EXPECT_TRUE(doc->pixelZoom);
    EXPECT_TRUE(doc->pixelMapWindow->IsShown());
    doc->zoomMapWindow->Close(true);
    guitest::FlushEvents();
    view->OnMouseMove(0, wxPoint(300, 200));
    EXPECT_TRUE(doc->MagnifiersExist());

    // A second picture has its own pair, which goes with it.
    xnimbraDoc* second = Open("second.dib");
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(second->MagnifiersExist());
    EXPECT_NE(second->zoomMapWindow.get(), doc->zoomMapWindow.get());
    wxWeakRef<wxFrame> secondZoom = second->zoomMapWindow.get();
    manager->CloseDocument(second, true);
    guitest::FlushEvents();
    EXPECT_FALSE(secondZoom);
    EXPECT_TRUE(doc->MagnifiersExist());
}

// A picture decoded with only the satellite's name holds neither orbit nor time: the pointer
// reads the pixel over it, but no position, elevation, range or azimuth (each would be made up).
TEST_F(PictureMouseTest, PictureWithoutAPlaceReadsNoPosition)
{
    PassPictureLayout layout;
    layout.passText = "NOAA 19\nDecoded without orbital elements: the picture has no place on the map.\n";
    layout.losKnown = false;
    auto* unplaced =
        wxDynamicCast(manager->CreateDocument(Write("name only.dib", layout), wxDOC_SILENT), xnimbraDoc);
    ASSERT_NE(unplaced, nullptr);
    auto* other = wxDynamicCast(unplaced->GetFirstView(), xnimbraView);
    ASSERT_NE(other, nullptr);
    wxStatusBar* bar = other->childFrame->GetStatusBar();
    // In a channel's picture area and on the wedges beside it.
    for (const wxPoint point : {wxPoint(300, 200), wxPoint(5, 200)}) {
        other->OnMouseMove(0, point);
        EXPECT_TRUE(bar->GetStatusText(3).StartsWith("X=")) << bar->GetStatusText(3);
        for (int field = 7; field <= 10; ++field)
            EXPECT_EQ(std::string(bar->GetStatusText(field).utf8_str()), "")
                << "field " << field << " at " << point.x;
    }
    // The registered picture beside it still reads its positions.
    view->OnMouseMove(0, wxPoint(300, 200));
    EXPECT_NE(Field(7), "");
    EXPECT_TRUE(Field(10).StartsWith("Ra ")) << Field(10);
}

TEST_F(PictureMouseTest, ReferencePositionFromTheReadoutAndTheStations)
{
    CPictureModel& model = doc->model;
    view->OnMouseMove(0, wxPoint(300, 200));
    const double lat = view->cursorLat, lon = view->cursorLon;
    ASSERT_NE(lat, 0);
    view->OnLButtonDblClk(0, wxPoint(300, 200));
    EXPECT_EQ(model.referenceLat, lat);
    EXPECT_EQ(model.referenceLon, lon);
    view->OnMouseMove(0, wxPoint(300, 200));
    EXPECT_EQ(Field(10), "Ra    0nm Az   0");
    EXPECT_FALSE(store->HasEntry("Lat")) << "nothing goes to the settings";

    // Reset Original Location: the station of the picture's text block.
    Command(doc, ID_CHANNEL_RESET_ORIGINAL);
    EXPECT_EQ(model.referenceLat, 55.5);
    EXPECT_EQ(model.referenceLon, 10.25);

    // Outside the picture area the double-click changes nothing.
    view->OnMouseMove(0, wxPoint(5, 200));
    view->OnLButtonDblClk(0, wxPoint(5, 200));
    EXPECT_EQ(model.referenceLat, 55.5);

    // Set Reference Location mode: the release sets it and ends the mode.
    view->OnMouseMove(0, wxPoint(300, 200));
    model.mouseMode = 3;
    doc->setLocationPending = true;
    view->OnLButtonDown(0, wxPoint(300, 200));
    view->OnLButtonUp(0, wxPoint(300, 200));
    EXPECT_EQ(model.mouseMode, 0);
    EXPECT_FALSE(doc->setLocationPending);
    EXPECT_EQ(model.referenceLat, lat);

    // Set Station Location: the tracker's station when the shared store has none.
    char home[] = "/tmp/nimbra-home-XXXXXX";
    ASSERT_NE(mkdtemp(home), nullptr);
    const char* oldHome = std::getenv("HOME");
    const std::string savedHome = oldHome ? oldHome : "";
    setenv("HOME", home, 1);
    {
        std::ofstream tracker(std::string(home) + "/.NIMBRAG");
        tracker << "Lat=-33.5\nLon=151.25\n";
    }
    Command(doc, ID_CHANNEL_SET_STATION);
    EXPECT_EQ(model.referenceLat, -33.5);
    EXPECT_EQ(model.referenceLon, 151.25);
    store->Write("Lat", "12.5");
    Command(doc, ID_CHANNEL_SET_STATION);
    EXPECT_EQ(model.referenceLat, 12.5);
    EXPECT_EQ(model.referenceLon, 0);
    setenv("HOME", savedHome.c_str(), 1);
    std::filesystem::remove_all(home);
    EXPECT_TRUE(Enabled(doc, ID_CHANNEL_SET_STATION));
}

// The first five and the last four rows have no track: they read "OFF" as the wedges do, range
// included, and a double-click or Set Reference Location there takes no position (it would be
// 0 N 0 E); nor does a double-click before the pointer was read at all.
TEST_F(PictureMouseTest, RowsWithoutATrackReadOffAndGiveNoReference)
{
    CPictureModel& model = doc->model;
    ASSERT_EQ(model.pictureHeight, 1201);
    view->OnLButtonDblClk(0, wxPoint(300, 200));
    EXPECT_EQ(model.referenceLat, 55.5) << "nothing read yet";
    EXPECT_EQ(model.referenceLon, 10.25);

    // Half size: canvas row y shows picture row 2y - 0.5, truncated.
    const struct {
        int canvasY, row;
        bool position;
    } cases[] = {
        {0, 0, false}, {2, 3, false}, {3, 5, true}, {598, 1195, true}, {599, 1197, false}, {600, 1199, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        view->OnMouseMove(0, wxPoint(300, 200)); // a position first
        const double lat = view->cursorLat, lon = view->cursorLon;
        const wxString range = Field(10);
        const wxPoint at(300, c.canvasY);
        view->OnMouseMove(0, at);
        ASSERT_EQ(Field(4), wxString::Format("Y=%d", c.row));
        if (c.position) {
            EXPECT_NE(Field(7), "OFF");
            EXPECT_NE(view->cursorLat, lat);
            continue;
        }
        for (int field : {7, 8, 9})
            EXPECT_EQ(Field(field), "OFF") << field;
        EXPECT_NE(range, "OFF");
        EXPECT_EQ(Field(10), "OFF") << "no range to the last position, nor to 0 N 0 E";
        EXPECT_EQ(view->cursorLat, lat);
        EXPECT_EQ(view->cursorLon, lon);

        view->OnLButtonDblClk(0, at);
        EXPECT_EQ(model.referenceLat, 55.5);
        EXPECT_EQ(model.referenceLon, 10.25);
        // Set Reference Location, then a click there: refused, and the command stays armed.
        Command(view, ID_CHANNEL_SET_REFERENCE);
        ASSERT_EQ(model.mouseMode, 3);
        view->OnLButtonDown(0, at);
        view->OnLButtonUp(0, at);
        EXPECT_EQ(model.mouseMode, 3);
        EXPECT_TRUE(doc->setLocationPending);
        EXPECT_EQ(model.referenceLat, 55.5);
        EXPECT_EQ(model.referenceLon, 10.25);
    }
    EXPECT_TRUE(messages.Messages().empty());
}

// Set Reference Location with real clicks: a click on a row without a position sets nothing and
// leaves the command armed (check mark and cross-hair) with nothing to answer, and the next click
// on a pixel with a position sets the reference, which the range is then measured from.
struct SetReferenceTest : PictureMouseTest {
    SetReferenceTest() { withMenus = true; }
    bool MenuChecked(int id)
    {
        view->childFrame->UpdateWindowUI();
        return view->childFrame->GetMenuBar()->IsChecked(id);
    }
    // A click at a canvas point; returns once the view has handled its release.
    ::testing::AssertionResult ClickAt(wxPoint device, wxPoint pixel)
    {
        const wxString column = wxString::Format("X=%d", pixel.x), row = wxString::Format("Y=%d", pixel.y);
        wxUIActionSimulator sim;
        sim.MouseMove(Screen(device));
        if (!guitest::RunEventsUntil([&] { return Field(3) == column && Field(4) == row; }))
            return ::testing::AssertionFailure() << "pointer not read at " << row << ": " << Field(4);
        view->releasePixel = wxPoint(-1, -1);
        sim.MouseClick();
        if (!guitest::RunEventsUntil([&] { return view->releasePixel == pixel && !view->dragging; }))
            return ::testing::AssertionFailure() << "no release at " << row;
        return ::testing::AssertionSuccess();
    }
};

TEST_F(SetReferenceTest, ArmedUntilAPixelWithAPositionIsClicked)
{
    CPictureModel& model = doc->model;
    guitest::SyncWithServer();
    ASSERT_FALSE(MenuChecked(ID_CHANNEL_SET_REFERENCE));
    Command(view->childFrame, ID_CHANNEL_SET_REFERENCE);
    ASSERT_EQ(model.mouseMode, 3);
    ASSERT_TRUE(MenuChecked(ID_CHANNEL_SET_REFERENCE));

    // Half size: canvas row 1 shows picture row 1, which has no track; so has the last row, and
    // the wedges beside the picture area.
    const struct {
        wxPoint device, pixel;
    } without[] = {{{300, 1}, {599, 1}}, {{300, 599}, {599, 1197}}, {{10, 200}, {19, 399}}};
    for (const auto& c : without) {
        SCOPED_TRACE(c.pixel.y);
        ASSERT_TRUE(ClickAt(c.device, c.pixel));
        EXPECT_EQ(Field(7), "OFF");
        EXPECT_EQ(Field(10), "OFF");
        EXPECT_EQ(model.referenceLat, 55.5);
        EXPECT_EQ(model.referenceLon, 10.25);
        EXPECT_EQ(model.mouseMode, 3);
        EXPECT_TRUE(MenuChecked(ID_CHANNEL_SET_REFERENCE));
    }
    EXPECT_TRUE(messages.Messages().empty());

    // A good pixel: the station's range first, then that pixel is the reference.
    ASSERT_TRUE(ClickAt({300, 200}, {599, 399}));
    double lat, lon;
    model.PixtoPos(599, 399, lat, lon);
    EXPECT_EQ(model.referenceLat, lat);
    EXPECT_EQ(model.referenceLon, lon);
    EXPECT_EQ(model.mouseMode, 0);
    EXPECT_FALSE(MenuChecked(ID_CHANNEL_SET_REFERENCE));
    EXPECT_TRUE(messages.Messages().empty());

    // The range is measured from the new reference.
    wxUIActionSimulator sim;
    sim.MouseMove(Screen({400, 250}));
    ASSERT_TRUE(guitest::RunEventsUntil([&] { return Field(3) == "X=799"; })) << Field(3);
    double toLat, toLon;
    model.PixtoPos(799, 499, toLat, toLon);
    EXPECT_EQ(Field(10), RangeAzimuthText(lat, lon, toLat, toLon, "NAUTICAL"));
    EXPECT_NE(Field(10), RangeAzimuthText(55.5, 10.25, toLat, toLon, "NAUTICAL"));
}

TEST_F(PictureMouseTest, OutlineAlignmentCommands)
{
    CPictureModel& model = doc->model;
    const int ids[] = {ID_OUTLINE_RIGHT, ID_OUTLINE_LEFT,      ID_OUTLINE_UP,
                       ID_OUTLINE_DOWN,  ID_OUTLINE_ROLL_LEFT, ID_OUTLINE_ROLL_RIGHT};
    for (int id : ids)
        EXPECT_TRUE(Enabled(doc, id)) << id;
    for (int id : {ID_OUTLINE_RIGHT, ID_OUTLINE_RIGHT, ID_OUTLINE_RIGHT, ID_OUTLINE_LEFT})
        Command(doc, id);
    EXPECT_EQ(model.outlineShift, 2);

    float slant = model.overlaySlant;
    for (int i = 0; i < 5; ++i) {
        Command(doc, ID_OUTLINE_ROLL_LEFT);
        slant = static_cast<float>(static_cast<double>(slant) + 0.2);
    }
    EXPECT_EQ(model.overlaySlant, slant);
    EXPECT_NEAR(model.overlaySlant, 4.5, 1e-5) << "NOAA 18 starts at 3.5";
    Command(doc, ID_OUTLINE_ROLL_RIGHT);
    EXPECT_NEAR(model.overlaySlant, 4.3, 1e-5);

    const wxDateTime los = model.losTime;
    Command(doc, ID_OUTLINE_UP);
    EXPECT_EQ((model.losTime - los).GetSeconds().ToLong(), model.flipped ? -2 : 2);
    Command(doc, ID_OUTLINE_DOWN);
    EXPECT_EQ(model.losTime, los);
    EXPECT_FALSE(doc->IsModified());

    model.aligned = false;
    for (int id : ids)
        EXPECT_FALSE(Enabled(doc, id)) << id;
    EXPECT_TRUE(Enabled(doc, ID_CHANNEL_RESET_ORIGINAL));
}

TEST_F(PictureMouseTest, SwapArrowKeysAndThePopupZoom)
{
    CPictureModel& model = doc->model;
    model.leftChannelName = "Ch 4";
    model.rightChannelName = "Ch 2";
    view->OnMouseMove(0, wxPoint(300, 200));
    Command(view, ID_CHANNEL_SWAP);
    EXPECT_EQ(Field(1), "Ch 2") << "the read-out shows the swapped channels at once";
    EXPECT_EQ(Field(2), "Ch 4");

    // Arrow keys step the read-out one picture pixel; other keys do nothing.
    ASSERT_TRUE(view->OnZoom2x());
    view->OnMouseMove(0, wxPoint(4, 400));
    wxKeyEvent left(wxEVT_CHAR);
    left.m_keyCode = WXK_LEFT;
    view->canvas->OnChar(left);
    EXPECT_EQ(view->mousePosition, wxPoint(3, 400));
    view->canvas->OnChar(left);
    EXPECT_EQ(view->mousePosition, wxPoint(3, 400));
    wxKeyEvent down(wxEVT_CHAR);
    down.m_keyCode = WXK_DOWN;
    view->canvas->OnChar(down);
    EXPECT_EQ(view->mousePosition, wxPoint(3, 401));
    EXPECT_EQ(Field(4), "Y=400");
    wxKeyEvent letter(wxEVT_CHAR);
    letter.m_keyCode = 'a';
    view->canvas->OnChar(letter);
    EXPECT_EQ(view->mousePosition, wxPoint(3, 401));

    // The pop-up's zoom-in: enabled up to 7199 wide; at 7200 a double-click still zooms in.
    view->OnMouseMove(0, wxPoint(500, 400));
    Command(view, ID_POPUP_ZOOM_IN);
    EXPECT_EQ(view->displayWidth, 3600);
    EXPECT_EQ(model.mouseMode, 0);
    EXPECT_TRUE(Enabled(view, ID_POPUP_ZOOM_IN));
    Command(view, ID_POPUP_ZOOM_IN);
    EXPECT_EQ(view->displayWidth, 7200);
    EXPECT_FALSE(Enabled(view, ID_POPUP_ZOOM_IN));
    model.mouseMode = 1;
    view->OnLButtonDblClk(0, wxPoint(500, 400));
    EXPECT_EQ(view->displayWidth, 14400);
    EXPECT_EQ(view->displayHeight, 2 * 7200 * 1201 / 1800);
    EXPECT_EQ(model.mouseMode, 0);
    view->ShowHalfSize(1800, 1201); // spares the teardown a paint of 7200 columns
}

// Real keys in a picture window with the program's menu bar and toolbar: a click gives the
// picture the keyboard, the arrow keys then step the read-out while the Shift-letter shortcuts
// still reach their commands; after Tab away the shortcuts work, and a click brings the arrows
// back.
TEST_F(PictureMouseTest, KeysReachTheArrowStepsAndTheMenuShortcuts)
{
    wxFrame* frame = view->childFrame;
    frame->SetMenuBar(MyMenuBarFunc());
    wxToolBar* bar = frame->CreateToolBar(wxTB_HORIZONTAL | wxTB_FLAT);
    bar->SetToolBitmapSize(wxSize(24, 24));
    MyToolBarFunc(bar);
    MyToolBoxFunc(bar);
    bar->Realize();
    wxWindow* combo = wxWindow::FindWindowById(ID_GRIB_COMBO, frame);
    ASSERT_NE(combo, nullptr);
    frame->Raise();
    combo->SetFocus();
    ASSERT_TRUE(guitest::RunEventsUntil([&] { return wxWindow::FindFocus() == combo; }));
    guitest::SyncWithServer();

    CPictureModel& model = doc->model;
    model.leftChannelName = "Ch 4";
    model.rightChannelName = "Ch 2";
    wxUIActionSimulator sim;
    auto click = [&](wxPoint device) {
        sim.MouseMove(Screen(device));
        guitest::SyncWithServer();
        EXPECT_TRUE(guitest::RunEventsUntil([&] { return view->mousePosition == device; }));
        sim.MouseClick();
        guitest::SyncWithServer();
        return guitest::RunEventsUntil([&] { return wxWindow::FindFocus() == view->canvas; });
    };
    auto key = [&](int code, int modifiers, const std::function<bool()>& done) {
        sim.Char(code, modifiers);
        guitest::SyncWithServer();
        return guitest::RunEventsUntil(done);
    };
    // Half size: one picture pixel is half a canvas unit, so a left step takes 300 to 299.
    ASSERT_TRUE(click(wxPoint(300, 200))) << "a click gives the picture the keyboard";
    EXPECT_TRUE(key(WXK_LEFT, wxMOD_NONE, [&] { return view->mousePosition.x == 299; }))
        << view->mousePosition.x;
    EXPECT_TRUE(key(WXK_DOWN, wxMOD_NONE, [&] { return view->mousePosition.y == 201; }))
        << view->mousePosition.y;
    EXPECT_TRUE(key('S', wxMOD_SHIFT, [&] { return model.leftChannelName == "Ch 2"; }))
        << "Shift-S swaps the channels while the picture has the keyboard";
    model.gribLoaded = true;
    EXPECT_TRUE(key('G', wxMOD_SHIFT, [&] { return !model.gribLoaded; }))
        << "Shift-G removes the wind overlay on show";

    ASSERT_TRUE(key(WXK_TAB, wxMOD_NONE, [&] { return wxWindow::FindFocus() != view->canvas; }));
    EXPECT_TRUE(key('S', wxMOD_SHIFT, [&] { return model.leftChannelName == "Ch 4"; }))
        << "the shortcuts work elsewhere in the window too";
    ASSERT_TRUE(click(wxPoint(400, 250)));
    EXPECT_TRUE(key(WXK_RIGHT, wxMOD_NONE, [&] { return view->mousePosition.x == 401; }))
        << view->mousePosition.x;
}

// Resident memory of this process in MB.
long ResidentMb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6)) / 1024;
    return -1;
}

// A picture of three rows zoomed far past four times full size by double-clicks stays lower than
// the window: only the part of the picture in the window is scaled at every paint, so the memory
// stays flat (an image of the whole display would take 265 MB at the last step).
TEST_F(PictureMouseTest, ZoomingFarInKeepsTheMemoryFlat)
{
    PassPictureLayout layout;
    layout.rows = 3;
    xnimbraDoc* shortDoc =
        wxDynamicCast(manager->CreateDocument(Write("short.dib", layout), wxDOC_SILENT), xnimbraDoc);
    ASSERT_NE(shortDoc, nullptr);
    auto* shortView = wxDynamicCast(shortDoc->GetFirstView(), xnimbraView);
    ASSERT_TRUE(guitest::RunEventsUntil([&] { return shortView->childFrame->IsShownOnScreen(); }));
    const long before = ResidentMb();
    long most = before;
    int steps = 0;
    while (shortView->displayWidth < kMaxDisplayWidth / 2) {
        shortDoc->model.mouseMode = 1;
        const int width = shortView->displayWidth;
        shortView->OnLButtonDblClk(0, wxPoint(200, 1));
        ASSERT_EQ(shortView->displayWidth, width == 900 ? 1800 : 2 * width);
        shortView->canvas->Refresh();
        shortView->canvas->Update(); // the paint at this zoom
        guitest::FlushEvents();
        most = std::max(most, ResidentMb());
        ++steps;
    }
    EXPECT_EQ(steps, 8);
    EXPECT_EQ(shortView->displayWidth, 1800 * 128);
    RecordProperty("resident_mb_before", static_cast<int>(before));
    RecordProperty("resident_mb_most", static_cast<int>(most));
    EXPECT_LT(most - before, 150) << "MB more after zooming in: " << before << " -> " << most;
    manager->CloseDocument(shortDoc, true);
    guitest::FlushEvents();
}

} // namespace
