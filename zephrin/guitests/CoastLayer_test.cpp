// The coastline kept as a layer between charts: the chart drawn from it looks as the chart with
// the coastline stroked anew (strokes that overlap one another may blend a step apart on a few
// pixels), a chart from the kept layer is the same picture again, and anything the coastline's
// pixels depend on makes it anew.
#include "zephrin/chart/ChartScene_testutil.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

using chartscene::Chart;
using chartscene::View;

// A 600 by 400 pixel view; every other field keeps the View's defaults, which the cases below
// change one at a time.
View SmallView()
{
    View view;
    view.width = 600;
    view.height = 400;
    return view;
}

// Draws the chart's layers into a fresh 24-bit bitmap. The optional before callback runs on the DC
// first, so a test can set a clipping region. The bitmap is deselected and the DC goes out of
// scope before ConvertToImage, so the image is taken from a bitmap no DC still holds.
wxImage Draw(Chart& chart, const View& view, const std::function<void(wxDC&)>& before = nullptr)
{
    wxBitmap bitmap(view.width, view.height, 24);
    {
        wxMemoryDC dc(bitmap);
        if (before)
            before(dc);
        chart.DrawLayers(dc, view);
        dc.SelectObject(wxNullBitmap);
    }
    return bitmap.ConvertToImage();
}

// Counts pixels whose three RGB bytes differ. The loop runs over a's width times height, so b must
// be at least as large; every caller passes two images of the same view.
long Differing(const wxImage& a, const wxImage& b)
{
    long differing = 0;
    const long pixels = static_cast<long>(a.GetWidth()) * a.GetHeight();
    for (long p = 0; p < pixels; ++p)
        if (std::memcmp(a.GetData() + 3 * p, b.GetData() + 3 * p, 3) != 0)
            ++differing;
    return differing;
}

class CoastLayerTest : public ::testing::Test {
protected:
    // One Chart is shared by every test in the suite, so per-test state has to be reset in SetUp.
    static void SetUpTestSuite() { chart = new Chart(false); }
    static void TearDownTestSuite()
    {
        delete chart;
        chart = nullptr;
    }
    // Forgetting the kept layer makes the first Draw of each test build it again, so Makings
    // counts only what that test causes.
    void SetUp() override
    {
        chart->coastLayer.Forget();
        chart->Render();
    }
    static Chart* chart;
};

Chart* CoastLayerTest::chart = nullptr;

TEST_F(CoastLayerTest, ChartsFromTheLayerLookAsChartsStrokedAnew)
{
    struct Case {
        const char* name;
        float scale;
        float centreLat;
        float centreLon;
    };
    const Case cases[] = {
        {"ocean scale 5", 5, 45, -30}, {"zoomed in", 2, 45, -30}, {"close up", 0.5f, 42, -18.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        View view = SmallView();
        view.scale = c.scale;
        view.centreLat = c.centreLat;
        view.centreLon = c.centreLon;
        // The first Draw makes the layer and the second reuses it, so the count rises by exactly
        // one.
        const int before = chart->coastLayer.Makings();
        const wxImage made = Draw(*chart, view);
        const wxImage kept = Draw(*chart, view);
        EXPECT_EQ(chart->coastLayer.Makings(), before + 1);
        // With coastFromLayer off, the coastline is stroked directly. For 600 by 400 the tolerance
        // is 240000 / 2000 = 120 differing pixels.
        view.coastFromLayer = false;
        const wxImage stroked = Draw(*chart, view);
        EXPECT_EQ(Differing(made, kept), 0);
        EXPECT_LE(Differing(made, stroked), view.width * view.height / 2000);
        // The coastline is there: its brown and green lines.
        long coast = 0;
        for (long p = 0; p < static_cast<long>(view.width) * view.height; ++p) {
            const unsigned char* rgb = made.GetData() + 3 * p;
            // Counts pixels of the two exact coast colours, so a chart drawn without any coastline
            // fails the check.
            if ((rgb[0] == 174 && rgb[1] == 87 && rgb[2] == 0) ||
                (rgb[0] == 0 && rgb[1] == 50 && rgb[2] == 0))
                ++coast;
        }
        EXPECT_GT(coast, 20);
    }
}

TEST_F(CoastLayerTest, WhatTheCoastlineDependsOnMakesItAnew)
{
    struct Case {
        const char* name;
        std::function<void(View&)> change;
        bool anew;
    };
    const Case cases[] = {
        {"nothing", [](View&) {}, false},
        {"route and ships", [](View& v) { v.withRouteAndShips = true; }, false},
        {"centre", [](View& v) { v.centreLon += 1; }, true},
        {"scale", [](View& v) { v.scale = 4; }, true},
        {"size", [](View& v) { v.height = 300; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        View view = SmallView();
        // The first Draw leaves a layer kept for the unchanged view; only the change made
        // afterwards decides whether the second Draw rebuilds it.
        Draw(*chart, view);
        const int made = chart->coastLayer.Makings();
        c.change(view);
        Draw(*chart, view);
        EXPECT_EQ(chart->coastLayer.Makings(), made + (c.anew ? 1 : 0));
    }
    // Another coastline in the same map.
    const View view = SmallView();
    Draw(*chart, view);
    const int made = chart->coastLayer.Makings();
    // Dropping one map point gives a different coastline for the same view. The count is restored
    // before the check so that later tests in the shared chart see the full map.
    --chart->map->pointCount;
    Draw(*chart, view);
    ++chart->map->pointCount;
    EXPECT_EQ(chart->coastLayer.Makings(), made + 1);
}

TEST_F(CoastLayerTest, APartialDrawingStrokesTheCoastlineAndKeepsNoLayer)
{
    const View view = SmallView();
    const int made = chart->coastLayer.Makings();
    // Clips to the left half of the 600 pixel width.
    auto clip = [](wxDC& dc) { dc.SetClippingRegion(0, 0, 300, 400); };
    const wxImage part = Draw(*chart, view, clip);
    // A clipped drawing neither makes nor replaces the kept layer.
    EXPECT_EQ(chart->coastLayer.Makings(), made);
    View stroked = view;
    stroked.coastFromLayer = false;
    // Under the same clip, the partial picture matches the one stroked directly, pixel for pixel.
    EXPECT_EQ(Differing(part, Draw(*chart, stroked, clip)), 0);
}

} // namespace
