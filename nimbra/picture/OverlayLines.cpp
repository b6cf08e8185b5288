/*
 * Turns a registered picture's latitude/longitude grid and its land-point table into pen steps
 * passed one at a time to a sink, each a move or a line from the previous step's point. Both
 * traces map a position through the model's LatToPix into a left-channel and a right-channel
 * pixel, scale it and truncate it. A line is emitted only when both of its ends have positive
 * coordinates (on the grid, positive x), so pixels at 0 always break the run. The previous point
 * lives only inside one call and is carried across parallels, meridians and channels as each trace
 * decides.
 */
#include "nimbra/picture/OverlayLines.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kGridStep = 5;        // degrees
constexpr int kGridHalfHeight = 40; // degrees of latitude either side of the centre
constexpr int kGridHalfWidth = 60;  // degrees of longitude
constexpr int kOutlineJump = 49;    // pixels: points further apart are not joined (but kind 'C')
// Inclusive upper bounds of the right-channel pixel kept when onlyOnPicture is set; the lower
// bound is 1.
constexpr int kRightChannelLastColumn = 2599;
constexpr int kRightChannelLastRow = 2399;

// The cast truncates toward zero: at scale 0.5, x 149 gives 74.5 and then 74.
PixelPoint Scaled(const PixelPoint& p, double scale)
{
    return {static_cast<int>(p.x * scale), static_cast<int>(p.y * scale)};
}

} // namespace

void TraceGrid(const CPictureModel& model, double scale, const OverlaySink& sink)
{
    if (!model.showGrid || !model.HasPlace())
        return;
    // Clamped so the lookup into lineLatitude and lineLongitude stays inside the table on tall
    // pictures.
    const int middle = std::min(model.pictureHeight / 2, CPictureModel::kMaxRows - 1);
    // Integer division truncates toward zero, so the centre snaps toward the equator: 57.8 becomes
    // 57 and then 55, and -57.8 becomes -55.
    const int cLat = static_cast<int>(model.lineLatitude[middle]) / kGridStep * kGridStep;
    const int cLon = static_cast<int>(model.lineLongitude[middle]) / kGridStep * kGridStep;
    PixelPoint prevLeft, prevRight;
    // Emits four steps per joined pair (move and line on the left, then on the right), and only
    // when all four x values are positive.
    auto node = [&](int lat, int lon) {
        PixelPoint left, right;
        model.LatToPix(lat, lon, left, right);
        left = Scaled(left, scale);
        right = Scaled(right, scale);
        // Only x is tested: outside the pass LatToPix gives x = 0.
        if (prevLeft.x > 0 && left.x > 0 && prevRight.x > 0 && right.x > 0) {
            sink({false, prevLeft, 0});
            sink({true, left, 0});
            sink({false, prevRight, 0});
            sink({true, right, 0});
        }
        prevLeft = left;
        prevRight = right;
    };
    // Without this, each parallel's first node would be joined back to the previous parallel's
    // last node.
    auto clear = [&] { prevLeft.x = prevRight.x = 0; };
    // Sixteen parallels from cLat-40 to cLat+35, each visited at 24 longitudes from cLon-60 to
    // cLon+55.
    for (int lat = cLat - kGridHalfHeight; lat < cLat + kGridHalfHeight; lat += kGridStep) {
        for (int lon = cLon - kGridHalfWidth; lon < cLon + kGridHalfWidth; lon += kGridStep)
            node(lat, lon);
        clear();
    }
    // The meridians are not cleared between each other: a meridian's first node joins the
    // previous one's last.
    for (int lon = cLon - kGridHalfWidth; lon < cLon + kGridHalfWidth; lon += kGridStep)
        for (int lat = cLat - kGridHalfHeight; lat < cLat + kGridHalfHeight; lat += kGridStep)
            node(lat, lon);
}

void TraceLandOutline(const CPictureModel& model, const OutlineTrace& trace, const OverlaySink& sink)
{
    if (!model.showLandOutline || !model.HasPlace())
        return;
    const int count = std::min(model.landPointCount, static_cast<int>(model.landPoints.size()));
    // One run through both passes: the right pass starts from the left pass's last point.
    char segment = 0;
    PixelPoint previous;
    for (int channel = 0; channel < (trace.rightChannel ? 2 : 1); ++channel) {
        for (int i = 0; i < count; ++i) {
            const CWorldMap::MapPoint& point = model.landPoints[i];
            PixelPoint left, right;
            model.LatToPix(point.lat, point.lon, left, right);
            // A skipped point updates neither segment nor previous, so its neighbours are compared
            // with each other and may still join.
            if (trace.onlyOnPicture && !(right.x > 0 && right.x <= kRightChannelLastColumn && right.y > 0 &&
                                         right.y <= kRightChannelLastRow))
                continue;
            const PixelPoint p = Scaled(channel == 0 ? left : right, trace.scale);
            bool line = false;
            // A change of segment always gives a move.
            if (point.segment == segment) {
                const bool near = point.kind == 'C' || (std::abs(p.x - previous.x) <= kOutlineJump &&
                                                        std::abs(p.y - previous.y) <= kOutlineJump);
                line = near && p.x > 0 && p.y > 0 && previous.x > 0 && previous.y > 0;
            }
            sink({line, p, point.kind});
            segment = point.segment;
            previous = p;
        }
    }
}
