#pragma once
// The orbit model: a Keplerian orbit with the secular drift of node and perigee that the Earth's
// oblateness causes, seen from a station on a spherical Earth. No drag, no periodic terms. The
// tracker and the image viewer both use it, so every constant below is the one both rely on.
//
// The model is built on the stack for one query and keeps no state between queries. Times are
// UTC calendar fields (made from a true instant, never from a local reading).
#include "platform/Time.h"

#include <memory>

class CSatPos {
public:
    // The elements as the propagation uses them.
    struct sat_ele {
        double epochYear = 0;   // epoch year minus 1900
        double epochDay = 0;    // day of the year with fraction, 1.0 = 1 January 00:00 UT
        double inclination = 0; // degrees
        double raan = 0;        // right ascension of the ascending node, degrees
        double eccentricity = 0;
        double perigee = 0;     // argument of perigee, degrees
        double meanAnomaly = 0; // degrees
        double meanMotion = 0;  // revolutions per day
    };

    // One position, in this order.
    struct sat_pos {
        double elevation = 0; // degrees
        double azimuth = 0;   // degrees clockwise from north
        double range = 0;     // km, station to satellite
        double radius = 0;    // km, Earth's centre to satellite
        double phase = 0;     // 0 up to 256 over one revolution from perigee
        double latitude = 0;  // degrees, geocentric
        double longitude = 0; // degrees, 0 up to 360
    };

    // ele: the ten numbers of an element record (index 1 epoch year with century, 2 epoch day,
    // 3 inclination, 5 mean anomaly, 6 mean motion, 7 eccentricity, 8 perigee, 9 node).
    // year and spare are accepted for the callers' sake and not used.
    CSatPos(double year, const double* ele, double lat, double lon, double spare);
    virtual ~CSatPos() = default;

    // The position at the UTC reading `when` plus `seconds`. Outputs in parameter order: distance
    // from the Earth's centre (km), elevation, azimuth, phase, slant range (km), 0, 0,
    // sub-satellite latitude and longitude (-180 exclusive to 180). False, leaving every output
    // untouched, when the elements give no position (a non-finite result).
    bool Position(const CalendarTime& when, double seconds, double* radius, double* elevation,
                  double* azimuth, double* phase, double* range, double* reserved1, double* reserved2,
                  double* latitude, double* longitude) const;
    // The elevation alone, as Position gives it (and false where Position gives false), for
    // searches that ask it many times.
    bool Elevation(const wxDateTime& when, double* elevation) const;
    // The same, and in belowDays a span in days (of DayNumber) on either side of when within
    // which the elevation is sure to stay below minimum degrees: 0 when it may not, or when the
    // orbit allows no such bound.
    bool ElevationBelow(const wxDateTime& when, double minimum, double* elevation, double* belowDays) const;

private:
    struct CarriedAngles;

public:
    // Elevations at instants one after another (a pass followed second by second): those of
    // Elevation up to rounding, with the sines and cosines of the angles that move carried from
    // one instant to the next. The model must outlive it.
    class Follower {
    public:
        explicit Follower(const CSatPos& model);
        ~Follower();
        bool Elevation(const wxDateTime& when, double* elevation);

    private:
        const CSatPos* model;
        std::unique_ptr<CarriedAngles> angles;
    };
    // The same for a true instant (read in UTC).
    bool Position(const wxDateTime& when, double seconds, double* radius, double* elevation, double* azimuth,
                  double* phase, double* range, double* reserved1, double* reserved2, double* latitude,
                  double* longitude) const;

    // Days since 1 January 1978 00:00 of a UTC reading plus extra seconds.
    static double DayNumber(const CalendarTime& when, double seconds);
    // The same for a true instant (read in UTC).
    static double DayNumber(const wxDateTime& when, double seconds);

    // The propagation proper for t in days since 1 January 1978 00:00. Returns 0.
    static int calculate_pos(const sat_ele* ele, sat_pos* pos, double lat, double lon, double t);

    // Newton steps after which Kepler's equation is given up (elements that never converge).
    static constexpr int KEPLER_MAX_STEPS = 50;

    sat_ele ele;
    double stationLat = 0; // degrees, north positive
    double stationLon = 0; // degrees, east positive

private:
    // What depends on the elements and the station only, worked out once per model.
    struct Derived {
        double cosIncl = 0, sinIncl = 0;
        double perigeeTime = 0;                 // days since day 0
        double a = 0;                           // semi-major axis, Earth radii
        double nodeDrift = 0, perigeeDrift = 0; // degrees per day
        double minorAxis = 0;                   // square root of (1 - e squared)
        double cosLat = 0, sinLat = 0;
        double lonRad = 0;    // station longitude
        double turnAngle = 0; // the turn of the meridian plane by the station latitude
        double cosTurn = 0, sinTurn = 0;
        double maxRadius = 0;   // Earth radii, the orbit's highest point
        double maxTurnRate = 0; // radians per day the satellite's direction may turn; 0 for none
    };
    bool PositionAt(double t, double* radius, double* elevation, double* azimuth, double* phase,
                    double* range, double* reserved1, double* reserved2, double* latitude,
                    double* longitude) const;
    static Derived Derive(const sat_ele* e, double lat, double lon);
    // ALL false: the elevation, radius and range only, and false when any output could be
    // non-finite.
    struct FreshAngles;
    template <bool ALL, class Angles>
    static bool Propagate(const sat_ele* e, const Derived& d, sat_pos* pos, double t, double* cosSeparation,
                          Angles& angles);
    Derived derived;
};

// Conversions of the model, with its own value of pi.
double deg_to_rad(double d);
double rad_to_deg(double r);
double dabs(double x);
double sgn(double x);
void polar_to_rad(double angle, double r, double* x, double* y);
void rad_to_polar(double x, double y, double* angle, double* r);

// The height of the perigee above the model's Earth in km, for a mean motion in revolutions a
// day (above 0) and an eccentricity.
double PerigeeHeightKm(double meanMotion, double eccentricity);
