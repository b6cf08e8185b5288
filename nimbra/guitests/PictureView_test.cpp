// A receiver picture opened through the document framework: its window, its half-size canvas and
// what the canvas draws; a refused picture leaves only its message.
#include "kit/MyChildFrame.h"
#include "kit/testing/GuiTest.h"
#include "PictureWindow_testutil.h"
#include "nimbra/MyCanvas.h"
#include "nimbra/NimbraServices.h"
#include "nimbra/picture/PassPicture_testutil.h"
#include "nimbra/xnimbraDoc.h"
#include "nimbra/xnimbraView.h"
#include "platform/Messages.h"
#include "platform/testing/MessageRecorder.h"
#include "platform/Settings.h"

#include <gtest/gtest.h>
#include <wx/display.h>
#include <wx/dcmemory.h>
#include <wx/docview.h>
#include <wx/toplevel.h>

#include <algorithm>
#include <memory>

namespace {

int PictureWindows()
{
    int count = 0;
    for (wxWindow* top : wxTopLevelWindows)
        if (dynamic_cast<MyChildFrame*>(top) && !top->IsBeingDeleted())
            ++count;
    return count;
}

struct PictureViewTest : PictureFolder {
    ScopedSettingsStore store{NIMBRA_SETTINGS};
    MessageRecorder messages;
    NimbraServices services;
    NimbraServices* before = nullptr;
    std::unique_ptr<wxDocManager> manager;

    void SetUp() override
    {
        PictureFolder::SetUp();
        services.workingFolder = root.string() + "/"; // no route.txt: an empty track
        before = InstallServices(&services);
        manager = PictureDocManager();
    }
    void TearDown() override
    {
        ClosePictureDocuments(manager, before);
        PictureFolder::TearDown();
    }
};

TEST_F(PictureViewTest, PictureOpensAtHalfSizeAndTheCanvasDrawsItWithTheGrid)
{
    PassPictureLayout layout;
    layout.rows = 1201;
    const std::string path = Write("pass.dib", layout);
    auto* doc = wxDynamicCast(manager->CreateDocument(path, wxDOC_SILENT), xnimbraDoc);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(messages.Count(), 0u);
    auto* view = wxDynamicCast(doc->GetFirstView(), xnimbraView);
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->canvas, nullptr);
    ASSERT_NE(view->childFrame, nullptr);
    guitest::FlushEvents();
    EXPECT_TRUE(view->childFrame->IsShown());
    EXPECT_TRUE(view->childFrame->IsMaximized() ||
                view->childFrame->GetScreenRect() == wxDisplay(0u).GetClientArea())
        << "the picture window opens maximised";
    // The drawing below is that of an 800 x 600 window.
    ASSERT_TRUE(guitest::Resize(view->childFrame, wxSize(800, 600), view->canvas));
    EXPECT_EQ(view->childFrame->GetTitle(), wxString(path));
    EXPECT_EQ(view->zoomMode, 2);
    EXPECT_EQ(view->displayWidth, 900);
    EXPECT_EQ(view->displayHeight, 600);
    EXPECT_EQ(view->canvas->GetVirtualSize(), wxSize(900, 600));
    EXPECT_TRUE(doc->model.aligned);

    // The canvas shows the picture at half size with the grid drawn over it.
    CPictureModel& model = doc->model;
    const std::vector<unsigned char> plain = model.picture;
    wxBitmap bitmap(900, 600, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxBLACK_BRUSH);
        dc.Clear();
        view->OnDraw(&dc);
    }
    const wxImage drawn = bitmap.ConvertToImage();
    EXPECT_EQ(model.picture, plain) << "drawing leaves the document's picture as it was";

    // Canvas pixel (x, y) shows picture pixel (2x, 2y) wherever no overlay is drawn.
    auto at = [](const std::vector<unsigned char>& rgb, int x, int y) {
        const size_t i = (static_cast<size_t>(y) * 1800 + x) * 3;
        return wxColour(rgb[i], rgb[i + 1], rgb[i + 2]);
    };
    int same = 0, green = 0;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 900; ++x) {
            const wxColour shown(drawn.GetRed(x, y), drawn.GetGreen(x, y), drawn.GetBlue(x, y));
            same += shown == at(plain, 2 * x, 2 * y);
            green += shown == wxColour(0, 255, 0);
        }
    EXPECT_GT(same, 900 * 600 * 9 / 10);
    EXPECT_GT(green, 100) << "the grid is drawn";
}

// Zoomed in 16 times and scrolled to a point between picture pixels, the canvas shows each picture
// pixel over the 16 x 16 canvas units where the grid and the outline put it.
TEST_F(PictureViewTest, ZoomedInThePicturePixelsLieWhereTheOverlaysPutThem)
{
    PassPictureLayout layout;
    layout.rows = 1201;
    auto* doc = wxDynamicCast(manager->CreateDocument(Write("pass.dib", layout), wxDOC_SILENT), xnimbraDoc);
    ASSERT_NE(doc, nullptr);
    auto* view = wxDynamicCast(doc->GetFirstView(), xnimbraView);
    ASSERT_NE(view, nullptr);
    guitest::FlushEvents();
    ASSERT_TRUE(guitest::Resize(view->childFrame, wxSize(800, 600), view->canvas));
    while (view->displayWidth < 1800 * 16)
        ASSERT_TRUE(view->OnZoom2x());
    ASSERT_EQ(view->displayWidth, 1800 * 16);
    const wxPoint target(16 * 700 + 7, 16 * 400 + 9);
    view->canvas->Scroll(target.x, target.y);
    ASSERT_TRUE(guitest::RunEventsUntil([&] { return view->canvas->CalcUnscrolledPosition(wxPoint(0, 0)) == target; }));
    int cw = 0, ch = 0;
    view->canvas->GetClientSize(&cw, &ch);
    ASSERT_GT(cw, 100);
    ASSERT_GT(ch, 100);

    // Every picture pixel its own colour; no grid over it.
    CPictureModel& model = doc->model;
    model.showGrid = false;
    for (int y = 0; y < model.pictureHeight; ++y)
        for (int x = 0; x < model.pictureWidth; ++x) {
            unsigned char* p = &model.picture[(static_cast<size_t>(y) * model.pictureWidth + x) * 3];
            p[0] = static_cast<unsigned char>(x);
            p[1] = static_cast<unsigned char>(y);
            p[2] = static_cast<unsigned char>((x >> 8) * 16 + (y >> 8));
        }
    wxBitmap bitmap(cw, ch, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxBLACK_BRUSH);
        dc.Clear();
        dc.SetDeviceOrigin(-target.x, -target.y);
        view->OnDraw(&dc);
    }
    const wxImage drawn = bitmap.ConvertToImage();
    int same = 0;
    for (int y = 0; y < ch; ++y)
        for (int x = 0; x < cw; ++x) {
            const int px = (x + target.x) / 16, py = (y + target.y) / 16;
            const unsigned char* p = &model.picture[(static_cast<size_t>(py) * model.pictureWidth + px) * 3];
            same += drawn.GetRed(x, y) == p[0] && drawn.GetGreen(x, y) == p[1] && drawn.GetBlue(x, y) == p[2];
        }
    // The reference cross may lie over a few of them.
    EXPECT_GT(same, cw * ch * 99 / 100) << "of " << cw * ch;
}

TEST_F(PictureViewTest, RefusedPictureGivesItsMessageAndNoWindow)
{
    PassPictureLayout layout;
    layout.rows = 2401;
    const std::string path = Write("long.dib", layout);
    const int windowsBefore = PictureWindows();
    EXPECT_EQ(manager->CreateDocument(path, wxDOC_SILENT), nullptr);
    guitest::FlushEvents();
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, "Warning - Nimbra image has more than 2400 rows");
    EXPECT_TRUE(manager->GetDocumentsVector().empty());
    EXPECT_EQ(PictureWindows(), windowsBefore);
}

} // namespace

namespace {

// A view as constructed, before any picture: its sizes, work images, drag and cursor state, label
// font and pens; the arrow colours and the overlay and track choices from the store, of which
// only the low 8 bits of a colour count.
TEST(PictureViewConstruction, DefaultsAndTheStoresChoices)
{
    struct Case {
        std::vector<std::pair<const char*, long>> colours;
        const char *overlay, *track;
        wxColour low, mid, high;
    } cases[] = {
        {{}, nullptr, nullptr, wxColour(0, 0, 255), wxColour(255, 255, 0), wxColour(250, 0, 0)},
        {{{"GstartRed", 256 + 10}, {"GmidBlue", 7}, {"GendGreen", 50}, {"GendRed", -1}},
         "LOW",
         "NONE",
         wxColour(10, 0, 255),
         wxColour(255, 255, 7),
         wxColour(255, 50, 0)},
    };
    for (const Case& c : cases) {
        ScopedSettingsStore store{NIMBRA_SETTINGS};
        for (const auto& [key, value] : c.colours)
            store->Write(key, value);
        if (c.overlay)
            store->Write("Overlay", c.overlay);
        if (c.track)
            store->Write("Track", c.track);
        xnimbraView view;
        SCOPED_TRACE(c.overlay ? c.overlay : "defaults");
        EXPECT_EQ(view.arrowLowPen->GetColour(), c.low);
        EXPECT_EQ(view.arrowMidPen->GetColour(), c.mid);
        EXPECT_EQ(view.arrowHighPen->GetColour(), c.high);
        EXPECT_EQ(view.overlaySetting, c.overlay ? c.overlay : "STD");
        EXPECT_EQ(view.trackSetting, c.track ? c.track : "2000");

        EXPECT_EQ(view.displayWidth, 1);
        EXPECT_EQ(view.displayHeight, 1);
        EXPECT_EQ(view.pixelMapImage.GetSize(), wxSize(20, 20));
        EXPECT_EQ(view.zoomMapImage.GetSize(), wxSize(150, 150));
        for (const wxImage* image : {&view.pixelMapImage, &view.zoomMapImage})
            EXPECT_TRUE(std::all_of(image->GetData(),
                                    image->GetData() + size_t(image->GetWidth()) * image->GetHeight() * 3,
                                    [](unsigned char b) { return b == 0; }));
        EXPECT_EQ(view.dragStart, wxPoint(0, 0));
        EXPECT_EQ(view.releasePoint, wxPoint(0, 0));
        EXPECT_EQ(view.cursorLat, 0);
        EXPECT_EQ(view.cursorLon, 0);
        EXPECT_TRUE(view.outlineEnabled);
        EXPECT_FALSE(view.dragging);
        EXPECT_FALSE(view.fixedArrowLength);
        EXPECT_FALSE(view.printing);
        EXPECT_EQ(view.labelFont.GetPointSize(), 16);
        // GTK gives a modern font its monospace face and names that family teletype.
        const wxFontFamily family = view.labelFont.GetFamily();
        EXPECT_TRUE(family == wxFONTFAMILY_MODERN || family == wxFONTFAMILY_TELETYPE) << family;
        EXPECT_EQ(view.labelFont.GetStyle(), wxFONTSTYLE_SLANT);
        EXPECT_EQ(view.labelFont.GetWeight(), wxFONTWEIGHT_BOLD);
        EXPECT_FALSE(view.labelFont.GetUnderlined());
        const std::pair<wxPen*, wxColour> pens[] = {
            {view.orangePen, wxColour(250, 50, 0)},       {view.bluePen, wxColour(0, 0, 255)},
            {view.redPen, wxColour(255, 0, 0)},           {view.magentaPen, wxColour(255, 0, 255)},
            {view.brownPen, wxColour(174, 87, 0)},        {view.greenPen, wxColour(0, 128, 0)},
            {view.paleGreenPen, wxColour(153, 249, 170)},
        };
        for (const auto& [pen, colour] : pens) {
            ASSERT_NE(pen, nullptr);
            EXPECT_EQ(pen->GetColour(), colour);
        }
    }
}

} // namespace
