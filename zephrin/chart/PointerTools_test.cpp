// The chart's pointer read-out and the divider / plotter measurement, without a window.
#include "core/WindComponent.h"
#include "zephrin/chart/PointerTools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Angular gap between two bearings, so that 0 and 360 are the same heading.
double BearingGap(double a, double b)
{
    // fmod folds the difference into 0..360 and the shorter way round is taken: 359 and 1 give
    // min(358, 2) = 2.
    const double d = std::fmod(std::fabs(a - b), 360.0);
    return std::min(d, 360.0 - d);
}

} // namespace

TEST(PointerPosition, CentreAndOffsetsOnTheFlatChart)
{
    float lat = 0;
    float lon = 0;
    PointerPosition(5, 45.5f, 10, 0, 0, &lat, &lon);
    EXPECT_FLOAT_EQ(lat, 45.5f);
    EXPECT_FLOAT_EQ(lon, 10.0f);

    // 120 pixels at scale 5 are 10 degrees of arc, divided by twice cos 45.5 (1.402) to give 7.134
    // more degrees of longitude.
    PointerPosition(5, 45.5f, 10, 120, 0, &lat, &lon);
    EXPECT_NEAR(lon, 17.134, 0.001);
    // 0.134 degrees are 8.04 minutes, padded to four columns with a leading blank; the latitude of
    // 45.5 gives 30.0 minutes.
    EXPECT_EQ(PositionReadout(lat, lon, 0), "Lat:45 30.0 Lon 17  8.0  Elevation 0      ");

    // 60 pixels up at scale 5 is 2.5 degrees north.
    PointerPosition(5, 45.5f, 10, 0, -60, &lat, &lon);
    EXPECT_FLOAT_EQ(lat, 48.0f);

    // Longitudes past the date line come back into -180..180.
    PointerPosition(5, 0, 178, 120, 0, &lat, &lon);
    // 178 + 5 = 183, which wraps to -177.
    EXPECT_NEAR(lon, -177.0, 1e-4);
    PointerPosition(5, 0, -178, -120, 0, &lat, &lon);
    EXPECT_NEAR(lon, 177.0, 1e-4);
}

TEST(PositionReadout, MinutesCarryTheSignAndTheLineEndsInSixBlanks)
{
    // Truncation gives -10 and -0.5 * 60 = -30.0 minutes, and -20.25 gives -20 and -15.0.
    EXPECT_EQ(PositionReadout(-10.5f, -20.25f, -3120), "Lat:-10 -30.0 Lon -20 -15.0  Elevation -3120      ");
    EXPECT_EQ(PositionReadout(0, 0, 0), "Lat:0  0.0 Lon 0  0.0  Elevation 0      ");
}

TEST(FlowReadout, DirectionInEveryQuadrantAndOnTheAxes)
{
    struct Case {
        double u, v;
        double towards; // current: the direction it sets towards
    } cases[] = {
        {1, 1, 45}, {1, -1, 135}, {-1, -1, 225}, {-1, 1, 315},
        {0, 1, 0},  {1, 0, 90},   {-1, 0, 270},  {0, -1, 180}, // due south: atan(u / v) alone read 0 here
    };
    // The from direction is checked against towards + 180, which can pass 360 (315 + 180 = 495);
    // BearingGap folds it back.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "u=" << c.u << " v=" << c.v);
        const double towards = FlowDirection(c.u, c.v, false);
        const double from = FlowDirection(c.u, c.v, true);
        EXPECT_LT(BearingGap(towards, c.towards), 1e-3);
        EXPECT_LT(BearingGap(from, c.towards + 180), 1e-3);
        // Both results must stay within 0..360, including the exact 360 that a reversed 180 gives.
        EXPECT_GE(towards, 0);
        EXPECT_LE(towards, 360);
        EXPECT_GE(from, 0);
        EXPECT_LE(from, 360);
    }
    // A wind with u exactly 0 blowing southwards comes from the north, like one with u just off 0.
    EXPECT_LT(BearingGap(FlowDirection(0, -5, true), 0), 1e-3);
    // A u a hair either side of 0 must agree with u exactly 0, so due south reads like its
    // neighbours.
    EXPECT_LT(BearingGap(FlowDirection(1e-9, -5, true), FlowDirection(0, -5, true)), 1e-3);
    EXPECT_LT(BearingGap(FlowDirection(-1e-9, -5, true), FlowDirection(0, -5, true)), 1e-3);
}

TEST(FlowReadout, TextAndTheSpeedsLeftOut)
{
    // 1852 / 3600 m/s is one knot.
    const double knot = 1852.0 / 3600.0;
    // Ten knots southwards: from the north, 0, or heading towards 180.
    EXPECT_EQ(FlowReadout(0, -10 * knot, true), "spd 10.00 Kt 0.0 Deg ");
    EXPECT_EQ(FlowReadout(0, -10 * knot, false), "spd 10.00 Kt 180.0 Deg ");
    // A 3-4-5 triangle: 5 knots, and atan2(3, 4) is 36.87 degrees.
    EXPECT_EQ(FlowReadout(3 * knot, 4 * knot, false), "spd 5.00 Kt 36.9 Deg ");
    EXPECT_EQ(FlowReadout(0, 0, true), "");
    // Exactly 500 knots is already left out.
    EXPECT_EQ(FlowReadout(0, 500 * knot, true), "");
    EXPECT_EQ(FlowReadout(std::numeric_limits<double>::quiet_NaN(), 1, true), "");
}

TEST(ScalarReadout, EachKindWithItsUnitsAndLimits)
{
    enum Kind { Pressure, Temperature, Cloud, Layer, Other };
    struct Case {
        Kind kind;
        double v;
        double parameter;
        bool thyr;
        const char* expected;
    } cases[] = {
        {Pressure, 101325, 2, false, "Sfc 1013.2 hPa "},
        {Pressure, 5640, 7, false, "500 h 5640.0 mtrs "},
        {Pressure, 0, 2, false, "Sfc:-- "},
        {Pressure, 5, 7, false, "Sfc:-- "},
        {Temperature, 293.15, 11, false, "Temp 20.00 Deg C "},
        {Temperature, 15.5, 80, false, "Temp 15.50 Deg C "},
        {Cloud, 42.5, 71, false, "Cloud 42.50 % "},
        {Layer, 120, 8, false, "Mix lyr 120.00 m "},
        {Layer, 35.2, 88, false, "Salinity 35.20  "},
        {Layer, 30, 67, false, "Geo Height 30.00 m "},
        {Other, 0.0025, 61, true, "Precip 2.50 kg/m2"},
        {Other, 1.5, 63, false, "Precip 1.50 kg/m2"},
        {Other, 8.5, 103, false, "Wave Pd 8.50 Secs "},
        {Other, 9, 110, false, "Wave Pd 9.00 Secs "},
        {Other, 2.5, 100, false, "Wave ht 2.50 mtrs "},
        {Other, 25000, 100, false, "Wave ht 2.50 mtrs "},
    };
    // Parameter 2 divides pressure by 100, while 5640 with parameter 7 stays as it is and, being
    // above 3000, reads as a height; 0 and 5 are not above 10. 293.15 is above 100 and converted,
    // 15.5 kept; a thyr value of 0.0025 is scaled to 2.5.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // A fresh store for each case with exactly one kind flag set, so the expected text is that
        // kind's piece alone.
        CWindComponent store;
        store.isPressureField = c.kind == Pressure;
        store.isTemperatureField = c.kind == Temperature;
        store.isCloudField = c.kind == Cloud;
        store.isLayerField = c.kind == Layer;
        store.isOtherScalarField = c.kind == Other;
        EXPECT_EQ(ScalarReadout(store, c.v, c.parameter, c.thyr), c.expected);
    }
    // A store as constructed is expected to give no text.
    CWindComponent none;
    EXPECT_EQ(ScalarReadout(none, 1013, 2, false), "");
}

TEST(DragMeasure, DistanceAzimuthAndReciprocal)
{
    // dx = start.x - x, dy = start.y - y: straight up 60 pixels is dy = 60.
    struct Case {
        int dx, dy;
        double azimuth;
    } cases[] = {
        {0, 60, 0},      {-60, 0, 90},   {0, -60, 180}, {60, 0, 270}, {-30, 30, 45},
        {-30, -30, 135}, {30, -30, 225}, {30, 30, 315}, {0, 0, 0},
    };
    // Each case also checks that the reciprocal is 180 away modulo 360 and within 0..360,
    // including azimuth 180, whose reciprocal is exactly 360.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "dx=" << c.dx << " dy=" << c.dy);
        EXPECT_NEAR(DragAzimuth(c.dx, c.dy), c.azimuth, 1e-3);
        const double recip = ReciprocalBearing(DragAzimuth(c.dx, c.dy));
        EXPECT_GE(recip, 0);
        EXPECT_LE(recip, 360);
        EXPECT_NEAR(std::fmod(recip - c.azimuth + 360, 360), 180, 1e-3);
    }
    // 5 * 60 / 2 = 150, and at scale 1, 120 pixels are 60.
    EXPECT_DOUBLE_EQ(DragDistance(5, 0, 60), 150.0);
    EXPECT_DOUBLE_EQ(DragDistance(1, 120, 0), 60.0); // a degree at scale 1
    EXPECT_EQ(DividerText(5, 0, 60), "Dist:150.0 Az:  0.0  ");
    EXPECT_EQ(DividerText(5, -60, 0), "Dist:150.0 Az: 90.0  ");
    EXPECT_EQ(PlotterText(0, 60), "Az:  0.0 Recip 180.0  ");
    // dx 30, dy 30 is 315, and 315 + 180 - 360 = 135.
    EXPECT_EQ(PlotterText(30, 30), "Az:315.0 Recip 135.0  ");
}

TEST(VesselNear, StrictNinePixelBoxFromTheStartIndex)
{
    // Index 0 is too far to match anything; 1 and 2 are the same point, so start decides which is
    // found; (19, 10) is 9 pixels off and (0, 0) is 10.
    const wxPoint points[] = {{99999, 99999}, {10, 10}, {10, 10}, {19, 10}, {0, 0}};
    EXPECT_EQ(FindVesselNear(points, 5, 0, wxPoint(10, 10)), 1);
    EXPECT_EQ(FindVesselNear(points, 5, 2, wxPoint(10, 10)), 2);
    EXPECT_EQ(FindVesselNear(points, 5, 3, wxPoint(10, 10)), 3);
    EXPECT_EQ(FindVesselNear(points, 5, 4, wxPoint(10, 10)), -1); // 10 pixels off is outside
    // A count of 4 stops the loop before index 4 is looked at.
    EXPECT_EQ(FindVesselNear(points, 4, 4, wxPoint(0, 0)), -1);   // beyond the count
    // Nine pixels off in both directions still matches; ten does not.
    EXPECT_EQ(FindVesselNear(points, 5, 0, wxPoint(1, 19)), 1);
    EXPECT_EQ(FindVesselNear(points, 5, 0, wxPoint(1, 20)), -1);
}
