/*
 * Decides whether a drag on the picture can give a depth profile and computes it. Both drag ends
 * become positions, the great circle between them is cut into kSamples equal steps, and each step
 * is looked up once in the depth source and once in the left channel's grey plane. The two walks
 * repeat the same stepping, so depth[k] and value[k] describe one position. The value divisor and
 * depth scale are then chosen from the extremes for ValueRow and DepthRow.
 */
#include "nimbra/picture/ProfileGraph.h"

#include "kit/Geodesy.h"
#include "platform/CLocale.h"

#include <algorithm>

bool ProfileColumnsValid(int pressColumn, int releaseColumn, bool flipped)
{
    // The left channel's picture columns: 38 to 826, or 75 to 861 when flipped; a drag from 40 to
    // 800 passes unflipped but fails flipped, as 40 < 75.
    const int first = flipped ? 75 : 38;
    const int last = flipped ? 861 : 826;
    auto inside = [&](int x) { return x >= first && x <= last; };
    return inside(pressColumn) && inside(releaseColumn);
}

const char* const kProfileOffTheChannel =
    "No profile: the line must start and end on the left-hand picture.\n"
    "Drag between two points of the left channel, clear of its edges and telemetry bands.";

bool ProfileEndsValid(const CPictureModel& model, PixelPoint press, PixelPoint release)
{
    return ProfileColumnsValid(press.x, release.x, model.flipped) && model.RowHasTrack(press.y) &&
           model.RowHasTrack(release.y);
}

ProfileGraph ComputeProfile(const CPictureModel& model, PixelPoint press, PixelPoint release,
                            const DepthAt& depthAt)
{
    ProfileGraph graph;
    double lat0, lon0, lat1, lon1;
    model.PixtoPos(press.x, press.y, lat0, lon0);
    model.PixtoPos(release.x, release.y, lat1, lon1);
    GreatCircle(lat0, lon0, lat1, lon1, &graph.course, &graph.distance);
    // Distance in nautical miles / kSamples / 60 gives degrees of arc per step: a 540 NM line
    // steps about 0.0145 degrees. The first sample lies one step past the press and the last at
    // the release.
    const double arc = graph.distance / ProfileGraph::kSamples / 60;

    const bool visible = model.leftChannelName == "Ch 2";
    graph.title = CFormat(visible ? "Sea Depth vs Visible Light  Pixel Value - Total Distance= %4.1f NM"
                                  : "Sea Depth vs Temperature - Total Distance= %4.1f NM",
                          graph.distance);

    // Each sample lies one step further than the one before; the course is not recomputed.
    double lat = lat0, lon = lon0;
    for (int k = 0; k < ProfileGraph::kSamples; ++k) {
        GreatCircleProgress(lat, lon, graph.course, arc, &lat, &lon);
        // With no depth source every depth is 0, so smallestDepth ends at 0.
        graph.depth[k] = depthAt ? depthAt(static_cast<float>(lat), static_cast<float>(lon)) : 0;
        graph.smallestDepth = std::min(graph.smallestDepth, graph.depth[k]);
    }

    const size_t planeSize = model.monoPlane.size();
    // Restarts at the press so the grey samples fall on the same positions as the depths.
    lat = lat0;
    lon = lon0;
    for (int k = 0; k < ProfileGraph::kSamples; ++k) {
        GreatCircleProgress(lat, lon, graph.course, arc, &lat, &lon);
        PixelPoint left, right;
        model.LatToPix(lat, lon, left, right);
        const size_t index = static_cast<size_t>(left.y) * model.pictureWidth + left.x;
        // A point off the left picture or past the plane falls back to a default PixelPoint, the
        // first pixel the header names.
        if (left.x < 0 || left.y < 0 || left.x >= model.pictureWidth || left.y >= model.pictureHeight ||
            index >= planeSize)
            left = PixelPoint();
        const int grey =
            planeSize ? model.monoPlane[static_cast<size_t>(left.y) * model.pictureWidth + left.x] : 0;
        graph.strip[k] = model.GetMono(left.x, left.y);
        // Grey 75 gives 0 and grey 255 gives 360.
        graph.value[k] = 2 * grey - 150;
        graph.largestValue = std::max(graph.largestValue, graph.value[k]);
    }

    // Smallest divisor with largestValue / divisor at most 220 in integer division: 360 needs 2
    // (180), grey 185 gives 220 and keeps 1, grey 186 gives 222 and needs 2.
    while (graph.largestValue / graph.divisor > 220)
        ++graph.divisor;

    // Exactly -3500 takes scale 2. With DepthRow, each scale puts its labelled depth on row 236:
    // 278 - (4 x -1750 + 10000) / 70.
    if (graph.smallestDepth < -3500) {
        graph.depthScale = 1;
        graph.depthLabel = "-7000m";
    } else if (graph.smallestDepth < -1750) {
        graph.depthScale = 2;
        graph.depthLabel = "-3500m";
    } else {
        graph.depthScale = 4;
        graph.depthLabel = "-1750m";
    }
    return graph;
}
