/*
 * Checks the position box text, including signs carried only by the minutes, and the course and
 * speed limits at and just past their bounds.
 */
#include "zephrin/actions/VesselReports.h"

#include <gtest/gtest.h>

namespace {

TEST(VesselReports, PositionBox)
{
    EXPECT_EQ(PositionBoxText(-33.5, 151.25), "Lat:-33 -30.0 Lon 151 15.0 ");
    EXPECT_EQ(PositionBoxText(0, 0), "Lat:0  0.0 Lon 0  0.0 ");
    // -0.5 truncates to 0 degrees, so its sign shows only in -30.0.
    EXPECT_EQ(PositionBoxText(-0.5, -179.75), "Lat:0 -30.0 Lon -179 -45.0 ");
}

TEST(VesselReports, CourseAndSpeedLimits)
{
    struct Case {
        double course, speed, expectedCourse, expectedSpeed;
    } cases[] = {
        {359.5, 5, 0, 5}, {359, 650, 359, 650}, {90, 700, 90, 650}, {-10, -3, -10, -3}, {0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        double course = c.course;
        double speed = c.speed;
        LimitCourseAndSpeed(&course, &speed);
        EXPECT_DOUBLE_EQ(course, c.expectedCourse) << c.course;
        EXPECT_DOUBLE_EQ(speed, c.expectedSpeed) << c.speed;
    }
}

} // namespace
