// Geographic registration: one sub-satellite point per row from the orbit model, a fixed scan
// geometry across the track.
#include "nimbra/picture/PictureModel.h"

#include "kit/Geodesy.h"
#include "passes/SatPos.h"
#include "passes/ScanGeometry.h"
#include "platform/Time.h"

#include <cmath>

namespace {

constexpr double kDegToRad = 0.0174533;
constexpr double kMaxRowOffset = 400; // pixels ahead of the track point

} // namespace

GroundTrackPoint CPictureModel::GroundTrack(int row) const
{
    GroundTrackPoint point;
    if (!OrbitAndTimeKnown())
        return point;
    // Two rows a second: the last row (row 0 of a turned picture) at the loss of signal.
    const int halfSeconds = flipped ? row : pictureHeight - 1 - row;
    const int64_t whole = halfSeconds / 2;
    const double offset = halfSeconds % 2 ? -0.5 : 0.0;
    const CalendarTime when = UtcFields(FromEpochMilliseconds(EpochMilliseconds(losTime) - whole * 1000));
    const CSatPos model(when.year, elements.num, referenceLat, referenceLon, 5.0);
    double radius, elevation, azimuth, phase, range, r1, r2, latitude, longitude;
    if (!model.Position(when, offset, &radius, &elevation, &azimuth, &phase, &range, &r1, &r2, &latitude,
                        &longitude))
        return point;
    point.latitude = latitude;
    point.longitude = longitude;
    point.altitude = radius - registration::kEarthRadiusKm;
    point.elevation = elevation;
    point.azimuth = azimuth;
    return point;
}

void CPictureModel::PixtoPos(int x, int y, double& latitude, double& longitude) const
{
    PixtoPos(PixtoPosRow(y), x, latitude, longitude);
}

CPictureModel::RowTrack CPictureModel::PixtoPosRow(int y) const
{
    RowTrack row;
    const int h = pictureHeight;
    if (y < kUntrackedRows || y > h - kUntrackedRows)
        return row;
    const int r = flipped ? h - y : y;
    // r + 1 is read as the next track point; both stay inside the tables for h <= 2400.
    if (r < 0 || r + 1 >= kMaxRows)
        return row;
    row.onTrack = true;
    row.latitude = lineLatitude[r];
    row.longitude = lineLongitude[r];
    row.scale = registration::MilesPerPixel(lineAltitude[r]);
    double course, distance;
    GreatCircle(row.latitude, row.longitude, lineLatitude[r + 1], lineLongitude[r + 1], &course, &distance);
    const double c = std::cos(row.latitude * kDegToRad);
    course += southbound ? 2 * c * overlaySlant : c * overlaySlant / 2;
    course += 90;
    if (flipped)
        course -= 180;
    row.course = course;
    return row;
}

void CPictureModel::PixtoPos(const RowTrack& row, int x, double& latitude, double& longitude) const
{
    latitude = 0;
    longitude = 0;
    if (!row.onTrack)
        return;
    x -= outlineShift;
    double d = registration::NadirPixels(x, flipped) * row.scale;
    double course = row.course;
    if (d < 0) {
        d = -d;
        course -= 180;
    }
    if (course > 360)
        course -= 360;
    else if (course < 0)
        course += 360;
    GreatCircleProgress(row.latitude, row.longitude, course, d / 60, &latitude, &longitude);
}

void CPictureModel::LatToPix(double lat, double lon, PixelPoint& left, PixelPoint& right) const
{
    left = PixelPoint();
    right = PixelPoint();
    const int h = std::min(pictureHeight, kMaxRows);
    if (h < 2)
        return;
    const std::vector<double>& la = lineLatitude;
    int i = 0;
    // Skip a leading stretch that runs against the pass.
    if (southbound && la[1] > la[0]) {
        while (i + 1 < h && la[i + 1] > la[i])
            ++i;
    } else if (!southbound && la[0] > la[1]) {
        while (i + 1 < h && la[i] > la[i + 1])
            ++i;
    }
    const int first = i;
    if (la[i] > lat) {
        while (i < h && la[i] > lat)
            ++i;
    } else {
        while (i < h && la[i] < lat)
            ++i;
    }
    // Beyond the track's latitudes the swath still reaches at the ends and edges, the further the
    // more the track leans: measured from the nearer end of the track, a point there has a pixel
    // when it falls on the picture.
    const bool beyondTrack = i == h || i == 0;
    if (beyondTrack) {
        if (h - first < 2)
            return;
        const bool falling = la[h - 1] < la[first];
        i = (falling ? lat < la[h - 1] : lat > la[h - 1]) ? h - 1 : first + 1;
    }
    const double s = registration::MilesPerPixel(lineAltitude[i]);
    double bearing, distance;
    GreatCircle(la[i], lineLongitude[i], lat, lon, &bearing, &distance);
    double track, unused;
    GreatCircle(la[i - 1], lineLongitude[i - 1], la[i], lineLongitude[i], &track, &unused);
    const double c = std::cos(la[i] * kDegToRad);
    track += southbound ? 2 * c * overlaySlant : c * overlaySlant / 2;
    double a = bearing - track + 180;
    const double k = (lat > 60 || lat < -60) ? std::cos(lat * kDegToRad) : 0;
    a += southbound ? 2 * k : -2 * k;
    // A scale of 0 (no altitude: no registration) gives no pixel.
    if (!(s > 0))
        return;
    const double xo = distance * std::sin(a * kDegToRad) / s;
    const double yo = distance * std::cos(a * kDegToRad) / s;
    if (yo > kMaxRowOffset || !std::isfinite(xo) || !std::isfinite(yo) || yo < -1e6 || std::fabs(xo) > 1e6)
        return;
    const int row = i - static_cast<int>(yo);
    const int column = static_cast<int>(xo);
    // Rows 0 to h: a turned picture's rows are h - row, so that its row 0 is row h here.
    if (beyondTrack && (row < 0 || row > h))
        return;
    if (!flipped) {
        left = {432 + column, row};
        right = {1332 + column, row};
    } else {
        left = {469 - column, h - row};
        right = {1369 - column, h - row};
    }
    if (left.x > 900)
        left.x = 0;
    if (right.x <= 899)
        right.x = 0;
    if (left.x != 0 && right.x != 0) {
        left.x += outlineShift;
        right.x += outlineShift;
    }
}

void CPictureModel::PlainSailingProgress(double latitude, double longitude, double course, double distance,
                                         double& newLatitude, double& newLongitude)
{
    if (latitude >= 90)
        latitude = 89.99;
    newLatitude = latitude + cosd(course) * distance;
    newLongitude = longitude + sind(course) * distance / cosd(latitude);
}
