// Telemetry calibration: row alignment, ground track, nearby coastline, the APT telemetry wedges,
// channel names and references, and the north-up turn.
#include "nimbra/picture/PictureModel.h"

#include "platform/Messages.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Columns of the aligned picture.
constexpr int kDarkScanFirst = 840; // left telemetry band, searched for the dark zero-modulation wedge
constexpr int kDarkScanCount = 16;
constexpr int kDarkScanMaxSum = 479;
constexpr int kSpaceFirst = 8; // space view beside the left channel: white in the infrared
constexpr int kSpaceCount = 16;
constexpr int kSpaceRows = 127;
constexpr int kSpaceDivisor = 2016;
constexpr int kSpaceMinMean = 225;
constexpr int kSpaceMaxMidGrey = 32;
constexpr int kLeftWedgeFirst = 832;
constexpr int kRightWedgeFirst = 1732;
constexpr int kWedgeRows = 8; // rows of one telemetry wedge
constexpr uint32_t kZeroModulationMax = 30;
constexpr int kLastFrameMargin = 200; // a frame must start at least this many rows above the end
// Coast points this many pixels beyond the picture are kept too, for lines that run off its edge
// and for the outline moved by the alignment commands.
constexpr int kLandMarginPixels = 100;

int Grey(const std::vector<unsigned char>& picture, int width, int column, int row)
{
    return picture[(static_cast<size_t>(row) * width + column) * 3];
}

} // namespace

void CPictureModel::MirrorRows()
{
    const size_t stride = static_cast<size_t>(pictureWidth) * 3;
    for (int top = 0, bottom = pictureHeight - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(picture.begin() + top * stride, picture.begin() + (top + 1) * stride,
                         picture.begin() + bottom * stride);
}

void CPictureModel::ReAllign(int shift)
{
    if (shift <= 0 || shift >= pictureWidth)
        return;
    const size_t stride = static_cast<size_t>(pictureWidth) * 3;
    for (int y = 0; y < pictureHeight; ++y) {
        auto row = picture.begin() + y * stride;
        std::rotate(row, row + static_cast<size_t>(shift) * 3, row + stride);
    }
}

void CPictureModel::OnPictureFlipvertically()
{
    flipped = !flipped;
    std::swap(leftReference, rightReference);
    std::swap(leftChannelName, rightChannelName);
    // A half turn is the pixel order reversed.
    const size_t pixels = picture.size() / 3;
    for (size_t a = 0, b = pixels ? pixels - 1 : 0; a < b; ++a, --b)
        std::swap_ranges(picture.begin() + a * 3, picture.begin() + a * 3 + 3, picture.begin() + b * 3);
}

namespace {

// Reverses the order of the first `count` pixels of `bytesPerPixel` bytes each: a half turn of a
// picture stored row after row.
void ReversePixels(std::vector<unsigned char>& plane, size_t count, size_t bytesPerPixel)
{
    count = std::min(count, plane.size() / bytesPerPixel);
    for (size_t a = 0, b = count ? count - 1 : 0; a < b; ++a, --b)
        std::swap_ranges(plane.begin() + a * bytesPerPixel, plane.begin() + (a + 1) * bytesPerPixel,
                         plane.begin() + b * bytesPerPixel);
}

} // namespace

void CPictureModel::TurnHalf()
{
    OnPictureFlipvertically();
    const size_t pixels = static_cast<size_t>(pictureWidth) * pictureHeight;
    ReversePixels(monoPlane, pixels, 1);
    // The contour lines lie on the picture's pixels; the image is as wide as a picture.
    if (pictureWidth == kPictureWidth)
        ReversePixels(contourImage, pixels, 3);
}

void CPictureModel::TurnPicture()
{
    if (pictureHeight < 1)
        return;
    TurnHalf();
    undoAvailable = true;
    undoTurns = true;
    UpdateAllViews();
}

void CPictureModel::ProcessFlip()
{
    const int middle = std::min(pictureHeight / 2, kMaxRows - 2);
    southbound = lineLatitude[middle] > lineLatitude[middle + 1];
    if (southbound)
        UpdateAllViews();
    else
        OnPictureFlipvertically();
}

void CPictureModel::CopyLandPoints(const CalibrationServices& services)
{
    landPointCount = 0;
    const int h = std::min(pictureHeight, kMaxRows);
    if (!services.coastPoints || h < 2 || !HasPlace())
        return;
    // The pass's reach, so that most of the coast table is passed over without a position lookup.
    // Every pixel of a row lies within its channel's half width of the row's track point, and the
    // margin adds as much across and along the track; a point further than that (with a fifth to
    // spare) from every track point cannot fall on the picture or its margin. Taken as angles on
    // the sphere, so that it holds however the track leans, beyond its ends and across the date
    // line. The rows are taken in groups, each a centre and the angle it spans.
    double altitude = 0, minLat = 90, maxLat = -90;
    for (int y = 0; y < h; ++y) {
        altitude = std::max(altitude, lineAltitude[y]);
        minLat = std::min(minLat, lineLatitude[y]);
        maxLat = std::max(maxLat, lineLatitude[y]);
    }
    if (!(altitude > 0))
        return; // no track
    constexpr double kRadians = M_PI / 180;
    const double reach =
        1.2 * (kPictureWidth / 4 + kLandMarginPixels) * registration::MilesPerPixel(altitude) / 60 * kRadians;
    struct Unit {
        double x = 0, y = 0, z = 0;
        double Dot(const Unit& o) const { return x * o.x + y * o.y + z * o.z; }
    };
    auto unitOf = [&](double lat, double lon) {
        return Unit{std::cos(lat * kRadians) * std::cos(lon * kRadians),
                    std::cos(lat * kRadians) * std::sin(lon * kRadians), std::sin(lat * kRadians)};
    };
    // A centre of the rows first..last and the least cosine of a point within reach of one of them.
    struct Reach {
        Unit centre;
        double minCos = 1;
    };
    auto reachOf = [&](int first, int last) {
        Unit sum;
        for (int y = first; y <= last; ++y) {
            const Unit u = unitOf(lineLatitude[y], lineLongitude[y]);
            sum = {sum.x + u.x, sum.y + u.y, sum.z + u.z};
        }
        const double length = std::sqrt(sum.Dot(sum));
        Reach r;
        r.centre = length > 1e-9 ? Unit{sum.x / length, sum.y / length, sum.z / length}
                                 : unitOf(lineLatitude[first], lineLongitude[first]);
        double span = 0;
        for (int y = first; y <= last; ++y) {
            const double cosine = r.centre.Dot(unitOf(lineLatitude[y], lineLongitude[y]));
            span = std::max(span, std::acos(std::clamp(cosine, -1.0, 1.0)));
        }
        r.minCos = reach + span >= M_PI ? -2 : std::cos(reach + span);
        return r;
    };
    constexpr int kGroupRows = 16;
    const Reach whole = reachOf(0, h - 1);
    std::vector<Reach> groups;
    for (int first = 0; first < h; first += kGroupRows)
        groups.push_back(reachOf(first, std::min(first + kGroupRows, h) - 1));
    // Two points are at least their difference in latitude apart: most of the table goes here.
    const double reachDegrees = reach / kRadians;
    auto withinReach = [&](const CWorldMap::MapPoint& p) {
        if (!(p.lat >= minLat - reachDegrees && p.lat <= maxLat + reachDegrees) ||
            !(std::fabs(p.lat) <= 90) || !std::isfinite(p.lon))
            return false;
        const Unit u = unitOf(p.lat, p.lon);
        if (u.Dot(whole.centre) < whole.minCos)
            return false;
        for (const Reach& g : groups)
            if (u.Dot(g.centre) >= g.minCos)
                return true;
        return false;
    };
    // Every point that falls on the picture or within the margin around it, in coastline order;
    // a point on the same pixels as the one kept before it, in the same line, adds nothing.
    PixelPoint lastLeft, lastRight;
    char lastSegment = 0;
    bool kept = false;
    for (int i = 0; i < services.coastPointCount; ++i) {
        const CWorldMap::MapPoint& p = services.coastPoints[i];
        if (!withinReach(p))
            continue;
        PixelPoint left, right;
        LatToPix(p.lat, p.lon, left, right);
        if (left.x == 0 && right.x == 0)
            continue; // no row of the pass
        const int column = right.x != 0 ? right.x - kPictureWidth / 2 : left.x; // within a channel
        if (column <= -kLandMarginPixels || column > kPictureWidth / 2 + kLandMarginPixels ||
            left.y < -kLandMarginPixels || left.y >= h + kLandMarginPixels)
            continue;
        if (kept && p.segment == lastSegment && left.x == lastLeft.x && left.y == lastLeft.y &&
            right.x == lastRight.x && right.y == lastRight.y)
            continue;
        if (landPointCount < static_cast<int>(landPoints.size()))
            landPoints[landPointCount] = p;
        else
            landPoints.push_back(p);
        ++landPointCount;
        lastLeft = left;
        lastRight = right;
        lastSegment = p.segment;
        kept = true;
    }
}

// Row of the aligned, mirrored picture where a telemetry frame starts, or -1.
namespace {

int FindTelemetryFrame(const GreyAt& grey, int h)
{
    int scanRow = 100;
    int counter = 200;
    while (counter < h && scanRow < h) {
        int sum = 0;
        for (int c = kDarkScanFirst; c < kDarkScanFirst + kDarkScanCount; ++c)
            sum += grey(c, scanRow);
        if (sum > kDarkScanMaxSum) {
            ++scanRow;
            ++counter;
            continue;
        }
        // A dark block: the space view beside it must be white for a frame.
        const int frame = counter + 3;
        long total = 0;
        int midGrey = 0;
        int rowsRead = 0;
        for (int k = 0; k < kSpaceRows && counter + 2 + k < h && scanRow + 4 + k < h; ++k, ++rowsRead) {
            for (int c = kSpaceFirst; c < kSpaceFirst + kSpaceCount; ++c) {
                const int v = grey(c, scanRow + 4 + k);
                total += v;
                if (v >= 41 && v <= 209)
                    ++midGrey;
            }
        }
        if (total / kSpaceDivisor >= kSpaceMinMean && midGrey <= kSpaceMaxMidGrey)
            return frame;
        scanRow += rowsRead + 4;
        counter += rowsRead + 3;
    }
    return -1;
}

void ReadWedges(const GreyAt& grey, int frameRow, TelemetryReading& reading)
{
    auto mean = [&](int first, int row) {
        int sum = 0;
        for (int c = first; c < first + 16; ++c)
            sum += grey(c, row);
        return static_cast<uint32_t>(sum >> 4);
    };
    for (int j = 0; j < 16; ++j) {
        const int row = frameRow + kWedgeRows * j;
        // The picture is mirrored: reading upward restores the frame order.
        reading.left[15 - j] = (mean(kLeftWedgeFirst, row) + mean(kLeftWedgeFirst, row + 1)) >> 1;
        reading.right[15 - j] = (mean(kRightWedgeFirst, row) + mean(kRightWedgeFirst, row + 1)) >> 1;
    }
}

} // namespace

TelemetryReading ReadTelemetry(const GreyAt& grey, int height)
{
    TelemetryReading reading;
    reading.frame = FindTelemetryFrame(grey, height);
    if (reading.frame < 0 || reading.frame > height - kLastFrameMargin) {
        reading.result = CalibrationResult::NoTelemetryFrame;
        return reading;
    }
    ReadWedges(grey, reading.frame, reading);
    auto zeroModulation = [&] {
        for (int i = 0; i < 16; ++i)
            if (reading.left[i] <= kZeroModulationMax)
                return i;
        return -1;
    };
    int z = zeroModulation();
    if (z < 0) {
        // The frame row may sit on a wedge boundary: two rows up reads inside the wedges.
        reading.frame -= 2;
        ReadWedges(grey, reading.frame, reading);
        z = zeroModulation();
        if (z < 0) {
            reading.result = CalibrationResult::InvalidZeroModulation;
            return reading;
        }
    }
    std::rotate(reading.left.begin(), reading.left.begin() + z, reading.left.end());
    std::rotate(reading.right.begin(), reading.right.begin() + z, reading.right.end());
    reading.result = CalibrationResult::Calibrated;
    return reading;
}

void CPictureModel::NameChannels()
{
    auto matches = [](const std::array<uint32_t, 16>& t, int i) {
        const uint32_t id = t[7];
        // Unsigned on purpose: an identification value below 6 matches nothing.
        return id - 6 < t[8 + i] && t[8 + i] < id + 6;
    };
    auto name = [](int i) { return i == 5 ? wxString("Ch 3b") : wxString::Format("Ch %i", i + 1); };
    for (int i = 0; i < 8; ++i) {
        if (!matches(leftWedges, i))
            continue;
        leftChannelName = name(i);
        if (i == 5)
            break;
    }
    for (int i = 0; i < 8; ++i) {
        if (matches(rightWedges, i)) {
            rightChannelName = name(i);
            break;
        }
    }
}

CalibrationResult CPictureModel::OnNoaaCalibrate(const CalibrationServices& services)
{
    thermalCalibrated = false;
    if (services.readElements)
        services.readElements();
    // Checked before the picture is touched, so a refused picture is left as it was.
    const int h = pictureHeight;
    if (pictureWidth != kPictureWidth || h < 1 || h > kMaxRows ||
        picture.size() != static_cast<size_t>(pictureWidth) * h * 3)
        return CalibrationResult::NotRegistered;
    MirrorRows();

    ReAllign(kAlignShift);
    aligned = true;

    if (services.groundTrack) {
        for (int y = 0; y < h; ++y) {
            const GroundTrackPoint p = services.groundTrack(y);
            lineLatitude[y] = p.latitude;
            lineLongitude[y] = p.longitude;
            lineAltitude[y] = p.altitude;
            lineElevation[y] = p.elevation;
            lineAzimuth[y] = p.azimuth;
        }
    }
    southbound = lineLatitude[h / 2] > lineLatitude[h / 2 + 1]; // h <= 2400: inside the tables
    CopyLandPoints(services);

    auto fail = [&](CalibrationResult result, const char* message) {
        ShowMessage(message);
        MirrorRows();
        ProcessFlip();
        return result;
    };

    const TelemetryReading telemetry =
        ReadTelemetry([this](int column, int row) { return Grey(picture, pictureWidth, column, row); }, h);
    if (telemetry.result != CalibrationResult::NoTelemetryFrame) { // the wedges were read
        leftWedges = telemetry.left;
        rightWedges = telemetry.right;
    }
    if (telemetry.result == CalibrationResult::NoTelemetryFrame)
        return fail(telemetry.result, "Thermal calibration data not found");
    if (telemetry.result == CalibrationResult::InvalidZeroModulation)
        return fail(telemetry.result, "Invalid zero modulation index");

    leftReference = leftWedges[6];
    rightReference = rightWedges[6];
    NameChannels();

    thermalCalibrated = true;
    MirrorRows();

    overlaySlant = registration::OverlaySlant(satelliteName.ToStdString());

    ProcessFlip();
    return CalibrationResult::Calibrated;
}
