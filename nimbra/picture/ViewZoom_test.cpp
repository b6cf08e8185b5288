#include "nimbra/picture/ViewZoom.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(ViewZoom, ZoomInAtAPoint)
{
    struct Case {
        const char* what;
        ViewZoom before;
        PixelPoint scroll, point, client;
        int width, height; // display after the step
        PixelPoint target;
    } cases[] = {
        {"half size, not scrolled: pixel (900, 600) centred",
         {2, 900, 600, 1200},
         {0, 0},
         {450, 300},
         {800, 600},
         1800,
         1200,
         {500, 300}},
        // The point is logical: (650, 400) is pixel (1300, 800), whatever the scroll offset.
        {"half size, scrolled",
         {2, 900, 600, 1200},
         {200, 100},
         {650, 400},
         {800, 600},
         1800,
         1200,
         {900, 500}},
        {"full size, scrolled: the point stays under the pointer",
         {1, 1800, 1200, 1200},
         {100, 50},
         {400, 250},
         {800, 600},
         3600,
         2400,
         {501, 301}},
        {"half size near the origin: clamped to 0",
         {2, 900, 600, 1200},
         {0, 0},
         {10, 5},
         {800, 600},
         1800,
         1200,
         {0, 0}},
    };
    for (const Case& c : cases) {
        const PixelPoint target = ZoomInTarget(c.before, c.scroll, c.point, c.client, 1800, 1200);
        EXPECT_EQ(target.x, c.target.x) << c.what;
        EXPECT_EQ(target.y, c.target.y) << c.what;
        ViewZoom zoom = c.before;
        ASSERT_TRUE(ZoomIn2x(zoom, 1800, 1200)) << c.what;
        EXPECT_EQ(zoom.displayWidth, c.width) << c.what;
        EXPECT_EQ(zoom.displayHeight, c.height) << c.what;
        EXPECT_EQ(zoom.zoomMode, c.before.zoomMode == 2 ? 1 : 0) << c.what;
        EXPECT_EQ(zoom.pictureRows, 1200) << c.what;
    }
}

TEST(ViewZoom, PopupZoomStopsAtFourTimesFullSizeADoubleClickGoesOn)
{
    ViewZoom zoom{1, 1800, 2000, 2000};
    ASSERT_TRUE(ZoomIn2x(zoom, 1800, 2000));
    EXPECT_TRUE(CanZoomIn(zoom));
    ASSERT_TRUE(ZoomIn2x(zoom, 1800, 2000));
    EXPECT_EQ(zoom.displayWidth, 7200);
    EXPECT_FALSE(CanZoomIn(zoom));
    EXPECT_TRUE(CanZoomIn({0, 7199, 8000, 2000}));
    ASSERT_TRUE(ZoomIn2x(zoom, 1800, 2000));
    EXPECT_EQ(zoom.displayWidth, 14400);
    EXPECT_EQ(zoom.displayHeight, 16000);
    // Up to 256 times full size, then no further.
    while (ZoomIn2x(zoom, 1800, 2000))
        ASSERT_LE(zoom.displayWidth, kMaxDisplayWidth);
    EXPECT_EQ(zoom.displayWidth, 1800 * 128);
    const ViewZoom widest = zoom;
    EXPECT_FALSE(ZoomIn2x(zoom, 1800, 2000));
    EXPECT_EQ(zoom.displayWidth, widest.displayWidth);
    EXPECT_EQ(zoom.displayHeight, widest.displayHeight);
    // From half size the step to full size is always there.
    ViewZoom half{2, 900, 1000, 2000};
    EXPECT_TRUE(ZoomIn2x(half, 1800, 2000));
}

TEST(ViewZoom, ZoomOutShrinksByAFifthAndMovesTheScroll)
{
    ViewZoom zoom{1, 1800, 2000, 2000};
    PixelPoint scroll{800, 400};
    ASSERT_TRUE(ZoomOut(zoom, 2000, scroll, {800, 600}));
    EXPECT_EQ(zoom.displayWidth, 1440);
    EXPECT_EQ(zoom.displayHeight, 1600);
    EXPECT_EQ(zoom.zoomMode, 2);
    EXPECT_EQ(scroll.x, 540);
    EXPECT_EQ(scroll.y, 245);

    PixelPoint top{0, 30};
    ASSERT_TRUE(ZoomOut(zoom, 2000, top, {800, 600}));
    EXPECT_EQ(top.x, 0);
    EXPECT_EQ(top.y, 0);
}

TEST(ViewZoom, ZoomOutStopsBeforeTheDisplayVanishes)
{
    ViewZoom zoom{2, 900, 300, 600};
    std::vector<int> widths;
    PixelPoint scroll{0, 0};
    int steps = 0;
    while (ZoomOut(zoom, 600, scroll, {800, 600}) && steps < 100) {
        widths.push_back(zoom.displayWidth);
        ++steps;
    }
    ASSERT_GE(widths.size(), 5u);
    EXPECT_EQ(std::vector<int>(widths.begin(), widths.begin() + 5),
              (std::vector<int>{720, 576, 460, 368, 294}));
    EXPECT_GE(zoom.displayWidth, 1);
    EXPECT_GE(zoom.displayHeight, 1);
    EXPECT_LT(steps, 100);
    const ViewZoom last = zoom;
    EXPECT_FALSE(ZoomOut(zoom, 600, scroll, {800, 600}));
    EXPECT_EQ(zoom.displayWidth, last.displayWidth);
    EXPECT_EQ(zoom.zoomMode, last.zoomMode);
}

TEST(ViewZoom, ArrowKeySteps)
{
    struct Case {
        bool back;
        int coordinate, displayWidth, result;
    } cases[] = {
        {true, 4, 1800, 3},   {true, 3, 1800, 3},    {true, 100, 3600, 98},   {true, 100, 900, 99},
        {false, 10, 900, 11}, {false, 10, 1800, 11}, {false, 100, 3600, 102},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.back ? StepBack(c.coordinate, c.displayWidth) : StepForward(c.coordinate, c.displayWidth),
                  c.result)
            << c.coordinate << " at " << c.displayWidth;
}

TEST(ViewZoom, RubberBandPoints)
{
    struct Case {
        PixelPoint start, end;
        int m;
        PixelPoint point;
    } cases[] = {
        {{100, 100}, {160, 130}, 0, {100, 100}},  {{100, 100}, {160, 130}, 2, {102, 101}},
        {{100, 100}, {160, 130}, 59, {159, 129}}, {{160, 130}, {100, 100}, 2, {158, 129}},
        {{100, 100}, {90, 200}, 3, {97, 130}},
    };
    for (const Case& c : cases) {
        const PixelPoint p = BandPoint(c.start, c.end, c.m);
        EXPECT_EQ(p.x, c.point.x) << c.m;
        EXPECT_EQ(p.y, c.point.y) << c.m;
    }
    EXPECT_EQ(BandPointCount({100, 100}, {160, 130}), 60);
    EXPECT_EQ(BandPointCount({100, 100}, {100, 400}), 0) << "a vertical drag shows no band";
    // The saved colours hold 6000 points; a wider drag draws no more.
    EXPECT_EQ(BandPointCount({0, 0}, {14400, 10}), kMaxBandPoints);
    EXPECT_EQ(BandPointCount({14400, 0}, {-3, 0}), kMaxBandPoints);
}

} // namespace
