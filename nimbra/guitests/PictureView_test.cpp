// A receiver picture opened through the document framework: its window, its half-size canvas and
// what the canvas draws; a refused picture leaves only its message.
#include "kit/MyChildFrame.h"
#include "kit/testing/GuiTest.h"
#include "nimbra/MyCanvas.h"
#include "nimbra/NimbraServices.h"
#include "nimbra/picture/PassPicture_testutil.h"
#include "nimbra/xnimbraDoc.h"
#include "nimbra/xnimbraView.h"
#include "platform/Messages.h"
#include "platform/Settings.h"

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/docview.h>
#include <wx/toplevel.h>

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
        before = InstallNimbraServices(&services);
        manager = std::make_unique<wxDocManager>();
        new wxDocTemplate(manager.get(), "Nimbra Files", "*.dib;*.DIB", "", "dib", "Nimbra Doc",
                          "Nimbra View", CLASSINFO(xnimbraDoc), CLASSINFO(xnimbraView), wxTEMPLATE_VISIBLE);
    }
    void TearDown() override
    {
        manager->CloseDocuments(true);
        guitest::FlushEvents();
        manager.reset();
        InstallNimbraServices(before);
        guitest::FlushEvents();
        PictureFolder::TearDown();
    }
};

TEST_F(PictureViewTest, PictureOpensAtHalfSizeAndTheCanvasDrawsItWithTheGridBurntIn)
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
    EXPECT_EQ(view->childFrame->GetTitle(), wxString(path));
    EXPECT_EQ(view->zoomMode, 2);
    EXPECT_EQ(view->displayWidth, 900);
    EXPECT_EQ(view->displayHeight, 600);
    EXPECT_EQ(view->canvas->GetVirtualSize(), wxSize(900, 600));
    EXPECT_TRUE(doc->model.aligned);

    // What the canvas should show: the picture with the grid burnt into a copy.
    CPictureModel& model = doc->model;
    const std::vector<unsigned char> plain = model.picture;
    model.ReOverlay();
    const std::vector<unsigned char> burnt = model.picture;
    model.picture = plain;

    wxBitmap bitmap(900, 600, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxBLACK_BRUSH);
        dc.Clear();
        view->OnDraw(&dc);
    }
    const wxImage drawn = bitmap.ConvertToImage();
    EXPECT_EQ(model.picture, plain) << "drawing leaves the document's picture as it was";

    // Canvas pixel (x, y) shows picture pixel (2x, 2y).
    auto at = [](const std::vector<unsigned char>& rgb, int x, int y) {
        const size_t i = (static_cast<size_t>(y) * 1800 + x) * 3;
        return wxColour(rgb[i], rgb[i + 1], rgb[i + 2]);
    };
    auto shown = [&](int x, int y) {
        return wxColour(drawn.GetRed(x, y), drawn.GetGreen(x, y), drawn.GetBlue(x, y));
    };
    for (const wxPoint p : {wxPoint(0, 0), wxPoint(17, 33), wxPoint(449, 300), wxPoint(450, 300),
                            wxPoint(899, 599), wxPoint(600, 123)})
        EXPECT_EQ(shown(p.x, p.y), at(burnt, 2 * p.x, 2 * p.y)) << p.x << "," << p.y;

    // Some grid pixels in the sampled rows and columns, shown in the grid's green.
    int gridShown = 0;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 900; ++x)
            if (at(burnt, 2 * x, 2 * y) != at(plain, 2 * x, 2 * y)) {
                ASSERT_EQ(shown(x, y), wxColour(0, 255, 0)) << x << "," << y;
                ++gridShown;
            }
    EXPECT_GT(gridShown, 100);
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
