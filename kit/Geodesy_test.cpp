#include "kit/Geodesy.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Independent reference: haversine distance and the atan2 form of the initial course, in full
// double-precision pi, on the same 60-miles-per-degree sphere.
void Reference(double lat1, double lon1, double lat2, double lon2, double& course, double& miles)
{
    const double r = M_PI / 180;
    const double p1 = lat1 * r, p2 = lat2 * r, dl = (lon2 - lon1) * r;
    const double h =
        std::pow(std::sin((p2 - p1) / 2), 2) + std::cos(p1) * std::cos(p2) * std::pow(std::sin(dl / 2), 2);
    miles = 2 * std::asin(std::sqrt(h)) / r * 60;
    course = std::atan2(std::sin(dl) * std::cos(p2),
                        std::cos(p1) * std::sin(p2) - std::sin(p1) * std::cos(p2) * std::cos(dl)) /
             r;
    if (course < 0)
        course += 360;
}

} // namespace

TEST(Geodesy, DegreeHelpers)
{
    EXPECT_NEAR(sind(30), 0.5, 1e-10);
    EXPECT_NEAR(cosd(60), 0.5, 1e-10);
    EXPECT_NEAR(dasn(0.5), 30, 1e-8);
    EXPECT_NEAR(dacs(0.5), 60, 1e-8);
    // The system's ten-decimal pi shows: 180 degrees is not quite pi radians.
    EXPECT_DOUBLE_EQ(sind(180), std::sin(180 * 3.1415926535 / 180));
    EXPECT_GT(sind(180), 0);
    EXPECT_DOUBLE_EQ(dacs(-1), std::acos(-1.0) * 57.29577951471995);
}

TEST(Geodesy, GreatCircleWorkedCases)
{
    struct Case {
        double lat1, lon1, lat2, lon2, course, miles, tolerance;
    } cases[] = {
        {10, 20, 30, 20, 0, 1200, 0.00001},        {30, 20, 10, 20, 180, 1200, 0.00001},
        {10, 179, 10, -179, 89.83, 118.18, 0.01},  {10, -179, 10, 179, 270.17, 118.18, 0.01},
        {10, 20, -10, -20, 244.49, 2672.25, 0.01}, {0, 0, 0, 90, 90, 5400, 0.00001},
        {0, 0, 0, 180, 90, 10800, 0.001},          {50, -5, 40, -70, 283.38, 2731.96, 0.01},
        {12, 34, 12 + 5e-8, 34 - 5e-8, 0, 0, 0}, // the same point
    };
    for (const Case& c : cases) {
        double course = -1, miles = -1;
        GreatCircle(c.lat1, c.lon1, c.lat2, c.lon2, &course, &miles);
        EXPECT_NEAR(course, c.course, c.tolerance)
            << c.lat1 << " " << c.lon1 << " " << c.lat2 << " " << c.lon2;
        EXPECT_NEAR(miles, c.miles, c.tolerance) << c.lat1 << " " << c.lon1 << " " << c.lat2 << " " << c.lon2;
    }
}

TEST(Geodesy, GreatCircleAgreesWithHaversine)
{
    // City pairs and a spread of legs, including ones across the date line.
    struct Pair {
        double lat1, lon1, lat2, lon2;
    } pairs[] = {
        {51.4700, -0.4543, 40.6413, -73.7781},    // London - New York
        {-33.9399, 151.1753, 33.9416, -118.4085}, // Sydney - Los Angeles
        {35.5494, 139.7798, -33.9249, 18.4241},   // Tokyo - Cape Town
        {64.1466, -21.9426, -54.8019, -68.3030},  // Reykjavik - Ushuaia
        {1.3521, 103.8198, 1.2921, 36.8219},      // Singapore - Nairobi
        {-45, 170, 45, -170},
        {89, 0, 80, 100},
        {0, -179.9, 0.1, 179.9},
    };
    for (const Pair& p : pairs) {
        double course, miles, refCourse, refMiles;
        GreatCircle(p.lat1, p.lon1, p.lat2, p.lon2, &course, &miles);
        Reference(p.lat1, p.lon1, p.lat2, p.lon2, refCourse, refMiles);
        EXPECT_NEAR(miles, refMiles, 0.01) << p.lat1 << " " << p.lon1;
        EXPECT_NEAR(course, refCourse, 0.001) << p.lat1 << " " << p.lon1;
    }
}

TEST(Geodesy, GreatCircleProgressWorkedCases)
{
    struct Case {
        double lat, lon, course, arc, expLat, expLon, tolerance;
    } cases[] = {
        {10, 20, 45, 1, 10.7063, 20.7196, 0.0001},
        {50, -5, 270, 10, 48.9735, -20.3398, 0.0001},
        {0, 10, 90, 120, 0, 130, 0.0001},              // the other arcsine branch
        {89, 30, 0, 2, 89, -150, 0.0001},              // over the pole
        {60, 170, 90, 10, 58.5251, -170.5746, 0.0001}, // across the date line
    };
    for (const Case& c : cases) {
        double lat = 99, lon = 999;
        GreatCircleProgress(c.lat, c.lon, c.course, c.arc, &lat, &lon);
        EXPECT_NEAR(lat, c.expLat, c.tolerance) << c.lat << " " << c.lon << " " << c.course << " " << c.arc;
        EXPECT_NEAR(lon, c.expLon, c.tolerance) << c.lat << " " << c.lon << " " << c.course << " " << c.arc;
    }
}

// Going out along a leg and measuring it back gives the leg again.
TEST(Geodesy, ProgressAndGreatCircleAreInverse)
{
    for (double lat : {-60.0, -10.0, 0.0, 35.0, 70.0})
        for (double course : {10.0, 95.0, 180.0 + 17, 300.0})
            for (double arc : {0.5, 13.0, 60.0}) {
                double lat2, lon2, back, miles;
                GreatCircleProgress(lat, 40, course, arc, &lat2, &lon2);
                ASSERT_TRUE(lon2 >= -180 && lon2 <= 180);
                GreatCircle(lat, 40, lat2, lon2, &back, &miles);
                EXPECT_NEAR(miles, arc * 60, 0.01) << lat << " " << course << " " << arc;
                EXPECT_NEAR(back, course, 0.01) << lat << " " << course << " " << arc;
            }
}

// Where the formulas have no value the results are still numbers.
TEST(Geodesy, PolesAndAntipodesGiveNumbers)
{
    double course, miles;
    GreatCircle(90, 0, 10, 50, &course, &miles);
    EXPECT_EQ(course, 180);
    EXPECT_NEAR(miles, 80 * 60, 0.001);
    GreatCircle(-90, 0, 10, 50, &course, &miles);
    EXPECT_EQ(course, 0);
    EXPECT_NEAR(miles, 100 * 60, 0.001);
    GreatCircle(10, 20, -10, -160, &course, &miles);
    EXPECT_FALSE(std::isnan(course));
    EXPECT_NEAR(miles, 10800, 0.01);
    double lat, lon;
    GreatCircleProgress(80, 10, 0, 10, &lat, &lon); // lands on the pole
    EXPECT_NEAR(lat, 90, 1e-3);
    EXPECT_FALSE(std::isnan(lon));
    GreatCircleProgress(10, 20, 33, 180, &lat, &lon); // the antipode
    EXPECT_NEAR(lat, -10, 1e-3);
    EXPECT_FALSE(std::isnan(lon));
}
