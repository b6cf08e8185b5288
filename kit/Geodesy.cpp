#include "kit/Geodesy.h"

#include <cmath>

namespace {

// The system's own pi, ten decimals; results are defined by it, not by the full-precision one.
constexpr double kPi = 3.1415926535;
constexpr double kDegreesPerRadian = 57.29577951471995; // 180 / kPi
constexpr double kMilesPerDegree = 60.0;
constexpr double kSamePointDegrees = 1e-7;
constexpr double kSmallestLonDifference = 1e-7;
constexpr double kBranchToleranceDegrees = 0.001;

// Rounding can carry an argument just outside -1..1, and near a pole or the antipode a division
// by a vanishing sine can carry it anywhere; bring it back so the result stays a number.
double Clamped(double x)
{
    if (std::isnan(x))
        return 0.0;
    return x < -1.0 ? -1.0 : (x > 1.0 ? 1.0 : x);
}

} // namespace

double sind(double degrees)
{
    return std::sin(degrees * kPi / 180.0);
}

double cosd(double degrees)
{
    return std::cos(degrees * kPi / 180.0);
}

double dasn(double x)
{
    return std::asin(x) * kDegreesPerRadian;
}

double dacs(double x)
{
    return std::acos(x) * kDegreesPerRadian;
}

void GreatCircle(double lat1, double lon1, double lat2, double lon2, double* course, double* distance)
{
    if (std::fabs(lat1 - lat2) < kSamePointDegrees && std::fabs(lon1 - lon2) < kSamePointDegrees) {
        *course = 0.0;
        *distance = 0.0;
        return;
    }
    // Not brought into -180..180: a difference of 358 behaves like one of -2 in the trigonometry.
    double d = lon2 - lon1;
    if (std::fabs(d) < kSmallestLonDifference)
        d = kSmallestLonDifference;
    const double arc = dacs(Clamped(cosd(lat1) * cosd(lat2) * cosd(d) + sind(lat1) * sind(lat2)));
    *distance = kMilesPerDegree * arc;
    // From a pole every way leads south (north pole) or north (south pole); the formula below
    // would divide by a vanishing cosine there.
    if (std::fabs(lat1) > 90.0 - kSamePointDegrees) {
        *course = lat1 > 0 ? 180.0 : 0.0;
        return;
    }
    double c = dacs(Clamped(((sind(lat2) - sind(lat1) * cosd(arc)) / sind(arc)) / cosd(lat1)));
    if (sind(d) < 0)
        c = 360.0 - c;
    *course = c;
}

void GreatCircleProgress(double lat, double lon, double course, double arc, double* latitude,
                         double* longitude)
{
    const double colat2 =
        dacs(Clamped(sind(arc) * sind(90.0 - lat) * cosd(360.0 - course) + cosd(arc) * cosd(90.0 - lat)));
    const double a = dasn(Clamped(sind(360.0 - course) * sind(arc) / sind(colat2)));
    const double lat2 = 90.0 - colat2;
    double lon2 = lon - a;
    // The arcsine gives only differences up to 90 degrees; when the arc back to the start does
    // not match, the true difference lies on the other branch (long legs, legs near a pole).
    const double check = dacs(Clamped(sind(lat) * sind(lat2) + cosd(lat) * cosd(lat2) * cosd(a)));
    if (check > arc + kBranchToleranceDegrees || check < arc - kBranchToleranceDegrees)
        lon2 = lon + a - 180.0;
    if (lon2 > 180.0)
        lon2 -= 360.0;
    if (lon2 < -180.0)
        lon2 += 360.0;
    *latitude = lat2;
    *longitude = lon2;
}
