#include "passes/SatPos.h"

#include "passes/OrbitFixtures_testutil.h"
#include "platform/TimeZone_testutil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>

namespace {
CalendarTime Fields(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    CalendarTime f;
    f.year = y;
    f.month = mo;
    f.day = d;
    f.hour = h;
    f.minute = mi;
    f.second = s;
    return f;
}

struct Output {
    double radius = -1, elevation = -1, azimuth = -1, phase = -1, range = -1, r1 = -1, r2 = -1, lat = -1, lon = -1;
};

bool Ask(const CSatPos& model, const CalendarTime& when, double seconds, Output& o)
{
    return model.Position(when, seconds, &o.radius, &o.elevation, &o.azimuth, &o.phase, &o.range, &o.r1, &o.r2, &o.lat,
                          &o.lon);
}

// Angle between two points on the sphere, degrees.
double Separation(double lat1, double lon1, double lat2, double lon2)
{
    const double d = M_PI / 180;
    const double c = std::sin(lat1 * d) * std::sin(lat2 * d) +
                     std::cos(lat1 * d) * std::cos(lat2 * d) * std::cos((lon1 - lon2) * d);
    return std::acos(std::max(-1.0, std::min(1.0, c))) / d;
}
} // namespace

TEST(CSatPos, DayNumberCountsFromNewYear1978WithJanuaryInThePreviousYear)
{
    EXPECT_DOUBLE_EQ(CSatPos::DayNumber(Fields(1978, 1, 1), 0), 0);
    EXPECT_DOUBLE_EQ(CSatPos::DayNumber(Fields(2009, 1, 1), 0), 11323);
    EXPECT_DOUBLE_EQ(CSatPos::DayNumber(Fields(2009, 3, 1), 0), 11323 + 59);
    // Extra seconds carry across the hour and the day.
    EXPECT_DOUBLE_EQ(CSatPos::DayNumber(Fields(2009, 1, 1, 23, 59, 0), 90), 11324 + 30.0 / 86400);
}

TEST(CSatPos, EpochFormulaAgreesWithTheCalendar)
{
    // Epoch 2009 day 1.0 with mean anomaly 0 is the perigee passage: phase 0 at 1 January 2009.
    double ele[10] = {0, 2009, 1.0, 98.0, 0, 0, 14.0, 0.001, 0, 0};
    const CSatPos model(2009, ele, 0, 0, 5);
    Output o;
    ASSERT_TRUE(Ask(model, Fields(2009, 1, 1), 0, o));
    EXPECT_NEAR(o.phase, 0, 1e-6);
    double ele78[10] = {0, 1978, 1.0, 98.0, 0, 0, 14.0, 0.001, 0, 0};
    const CSatPos model78(1978, ele78, 0, 0, 5);
    ASSERT_TRUE(Ask(model78, Fields(1978, 1, 1), 0, o));
    EXPECT_NEAR(o.phase, 0, 1e-6);
    EXPECT_EQ(o.r1, 0);
    EXPECT_EQ(o.r2, 0);
}

TEST(CSatPos, ElevationAzimuthAndRangeOverTheStation)
{
    // An equatorial circular orbit: at the perigee passage the satellite stands over longitude
    // raan - sidereal angle, on the equator.
    double ele[10] = {0, 1978, 1.0, 0.0, 0, 0, 14.0, 0.0, 0, 100.29};
    const CSatPos over(1978, ele, 0, 0, 5);
    Output o;
    ASSERT_TRUE(Ask(over, Fields(1978, 1, 1), 0, o));
    EXPECT_NEAR(o.lat, 0, 1e-6);
    EXPECT_NEAR(o.lon, 0, 1e-6);
    EXPECT_NEAR(o.elevation, 90, 1e-6);
    EXPECT_NEAR(o.range, o.radius - 6378.16, 1e-6);

    // Seen from a station on the equator 20 degrees west the satellite is due east; from 20
    // degrees south it is due north.
    const CSatPos west(1978, ele, 0, -20, 5);
    ASSERT_TRUE(Ask(west, Fields(1978, 1, 1), 0, o));
    EXPECT_NEAR(o.azimuth, 90, 1e-6);
    const CSatPos south(1978, ele, -20, 0, 5);
    ASSERT_TRUE(Ask(south, Fields(1978, 1, 1), 0, o));
    EXPECT_NEAR(std::fmod(o.azimuth + 180, 360) - 180, 0, 1e-6);
    EXPECT_GT(o.elevation, 0);
}

TEST(CSatPos, LongitudeIsMappedIntoPlusMinus180AndPhaseStaysBelow256)
{
    // Over longitude 180.5 (node at 180.5 east of the sidereal angle) -> -179.5; exactly 180 stays.
    for (const auto& c : {std::make_pair(180.5, -179.5), std::make_pair(180.0, 180.0)}) {
        double ele[10] = {0, 1978, 1.0, 0.0, 0, 0, 14.0, 0.0, 0, 100.29 + c.first};
        const CSatPos model(1978, ele, 0, 0, 5);
        Output o;
        ASSERT_TRUE(Ask(model, Fields(1978, 1, 1), 0, o));
        EXPECT_NEAR(o.lon, c.second, 1e-6) << c.first;
    }
    double ele[10] = {0, 2024, 140.5, 98.7, 0, 10, 14.1, 0.0013, 80, 160};
    const CSatPos model(2024, ele, 50, 8, 5);
    for (int s = 0; s < 86400; s += 37) {
        Output o;
        ASSERT_TRUE(Ask(model, Fields(2024, 5, 20), s, o));
        EXPECT_GE(o.phase, 0);
        EXPECT_LT(o.phase, 256);
        EXPECT_GT(o.lon, -180);
        EXPECT_LE(o.lon, 180);
    }
}

TEST(CSatPos, GarbageElementsGiveNoPositionAndNeverHang)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double cases[][3] = {
        // mean motion, eccentricity, epoch day
        {0, 0.001, 140},     {-5, 0.001, 140}, {1e12, 0.999, 140}, {14.1, 0.9999999, 1e9},
        {nan, 0.001, 140},   {14.1, nan, 140}, {1e-300, 0.5, 140},
    };
    for (const auto& c : cases) {
        double ele[10] = {0, 2024, c[2], 98.7, 0, 10, c[0], c[1], 80, 160};
        const CSatPos model(2024, ele, 50, 8, 5);
        Output o;
        if (!Ask(model, Fields(2024, 5, 20), 0, o)) {
            EXPECT_EQ(o.elevation, -1) << "outputs untouched";
        } else {
            EXPECT_TRUE(std::isfinite(o.elevation) && std::isfinite(o.lat) && std::isfinite(o.lon));
        }
    }
    double zero[10] = {0, 2024, 140, 98.7, 0, 10, 0, 0.001, 80, 160};
    Output o;
    EXPECT_FALSE(Ask(CSatPos(2024, zero, 50, 8, 5), Fields(2024, 5, 20), 0, o));
}

TEST(CSatPos, InstantAndUtcFieldsAgreeInEveryZone)
{
    const CElements e = LoadTestElements();
    const wxDateTime when = UtcInstant(2024, 10, 27, 1, 30); // inside the European autumn change
    for (const char* zone : TEST_TIME_ZONES) {
        ScopedTimeZone tz(zone);
        const CSatPos model(2024, e.elements[0].num, 50, 8, 5);
        Output a, b;
        ASSERT_TRUE(model.Position(when, 0, &a.radius, &a.elevation, &a.azimuth, &a.phase, &a.range, &a.r1, &a.r2,
                                   &a.lat, &a.lon));
        ASSERT_TRUE(Ask(model, Fields(2024, 10, 27, 1, 30), 0, b));
        EXPECT_EQ(a.lat, b.lat) << zone;
        EXPECT_EQ(a.elevation, b.elevation) << zone;
    }
}

// Against SGP4 on NOAA 15, 18 and 19 at two stations, 24 hours from the epoch and from 20 days
// after it: sub-satellite point within 0.5 degree, radius within 10 km, elevation within 2 degrees
// while the satellite is at 45 degrees or lower.
TEST(CSatPos, AgreesWithSgp4)
{
    const CElements e = LoadTestElements();
    const double stations[2][2] = {{51.5, -0.1}, {-33.5, 174.75}};
    const struct {
        const char* start;
        CalendarTime fields;
    } starts[] = {{"2024-05-19T12:00:00", Fields(2024, 5, 19, 12)}, {"2024-06-08T12:00:00", Fields(2024, 6, 8, 12)}};
    const int stepSeconds = 60;
    for (const auto& start : starts) {
        const auto rows = RunOrbitReference(std::string("positions '") + TestDataPath("noaa.txt") + "' " +
                                            start.start + " 24 60 51.5,-0.1 -33.5,174.75");
        ASSERT_EQ(rows.size(), 3u * 1441) << (rows.empty() ? "" : rows[0][0]);
        double worstPoint = 0, worstRadius = 0, worstElevation = 0;
        for (const auto& row : rows) {
            ASSERT_EQ(row.size(), 8u);
            const int slot = row[1] == "NOAA_15" ? 0 : row[1] == "NOAA_18" ? 1 : 2;
            const int i = std::atoi(row[2].c_str());
            const double lat = std::atof(row[3].c_str()), lon = std::atof(row[4].c_str());
            const double radius = std::atof(row[5].c_str());
            for (int s = 0; s < 2; ++s) {
                const CSatPos model(2024, e.elements[slot].num, stations[s][0], stations[s][1], 5);
                Output o;
                ASSERT_TRUE(Ask(model, start.fields, double(i) * stepSeconds, o));
                worstPoint = std::max(worstPoint, Separation(o.lat, o.lon, lat, lon));
                worstRadius = std::max(worstRadius, std::fabs(o.radius - radius));
                const double reference = std::atof(row[6 + s].c_str());
                if (reference <= 45 && o.elevation <= 45)
                    worstElevation = std::max(worstElevation, std::fabs(o.elevation - reference));
            }
        }
        EXPECT_LT(worstPoint, 0.5) << start.start;
        EXPECT_LT(worstRadius, 10) << start.start;
        EXPECT_LT(worstElevation, 2) << start.start;
        std::printf("from %s: sub-point %.3f deg, radius %.2f km, elevation %.3f deg\n", start.start, worstPoint,
                    worstRadius, worstElevation);
    }
}

TEST(CSatPos, PositionGivesWhatThePropagationGives)
{
    const CElements e = LoadTestElements();
    const CSatPos model(2024, e.elements[1].num, -33.5, 174.75, 5);
    for (int s = 0; s < 86400; s += 3607) {
        Output o;
        ASSERT_TRUE(Ask(model, Fields(2024, 5, 21), s, o));
        CSatPos::sat_pos p;
        EXPECT_EQ(CSatPos::calculate_pos(&model.ele, &p, -33.5, 174.75, CSatPos::DayNumber(Fields(2024, 5, 21), s)), 0);
        EXPECT_EQ(o.elevation, p.elevation);
        EXPECT_EQ(o.azimuth, p.azimuth);
        EXPECT_EQ(o.range, p.range);
        EXPECT_EQ(o.lat, p.latitude);
        EXPECT_EQ(o.lon, p.longitude > 180 ? p.longitude - 360 : p.longitude);
    }
}
