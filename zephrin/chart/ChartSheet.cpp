#include "zephrin/chart/ChartSheet.h"

#include "core/WorldMap.h"
#include "zephrin/chart/FieldColours.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Lines longer than this in either axis are jumps (date line, skipped points): not drawn.
bool ShortStep(wxPoint from, wxPoint to)
{
    const int dx = to.x - from.x;
    const int dy = to.y - from.y;
    return dx > -150 && dx <= 149 && dy > -150 && dy <= 149;
}

// The pixel row of the parallel m steps of 5 degrees south of the centre (north negative), where
// the projection puts its latitude; the latitude labels stand on the same parallels.
int ParallelY(const CChartProjection& projection, int m)
{
    return projection.PosToXY(projection.centreLat - 5.0f * m, projection.centreLon).y;
}

// The pixel column of the meridian j steps of 5 degrees east of the centre (west negative), where
// the projection puts its longitude: the coastline and the read-out use the same width of a
// degree, so a line is read at the longitude it is labelled with.
int MeridianX(const CChartProjection& projection, int j)
{
    return projection.PosToXY(projection.centreLat, projection.centreLon + 5.0f * j).x;
}

// A latitude label's top lies this far below its parallel, its left this far right of the
// window's edge, or of the colour key where the key would cover it.
constexpr int kLatitudeLabelDrop = 5;
constexpr int kLatitudeLabelInset = 10;

// Steps of 5 degrees from the centre latitude to the last parallel before a pole, north negative.
int ParallelsToPole(float centreLat, bool north)
{
    return north ? -static_cast<int>((90.0 - centreLat) / 5) : static_cast<int>((90.0 + centreLat) / 5);
}

// The world ends 180 degrees east and west of the centre, 36 meridians 5 degrees apart: beyond,
// the chart would draw its places again.
constexpr int kMeridiansToEdge = 36;

// Labels stand on every grid line, or where the lines lie too close for their text, on every
// 2nd, 3rd, ... of them counted from the centre: 5, 10, 15, 30, 45, 90 or 180 degrees apart; on
// the centre's line alone where even those lie too close (a world of a few pixels).
int LabelStep(float lineSpacing, int room)
{
    for (int step : {1, 2, 3, 6, 9, 18, 36})
        if (step * lineSpacing >= room)
            return step;
    return 1000;
}

// The label of a grid line: the whole degrees of its own latitude or longitude, as the position
// text names them (the meridian at 12.6 E reads 12, at 12.6 W -12).
int WholeDegrees(double degrees)
{
    return static_cast<int>(std::trunc(degrees));
}

// A meridian's label, its longitude brought into -180..180 (the antimeridian reads 180 on both
// edges of the world).
int MeridianLabel(double longitude)
{
    if (longitude > 180)
        longitude -= 360;
    else if (longitude <= -180)
        longitude += 360;
    return WholeDegrees(longitude);
}

} // namespace

FieldImagePlacement PlaceFieldImage(float scale)
{
    const float k = scale / kFieldImageScale;
    const int width = kFieldImageWidth;
    const int height = kFieldImageHeight;
    FieldImagePlacement place;
    if (width / k > kFieldImageWidth) {
        // Below scale 5 the centre part of the image is enlarged to fill the window.
        place.source =
            wxRect(static_cast<int>((1600 - width * k) / 2), static_cast<int>((1200 - height * k) / 2),
                   static_cast<int>(width * k), static_cast<int>(height * k));
        place.dest = wxRect(-800, -600, 1600, 1200);
    } else {
        place.source = wxRect(0, 0, width, height);
        place.dest = wxRect(static_cast<int>(-800 / k), static_cast<int>(-600 / k),
                            static_cast<int>(1600 / k), static_cast<int>(1200 / k));
    }
    return place;
}

void DrawFieldImage(CChartPainter& painter, const wxImage* image, float scale)
{
    const FieldImagePlacement place = PlaceFieldImage(scale);
    painter.DrawImage(image, place.source, place.dest);
}

void DrawGrid(CChartPainter& painter, const CChartProjection& projection, int top, int right)
{
    // The world's edges: the poles, and the meridians half a turn east and west of the centre.
    const int east = MeridianX(projection, kMeridiansToEdge);
    const int west = MeridianX(projection, -kMeridiansToEdge);
    const int north = projection.PosToXY(90, projection.centreLon).y;
    const int south = projection.PosToXY(-90, projection.centreLon).y;
    painter.SetPen(ChartPens::kGrid);
    if (east > 0) { // else the world is a line: a chart centred on a pole
        painter.DrawLine(std::min(1800, east), 0, std::max(-640, west), 0);
        // Parallels 5 degrees apart, counted from the centre, from pole to pole.
        for (int m = ParallelsToPole(projection.centreLat, true);
             m <= ParallelsToPole(projection.centreLat, false); ++m) {
            const int y = ParallelY(projection, m);
            painter.DrawLine(std::max(-2400, west), y, std::min(2400, east), y);
        }
    }
    // Meridians 5 degrees apart, counted from the centre, with their labels across the chart; on a
    // chart centred on a pole they all fall on the centre's.
    const int reach = east > 0 ? kMeridiansToEdge : 0;
    const float spacing = static_cast<float>(east) / kMeridiansToEdge;
    const int step = LabelStep(spacing, painter.TextExtent("-180").x + painter.TextExtent("0").x);
    for (int j = -reach; j <= reach; ++j) {
        const int xs = MeridianX(projection, j);
        painter.DrawLine(xs, std::max(-400, north), xs, std::min(2400, south));
        const int tx = 11 + xs;
        if (tx < right && j % step == 0)
            painter.DrawText(wxString::Format("%i", MeridianLabel(projection.centreLon + 5.0 * j)), tx,
                             top + 35);
    }
}

void DrawCoastline(CChartPainter& painter, const CChartProjection& projection, const CWorldMap& map,
                   double docLat, double docLon)
{
    const float scale = projection.scale;
    const int count = std::min<int>(map.pointCount, static_cast<int>(map.points.size()));
    char previousSegment = 0;
    wxPoint r(0, 0);
    wxPoint s(0, 0);
    const double centreCosine = projection.CentreCosine();
    for (int i = 0; i < count; ++i) {
        const CWorldMap::MapPoint& point = map.points[i];
        // Below scale 2 far points are passed over before any projection.
        if (scale < 2 &&
            (std::fabs(point.lat - docLat) > 20 * scale || std::fabs(point.lon - docLon) > 20 * scale))
            continue;
        const wxPoint q =
            projection.PosToXY(static_cast<float>(point.lat), static_cast<float>(point.lon), centreCosine);
        if (point.kind == 'A')
            painter.SetPen(ChartPens::kDarkGreen);
        else if (point.kind == 'B')
            painter.SetPen(ChartPens::kBlue);
        else if (point.kind == 'C')
            painter.SetPen(ChartPens::kBrown);
        if (point.segment != previousSegment) {
            // Close the ring just finished, only on large-scale charts.
            if (scale < 1 && ShortStep(r, s))
                painter.DrawLine(r, s);
            s = q;
        } else if (ShortStep(r, q)) {
            painter.DrawLine(r, q);
        }
        previousSegment = point.segment;
        r = q;
    }
}

void DrawSoundings(CChartPainter& painter, const CChartProjection& projection,
                   const std::function<int(float lat, float lon)>& depthAt)
{
    if (!depthAt)
        return;
    painter.SetFont(ChartFont::Small);
    for (int x = -640; x <= 639; x += 30) {
        for (int y = -480; y <= 479; y += 20) {
            float lat = 0;
            float lon = 0;
            projection.PixToPos(wxPoint(x, y), &lat, &lon);
            const int depth = depthAt(lat, lon);
            if (depth < 0)
                painter.DrawText(wxString::Format("%i", depth), x, y);
        }
    }
}

wxString PositionText(double lat, double lon)
{
    // South and west show their minutes negated; 0.0 - m keeps whole degrees from reading
    // "-0.0" (negating a zero gives a negative zero).
    const int latDegrees = ChartPixel(lat);
    const double latMinutes = (lat - latDegrees) * 60;
    const int lonDegrees = ChartPixel(lon);
    const double lonMinutes = (lon - lonDegrees) * 60;
    wxString text;
    if (lat > 0)
        text = wxString::Format("%i %4.1f ", latDegrees, latMinutes) + "North ";
    else if (lat < 0)
        text = wxString::Format("%i %4.1f ", std::abs(latDegrees), 0.0 - latMinutes) + "South ";
    else
        text = wxString::Format("%i %4.1f ", latDegrees, latMinutes) + "Equator ";
    if (lon > 0 && lon < 180)
        text += wxString::Format("%i %4.1f ", lonDegrees, lonMinutes) + "East ";
    else if (lon > -180 && lon < 0)
        text += wxString::Format("%i %4.1f ", std::abs(lonDegrees), 0.0 - lonMinutes) + "West";
    else
        // 0, or 180 (neither east nor west either), which is not the prime meridian.
        text += wxString::Format("%i %i ", std::abs(lonDegrees), static_cast<int>(std::fabs(lonMinutes))) +
                (std::fabs(lon) == 180 ? "Antimeridian" : "Prime Meridian");
    return text;
}

void DrawCross(CChartPainter& painter, wxPoint p, ChartRGB pen)
{
    painter.SetPen(pen);
    painter.DrawLine(p.x - 30, p.y, p.x + 30, p.y);
    painter.DrawLine(p.x, p.y - 30, p.x, p.y + 30);
}

void DrawSmallCross(CChartPainter& painter, wxPoint p, ChartRGB pen)
{
    painter.SetPen(pen);
    painter.DrawLine(p.x - 10, p.y, p.x + 10, p.y);
    painter.DrawLine(p.x, p.y - 10, p.x, p.y + 10);
}

wxPoint DrawChartSheet(CChartPainter& painter, const ChartSheet& sheet)
{
    const CChartProjection& projection = sheet.projection;
    const float scale = projection.scale;

    const ChartLayout layout = LayoutChart(sheet.width, sheet.height, sheet.printing);
    painter.SetLayout(layout);
    const int left = layout.left;
    const int top = layout.top;

    // The whole window white, except while the animation runs without arrows (the field image
    // covers it then, and the frames do not flicker).
    painter.SetWhiteBackground();
    if (!(sheet.animating && !sheet.showVectors))
        painter.DrawRectangle(-2000, -2000, 4000, 4000);

    painter.SetPen(ChartPens::kGrid);
    if ((sheet.showMosaic || sheet.showBitmap || sheet.showContours) && scale > 0.99)
        DrawFieldImage(painter, sheet.fieldImage, scale);
    if (scale > 0.5)
        DrawGrid(painter, projection, top, -left); // the origin is the centre

    painter.SetFont(ChartFont::Normal);
    painter.DrawText(sheet.recordText, -320, top + 15);

    const wxPoint own =
        projection.PosToXY(static_cast<float>(sheet.docLat), static_cast<float>(sheet.docLon));
    if (!sheet.plotPoints.empty()) {
        painter.SetPen(ChartPens::kDarkGreen);
        // Pairs of points; an odd last point has no partner and is left out.
        for (size_t g = 0; g + 1 < sheet.plotPoints.size(); g += 2) {
            const ChartPos& a = sheet.plotPoints[g];
            const ChartPos& b = sheet.plotPoints[g + 1];
            painter.DrawLine(projection.PosToXY(static_cast<float>(a.lat), static_cast<float>(a.lon)),
                             projection.PosToXY(static_cast<float>(b.lat), static_cast<float>(b.lon)));
        }
    }
    painter.DrawText(PositionText(sheet.docLat, sheet.docLon), -180, top + 15);
    // The latitude labels of the parallel through the centre and of one each side of it, at every
    // scale (as the longitude labels, thinned where the parallels lie closer than a line of text);
    // none for a latitude beyond a pole.
    const float parallelSpacing = static_cast<float>(ParallelY(projection, 1));
    const int step = LabelStep(parallelSpacing, painter.TextExtent("0").y + kLatitudeLabelDrop);
    struct Label {
        wxString text;
        wxRect at;
    };
    std::vector<Label> labels;
    for (int side : {-1, 0, 1}) {
        // The parallels are counted from the projection's centre, as the grid draws them.
        const double latitude = projection.centreLat - 5.0 * step * side;
        if (std::abs(latitude) <= 90) {
            const wxString text = wxString::Format("%i", WholeDegrees(latitude));
            labels.push_back({text, wxRect(wxPoint(left + kLatitudeLabelInset,
                                                   ParallelY(projection, step * side) + kLatitudeLabelDrop),
                                           painter.TextExtent(text))});
        }
    }
    // The key in the window's corner would hide labels: they all stand beside it then, in a column.
    const wxRect key(left, top, ColourKeyLayout::kBoxWidth, ColourKeyLayout::kBoxHeight);
    const bool underKey = sheet.showKey && std::any_of(labels.begin(), labels.end(),
                                                       [&](const Label& l) { return l.at.Intersects(key); });
    for (const Label& l : labels)
        painter.DrawText(l.text, underKey ? key.GetRight() + 1 + kLatitudeLabelInset : l.at.x, l.at.y);

    painter.SetPen(ChartPens::kBlue);
    painter.DrawEllipse(own.x - 15, own.y - 15, 30, 30);
    DrawCross(painter, own, ChartPens::kBlue);

    if (sheet.worldMap && !(sheet.coastLayer && sheet.coastLayer()))
        DrawCoastline(painter, projection, *sheet.worldMap, sheet.docLat, sheet.docLon);
    if (sheet.showSoundings)
        DrawSoundings(painter, projection, sheet.depthAt);
    return own;
}
