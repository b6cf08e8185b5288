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

// Zoomed in, the window shows only part of the picture: every pixel of that part lies where the
// overlays put it (trunc(p x scale)), and the part covers the window, wherever it is scrolled.
TEST(ViewZoom, VisiblePartLiesWhereTheOverlaysPutItsPixels)
{
    const PixelPoint client{1000, 700};
    for (double scale : {2.0, 4.0, 16.0, 64.0, 128.0, 2.56, 12.8}) {
        for (PixelPoint origin : {PixelPoint{0, 0}, PixelPoint{1, 1}, PixelPoint{4097, 3001},
                                  PixelPoint{static_cast<int>(1800 * scale) - 1000, static_cast<int>(2400 * scale) - 700},
                                  PixelPoint{12345, 777}}) {
            if (origin.x + client.x > 1800 * scale || origin.y + client.y > 2400 * scale)
                continue;
            SCOPED_TRACE(::testing::Message() << scale << "x at " << origin.x << "," << origin.y);
            const VisiblePart part = VisiblePicturePart(scale, origin, client, 1800, 2400);
            ASSERT_GT(part.end.x, part.first.x);
            ASSERT_GT(part.end.y, part.first.y);
            // Its first pixel's left edge and its end where the overlays put them.
            EXPECT_EQ(part.topLeft.x, static_cast<int>(part.first.x * scale));
            EXPECT_EQ(part.topLeft.y, static_cast<int>(part.first.y * scale));
            EXPECT_EQ(part.topLeft.x + part.size.x, static_cast<int>(part.end.x * scale));
            EXPECT_EQ(part.topLeft.y + part.size.y, static_cast<int>(part.end.y * scale));
            // Nothing of the window left uncovered.
            EXPECT_LE(part.topLeft.x, origin.x);
            EXPECT_LE(part.topLeft.y, origin.y);
            EXPECT_GE(part.topLeft.x + part.size.x, origin.x + client.x);
            EXPECT_GE(part.topLeft.y + part.size.y, origin.y + client.y);
            // Not more than a pixel either side of it.
            EXPECT_LT(origin.x - part.topLeft.x, scale);
            EXPECT_LT(part.topLeft.x + part.size.x - (origin.x + client.x), 2 * scale);
        }
    }
    // Scrolled past the picture: nothing to draw.
    const VisiblePart beyond = VisiblePicturePart(4, {1800 * 4 + 10, 0}, client, 1800, 2400);
    EXPECT_LE(beyond.end.x, beyond.first.x);
}

// A printed page: the window's part of the picture inside a margin of a twentieth of the page's
// shorter side, proportions kept, centred; the canvas origin of a scrolled window moves along.
TEST(ViewZoom, PageFitKeepsAMarginAndCentres)
{
    struct Case {
        PixelPoint origin, shown, page;
        double scale;
        PixelPoint deviceOrigin;
    } cases[] = {
        {{0, 0}, {800, 600}, {1600, 1200}, 1.8, {80, 60}},     // same shape: margins all round
        {{0, 0}, {800, 600}, {2480, 3508}, 2.79, {124, 917}},  // upright A4: the width fits
        {{0, 0}, {900, 300}, {3508, 2480}, 3.6222, {124, 697}}, // a wide strip across the page
        {{100, 50}, {800, 600}, {1600, 1200}, 1.8, {80 - 180, 60 - 90}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.page.x << " x " << c.page.y);
        const PageFit fit = FitOnPage(c.origin, c.shown, c.page);
        EXPECT_NEAR(fit.scale, c.scale, 0.001);
        EXPECT_NEAR(fit.deviceOrigin.x, c.deviceOrigin.x, 1);
        EXPECT_NEAR(fit.deviceOrigin.y, c.deviceOrigin.y, 1);
    }
    // Nothing to fit: drawn as it is.
    EXPECT_EQ(FitOnPage({0, 0}, {0, 600}, {1600, 1200}).scale, 1.0);
}

} // namespace

