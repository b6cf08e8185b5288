#include "nimbra/picture/PictureModel.h"
#include "nimbra/picture/RegisteredModel_testutil.h"

#include "kit/Geodesy.h"
#include "platform/Settings.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class RegistrationTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterAlongMeridian(model); }
    double TrackLat(int row) const { return model.lineLatitude[row]; }

    ScopedSettingsStore settings{SharedSettingsName};
    CPictureModel model;
};

TEST_F(RegistrationTest, NadirColumnsGiveTheSubSatellitePoint)
{
    double lat, lon;
    for (int x : {432, 1333}) {
        model.PixtoPos(x, 500, lat, lon);
        EXPECT_NEAR(lat, TrackLat(500), 1e-6) << x;
        EXPECT_NEAR(lon, kTrackLon, 1e-6) << x;
    }
    // One pixel either side moves across the track in opposite directions (heading south: west
    // is to the right of the track, towards smaller columns).
    double latW, lonW, latE, lonE;
    model.PixtoPos(431, 500, latW, lonW);
    model.PixtoPos(433, 500, latE, lonE);
    EXPECT_LT(lonW, kTrackLon);
    EXPECT_GT(lonE, kTrackLon);
}

TEST_F(RegistrationTest, ScaleAt850KmIs2Point0352MilesAPixel)
{
    double lat, lon, course, distance;
    model.PixtoPos(332, 500, lat, lon);
    GreatCircle(TrackLat(500), kTrackLon, lat, lon, &course, &distance);
    EXPECT_NEAR(distance, 203.52, 0.05);
    EXPECT_NEAR(course, 270, 0.5);
}

TEST_F(RegistrationTest, EdgeRowsHaveNoPosition)
{
    for (int y : {0, 4, 996, 999}) {
        double lat = 1, lon = 1;
        model.PixtoPos(432, y, lat, lon);
        EXPECT_EQ(lat, 0) << y;
        EXPECT_EQ(lon, 0) << y;
    }
    double lat, lon;
    model.PixtoPos(432, 5, lat, lon);
    EXPECT_NE(lat, 0);
    model.PixtoPos(432, 995, lat, lon);
    EXPECT_NE(lat, 0);
}

TEST_F(RegistrationTest, OutlineShiftMovesBothDirections)
{
    double lat0, lon0, lat3, lon3;
    model.PixtoPos(432, 300, lat0, lon0);
    PixelPoint left0, right0, left3, right3;
    model.LatToPix(50, 9, left0, right0);
    model.outlineShift = 3;
    model.PixtoPos(435, 300, lat3, lon3);
    EXPECT_DOUBLE_EQ(lat3, lat0);
    EXPECT_DOUBLE_EQ(lon3, lon0);
    model.LatToPix(50, 9, left3, right3);
    EXPECT_EQ(left3.x, left0.x + 3);
    EXPECT_EQ(right3.x, right0.x + 3);
    EXPECT_EQ(left3.y, left0.y);
}

TEST_F(RegistrationTest, PositionsBackToPixels)
{
    // 20 pixels' worth due west of the track point of row 400.
    const double miles = 20 * 850 / 1.85 / std::tan(0.48345641) / 430;
    double lat, lon;
    GreatCircleProgress(TrackLat(400), kTrackLon, 270, miles / 60, &lat, &lon);
    PixelPoint left, right;
    model.LatToPix(lat, lon, left, right);
    EXPECT_NEAR(left.x, 412, 1);
    EXPECT_NEAR(right.x, 1312, 1);
    EXPECT_NEAR(left.y, 400, 2);
    EXPECT_EQ(left.y, right.y);

    // And pixel to position to pixel away from the nadir.
    for (auto [x, y] : {std::pair{300, 200}, {600, 700}, {350, 500}}) {
        model.PixtoPos(x, y, lat, lon);
        model.LatToPix(lat, lon, left, right);
        EXPECT_NEAR(left.x, x, 2) << x << ", " << y;
        EXPECT_NEAR(left.y, y, 2) << x << ", " << y;
    }
}

TEST_F(RegistrationTest, PositionsOutsideThePassHaveNoPixel)
{
    struct Case {
        double lat, lon;
        bool leftZero, rightZero;
        const char* what;
    } cases[] = {
        {61, 10, true, true, "north of the first row"},
        {20, 10, true, true, "south of the last row"},
        {31, 120, true, true, "more than 400 rows ahead"},
        {45, 40, true, false, "left column beyond the left channel"},
        {45, -10, false, false, "far west, still inside both channels"},
    };
    for (const Case& c : cases) {
        PixelPoint left{1, 1}, right{1, 1};
        model.outlineShift = 0;
        model.LatToPix(c.lat, c.lon, left, right);
        EXPECT_EQ(left.x == 0, c.leftZero) << c.what << " " << left.x;
        EXPECT_EQ(right.x == 0, c.rightZero) << c.what << " " << right.x;
        // A zeroed column leaves the other one unshifted.
        PixelPoint left2, right2;
        model.outlineShift = 5;
        model.LatToPix(c.lat, c.lon, left2, right2);
        const int shift = left.x && right.x ? 5 : 0;
        EXPECT_EQ(left2.x, left.x ? left.x + shift : 0) << c.what;
        EXPECT_EQ(right2.x, right.x ? right.x + shift : 0) << c.what;
    }
}

TEST_F(RegistrationTest, TurnedPictureReadsTheTablesBackwards)
{
    double lat, lon;
    model.flipped = true;
    model.PixtoPos(469, 300, lat, lon);
    EXPECT_NEAR(lat, TrackLat(700), 1e-6);
    model.PixtoPos(1366, 300, lat, lon);
    EXPECT_NEAR(lat, TrackLat(700), 1e-6);
    PixelPoint left, right;
    model.LatToPix(TrackLat(400) - 1e-6, kTrackLon, left, right);
    EXPECT_NEAR(left.y, 1000 - 400, 2);
    EXPECT_NEAR(left.x, 469, 1);
    EXPECT_NEAR(right.x, 1369, 1);
}

// Tracks down and up the meridian 10 E at 850 km, 0.03 degrees a row; the "Lead" tracks first run
// ten rows the other way. Expected values: testdata/registration_reference.py, which works them
// out with its own spherical trigonometry from the scan geometry (course across the track turned by
// 2 cos(lat) x slant southbound, half of cos(lat) x slant otherwise; 2 cos(lat) degrees more or less
// in the relative angle poleward of 60 degrees).
enum Track { kSouth, kNorth, kSouthLead, kNorthLead };

void RegisterTrack(CPictureModel& model, Track track, bool southbound, bool flipped, float slant)
{
    RegisterAlongMeridian(model, 1000);
    const double start[] = {75.0, 45.0, 44.7, 45.3};
    const double step[] = {-0.03, 0.03, -0.03, 0.03};
    const int lead = track == kSouthLead || track == kNorthLead ? 10 : 0;
    const double turn = start[track] - step[track] * lead;
    for (int y = 0; y < 1000; ++y)
        model.lineLatitude[y] = y < lead ? start[track] - step[track] * y : turn + step[track] * (y - lead);
    model.southbound = southbound;
    model.flipped = flipped;
    model.overlaySlant = slant;
}

TEST(RegistrationGeometry, PixelsToPositionsWithSlantBothWays)
{
    struct Case {
        Track track;
        bool southbound, flipped;
        float slant;
        int x, y;
        double lat, lon;
        const char* what;
    } cases[] = {
        // clang-format off
        {kSouth, true, false, 3.5f, 332, 500, 60.033114, 3.209905, "southbound, left channel, west of the track"},
        {kSouth, true, false, 3.5f, 1433, 800, 50.617230, 15.334786, "southbound, right channel, east of the track"},
        {kSouth, true, false, -2.0f, 532, 150, 70.296556, 20.104495, "southbound, negative slant"},
        {kNorth, false, true, 3.5f, 369, 300, 65.817315, 1.696096, "northbound turned, left channel, west"},
        {kNorth, false, true, 3.5f, 1466, 600, 56.789635, 16.200664, "northbound turned, right channel, east"},
        {kNorth, false, true, -2.0f, 569, 850, 49.420962, 15.218340, "northbound turned, negative slant"},
        {kNorth, false, false, 3.5f, 332, 500, 59.775135, 16.749162, "northbound not turned"},
    };
    // clang-format on
    for (const Case& c : cases) {
        ScopedSettingsStore settings{SharedSettingsName};
        CPictureModel model;
        RegisterTrack(model, c.track, c.southbound, c.flipped, c.slant);
        double lat, lon, course, miles;
        model.PixtoPos(c.x, c.y, lat, lon);
        // Within a tenth of a pixel: the track course of a 0.03-degree leg comes from an arc
        // cosine near -1 or 1 and is good to about 0.02 degrees.
        GreatCircle(lat, lon, c.lat, c.lon, &course, &miles);
        EXPECT_LT(miles, 0.2) << c.what << ": " << lat << ", " << lon;
    }
}

TEST(RegistrationGeometry, PositionsToPixelsWithSlantPolarCorrectionAndLeadingStretch)
{
    struct Case {
        Track track;
        bool southbound, flipped;
        float slant;
        double lat, lon;
        PixelPoint left, right;
        const char* what;
    } cases[] = {
        // clang-format off
        // Column and row offsets from the track point, before truncation, in the comments.
        {kSouth, true, false, 3.5f, 70.005, 30.0, {628, 128}, {1528, 128}, "southbound, polar, far east"}, // 196.93, 39.15
        {kSouth, true, false, 3.5f, 64.005, -5.0, {240, 352}, {1140, 352}, "southbound, polar, far west"}, // -192.78, 15.80
        {kSouth, true, false, 3.5f, 50.005, 18.0, {582, 814}, {1482, 814}, "southbound, below 60"}, // 150.13, 20.69
        {kNorth, false, true, 3.5f, 66.005, -3.0, {314, 288}, {1214, 288}, "northbound turned, polar, west"}, // 155.09, -11.25
        {kNorth, false, true, 3.5f, 72.005, 32.0, {664, 60}, {1564, 60}, "northbound turned, polar, far east"}, // -195.18, -39.44
        {kNorth, false, true, 3.5f, 55.005, 20.0, {637, 652}, {1537, 652}, "northbound turned, below 60"}, // -168.27, -14.58
        {kNorth, false, false, 3.5f, 68.005, 25.0, {269, 790}, {1169, 790}, "northbound not turned, polar"}, // -163.46, -23.89
        // Without the skip the scan would stop in the leading stretch, near row 5.
        {kNorthLead, false, true, 3.5f, 45.155, 11.0, {489, 984}, {1389, 984}, "northbound turned, past a leading stretch"}, // -20.80, 0.16
        {kSouthLead, true, false, 3.5f, 44.845, 9.0, {412, 16}, {1312, 16}, "southbound, past a leading stretch"}, // -20.90, -0.95
    };
    // clang-format on
    for (const Case& c : cases) {
        ScopedSettingsStore settings{SharedSettingsName};
        CPictureModel model;
        RegisterTrack(model, c.track, c.southbound, c.flipped, c.slant);
        PixelPoint left, right;
        model.LatToPix(c.lat, c.lon, left, right);
        EXPECT_EQ(left.x, c.left.x) << c.what;
        EXPECT_EQ(left.y, c.left.y) << c.what;
        EXPECT_EQ(right.x, c.right.x) << c.what;
        EXPECT_EQ(right.y, c.right.y) << c.what;
    }
}

TEST(PlainSailing, StepsAndThePole)
{
    double lat, lon;
    CPictureModel::PlainSailingProgress(10, 20, 90, 1, lat, lon);
    EXPECT_NEAR(lat, 10, 1e-9);
    EXPECT_NEAR(lon, 20 + 1 / std::cos(10 * M_PI / 180), 1e-6);
    CPictureModel::PlainSailingProgress(90, 0, 90, 1, lat, lon);
    EXPECT_NEAR(lon, 1 / cosd(89.99), 1e-6);
    CPictureModel::PlainSailingProgress(-90, 0, 0, 1, lat, lon);
    EXPECT_NEAR(lat, -89, 1e-9);
}

} // namespace
