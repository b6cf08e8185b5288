// Printing and previewing the chart window: the page is drawn through the window's own painting,
// and the window is left showing what it showed.
#include "core/GribWriter_testutil.h"
#include "kit/MyPrintout.h"
#include "kit/PrintCommands.h"
#include "kit/testing/GuiTest.h"
#include "zephrin/guitests/ChartWindow_testutil.h"
#include "kit/testing/KeptPicture.h"
#include "kit/testing/PrintFile.h"
#include "platform/TestChild.h"
#include "platform/Settings.h"
#include "platform/TimeZone_testutil.h"
#include "platform/testing/MessageRecorder.h"
#include "zephrin/MyCanvas.h"
#include "zephrin/WXZephrinDoc.h"
#include "zephrin/WXZephrinView.h"
#include "zephrin/ZephrinIds.h"
#include "zephrin/testing/ViewAccess.h"

#include <gtest/gtest.h>
#include <wx/combobox.h>
#include <wx/dcmemory.h>
#include <wx/filename.h>
#include <wx/imagpng.h>
#include <wx/frame.h>
#include <wx/weakref.h>

#include <cmath>
#include <memory>

namespace {

// A chart view that counts the pages it draws.
class PageCountingView : public WXZephrinView {
public:
    void DrawChart(wxDC* dc, bool keyOnWindow) override
    {
        if (Inside(*this).printing)
            ++pages;
        WXZephrinView::DrawChart(dc, keyOnWindow);
    }
    int pages = 0;
};

std::string PressureRecord()
{
    gribtest::GribRecordSpec s = gribtest::LatLonSpec(60, -60, 20, 0, 1, [](double lat, double lon) {
        return 101000 + 500 * std::sin(lat * 0.2) * std::cos(lon * 0.1);
    });
    s.parameter = 2;
    s.levelType = 102;
    s.year = 2026;
    s.month = 5;
    s.day = 20;
    return gribtest::EncodeGribRecord(s);
}

// A chart window at the top left of the screen showing a pressure field with its colour key.
class ChartPrintTest : public ChartWindowTest<PageCountingView> {
protected:
    std::vector<std::string> Records() const override { return {PressureRecord()}; }
    bool WithChooser() const override { return true; }
    void SetUp() override
    {
        ChartWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(doc->showKey);
        ASSERT_NE(doc->recordCombo, nullptr);
        Paint();
    }
    // The chart drawn anew and painted.
    void Paint()
    {
        view->MarkChartStale();
        Expose();
    }
};

TEST_F(ChartPrintTest, APrintLeavesTheWindowAsItWas)
{
    const std::vector<unsigned char> before = guitest::WindowPixels(canvas);
    ASSERT_FALSE(before.empty());
    MyPrintout printout("Printout", canvas);
    const std::vector<PrintedPage> pages = ParsePages(PrintToPostScript(printout, 1, 1));
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(view->pages, 1);
    EXPECT_TRUE(guitest::WindowPixels(canvas) == before) << "the window shows what it showed";
    Paint();
    EXPECT_TRUE(guitest::WindowPixels(canvas) == before) << "and draws the same chart and key again";
}

TEST_F(ChartPrintTest, APreviewLeavesTheWindowAsItWas)
{
    const std::vector<unsigned char> before = guitest::WindowPixels(canvas);
    ASSERT_FALSE(before.empty());
    wxWeakRef<wxFrame> preview(PrintPreviewCommand(canvas, wxPrintData(), nullptr, "Tormalin Print Preview"));
    if (!preview)
        GTEST_SKIP() << "no print preview on this machine";
    // Beside the chart window, so that the window's pixels are its own.
    preview->Move(frame->GetRect().GetRight() + 20, 0);
    ASSERT_TRUE(guitest::RunEventsUntil([&] { return view->pages > 0; })) << "the preview draws its page";
    EXPECT_TRUE(guitest::WindowPixels(canvas) == before) << "the window shows what it showed";
    preview->Close(true);
    ASSERT_TRUE(guitest::RunEventsUntil([&] { return !preview; }));
    Paint();
    EXPECT_TRUE(guitest::WindowPixels(canvas) == before) << "and draws the same chart and key again";
    EXPECT_EQ(messages.Count(), 0u);
}

// The header of the page as the preview shows it: the page drawn into a picture of the preview's
// size, whose pixels are fewer than the screen's, with the fonts of the screen. The date of the
// record ends before the position begins, as on the screen.
TEST_F(ChartPrintTest, ThePreviewKeepsTheDateApartFromThePosition)
{
    ASSERT_EQ(doc->recordCombo->GetString(doc->recordIndex), "May-20 00:00");
    doc->showBitmap = false; // white under the header
    doc->showContours = false;
    const int w = 555;
    const int h = 784;
    wxBitmap page(w, h, 24);
    {
        wxMemoryDC dc(page);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        MyPrintout printout("Printout", canvas);
        printout.SetDC(&dc);
        ASSERT_TRUE(printout.OnPrintPage(1));
        printout.SetDC(nullptr);
    }
    const wxImage image = page.ConvertToImage();
    const wxString kept = KeepPicture(image, "chart-preview-header.png");
    // The page's pixels of the chart's units on a portrait page: 1280 units down, the origin at
    // the centre; the header's texts stand 15 units below the top (-512), the record's at -320
    // and the position's at -180.
    const auto x = [&](int unit) { return w / 2 + unit * h / 1280; };
    const auto y = [&](int unit) { return h / 2 + unit * h / 1024; };
    const auto inkBetween = [&](int fromUnit, int toUnit) {
        int ink = 0;
        for (int py = y(-512 + 15); py < y(-512 + 15 + 14); ++py)
            for (int px = x(fromUnit); px < x(toUnit); ++px)
                if (image.GetRed(px, py) < 128 && image.GetGreen(px, py) < 128 && image.GetBlue(px, py) < 128)
                    ++ink;
        return ink;
    };
    EXPECT_GT(inkBetween(-320, -260), 0) << "the date";
    EXPECT_GT(inkBetween(-180, -120), 0) << "the position";
    EXPECT_EQ(inkBetween(-195, -180), 0)
        << "nothing of the date where the position begins (picture " << kept << ")";
}

} // namespace
