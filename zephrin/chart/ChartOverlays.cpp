/*
 * Draws the overlays of a chart onto a CChartPainter: the predicted own position, wind, current
 * and wave arrows with barbs, the route, the report vessels with their tracks, the AIS targets and
 * the colour key. Every geographic mark is built the same way. A position is moved along a great
 * circle by GreatCircleProgress and then projected to pixels by PosToXY, and the Reach helpers
 * pair those two steps. DrawArrows thins the grid to a list of cells and splits it into runs of
 * kArrowCellsPerRun. Each run draws into its own CArrowRecorder under ForEachBand, and the
 * recorded calls are then replayed in run order. DrawChartOverlays calls the layers in a fixed
 * order: predicted position, arrows, route, texts, report vessels, AIS targets.
 */
#include "zephrin/chart/ChartOverlays.h"

#include "core/WindComponent.h"
#include "zephrin/chart/FieldColours.h"
#include "kit/Geodesy.h"
#include "zephrin/chart/ParallelBands.h"
#include "nav/reports/Yotreps.h"
#include "platform/Time.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace {

// A projected point equal to this is taken as undrawable: arrow cells and course lines that
// project exactly onto the canvas origin (the chart centre) are skipped.
const wxPoint kOrigin(0, 0);
// Margin in pixel rows within which an arrow is taken to stay near its cell; at 120 / scale rows a
// degree this is 2 * scale degrees of arc.
constexpr int kArrowReachRows = 240;

// Adds a turn to a bearing and folds it back only once above 360, so inputs must already lie
// within 0..360; 330 + 60 gives 30, and exactly 360 stays 360.
double Turned(double direction, double by)
{
    double d = direction + by;
    if (d > 360)
        d -= 360;
    return d;
}

// Pixel point reached from a position on a course over an arc in degrees; centreCosine is the
// projection's CentreCosine, worked out once by callers that reach many points.
wxPoint Reach(const CChartProjection& projection, double centreCosine, double lat, double lon, double course,
              double arc, double* outLat = nullptr, double* outLon = nullptr)
{
    double la = 0;
    double lo = 0;
    // Moves arc degrees of great circle from (lat, lon) on the course; the end position is
    // reported through the optional outputs so barbs can continue from it.
    GreatCircleProgress(lat, lon, course, arc, &la, &lo);
    if (outLat)
        *outLat = la;
    if (outLon)
        *outLon = lo;
    return projection.PosToXY(static_cast<float>(la), static_cast<float>(lo), centreCosine);
}

// Convenience form that works out CentreCosine on each call; loops that reach many points use the
// overload above.
wxPoint Reach(const CChartProjection& projection, double lat, double lon, double course, double arc,
              double* outLat = nullptr, double* outLon = nullptr)
{
    return Reach(projection, projection.CentreCosine(), lat, lon, course, arc, outLat, outLon);
}

// Walks back from the shaft end along direction + 180, drawing each barb toward direction + 60.
// lat/lon and c always hold the point the next barb starts from. Example: len 112.4 gives two
// pennants (112.4, 62.4, 12.4), then one feather (12.4 to 2.4), and no half feather because 2.4 is
// not above 4.
void DrawBarbsAt(CChartPainter& painter, const CChartProjection& projection, double centreCosine,
                 double endLat, double endLon, wxPoint end, double direction, double len, float f)
{
    const double barb = Turned(direction, 60);
    const double back = Turned(direction, 180);
    double lat = endLat;
    double lon = endLon;
    wxPoint c = end;
    // Strictly above 50, so a length value of exactly 50 gets feathers instead; each pennant is a
    // tip line out, a line back onto the shaft 0.24 f further along, and the walk moves to that
    // point.
    while (len > 50) { // pennants of 50
        const wxPoint a = Reach(projection, centreCosine, lat, lon, barb, 42.0 / 60 * f);
        painter.DrawLine(c, a);
        const wxPoint b = Reach(projection, centreCosine, lat, lon, back, 0.24 * f, &lat, &lon);
        painter.DrawLine(a, b);
        c = b;
        len -= 50;
    }
    // A feather is a single line out and a step of 0.12 f along the shaft; the half feather below
    // neither steps nor moves the point.
    while (len > 10) { // feathers of 10
        const wxPoint a = Reach(projection, centreCosine, lat, lon, barb, 21.0 / 60 * f);
        painter.DrawLine(c, a);
        c = Reach(projection, centreCosine, lat, lon, back, 0.12 * f, &lat, &lon);
        len -= 10;
    }
    if (len > 4) // half feather
        painter.DrawLine(c, Reach(projection, centreCosine, lat, lon, barb, 9.0 / 60 * f));
}

// Arc of an arrow shaft or a course line of length value len at factor f, in degrees.
double ShaftArc(double len, double f)
{
    // Lengths above 50 are halved. For example, len 60.4 at f = 5/3 gives 30.2 * 5/3 / 60, about
    // 0.84 degrees. Below 10 every arc is the 10-unit minimum.
    if (len > 50)
        return (len / 2) * f / 60;
    if (len > 10)
        return len * f / 60;
    return 10 * f / 60;
}

// Columns an arrow of a cell at (lat, lon) may reach on either side of the cell, or -1 when it
// may reach any: the arrow stays within the arc of kArrowReachRows rows of its cell, along which
// the longitude moves at most asin(sin arc / cos lat), unless the arc passes a pole; the columns
// follow the longitude unless a point passes the meridian opposite the centre (the chart's
// left and right edges meet there).
int ArrowReachColumns(const CChartProjection& projection, double centreCosine, double lat, double lon)
{
    // The reach arc is 2 * scale degrees; at scale 5 that is 10 degrees.
    const double arc = kArrowReachRows * projection.scale / 120.0;
    const double sinArc = std::sin(arc * kChartDegToRad);
    const double cosLat = std::cos(lat * kChartDegToRad);
    // Near a pole the ratio for asin would reach 1, and there the longitude reach is unbounded.
    if (cosLat <= sinArc)
        return -1;
    const double lonReach = std::asin(sinArc / cosLat) / kChartDegToRad;
    // fmod keeps the sign of its argument, so both folds are needed to bring the offset into
    // -180..180.
    double fromCentre = std::fmod(lon - projection.centreLon, 360.0);
    if (fromCentre > 180)
        fromCentre -= 360;
    if (fromCentre < -180)
        fromCentre += 360;
    // A degree to spare for the rounding of float positions.
    if (std::fabs(fromCentre) + lonReach + 1 >= 180)
        return -1;
    // Degrees of longitude to pixel columns at 120 * centreCosine / scale columns a degree.
    // Example: scale 5 at the equator with centreCosine 1 gives lonReach 10 and ceil(11 * 24) =
    // 264 columns.
    return static_cast<int>(std::ceil((lonReach + 1) * 120 * centreCosine / projection.scale));
}

// Draws one grid cell. Cells whose arrow cannot reach the window are skipped before any wind is
// computed. The pen is then chosen by length value, with rain overriding it, and the shaft, barbs
// and cell mark are drawn in that order.
void DrawArrowCell(CChartPainter& painter, const CChartProjection& projection, double centreCosine,
                   CWindComponent& store, int u, int row, int col, double lat, double lon)
{
    const float scale = projection.scale;
    const wxPoint p = projection.PosToXY(static_cast<float>(lat), static_cast<float>(lon), centreCosine);
    if (p == kOrigin)
        return;
    // An arrow with its barbs reaches at most about 5.3 f degrees of latitude from its cell,
    // that is 212 rows (f at most scale / 3): cells further off the window are not worked out.
    if (!painter.RowMayShow(p.y, kArrowReachRows))
        return;
    const int columns = ArrowReachColumns(projection, centreCosine, lat, lon);
    // A result of -1 means the columns cannot be bounded, so only the row test applies.
    if (columns >= 0 && !painter.ColumnMayShow(p.x, columns))
        return;
    const double direction = store.ComputeWindDirection(u, row, col);
    double speed = store.ComputeWindSpeed(u, row, col);
    // Current speeds are scaled by ten, so a 2-knot current draws like 20 (length value 22.4,
    // magenta).
    if (store.hasCurrent)
        speed *= 10;
    // Calm cells get a green mark of five rows and no shaft.
    if (speed <= 0.01) {
        painter.SetPen(ChartPens::kGreen);
        DrawArrowMark(painter, p, 5);
        return;
    }
    // The 2.4 offset puts 48 knots at length value 50.4, which is just past one pennant.
    const double len = speed + 2.4;
    // f is scale / 6 above scale 5 and scale / 3 otherwise, so f is 5/3 at scale 5.
    const float f = scale > 5 ? scale / 6 : scale / 3;
    double endLat = 0;
    double endLon = 0;
    const wxPoint e =
        Reach(projection, centreCosine, lat, lon, direction, ShaftArc(len, f), &endLat, &endLon);
    if (len > 30)
        painter.SetPen(ChartPens::kRed);
    else if (len > 20)
        painter.SetPen(ChartPens::kMagenta);
    else
        painter.SetPen(ChartPens::kBlue);
    // Rain overrides the speed colour for the shaft, barbs and mark alike.
    if (store.rainCount > 0 && store.ScattsIsRaining(u, row, col))
        painter.SetPen(ChartPens::kGreen);
    // This return also leaves out the cell mark.
    if (e == kOrigin)
        return;
    const int dx = p.x - e.x;
    // The shaft and barbs are drawn only when the shaft spans less than about 150 pixels across
    // and the length value is below 300. Otherwise only the mark remains, so 297.6 knots (length
    // value 300) shows just the mark.
    if (dx > -150 && dx <= 149 && len < 300) {
        painter.DrawLine(p, e);
        // Wave-direction and current arrows are bare shafts.
        if (!store.waveDirectionMode && !store.hasCurrent)
            DrawBarbsAt(painter, projection, centreCosine, endLat, endLon, e, direction, len, f);
    }
    // The mark is drawn last, in whatever pen the shaft used.
    DrawArrowMark(painter, p, 3);
}

// The calls of a run of arrows, kept so that arrows are worked out on all cores and then drawn
// in their order. Arrows only choose pens and draw lines and points.
struct ArrowCall {
    // colour is read only for Pen entries, and only x1 and y1 are read for Point entries.
    enum Kind : unsigned char { Pen, Line, Point } kind;
    ChartRGB colour;
    int x1, y1, x2, y2;
};

// Stands in for the real painter inside a run. It keeps only the pen changes, lines and points
// that arrows issue, and drops every other call. Visibility queries go to the target, so the same
// cells are skipped as when drawing directly.
class CArrowRecorder : public CChartPainter {
public:
    CArrowRecorder(const CChartPainter& theTarget, std::vector<ArrowCall>& theCalls) : target(theTarget), calls(theCalls)
    {
    }
    void SetLayout(const ChartLayout&) override {}
    void ResetOrigin() override {}
    void SetPen(ChartRGB colour) override { calls.push_back(ArrowCall{ArrowCall::Pen, colour, 0, 0, 0, 0}); }
    void SetFont(ChartFont) override {}
    void SetWhiteBackground() override {}
    void DrawLine(int x1, int y1, int x2, int y2) override
    {
        calls.push_back(ArrowCall{ArrowCall::Line, ChartRGB{}, x1, y1, x2, y2});
    }
    void DrawPoint(int x, int y) override
    {
        calls.push_back(ArrowCall{ArrowCall::Point, ChartRGB{}, x, y, 0, 0});
    }
    void DrawRectangle(int, int, int, int) override {}
    void DrawEllipse(int, int, int, int) override {}
    void DrawText(const wxString&, int, int) override {}
    void DrawImage(const wxImage*, const wxRect&, const wxRect&) override {}
    bool RowMayShow(int y, int margin) const override { return target.RowMayShow(y, margin); }
    bool ColumnMayShow(int x, int margin) const override { return target.ColumnMayShow(x, margin); }

private:
    // Used only for RowMayShow and ColumnMayShow. Both references must outlive the recorder, and
    // the call lists are owned by DrawArrows.
    const CChartPainter& target;
    std::vector<ArrowCall>& calls;
};

// Reissues the recorded calls in recorded order, so the painter ends in the last recorded pen.
void Replay(CChartPainter& painter, const std::vector<ArrowCall>& calls)
{
    for (const ArrowCall& c : calls) {
        if (c.kind == ArrowCall::Pen)
            painter.SetPen(c.colour);
        else if (c.kind == ArrowCall::Line)
            painter.DrawLine(c.x1, c.y1, c.x2, c.y2);
        else
            painter.DrawPoint(c.x1, c.y1);
    }
}

// Arrows worked out in runs of this many cells, each run on whichever core is free.
constexpr size_t kArrowCellsPerRun = 64;

} // namespace

// Row r is shifted r pixels up and left, and each row has three points centred on its x. With five
// rows around (0, -24), the thirteenth point is (-4, -28).
void DrawArrowMark(CChartPainter& painter, wxPoint p, int rows)
{
    for (int r = 0; r < rows; ++r) {
        const int x = p.x - r;
        const int y = p.y - r;
        painter.DrawPoint(x, y);
        painter.DrawPoint(x + 1, y);
        painter.DrawPoint(x - 1, y);
    }
}

void DrawBarbs(CChartPainter& painter, const CChartProjection& projection, double endLat, double endLon,
               wxPoint end, double direction, double len, float f)
{
    // Public entry that works out CentreCosine once for a single arrow.
    DrawBarbsAt(painter, projection, projection.CentreCosine(), endLat, endLon, end, direction, len, f);
}

bool DrawArrows(CChartPainter& painter, const CChartProjection& projection, CWindComponent& store, int u)
{
    // An index outside the vector list, or a U record without a V partner, draws nothing and
    // returns false.
    if (u < 0 || u >= static_cast<int>(store.vectorRecords.size()))
        return false;
    if (store.FindVSub(u) < 0)
        return false;
    const WaveData& record = store.vectorRecords[u];
    const float scale = projection.scale;
    // Grid cells are thinned to scale / 10 degrees apart, which is 12 pixels.
    const float spacing = scale / 10;
    double lat = record.lat1;
    // Longitudes above 180 are folded negative, so a grid from 178 to 182 and one from 178 to -178
    // step alike.
    const double lon0 = record.lon1 > 180 ? record.lon1 - 360 : record.lon1;
    const double lonEnd = record.lon2 > 180 ? record.lon2 - 360 : record.lon2;
    // A grid also runs east when it crosses the date line from positive to negative longitudes, as
    // 178 to -178 does.
    const bool eastward = lonEnd > lon0 || (lon0 > 0 && lonEnd < 0);
    double lon = lon0;
    // colSum is not reset at each new row, so picked columns carry on through skipped rows. At
    // scale 20 on a one-degree 20 by 20 grid this picks 42 cells.
    float rowSum = 0;
    float colSum = 0;
    const double centreCosine = projection.CentreCosine();
    struct Cell {
        int row;
        int col;
        double lat;
        double lon;
    };
    std::vector<Cell> cells;
    // Thinned to at least scale / 10 degrees (12 pixels) apart.
    for (int j = 0; j < record.nj && j < WAVE_GRID_SIZE; ++j) {
        rowSum = rowSum + static_cast<float>(record.latStep);
        for (int k = 0; k < record.ni && k < WAVE_GRID_SIZE; ++k) {
            colSum = colSum + static_cast<float>(record.lonStep);
            if (rowSum > spacing && colSum > spacing) {
                colSum = 0;
                cells.push_back(Cell{j, k, lat, lon});
            }
            lon = eastward ? lon + record.lonStep : lon - record.lonStep;
        }
        if (rowSum > spacing)
            rowSum = 0;
        lon = lon0;
        // Rows step south unless the last latitude lies north of the first.
        lat = record.lat2 < record.lat1 ? lat - record.latStep : lat + record.latStep;
    }
    // The great-circle steps of every arrow and barb are most of the work: on all cores (a
    // single run stays on this thread).
    const size_t runs = (cells.size() + kArrowCellsPerRun - 1) / kArrowCellsPerRun;
    std::vector<std::vector<ArrowCall>> calls(runs);
    // Each run records only into its own element of calls.
    ForEachBand(static_cast<int>(runs), [&](int run) {
        CArrowRecorder recorder(painter, calls[static_cast<size_t>(run)]);
        const size_t first = static_cast<size_t>(run) * kArrowCellsPerRun;
        const size_t end = std::min(cells.size(), first + kArrowCellsPerRun);
        for (size_t n = first; n < end; ++n) {
            const Cell& c = cells[n];
            DrawArrowCell(recorder, projection, centreCosine, store, u, c.row, c.col, c.lat, c.lon);
        }
    });
    // Replaying in run order gives the painter the cells in grid order, whatever order the runs
    // finished in.
    for (const std::vector<ArrowCall>& run : calls)
        Replay(painter, run);
    return true;
}

void DrawPredictedPosition(CChartPainter& painter, const ChartOverlays& o)
{
    // Nothing is drawn without a loaded GRIB file and at least one field layer shown.
    if (!o.gribLoaded || !(o.showVectors || o.showBitmap || o.showContours))
        return;
    if (!o.shownValidTime.IsValid() || !o.now.IsValid())
        return;
    // Valid times are true instants: no offset between them and now.
    const wxTimeSpan span = o.shownValidTime - o.now;
    // A valid time equal to now or already past draws nothing.
    if (!span.IsPositive())
        return;
    painter.SetPen(ChartPens::kDarkGreen);
    // Whole minutes only. Example: 6 knots for 2 hours is 12 miles, or 0.2 degrees at one degree
    // per 60 miles, which is 48 pixels at scale 0.5.
    const double hours = static_cast<double>(span.GetMinutes()) / 60;
    const double distance = o.speed * hours;
    const wxPoint e = Reach(o.projection, o.docLat, o.docLon, o.course, distance / 60);
    painter.DrawLine(o.projection.PosToXY(static_cast<float>(o.docLat), static_cast<float>(o.docLon)), e);
    DrawSmallCross(painter, e, ChartPens::kDarkGreen);
}

void DrawRoute(CChartPainter& painter, const CChartProjection& projection, const std::vector<ChartPos>& route)
{
    if (route.empty())
        return;
    painter.SetPen(ChartPens::kMagenta);
    const float limit = 200 / projection.scale;
    auto project = [&](const ChartPos& pos) {
        return projection.PosToXY(static_cast<float>(pos.lat), static_cast<float>(pos.lon));
    };
    wxPoint r = project(route[0]);
    for (size_t l = 1; l < route.size(); ++l) {
        const wxPoint q = project(route[l]);
        const float dx = static_cast<float>(q.x - r.x);
        const float dy = static_cast<float>(q.y - r.y);
        if (dx > -limit && dx < limit && dy > -limit && dy < limit) {
            painter.DrawLine(q, r);
            r = q;
        }
    }
}

void DrawShip(CChartPainter& painter, const CChartProjection& projection, wxPoint p, ChartRGB pen,
              float heading, float lat, float lon)
{
    painter.SetPen(pen);
    // scale / 5 degrees is always 24 pixels at 120 / scale pixels a degree.
    const double d = projection.scale / 5.0;
    // The base corners lie 190 and 170 degrees from the heading, which is given in tenths. For
    // heading 900 (east), a = -80 becomes 280 and b = -100 becomes 260, both west of the apex.
    double a = heading / 10 - 170;
    double b = heading / 10 - 190;
    if (a < 0)
        a += 360;
    if (b < 0)
        b += 360;
    const wxPoint cornerA = Reach(projection, lat, lon, a, d);
    const wxPoint cornerB = Reach(projection, lat, lon, b, d);
    painter.DrawLine(cornerA, p);
    painter.DrawLine(cornerB, p);
    painter.DrawLine(cornerB, cornerA);
}

ChartRGB SetColour(int n)
{
    static const ChartRGB kTable[17] = {
        {202, 2, 187}, {178, 168, 4},  {7, 124, 141}, {37, 128, 21}, {255, 128, 128}, {0, 255, 128},
        {0, 128, 255}, {255, 45, 150}, {255, 0, 0},   {128, 255, 0}, {128, 64, 64},   {255, 128, 64},
        {0, 128, 128}, {128, 0, 64},   {128, 0, 0},   {37, 128, 21}, {0, 128, 64},
    };
    // The 17 entries cover indices 0 to 16; any other index gives black.
    if (n < 0 || n > 16)
        return ChartRGB{0, 0, 0};
    return kTable[n];
}

void DrawReportVessels(CChartPainter& painter, const ChartOverlays& o, wxPoint* vesselPoints,
                       int vesselPointCount)
{
    // Every slot is reset first, even when there are no reports, so rows not drawn in this pass
    // read as far away.
    for (int i = 0; i < vesselPointCount; ++i)
        vesselPoints[i] = wxPoint(kVesselPointNone, kVesselPointNone);
    if (!o.reports)
        return;
    const CYotreps& reports = *o.reports;
    // The row count is bounded by the shortest table column and by vesselPointCount, which keeps
    // every index below in range.
    const int count = std::min(
        {reports.count, static_cast<int>(reports.ident.size()), static_cast<int>(reports.lat.size()),
         static_cast<int>(reports.lon.size()), static_cast<int>(reports.time.size()),
         static_cast<int>(reports.course.size()), static_cast<int>(reports.speed.size()), vesselPointCount});
    if (count <= 0)
        return;
    // Each vessel is drawn once, at its newest report (the last such row on a tie).
    auto when = [&](int row) { return EpochMilliseconds(reports.time[row]); };
    std::map<wxString, int> newest;
    for (int row = 0; row < count; ++row) {
        auto it = newest.find(reports.ident[row]);
        // Using >= lets the later row win a tie on time.
        if (it == newest.end() || when(row) >= when(it->second))
            newest[reports.ident[row]] = row;
    }
    const float scale = o.projection.scale;
    int counter = 0;
    // Colours are dealt from the last row down, so the eighteenth vessel met gets index 17, which
    // is black.
    for (int g = count - 1; g >= 0; --g) {
        if (newest[reports.ident[g]] != g)
            continue;
        const ChartRGB colour = SetColour(counter++);
        const float lat = static_cast<float>(reports.lat[g]);
        const float lon = static_cast<float>(reports.lon[g]);
        const wxPoint p = o.projection.PosToXY(lat, lon);
        vesselPoints[g] = p;
        // The report course is in degrees and is converted to the tenths DrawShip takes.
        DrawShip(painter, o.projection, p, colour, static_cast<float>(reports.course[g] * 10), lat, lon);
        const double speed = reports.speed[g];
        if (speed > 0.05) {
            // The course line is speed * scale / 10 degrees long; 9 knots at scale 5 gives 4.5
            // degrees, or 108 pixels.
            const wxPoint e =
                Reach(o.projection, reports.lat[g], reports.lon[g], reports.course[g], speed * scale / 10);
            painter.SetPen(speed > 7.99   ? ChartPens::kRed
                           : speed > 5.99 ? ChartPens::kMagenta
                                          : ChartPens::kBlue);
            if (e != kOrigin)
                painter.DrawLine(p, e);
        }
        if (!o.showTrackHistory)
            continue;
        wxPoint previous = p;
        // The track joins the later rows of the same vessel in row order, not in time order. Their
        // points are stored even when no track line or cross is drawn.
        for (int t = g + 1; t < count; ++t) {
            if (reports.ident[t] != reports.ident[g])
                continue;
            painter.SetPen(colour);
            const wxPoint q =
                o.projection.PosToXY(static_cast<float>(reports.lat[t]), static_cast<float>(reports.lon[t]));
            if (o.showVesselTracks) {
                if (o.showPositionHistory)
                    DrawSmallCross(painter, q, colour);
                painter.DrawLine(previous, q);
            }
            vesselPoints[t] = q;
            previous = q;
        }
    }
}

void DrawAisTargets(CChartPainter& painter, const ChartOverlays& o)
{
    painter.SetFont(ChartFont::Label);
    const float scale = o.projection.scale;
    // At most 300 ships are drawn, and an mmsi of 0 ends the list.
    for (size_t i = 0; i < o.ships.size() && i < 300; ++i) {
        const ChartAisShip& ship = o.ships[i];
        if (ship.mmsi == 0)
            break;
        const bool baseStation = ship.name == "Base Station";
        // A ship never heard counts as long gone.
        long age = 1000000;
        if (ship.lastSeen.IsValid() && o.now.IsValid())
            age = static_cast<long>((o.now - ship.lastSeen).GetMinutes());
        // Base stations show at any age; other ships show only when seen under six minutes ago.
        if (!(age < 6 || baseStation))
            continue;
        const float lat = ship.lat / 600000.0f;
        const float lon = ship.lon / 600000.0f;
        const wxPoint p = o.projection.PosToXY(lat, lon);
        // Only ships seen within a minute get a mark. Ships seen 2 to 5 minutes ago show just
        // their label and course line.
        if (age <= 1) {
            painter.SetPen(ChartPens::kDarkGreen);
            if (baseStation) {
                DrawSmallCross(painter, p, ChartPens::kDarkGreen);
            } else if (ship.sog <= 0) {
                DrawCross(painter, p, ChartPens::kDarkGreen);
            } else {
                // sog is in tenths: above 10 knots the mark is red, above 5 knots green.
                const ChartRGB pen = ship.sog > 100  ? ChartPens::kRed
                                     : ship.sog > 50 ? ChartPens::kGreen
                                                     : ChartPens::kDarkGreen;
                DrawShip(painter, o.projection, p, pen, static_cast<float>(ship.cog), lat, lon);
            }
        }
        const wxString label = ship.name.empty() ? wxString::Format("%i", ship.mmsi) : ship.name;
        // Courses from just under 90 up to 270 degrees head down the chart, so the label is raised
        // 10 pixels to keep it clear of the course line.
        if (ship.cog > 899 && ship.cog <= 2700)
            painter.DrawText(label, p.x + 4, p.y - 10);
        else
            painter.DrawText(label, p.x + 4, p.y);
        const double s = ship.sog / 10.0;
        const double c = ship.cog / 10.0;
        if (s > 0.05) {
            const double len = s + 2.4;
            // Below scale 1 the factor is held at 0.2. Example: sog 57 gives 5.7 knots and length
            // value 8.1, so a magenta line of 10 * f / 60 degrees.
            const double f = scale < 1 ? 0.2 : scale;
            const wxPoint e = Reach(o.projection, lat, lon, c, ShaftArc(len, f));
            painter.SetPen(len > 14 ? ChartPens::kRed : len > 8 ? ChartPens::kMagenta : ChartPens::kBlue);
            if (e != kOrigin)
                painter.DrawLine(p, e);
        }
    }
}

// The return value of DrawArrows is ignored. The texts are formatted whatever the flags, and
// vesselPoints is left untouched unless reports are shown.
OverlayTexts DrawChartOverlays(CChartPainter& painter, const ChartOverlays& o, wxPoint* vesselPoints,
                               int vesselPointCount)
{
    DrawPredictedPosition(painter, o);
    // A U record without its V partner leaves out only the arrows: the rest is still drawn.
    if (o.showVectors && o.windData)
        DrawArrows(painter, o.projection, *o.windData, o.vectorRecord);
    if (o.showRoute)
        DrawRoute(painter, o.projection, o.route);
    OverlayTexts texts;
    texts.cogText = wxString::Format("COG: %3.1f", o.course);
    texts.sogText = wxString::Format("SOG: %3.1f", o.speed);
    if (o.showReports)
        DrawReportVessels(painter, o, vesselPoints, vesselPointCount);
    if (o.aisActive)
        DrawAisTargets(painter, o);
    return texts;
}

void DrawColourKey(CChartPainter& painter, const CFieldColours& colours, const ScalarFieldKind& kind)
{
    // The context's own pen and brush (black, white) for the frame of the key.
    painter.SetPen(ChartPens::kBlack);
    painter.DrawRectangle(0, 0, ColourKeyLayout::kBoxWidth, ColourKeyLayout::kBoxHeight);
    // The colour bar has one line per row of the box, each in the palette entry that
    // ColourKeyLayout picks for that row.
    for (int y = 0; y < ColourKeyLayout::kBoxHeight; ++y) {
        const PaletteColour entry = colours.Entry(ColourKeyLayout::BarEntry(y));
        painter.SetPen(ChartRGB{entry.red, entry.green, entry.blue});
        painter.DrawLine(0, y, ColourKeyLayout::kBarWidth, y);
    }
    painter.SetPen(ChartPens::kBlack);
    painter.SetFont(ChartFont::Label);
    ColourKeyLayout key = colours.KeyLayout(kind);
    // The labels are thinned against the painter's own text extent before any is drawn, so a
    // taller font keeps fewer labels.
    key.KeepReadable([&](const wxString& text) { return painter.TextExtent(text); });
    for (const KeyLabel& label : key.labels)
        painter.DrawText(label.text, label.x, label.y);
}
