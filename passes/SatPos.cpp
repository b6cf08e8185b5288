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
// Search bounds: orbits up to this eccentricity, and this much room (radians, about 0.06 degree)
// on the angle at which the satellite could reach the minimum elevation.
constexpr double BOUNDED_MAX_ECCENTRICITY = 0.1;
constexpr double BELOW_MARGIN_RAD = 1e-3;
} // namespace

double deg_to_rad(double d)
{
    return d * PI / 180;
}
double rad_to_deg(double r)
{
    return r * 180 / PI;
}
double dabs(double x)
{
    return x < 0 ? -x : x;
}
double sgn(double x)
{
    return x >= 0 ? 1 : -1;
}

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
    derived = Derive(&ele, lat, lon);
}

double CSatPos::DayNumber(const CalendarTime& when, double seconds)
{
    double y = when.year - 1900;
    double m = when.month + 1;
    if (m < 4) { // January and February count as months 14 and 15 of the year before
        y -= 1;
        m += 12;
    }
    const double day =
        std::trunc(when.day + std::floor(365.25 * y) + std::floor(30.6 * m) - CALENDAR_DAY_OFFSET);
    return day + (when.minute / 60.0 + when.hour + (when.second + seconds) / 3600.0) / 24.0;
}

namespace {
constexpr int64_t MS_PER_DAY = 86400000;
// Between 1 March 1900 and 28 February 2100 (days since 1970) the calendar formula counts plain
// days, so the day number comes straight from the instant; outside, from the calendar fields.
constexpr int64_t PLAIN_DAYS_FIRST = -25508;
constexpr int64_t PLAIN_DAYS_LAST = 47540;
constexpr int64_t DAY0_SINCE_1970 = 2922;
} // namespace

double CSatPos::DayNumber(const wxDateTime& when, double seconds)
{
    const int64_t ms = EpochMilliseconds(when);
    int64_t days = ms / MS_PER_DAY;
    if (ms % MS_PER_DAY < 0)
        --days;
    if (days < PLAIN_DAYS_FIRST || days > PLAIN_DAYS_LAST)
        return DayNumber(UtcFields(when), seconds);
    const int64_t msOfDay = ms - days * MS_PER_DAY;
    const int hour = static_cast<int>(msOfDay / 3600000);
    const int minute = static_cast<int>(msOfDay / 60000 % 60);
    const int second = static_cast<int>(msOfDay / 1000 % 60);
    const double day = static_cast<double>(days - DAY0_SINCE_1970);
    return day + (minute / 60.0 + hour + (second + seconds) / 3600.0) / 24.0; // as for the fields
}

CSatPos::Derived CSatPos::Derive(const sat_ele* e, double lat, double lon)
{
    Derived d;
    const double n = e->meanMotion;
    const double ecc = e->eccentricity;
    const double incl = deg_to_rad(e->inclination);
    sincos(incl, &d.sinIncl, &d.cosIncl);
    d.perigeeTime =
        std::floor(365.25 * (e->epochYear - 1)) - EPOCH_DAY_OFFSET + e->epochDay - e->meanAnomaly / (360 * n);
    d.a = std::pow(1440 / n, TWO_THIRDS) * AXIS_SCALE_KM / EARTH_RADIUS_KM; // Earth radii
    const double q = (1 - ecc * ecc) * (1 - ecc * ecc);
    const double aPow = std::pow(d.a, DRIFT_AXIS_EXPONENT);
    d.nodeDrift = NODE_DRIFT_DEG_PER_DAY * aPow * d.cosIncl / q;
    d.perigeeDrift = PERIGEE_DRIFT_DEG_PER_DAY * aPow * (5 * d.cosIncl * d.cosIncl - 1) / q;
    d.minorAxis = std::sqrt(1 - ecc * ecc);
    const double f = deg_to_rad(lat);
    sincos(f, &d.sinLat, &d.cosLat);
    d.lonRad = deg_to_rad(lon);
    d.turnAngle = HALF_PI - f;
    sincos(d.turnAngle, &d.sinTurn, &d.cosTurn);

    // Bounds for searches, only for orbits clear of the ground on which Newton's method settles
    // at once (the model's small errors stay far inside the margin).
    d.maxRadius = d.a * (1 + ecc) * (1 + 1e-9);
    const double turn =
        2 * M_PI * n * (1 + ecc) * (1 + ecc) / ((1 - ecc * ecc) * d.minorAxis) + // true anomaly
        std::fabs(d.perigeeDrift) * (M_PI / 180) +
        std::fabs(d.nodeDrift - SIDEREAL_DEG_PER_DAY) * (M_PI / 180);
    const bool bounded = ecc >= 0 && ecc <= BOUNDED_MAX_ECCENTRICITY && n > 0 && d.a * (1 - ecc) > 1 &&
                         std::isfinite(d.maxRadius) && std::isfinite(turn) && turn > 0;
    d.maxTurnRate = bounded ? turn * 1.01 : 0;
    return d;
}

namespace {
// sin and cos of x + delta from those of x, for a small delta (at most ROTATE_LIMIT): the series
// end below a unit in the last place, and a rotation costs far less than a fresh sincos.
constexpr double ROTATE_LIMIT = 0.01;
inline void Rotate(double delta, double& sinX, double& cosX)
{
    constexpr double S3 = 1.0 / 6, S5 = 1.0 / 20, S7 = 1.0 / 42, C4 = 1.0 / 12, C6 = 1.0 / 30;
    const double d2 = delta * delta;
    const double sinD = delta * (1 - d2 * S3 * (1 - d2 * S5 * (1 - d2 * S7)));
    const double cosD = 1 - d2 * 0.5 * (1 - d2 * C4 * (1 - d2 * C6));
    const double s = sinX * cosD + cosX * sinD;
    cosX = cosX * cosD - sinX * sinD;
    sinX = s;
}
} // namespace

// The sines and cosines of the three angles that move with time, worked out afresh.
struct CSatPos::FreshAngles {
    void Mean(double x, double* s, double* c) { sincos(x, s, c); }
    void Perigee(double x, double* s, double* c) { sincos(x, s, c); }
    void Node(double x, double* s, double* c) { sincos(x, s, c); }
};

// The same carried from the last instant by a small turn through the exact difference of the
// angles, and afresh every RESYNC_STEPS instants so that rounding cannot build up.
struct CSatPos::CarriedAngles {
    static constexpr int RESYNC_STEPS = 512;
    struct Carried {
        double angle = 0, sinA = 0, cosA = 1;
        bool held = false;
        void Get(double x, bool resync, double* s, double* c)
        {
            const double delta = x - angle;
            if (!resync && held && dabs(delta) <= ROTATE_LIMIT) {
                Rotate(delta, sinA, cosA);
            } else {
                sincos(x, &sinA, &cosA);
            }
            angle = x;
            held = true;
            *s = sinA;
            *c = cosA;
        }
    };
    Carried mean, perigee, node;
    int steps = 0;
    bool fresh = true;
    void Next() { fresh = steps++ % RESYNC_STEPS == 0; }
    void Mean(double x, double* s, double* c) { mean.Get(x, fresh, s, c); }
    void Perigee(double x, double* s, double* c) { perigee.Get(x, fresh, s, c); }
    void Node(double x, double* s, double* c) { node.Get(x, fresh, s, c); }
};

template <bool ALL, class Angles>
bool CSatPos::Propagate(const sat_ele* e, const Derived& d, sat_pos* pos, double t, double* cosSeparation,
                        Angles& angles)
{
    const double n = e->meanMotion;
    const double ecc = e->eccentricity;
    const double dt = t - d.perigeeTime; // days since the perigee passage

    // The node's longitude east of the station meridian.
    const double nodeEast =
        deg_to_rad(e->raan + d.nodeDrift * dt - SIDEREAL_AT_DAY0_DEG - SIDEREAL_DEG_PER_DAY * t) - d.lonRad;
    const double meanAnomaly = dt * 2 * PI * n;

    // Kepler's equation by Newton's method; bounded, for elements that would never settle. The
    // sine and cosine follow each small correction by rotation instead of a fresh sincos.
    double ea = meanAnomaly;
    double sinE, cosE;
    angles.Mean(ea, &sinE, &cosE);
    for (int step = 0; step < KEPLER_MAX_STEPS; ++step) {
        const double delta = (meanAnomaly - ea + ecc * sinE) / (1 - ecc * cosE);
        const double previous = ea;
        ea += delta;
        const double applied = ea - previous; // exact: the step as rounded into ea
        if (dabs(applied) <= ROTATE_LIMIT)
            Rotate(applied, sinE, cosE);
        else
            sincos(ea, &sinE, &cosE);
        if (!(dabs(delta) > KEPLER_TOLERANCE_RAD))
            break;
    }

    const double x = cosE - ecc;
    const double y = d.minorAxis * sinE;
    const double rho = std::sqrt(x * x + y * y);
    const double r = rho * d.a;
    pos->radius = r * EARTH_RADIUS_KM;

    // The argument of latitude is the true anomaly turned by the argument of perigee: turn (x, y)
    // by it rather than take the anomaly's angle and its sine and cosine again.
    const double perigeeRad = deg_to_rad(e->perigee + d.perigeeDrift * dt);
    double p, s;
    if (x != 0) {
        double sinW, cosW;
        angles.Perigee(perigeeRad, &sinW, &cosW);
        p = d.a * (x * cosW - y * sinW);
        s = d.a * (x * sinW + y * cosW);
    } else { // the helper's own angle for x exactly 0
        double trueAnomaly, unused;
        rad_to_polar(x, y, &trueAnomaly, &unused);
        polar_to_rad(trueAnomaly + perigeeRad, r, &p, &s);
    }
    const double sEq = s * d.cosIncl;
    const double z = s * d.sinIncl;
    const double eqLength = std::sqrt(p * p + sEq * sEq);
    // The equatorial components turned by the node's angle east of the station: the same as
    // taking their angle, adding the node's and going back, without the angle.
    double sinNode, cosNode;
    angles.Node(nodeEast, &sinNode, &cosNode);
    const double xr = p * cosNode - sEq * sinNode;
    const double ee = p * sinNode + sEq * cosNode;

    // Relative to the station on the unit sphere, then turned by the station latitude (the turn's
    // sine and cosine are the station's, worked out once).
    const double relX = xr - d.cosLat;
    const double relZ = z - d.sinLat;
    double minusNorth, up;
    if (relX != 0) {
        minusNorth = relX * d.cosTurn - relZ * d.sinTurn;
        up = relX * d.sinTurn + relZ * d.cosTurn;
    } else {
        double b, k;
        rad_to_polar(relX, relZ, &b, &k);
        polar_to_rad(b + d.turnAngle, k, &minusNorth, &up);
    }
    const double horizontal = std::sqrt(minusNorth * minusNorth + ee * ee);
    double elevationRad, slant;
    rad_to_polar(horizontal, up, &elevationRad, &slant);
    pos->elevation = rad_to_deg(elevationRad);
    pos->range = slant * EARTH_RADIUS_KM;

    if (cosSeparation) // the angle at the Earth's centre between station and satellite
        *cosSeparation = (xr * d.cosLat + z * d.sinLat) / r;
    if (!ALL) // the elevation alone: true when every other output is sure to be finite too
        return std::isfinite(pos->radius) && std::isfinite(pos->elevation) && std::isfinite(pos->range) &&
               std::isfinite(meanAnomaly) && std::isfinite(nodeEast) && std::isfinite(p) &&
               std::isfinite(sEq) && std::isfinite(ee) && std::isfinite(minusNorth) && std::isfinite(z) &&
               std::isfinite(eqLength);

    double azimuthRad, unused;
    // atan2(Ee, -north), with the helper's rule for -north exactly 0.
    rad_to_polar(minusNorth, ee, &azimuthRad, &unused);
    pos->azimuth = 180 - rad_to_deg(azimuthRad);

    const double turns = meanAnomaly / TWO_PI;
    pos->phase = 256 * (turns - std::floor(turns));
    double latRad;
    rad_to_polar(eqLength, z, &latRad, &unused);
    pos->latitude = rad_to_deg(latRad);
    double eqAngle;
    rad_to_polar(p, sEq, &eqAngle, &unused);
    const double satLon = eqAngle + nodeEast + d.lonRad;
    pos->longitude = rad_to_deg(satLon - TWO_PI * std::floor(satLon / TWO_PI));
    return true;
}

int CSatPos::calculate_pos(const sat_ele* e, sat_pos* pos, double lat, double lon, double t)
{
    FreshAngles angles;
    Propagate<true>(e, Derive(e, lat, lon), pos, t, nullptr, angles);
    return 0;
}

bool CSatPos::Position(const CalendarTime& when, double seconds, double* radius, double* elevation,
                       double* azimuth, double* phase, double* range, double* reserved1, double* reserved2,
                       double* latitude, double* longitude) const
{
    return PositionAt(DayNumber(when, seconds), radius, elevation, azimuth, phase, range, reserved1,
                      reserved2, latitude, longitude);
}

bool CSatPos::PositionAt(double t, double* radius, double* elevation, double* azimuth, double* phase,
                         double* range, double* reserved1, double* reserved2, double* latitude,
                         double* longitude) const
{
    sat_pos pos;
    FreshAngles angles;
    Propagate<true>(&ele, derived, &pos, t, nullptr, angles);
    const double values[] = {pos.elevation, pos.azimuth,  pos.range,    pos.radius,
                             pos.phase,     pos.latitude, pos.longitude};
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

bool CSatPos::Position(const wxDateTime& when, double seconds, double* radius, double* elevation,
                       double* azimuth, double* phase, double* range, double* reserved1, double* reserved2,
                       double* latitude, double* longitude) const
{
    return PositionAt(DayNumber(when, seconds), radius, elevation, azimuth, phase, range, reserved1,
                      reserved2, latitude, longitude);
}

bool CSatPos::Elevation(const wxDateTime& when, double* elevation) const
{
    return ElevationBelow(when, 0, elevation, nullptr);
}

bool CSatPos::ElevationBelow(const wxDateTime& when, double minimum, double* elevation,
                             double* belowDays) const
{
    const double t = DayNumber(when, 0);
    sat_pos pos;
    double cosSeparation = 0;
    if (belowDays)
        *belowDays = 0;
    FreshAngles angles;
    if (!Propagate<false>(&ele, derived, &pos, t, &cosSeparation, angles)) {
        // Something is not finite: the full query decides, as Position would.
        double radius, azimuth, phase, range, r1, r2, lat, lon;
        return PositionAt(t, &radius, elevation, &azimuth, &phase, &range, &r1, &r2, &lat, &lon);
    }
    *elevation = pos.elevation;
    if (belowDays && derived.maxTurnRate > 0 && minimum > -90 && minimum < 90) {
        // The elevation falls as the angle at the centre grows; at the highest the orbit goes, it
        // passes the minimum at this angle. The satellite's direction turns no faster than
        // maxTurnRate, so it stays beyond that angle for the time the angle left takes.
        const double m = minimum * (M_PI / 180);
        const double limit = std::acos(std::cos(m) / derived.maxRadius) - m;
        const double separation = std::acos(std::max(-1.0, std::min(1.0, cosSeparation)));
        const double slack = separation - limit - BELOW_MARGIN_RAD;
        if (slack > 0)
            *belowDays = slack / derived.maxTurnRate;
    }
    return true;
}

CSatPos::Follower::Follower(const CSatPos& m) : model(&m), angles(new CarriedAngles)
{
}

CSatPos::Follower::~Follower() = default;

bool CSatPos::Follower::Elevation(const wxDateTime& when, double* elevation)
{
    sat_pos pos;
    angles->Next();
    if (!Propagate<false>(&model->ele, model->derived, &pos, DayNumber(when, 0), nullptr, *angles)) {
        *angles = CarriedAngles();
        return model->Elevation(when, elevation);
    }
    *elevation = pos.elevation;
    return true;
}

double PerigeeHeightKm(double meanMotion, double eccentricity)
{
    const double axisKm = std::pow(1440 / meanMotion, TWO_THIRDS) * AXIS_SCALE_KM;
    return axisKm * (1 - eccentricity) - EARTH_RADIUS_KM;
}
