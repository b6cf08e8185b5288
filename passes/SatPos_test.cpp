/*
 * Tests of the orbit model. They check DayNumber's day count, the epoch and the station geometry
 * on hand-set orbits, and the output ranges of longitude and phase. They check the false path on
 * bad elements and the agreement between the instant and calendar-field entry points. They compare
 * against an SGP4 reference run by an external tool. They also hold the fast propagation,
 * Elevation, ElevationBelow and Follower to the numbers of a step-by-step rewrite of the model and
 * to one another. The helpers in the anonymous namespace build UTC fields and collect Position's
 * outputs.
 */
#include "passes/SatPos.h"

#include "passes/OrbitFixtures_testutil.h"
#include "platform/TimeZone_testutil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>
#include <algorithm>

namespace {
// UTC calendar fields for a date, with the time of day defaulting to midnight.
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

// Every output starts at -1, so after a false return a test can see that Position wrote nothing.
struct Output {
    double radius = -1, elevation = -1, azimuth = -1, phase = -1, range = -1, r1 = -1, r2 = -1, lat = -1,
           lon = -1;
};

// The calendar-field overload of Position, with all nine outputs sent into o.
bool Ask(const CSatPos& model, const CalendarTime& when, double seconds, Output& o)
{
    return model.Position(when, seconds, &o.radius, &o.elevation, &o.azimuth, &o.phase, &o.range, &o.r1,
                          &o.r2, &o.lat, &o.lon);
}

// Angle between two points on the sphere, degrees.
double Separation(double lat1, double lon1, double lat2, double lon2)
{
    // Spherical law of cosines; the clamp keeps acos from giving NaN when rounding pushes c just
    // past 1 for two nearly equal points.
    const double d = M_PI / 180;
    const double c = std::sin(lat1 * d) * std::sin(lat2 * d) +
                     std::cos(lat1 * d) * std::cos(lat2 * d) * std::cos((lon1 - lon2) * d);
    return std::acos(std::max(-1.0, std::min(1.0, c))) / d;
}

// The model step by step as first written (angles taken and turned back, every constant per call):
// the fast propagation must give the same numbers up to rounding.
CSatPos::sat_pos ModelAsWritten(const CSatPos::sat_ele& e, double lat, double lon, double t)
{
    const double n = e.meanMotion, ecc = e.eccentricity, incl = deg_to_rad(e.inclination);
    // Days from day 0 back to the perigee passage. epochYear is the year minus 1900, so for 78:
    // floor(365.25 * 77) = 28124, minus 28125 is -1, and epoch day 1.0 gives 0. For 109: 39447 -
    // 28125 + 1 = 11323. The mean anomaly in degrees, divided by 360 n, is the time since perigee
    // in days.
    const double t0 = std::floor(365.25 * (e.epochYear - 1)) - 28125 + e.epochDay - e.meanAnomaly / (360 * n);
    // Semi-major axis in Earth radii: for 14 revolutions a day, (1440 / 14)^(2/3) is about 21.95,
    // times 331.25 gives about 7271 km, or about 1.14 radii.
    const double a = std::pow(1440 / n, 0.6666666666667) * 331.25 / 6378.16;
    const double q = (1 - ecc * ecc) * (1 - ecc * ecc);
    // Secular drifts in degrees a day, falling as a^-3.5. The node drifts backward for prograde
    // orbits. The perigee stands still where 5 cos^2 i = 1, about 63.4 degrees, which is one of
    // the inclinations swept below.
    const double nodeDrift = -9.95 * std::pow(a, -3.5) * std::cos(incl) / q;
    const double perigeeDrift = 4.97 * std::pow(a, -3.5) * (5 * std::cos(incl) * std::cos(incl) - 1) / q;
    const double dt = t - t0;
    // The node's angle from the station's meridian. The sidereal angle is 100.29 degrees at day 0
    // and turns 360.985647 degrees a day.
    const double l = deg_to_rad(e.raan + nodeDrift * dt - 100.29 - 360.985647 * t) - deg_to_rad(lon);
    const double m = dt * 2 * 3.141592654 * n;
    // Newton's method on Kepler's equation, starting from the mean anomaly. The negated test also
    // stops on a NaN step, and the step cap stops elements that never converge.
    double ea = m;
    for (int step = 0; step < CSatPos::KEPLER_MAX_STEPS; ++step) {
        const double d = (m - ea + ecc * std::sin(ea)) / (1 - ecc * std::cos(ea));
        ea += d;
        if (!(dabs(d) > 0.001))
            break;
    }
    double v, r, p, s, angle, length, xr, ee, b, k, minusNorth, up, az, h, el, slant, la, unused;
    // True anomaly and radius (in units of a) from the eccentric anomaly.
    rad_to_polar(std::cos(ea) - ecc, std::sqrt(1 - ecc * ecc) * std::sin(ea), &v, &r);
    r *= a;
    // In the orbit plane, turned by the drifting argument of perigee: p lies along the node and s
    // across it.
    polar_to_rad(v + deg_to_rad(e.perigee + perigeeDrift * dt), r, &p, &s);
    const double z = s * std::sin(incl);
    // Tilting by the inclination gives the height z above the equator, and the angle and length in
    // the equatorial plane from the node.
    rad_to_polar(p, s * std::cos(incl), &angle, &length);
    const double f = deg_to_rad(lat);
    // Turned to the station's meridian: xr lies in its plane and ee points east.
    polar_to_rad(angle + l, length, &xr, &ee);
    // Subtracting the station's point on a unit-radius Earth leaves the station-to-satellite
    // vector in the meridian plane.
    rad_to_polar(xr - std::cos(f), z - std::sin(f), &b, &k);
    // Turning by 90 degrees minus the latitude splits that vector into a minus-north part and an
    // up part.
    polar_to_rad(b - f + 1.570796327, k, &minusNorth, &up);
    rad_to_polar(minusNorth, ee, &az, &h);
    // The elevation comes from the horizontal and up parts; slant is the range in Earth radii.
    rad_to_polar(h, up, &el, &slant);
    rad_to_polar(length, z, &la, &unused);
    const double satLon = angle + l + deg_to_rad(lon);
    CSatPos::sat_pos o;
    o.radius = r * 6378.16;
    // az is measured from the minus-north axis, so 180 minus it is degrees clockwise from north.
    o.azimuth = 180 - rad_to_deg(az);
    o.elevation = rad_to_deg(el);
    o.range = slant * 6378.16;
    // The fraction of a revolution since perigee, scaled to 0 up to 256.
    o.phase = 256 * (m / 6.283185308 - std::floor(m / 6.283185308));
    o.latitude = rad_to_deg(la);
    // The longitude is wrapped into 0 up to 360 before conversion.
    o.longitude = rad_to_deg(satLon - 6.283185308 * std::floor(satLon / 6.283185308));
    return o;
}

// Difference of two angles in degrees, across the wrap.
double AngleDiff(double a, double b, double turn = 360)
{
    // The shorter way round. With turn 360, 359 and 1 give d = 358 and 360 - 358 = 2. The phase
    // passes turn = 256.
    const double d = std::fabs(a - b);
    return std::min(d, std::fabs(turn - d));
}
} // namespace

TEST(CSatPos, DayNumberCountsFromNewYear1978WithJanuaryInThePreviousYear)
{
    EXPECT_DOUBLE_EQ(CSatPos::DayNumber(Fields(1978, 1, 1), 0), 0);
    // 2009 is 31 years after 1978, eight of them leap years: 31 * 365 + 8 = 11323. March 1 adds 31
    // + 28 days.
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
    // The two reserved outputs are written as zero.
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
    // Straight overhead, the slant range is the radius minus the model's Earth radius.
    EXPECT_NEAR(o.range, o.radius - 6378.16, 1e-6);

    // Seen from a station on the equator 20 degrees west the satellite is due east; from 20
    // degrees south it is due north.
    const CSatPos west(1978, ele, 0, -20, 5);
    ASSERT_TRUE(Ask(west, Fields(1978, 1, 1), 0, o));
    EXPECT_NEAR(o.azimuth, 90, 1e-6);
    const CSatPos south(1978, ele, -20, 0, 5);
    ASSERT_TRUE(Ask(south, Fields(1978, 1, 1), 0, o));
    // The fmod shift maps an azimuth near 360 or near 0 to near 0.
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
    // An odd 37-second step over a whole day samples all parts of the revolutions.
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
    // Zero or negative motion, motion so high or low that the orbit is absurd, near-parabolic
    // eccentricity with a far epoch, and NaNs. Each may fail, but never with partial outputs, and
    // it may succeed only with finite ones.
    const double cases[][3] = {
        // mean motion, eccentricity, epoch day
        {0, 0.001, 140},   {-5, 0.001, 140}, {1e12, 0.999, 140}, {14.1, 0.9999999, 1e9},
        {nan, 0.001, 140}, {14.1, nan, 140}, {1e-300, 0.5, 140},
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
    // Zero mean motion must always give false.
    EXPECT_FALSE(Ask(CSatPos(2024, zero, 50, 8, 5), Fields(2024, 5, 20), 0, o));
}

TEST(CSatPos, InstantAndUtcFieldsAgreeInEveryZone)
{
    const CElements e = LoadTestElements();
    const wxDateTime when = UtcInstant(2024, 10, 27, 1, 30); // inside the European autumn change
    for (const char* zone : TEST_TIME_ZONES) {
        ScopedTimeZone tz(zone);
        const CSatPos model(2024, e.elements[0].num, 50, 8, 5);
        // Exact equality under every process time zone: the instant overload must read the instant
        // in UTC, never through local time.
        Output a, b;
        ASSERT_TRUE(model.Position(when, 0, &a.radius, &a.elevation, &a.azimuth, &a.phase, &a.range, &a.r1,
                                   &a.r2, &a.lat, &a.lon));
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
    } starts[] = {{"2024-05-19T12:00:00", Fields(2024, 5, 19, 12)},
                  {"2024-06-08T12:00:00", Fields(2024, 6, 8, 12)}};
    const int stepSeconds = 60;
    for (const auto& start : starts) {
        // 24 hours at 60-second steps for both stations. That gives 1441 rows for each of the
        // three satellites, including both ends.
        const auto rows = RunOrbitReference(std::string("positions '") + TestDataPath("noaa.txt") + "' " +
                                            start.start + " 24 60 51.5,-0.1 -33.5,174.75");
        ASSERT_EQ(rows.size(), 3u * 1441) << (rows.empty() ? "" : rows[0][0]);
        double worstPoint = 0, worstRadius = 0, worstElevation = 0;
        for (const auto& row : rows) {
            ASSERT_EQ(row.size(), 8u);
            // Columns: 1 satellite name, 2 step index, 3 and 4 sub-point, 5 radius, 6 and 7
            // elevation at each station. Any name other than the first two falls to slot 2.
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
        // Prints the worst margins so a drift toward the limits can be seen.
        std::printf("from %s: sub-point %.3f deg, radius %.2f km, elevation %.3f deg\n", start.start,
                    worstPoint, worstRadius, worstElevation);
    }
}

TEST(CSatPos, PositionGivesWhatThePropagationGives)
{
    const CElements e = LoadTestElements();
    const CSatPos model(2024, e.elements[1].num, -33.5, 174.75, 5);
    // Hourly-and-a-bit samples through one day; Position and calculate_pos must agree bit for bit.
    for (int s = 0; s < 86400; s += 3607) {
        Output o;
        ASSERT_TRUE(Ask(model, Fields(2024, 5, 21), s, o));
        CSatPos::sat_pos p;
        EXPECT_EQ(
            CSatPos::calculate_pos(&model.ele, &p, -33.5, 174.75, CSatPos::DayNumber(Fields(2024, 5, 21), s)),
            0);
        EXPECT_EQ(o.elevation, p.elevation);
        EXPECT_EQ(o.azimuth, p.azimuth);
        EXPECT_EQ(o.range, p.range);
        EXPECT_EQ(o.lat, p.latitude);
        // calculate_pos gives 0 up to 360, so values above 180 are shifted down to compare with
        // Position's range.
        EXPECT_EQ(o.lon, p.longitude > 180 ? p.longitude - 360 : p.longitude);
    }
}

TEST(CSatPos, InstantDayNumberIsTheCalendarOneToTheBit)
{
    // Every day from 1890 to 2110 (the short path holds from March 1900 to February 2100), and a
    // few far instants, at times of day with milliseconds and extra seconds.
    const int64_t day = 86400000;
    std::vector<int64_t> instants;
    for (int64_t d = -29220; d <= 51150; ++d)
        instants.push_back(d * day + (d * 7919 % 86400) * 1000 + d % 1000);
    // Far instants about 158 years before and 238 years after 1970, the last millisecond before
    // 1970, 1970 itself, and the last millisecond of its first day.
    for (int64_t ms : {int64_t(-5e12), int64_t(7.5e12), int64_t(-1), int64_t(0), day - 1})
        instants.push_back(ms);
    for (int64_t ms : instants) {
        const wxDateTime t = FromEpochMilliseconds(ms);
        // A negative extra second takes some instants back across midnight.
        for (double seconds : {0.0, 90.0, -0.5}) {
            ASSERT_EQ(CSatPos::DayNumber(t, seconds), CSatPos::DayNumber(UtcFields(t), seconds)) << ms;
        }
    }
}

// The propagation against the model step by step, on orbits from circular to very eccentric,
// stations from pole to pole, over 400 days.
TEST(CSatPos, SameNumbersAsTheModelStepByStep)
{
    const CElements e = LoadTestElements();
    std::vector<std::vector<double>> sets;
    // The three loaded sets are copied, then 48 variants of the second are added. Motion 1.0027 is
    // about one revolution per sidereal day, and eccentricities run up to 0.7.
    for (int i = 0; i < 3; ++i)
        sets.emplace_back(e.elements[i].num, e.elements[i].num + 10);
    for (double ecc : {0.0, 0.02, 0.3, 0.7})
        for (double incl : {0.0, 63.4, 98.7, 180.0})
            for (double motion : {1.0027, 14.2, 16.3}) {
                std::vector<double> set = sets[1];
                set[7] = ecc;
                set[3] = incl;
                set[6] = motion;
                set[5] = 100 * ecc + incl;
                set[8] = 2 * incl;
                sets.push_back(set);
            }
    // Stations include both poles and a point on the equator.
    const double stations[][2] = {{51.5, -0.1}, {-33.5, 174.75}, {0, 0}, {90, 0}, {-90, 10}};
    double worstAngle = 0, worstKm = 0;
    for (const auto& set : sets)
        for (const auto& st : stations) {
            const CSatPos model(2024, set.data(), st[0], st[1], 5);
            for (int i = 0; i < 100; ++i) {
                // 100 instants about 4.0 days apart, centred on 20 May 2024, spanning about 400
                // days.
                const wxDateTime when = FromEpochMilliseconds(EpochMilliseconds(UtcInstant(2024, 5, 20)) +
                                                              int64_t(i - 50) * 345678901);
                Output o;
                ASSERT_TRUE(model.Position(when, 0, &o.radius, &o.elevation, &o.azimuth, &o.phase, &o.range,
                                           &o.r1, &o.r2, &o.lat, &o.lon));
                const CSatPos::sat_pos w =
                    ModelAsWritten(model.ele, st[0], st[1], CSatPos::DayNumber(when, 0));
                worstKm = std::max({worstKm, std::fabs(o.radius - w.radius), std::fabs(o.range - w.range)});
                worstAngle =
                    std::max({worstAngle, std::fabs(o.elevation - w.elevation), std::fabs(o.lat - w.latitude),
                              AngleDiff(o.lon, w.longitude), AngleDiff(o.phase, w.phase, 256)});
                if (o.elevation < 89.9) // the azimuth of a satellite overhead has no meaning
                    worstAngle = std::max(worstAngle, AngleDiff(o.azimuth, w.azimuth));
                double elevation = -1;
                ASSERT_TRUE(model.Elevation(when, &elevation));
                // Elevation must give Position's elevation exactly, not just within rounding.
                ASSERT_EQ(elevation, o.elevation);
            }
        }
    EXPECT_LT(worstAngle, 1e-6);
    EXPECT_LT(worstKm, 1e-6);
}

TEST(CSatPos, ElevationAloneFailsWherePositionFails)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const double cases[][3] = {
        // mean motion, eccentricity, epoch day
        {0, 0.001, 140},  {-5, 0.001, 140},   {1e12, 0.999, 140}, {14.1, 0.9999999, 1e9}, {nan, 0.001, 140},
        {14.1, nan, 140}, {1e-300, 0.5, 140}, {14.1, 0.001, inf}, {14.1, 0.001, 140},
    };
    for (const auto& c : cases) {
        double ele[10] = {0, 2024, c[2], 98.7, 0, 10, c[0], c[1], 80, 160};
        const CSatPos model(2024, ele, 50, 8, 5);
        for (int i = 0; i < 20; ++i) {
            const wxDateTime when =
                FromEpochMilliseconds(EpochMilliseconds(UtcInstant(2024, 5, 20)) + i * 4000000);
            Output o;
            const bool full = Ask(model, UtcFields(when), 0, o);
            double elevation = -1, below = -1;
            EXPECT_EQ(model.ElevationBelow(when, 5, &elevation, &below), full) << c[0] << " " << c[1];
            EXPECT_EQ(elevation, full ? o.elevation : -1);
            // belowDays is written, and not negative, even when the call returns false.
            EXPECT_GE(below, 0);
        }
    }
}

// Second by second over more than the longest pass followed, with a jump back and garbage
// elements in between: the follower's elevations are the single queries' up to rounding.
TEST(CSatPos, FollowerGivesTheElevationsOfSingleQueries)
{
    const CElements e = LoadTestElements();
    // A highly eccentric orbit at 63.4 degrees, and a set with zero mean motion that must fail at
    // every second.
    double eccentric[10] = {0, 2024, 140.5, 63.4, 0, 10, 2.0, 0.7, 270, 40};
    double garbage[10] = {0, 2024, 140.5, 98.7, 0, 10, 0, 0.001, 80, 160};
    const double* sets[] = {e.elements[0].num, e.elements[1].num, e.elements[2].num, eccentric, garbage};
    const int64_t start = EpochMilliseconds(UtcInstant(2024, 5, 20, 1, 2, 3)) + 456;
    double worst = 0;
    for (const double* set : sets) {
        const CSatPos model(2024, set, 51.5, -0.1, 5);
        CSatPos::Follower follower(model);
        // The second run starts a day before the first and follows 12000 seconds after the first
        // run reached its end, so the follower must cope with a jump back of 98400 seconds.
        for (int64_t s : {int64_t(0), int64_t(-86400)})
            for (int i = 0; i < 12000; ++i) {
                const wxDateTime t = FromEpochMilliseconds(start + (s + i) * 1000);
                double single = -1, followed = -1;
                ASSERT_EQ(follower.Elevation(t, &followed), model.Elevation(t, &single)) << i;
                // Both paths leave the elevation untouched on failure.
                ASSERT_EQ(followed == -1, single == -1);
                if (single != -1)
                    worst = std::max(worst, std::fabs(followed - single));
            }
    }
    // The carried sines and cosines may drift from fresh ones by rounding only.
    EXPECT_LT(worst, 1e-9);
    std::printf("followed elevations within %.2g degree\n", worst);
}
