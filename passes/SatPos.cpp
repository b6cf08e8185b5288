#include "passes/SatPos.h"

#include <cmath>

namespace {
// The model's own constants (both programs must give the same numbers).
constexpr double PI = 3.141592654;
constexpr double HALF_PI = 1.570796327;
constexpr double TWO_PI = 6.283185308;
constexpr double EARTH_RADIUS_KM = 6378.16;
constexpr double AXIS_SCALE_KM = 331.25;
constexpr double TWO_THIRDS = 0.6666666666667;
constexpr double NODE_DRIFT_DEG_PER_DAY = -9.95;
constexpr double PERIGEE_DRIFT_DEG_PER_DAY = 4.97;
constexpr double DRIFT_AXIS_EXPONENT = -3.5;
constexpr double SIDEREAL_AT_DAY0_DEG = 100.29;
constexpr double SIDEREAL_DEG_PER_DAY = 360.985647;
constexpr double EPOCH_DAY_OFFSET = 28125;    // puts the epoch formula's day 0 at 1 January 1978
constexpr double CALENDAR_DAY_OFFSET = 28553; // puts the calendar formula's day 0 there too
constexpr double KEPLER_TOLERANCE_RAD = 0.001;
} // namespace

double deg_to_rad(double d) { return d * PI / 180; }
double rad_to_deg(double r) { return r * 180 / PI; }
double dabs(double x) { return x < 0 ? -x : x; }
double sgn(double x) { return x >= 0 ? 1 : -1; }

void polar_to_rad(double angle, double r, double* x, double* y)
{
    *x = r * std::cos(angle);
    *y = r * std::sin(angle);
}

void rad_to_polar(double x, double y, double* angle, double* r)
{
    *r = std::sqrt(x * x + y * y);
    *angle = x == 0 ? HALF_PI * sgn(y) : std::atan2(y, x);
}

CSatPos::CSatPos(double /*year*/, const double* e, double lat, double lon, double /*spare*/)
    : stationLat(lat), stationLon(lon)
{
    ele.epochYear = e[1] - 1900;
    ele.epochDay = e[2];
    ele.inclination = e[3];
    ele.raan = e[9];
    ele.eccentricity = e[7];
    ele.perigee = e[8];
    ele.meanAnomaly = e[5];
    ele.meanMotion = e[6];
    derived = Derive(&ele, lat);
}

double CSatPos::DayNumber(const CalendarTime& when, double seconds)
{
    double y = when.year - 1900;
    double m = when.month + 1;
    if (m < 4) { // January and February count as months 14 and 15 of the year before
        y -= 1;
        m += 12;
    }
    const double day = std::trunc(when.day + std::floor(365.25 * y) + std::floor(30.6 * m) - CALENDAR_DAY_OFFSET);
    return day + (when.minute / 60.0 + when.hour + (when.second + seconds) / 3600.0) / 24.0;
}

CSatPos::Derived CSatPos::Derive(const sat_ele* e, double lat)
{
    Derived d;
    const double n = e->meanMotion;
    const double ecc = e->eccentricity;
    const double incl = deg_to_rad(e->inclination);
    d.cosIncl = std::cos(incl);
    d.sinIncl = std::sin(incl);
    d.perigeeTime =
        std::floor(365.25 * (e->epochYear - 1)) - EPOCH_DAY_OFFSET + e->epochDay - e->meanAnomaly / (360 * n);
    d.a = std::pow(1440 / n, TWO_THIRDS) * AXIS_SCALE_KM / EARTH_RADIUS_KM; // Earth radii
    const double q = (1 - ecc * ecc) * (1 - ecc * ecc);
    const double aPow = std::pow(d.a, DRIFT_AXIS_EXPONENT);
    d.nodeDrift = NODE_DRIFT_DEG_PER_DAY * aPow * d.cosIncl / q;
    d.perigeeDrift = PERIGEE_DRIFT_DEG_PER_DAY * aPow * (5 * d.cosIncl * d.cosIncl - 1) / q;
    d.minorAxis = std::sqrt(1 - ecc * ecc);
    const double f = deg_to_rad(lat);
    d.cosLat = std::cos(f);
    d.sinLat = std::sin(f);
    return d;
}

void CSatPos::Propagate(const sat_ele* e, const Derived& d, sat_pos* pos, double lat, double lon, double t)
{
    const double n = e->meanMotion;
    const double ecc = e->eccentricity;
    const double dt = t - d.perigeeTime; // days since the perigee passage

    // The node's longitude east of the station meridian.
    const double nodeEast =
        deg_to_rad(e->raan + d.nodeDrift * dt - SIDEREAL_AT_DAY0_DEG - SIDEREAL_DEG_PER_DAY * t) - deg_to_rad(lon);
    const double meanAnomaly = dt * 2 * PI * n;

    // Kepler's equation by Newton's method; bounded, for elements that would never settle.
    double ea = meanAnomaly;
    for (int step = 0; step < KEPLER_MAX_STEPS; ++step) {
        double sinE, cosE;
        sincos(ea, &sinE, &cosE);
        const double delta = (meanAnomaly - ea + ecc * sinE) / (1 - ecc * cosE);
        ea += delta;
        if (!(dabs(delta) > KEPLER_TOLERANCE_RAD))
            break;
    }

    double sinE, cosE;
    sincos(ea, &sinE, &cosE);
    const double x = cosE - ecc;
    const double y = d.minorAxis * sinE;
    double trueAnomaly, r;
    rad_to_polar(x, y, &trueAnomaly, &r);
    r *= d.a;
    pos->radius = r * EARTH_RADIUS_KM;

    const double u = trueAnomaly + deg_to_rad(e->perigee + d.perigeeDrift * dt);
    double p, s;
    polar_to_rad(u, r, &p, &s);
    const double sEq = s * d.cosIncl;
    const double z = s * d.sinIncl;
    double eqAngle, eqLength;
    rad_to_polar(p, sEq, &eqAngle, &eqLength);
    const double lonDiff = eqAngle + nodeEast;
    const double satLon = lonDiff + deg_to_rad(lon);

    // Relative to the station on the unit sphere, then turned by the station latitude.
    const double f = deg_to_rad(lat);
    double xr, ee;
    polar_to_rad(lonDiff, eqLength, &xr, &ee);
    const double relX = xr - d.cosLat;
    const double relZ = z - d.sinLat;
    double b, k;
    rad_to_polar(relX, relZ, &b, &k);
    double minusNorth, up;
    polar_to_rad(b - f + HALF_PI, k, &minusNorth, &up);
    double azimuthRad, horizontal;
    // atan2(Ee, -north), with the helper's rule for -north exactly 0.
    rad_to_polar(minusNorth, ee, &azimuthRad, &horizontal);
    pos->azimuth = 180 - rad_to_deg(azimuthRad);
    double elevationRad, slant;
    rad_to_polar(horizontal, up, &elevationRad, &slant);
    pos->elevation = rad_to_deg(elevationRad);
    pos->range = slant * EARTH_RADIUS_KM;

    const double turns = meanAnomaly / TWO_PI;
    pos->phase = 256 * (turns - std::floor(turns));
    double latRad, dummy;
    rad_to_polar(eqLength, z, &latRad, &dummy);
    pos->latitude = rad_to_deg(latRad);
    pos->longitude = rad_to_deg(satLon - TWO_PI * std::floor(satLon / TWO_PI));
}

int CSatPos::calculate_pos(const sat_ele* e, sat_pos* pos, double lat, double lon, double t)
{
    Propagate(e, Derive(e, lat), pos, lat, lon, t);
    return 0;
}

bool CSatPos::Position(const CalendarTime& when, double seconds, double* radius, double* elevation, double* azimuth,
                       double* phase, double* range, double* reserved1, double* reserved2, double* latitude,
                       double* longitude) const
{
    sat_pos pos;
    Propagate(&ele, derived, &pos, stationLat, stationLon, DayNumber(when, seconds));
    const double values[] = {pos.elevation, pos.azimuth, pos.range, pos.radius, pos.phase, pos.latitude, pos.longitude};
    for (double v : values)
        if (!std::isfinite(v))
            return false;
    double lon = pos.longitude;
    if (lon > 180)
        lon -= 360;
    else if (lon < -180)
        lon += 360;
    *radius = pos.radius;
    *elevation = pos.elevation;
    *azimuth = pos.azimuth;
    *phase = pos.phase;
    *range = pos.range;
    *reserved1 = 0;
    *reserved2 = 0;
    *latitude = pos.latitude;
    *longitude = lon;
    return true;
}

bool CSatPos::Position(const wxDateTime& when, double seconds, double* radius, double* elevation, double* azimuth,
                       double* phase, double* range, double* reserved1, double* reserved2, double* latitude,
                       double* longitude) const
{
    return Position(UtcFields(when), seconds, radius, elevation, azimuth, phase, range, reserved1, reserved2, latitude,
                    longitude);
}
