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
