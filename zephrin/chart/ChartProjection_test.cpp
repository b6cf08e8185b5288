/*
 * Pins the projection's numbers with gtest: the pixels in a degree, the whole-degree cosine,
 * longitude wrapping, clamping and wrapping on the way back, the rounding of the centre, far-off
 * pixels for values that are not numbers, and the screen and page layouts. Each test builds its
 * own projections, so the tests share no state.
 */
#include "zephrin/chart/ChartProjection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// At scale 5, one degree is 120 / 5 = 24 pixels; north gives negative y and south positive.
TEST(ChartProjection, OneDegreeAtScaleFiveIsTwentyFourPixels)
{
    const CChartProjection chart(5, 0, 0);
    EXPECT_EQ(chart.PosToXY(0, 1), wxPoint(24, 0));
    EXPECT_EQ(chart.PosToXY(1, 0), wxPoint(0, -24));
    EXPECT_EQ(chart.PosToXY(-1, -1), wxPoint(-24, 24));
}

TEST(ChartProjection, CosineOfWholeDegreesOfTheCentreLatitude)
{
    // Ten degrees east at scale 1: 1200 cos(10) = 1181.8; cos(10.7) would give 1179.
    for (float centre : {10.7f, -10.7f}) {
        const CChartProjection chart(1, centre, 0);
        // Both centres truncate to 10 and -10, whose cosines are equal, so east and west both come
        // out as 1181.
        EXPECT_EQ(chart.PosToXY(centre, 10).x, 1181) << centre;
        EXPECT_EQ(chart.PosToXY(centre, -10).x, -1181) << centre;
    }
}

TEST(ChartProjection, LongitudesAreBroughtNextToTheCentre)
{
    struct Case {
        float centreLon, lon;
        int x;
    } cases[] = {
        {170, -175, 1800},                           // taken as 185, 15 degrees east
        {-170, 175, -1800},                          // taken as -185, 15 degrees west
        {0, -179, -179 * 120}, {0, 181, -179 * 120}, // only points east of 180 move when the centre is 0
        {0, 179, 179 * 120},
    };
    // Scale 1 and a centre on the equator make x exactly 120 pixels per degree of the wrapped
    // difference.
    for (const Case& c : cases) {
        const CChartProjection chart(1, 0, c.centreLon);
        EXPECT_EQ(chart.PosToXY(0, c.lon).x, c.x) << c.centreLon << " " << c.lon;
    }
}

TEST(ChartProjection, PixToPosClampsLatitudeAndWrapsLongitudeOnce)
{
    float lat = 0, lon = 0;
    // 10000 pixels north at scale 5 is 10000 × 5 / 120 = 416.7 degrees, well past the 88 limit.
    CChartProjection(5, 0, 0).PixToPos(wxPoint(0, -10000), &lat, &lon);
    EXPECT_FLOAT_EQ(lat, 88);
    CChartProjection(5, 0, 0).PixToPos(wxPoint(0, 10000), &lat, &lon);
    EXPECT_FLOAT_EQ(lat, -88);
    // 720 pixels at scale 5 on the equator are 30 degrees.
    CChartProjection(5, 0, -170).PixToPos(wxPoint(-720, 0), &lat, &lon);
    // -170 - 30 = -200, wrapped once to 160.
    EXPECT_FLOAT_EQ(lon, 160);
    CChartProjection(5, 0, 170).PixToPos(wxPoint(720, 0), &lat, &lon);
    EXPECT_FLOAT_EQ(lon, -160);
}

TEST(ChartProjection, PixToPosInvertsPosToXY)
{
    // A centre of 45 is already whole, so the forward and backward cosines are the same.
    const CChartProjection chart(5, 45, -12);
    for (float lat : {30.0f, 44.5f, 60.25f}) {
        for (float lon : {-30.0f, -12.0f, 5.5f}) {
            float backLat = 0, backLon = 0;
            // The round trip can lose up to one pixel to truncation, so the tolerances are one
            // pixel in degrees.
            chart.PixToPos(chart.PosToXY(lat, lon), &backLat, &backLon);
            // One pixel is 5/120 degree of latitude and 5/(120 cos 45) of longitude.
            EXPECT_NEAR(backLat, lat, 5.0 / 120);
            EXPECT_NEAR(backLon, lon, 5.0 / (120 * std::cos(45 * kChartDegToRad)));
        }
    }
}

TEST(ChartProjection, CentreIsExactBelowScaleOneAndWholeDegreesAbove)
{
    const CChartProjection fine = CChartProjection::ForPosition(0.5f, 45.9, -12.6);
    EXPECT_FLOAT_EQ(fine.centreLat, 45.9f);
    EXPECT_FLOAT_EQ(fine.centreLon, -12.6f);
    const CChartProjection coarse = CChartProjection::ForPosition(1, 45.9, -12.6);
    // Truncation goes toward zero: -12.6 becomes -12, not -13.
    EXPECT_FLOAT_EQ(coarse.centreLat, 45);
    EXPECT_FLOAT_EQ(coarse.centreLon, -12);
    EXPECT_FLOAT_EQ(coarse.scale, 1);
}

TEST(ChartProjection, PositionsThatAreNoNumberProjectFarOff)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const CChartProjection chart(5, 0, 0);
    // NaN becomes the positive far-off value on both axes.
    EXPECT_EQ(chart.PosToXY(nan, nan), wxPoint(kChartFarOff, kChartFarOff));
    // A huge latitude gives a huge negative y, and a huge negative longitude a huge negative x;
    // both clamp to -kChartFarOff.
    EXPECT_EQ(chart.PosToXY(1e30f, -1e30f), wxPoint(-kChartFarOff, -kChartFarOff));
    // An infinite longitude leaves x infinite, which clamps to kChartFarOff.
    EXPECT_EQ(chart.PosToXY(0, inf).x, kChartFarOff);
    // A scale of 0 would divide by zero.
    EXPECT_EQ(CChartProjection(0, 0, 0).PosToXY(1, 1), wxPoint(kChartFarOff, -kChartFarOff));
    EXPECT_EQ(ChartPixel(-2.9), -2);
    EXPECT_EQ(ChartPixel(2.9), 2);
}

TEST(ChartProjection, LayoutOnScreenAndPaper)
{
    // Odd sizes halve with integer division: 1001 gives 500 and 801 gives 400.
    const ChartLayout screen = LayoutChart(1001, 801, false);
    EXPECT_EQ(screen.originX, 500);
    EXPECT_EQ(screen.originY, 400);
    EXPECT_EQ(screen.left, -500);
    EXPECT_EQ(screen.top, -400);
    EXPECT_DOUBLE_EQ(screen.userScaleX, 1);

    const ChartLayout landscape = LayoutChart(2560, 2048, true);
    EXPECT_DOUBLE_EQ(landscape.userScaleX, 2);
    EXPECT_DOUBLE_EQ(landscape.userScaleY, 2.5);
    EXPECT_EQ(landscape.left, -640);
    EXPECT_EQ(landscape.top, -409); // (1024 x 2048 / 2560) / 2 = 409.6
    EXPECT_EQ(landscape.originX, 1280);

    const ChartLayout portrait = LayoutChart(2000, 3000, true);
    // A portrait page takes the height for both factors.
    EXPECT_DOUBLE_EQ(portrait.userScaleX, 3000 / 1280.0);
    EXPECT_DOUBLE_EQ(portrait.userScaleY, 3000 / 1024.0);
    EXPECT_EQ(portrait.top, -512);
    // -(1280 × 2000 / 3000) / 2 = -426.7, truncated toward zero to -426.
    EXPECT_EQ(portrait.left, -426);
    EXPECT_EQ(portrait.originY, 1500);
}
