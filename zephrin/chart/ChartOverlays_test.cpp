#include "zephrin/chart/ChartOverlays.h"

#include "core/WindComponent.h"
#include "kit/Geodesy.h"
#include "nav/reports/Yotreps.h"
#include "platform/Time.h"
#include "zephrin/chart/FieldColours.h"
#include "kit/RecordingPainter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace {

using Kind = CRecordingPainter::Kind;
constexpr double kKnotsPerMs = 3600.0 / 1852.0;

// A field store holding one wind pair (or a U record alone) on a small grid.
class WindStore {
public:
    WindStore() : store(std::make_unique<CWindComponent>()) {}

    // Wind from the north (V negative, blowing south) of the speed in knots on every cell.
    void AddWind(double knots, int cells = 1, double step = 1, bool withV = true, double lat = 10,
                 double lon = 20)
    {
        WaveData record;
        record.validTime = UtcInstant(2026, 12, 14, 12);
        record.lat1 = lat;
        record.lon1 = lon;
        record.lat2 = lat - (cells - 1) * step;
        record.lon2 = lon + (cells - 1) * step;
        record.latStep = record.lonStep = step;
        record.ni = record.nj = cells;
        record.parameter = 33;
        store->vectorRecords.Add(record);
        if (withV) {
            for (int j = 0; j < cells; ++j)
                for (int k = 0; k < cells; ++k)
                    record.grid[j][k] = -knots / kKnotsPerMs;
            record.parameter = 34;
            store->vectorRecords.Add(record);
        }
        store->vectorCount = static_cast<int>(store->vectorRecords.size());
    }

    std::unique_ptr<CWindComponent> store;
};

// Arc length in pixels between two chart points.
double Length(int x1, int y1, int x2, int y2)
{
    return std::hypot(x2 - x1, y2 - y1);
}

} // namespace

TEST(ChartArrows, BarbsForKnownWinds)
{
    struct Case {
        double knots;
        int pennants;
        int feathers;
        bool half;
        ChartRGB pen;
    };
    const Case cases[] = {
        {48, 1, 0, false, ChartPens::kRed},    // len 50.4
        {58, 1, 1, false, ChartPens::kRed},    // len 60.4
        {8, 0, 1, false, ChartPens::kBlue},    // len 10.4
        {2, 0, 0, true, ChartPens::kBlue},     // len 4.4
        {25, 0, 2, true, ChartPens::kMagenta}, // len 27.4
        {110, 2, 1, false, ChartPens::kRed},   // len 112.4
    };
    // The cell lies 24 pixels above the centre (a cell at the very centre is not drawn).
    const CChartProjection projection(5, 9, 20);
    for (const Case& c : cases) {
        WindStore wind;
        wind.AddWind(c.knots);
        CRecordingPainter rec;
        ASSERT_TRUE(DrawArrows(rec, projection, *wind.store, 0));
        const auto lines = rec.Of(Kind::Line);
        ASSERT_EQ(lines.size(), 1u + 2u * c.pennants + c.feathers + (c.half ? 1u : 0u)) << c.knots;
        for (const auto& line : lines)
            EXPECT_EQ(line.pen, c.pen) << c.knots;
        // The shaft points into the wind (north, up) from the cell at the centre.
        const auto& shaft = lines[0];
        EXPECT_EQ(wxPoint(shaft.x1, shaft.y1), wxPoint(0, -24));
        EXPECT_NEAR(shaft.x2, 0, 1);
        const double len = c.knots + 2.4;
        const double f = 5.0 / 3;
        const double arc = len > 50 ? (len / 2) * f / 60 : len > 10 ? len * f / 60 : 10 * f / 60;
        EXPECT_NEAR(shaft.y1 - shaft.y2, arc * 24, 1.5) << c.knots; // 24 pixels a degree at scale 5
        // Pennant: a barb of 42/60 f degrees, then back along the shaft 0.24 f degrees.
        size_t next = 1;
        for (int p = 0; p < c.pennants; ++p, next += 2) {
            EXPECT_NEAR(Length(lines[next].x1, lines[next].y1, lines[next].x2, lines[next].y2),
                        42.0 / 60 * f * 24, 2);
            EXPECT_NEAR(lines[next + 1].y2 - lines[next].y1, 0.24 * f * 24, 1.5);
        }
        for (int k = 0; k < c.feathers; ++k, ++next)
            EXPECT_NEAR(Length(lines[next].x1, lines[next].y1, lines[next].x2, lines[next].y2),
                        21.0 / 60 * f * 24, 2);
        if (c.half)
            EXPECT_NEAR(Length(lines[next].x1, lines[next].y1, lines[next].x2, lines[next].y2),
                        9.0 / 60 * f * 24, 2);
        // Barbs lean to the right of the shaft (direction + 60: north-east for a north wind).
        if (lines.size() > 1)
            EXPECT_GT(lines[1].x2, lines[1].x1);
        // The cell mark: three rows of three points.
        EXPECT_EQ(rec.Of(Kind::Point).size(), 9u);
    }
}

TEST(ChartArrows, CalmCurrentAndWaveDirection)
{
    const CChartProjection projection(5, 9, 20);
    {
        WindStore calm;
        calm.AddWind(0);
        CRecordingPainter rec;
        DrawArrows(rec, projection, *calm.store, 0);
        EXPECT_TRUE(rec.Of(Kind::Line).empty());
        const auto points = rec.Of(Kind::Point);
        ASSERT_EQ(points.size(), 15u); // five rows of three
        EXPECT_EQ(points[0].pen, ChartPens::kGreen);
        EXPECT_EQ(wxPoint(points[12].x1, points[12].y1), wxPoint(-4, -28));
    }
    {
        // A cell at the very centre of the window is not drawn.
        WindStore wind;
        wind.AddWind(20);
        CRecordingPainter rec;
        DrawArrows(rec, CChartProjection(5, 10, 20), *wind.store, 0);
        EXPECT_TRUE(rec.ops.empty());
    }
    {
        // A 2-knot current is drawn like 20 knots, without barbs.
        WindStore current;
        current.AddWind(2);
        current.store->hasCurrent = true;
        CRecordingPainter rec;
        DrawArrows(rec, projection, *current.store, 0);
        const auto lines = rec.Of(Kind::Line);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].pen, ChartPens::kMagenta); // len 22.4
    }
    {
        WindStore waves;
        waves.AddWind(30, 1, 1, false);
        waves.store->waveDirectionMode = true;
        CRecordingPainter rec;
        ASSERT_TRUE(DrawArrows(rec, projection, *waves.store, 0));
        EXPECT_EQ(rec.Of(Kind::Line).size(), 1u);
    }
}

TEST(ChartArrows, ThinnedToScaleOverTenDegrees)
{
    struct Case {
        float scale;
        size_t arrows;
    };
    // A 20 by 20 one-degree grid: every cell at scale 5 (0.5 degrees); at scale 20 (2 degrees)
    // rows 2, 5, 8, 11, 14, 17, and in each of them columns 0, 3, ..., 18, since the column sum
    // runs on through the rows in between.
    const Case cases[] = {{5, 400}, {20, 42}};
    for (const Case& c : cases) {
        WindStore wind;
        wind.AddWind(8, 20, 1, true, 10, -10);
        CRecordingPainter rec;
        DrawArrows(rec, CChartProjection(c.scale, 0.5f, 0.5f), *wind.store, 0);
        EXPECT_EQ(rec.Of(Kind::Point).size(), 9 * c.arrows) << c.scale;
    }
}

// A raining cell draws its arrow in green whatever its speed; a length value of 300 or more
// draws no shaft and no barbs, only the cell's mark.
TEST(ChartArrows, RainingCellsGreenAndNoShaftFromThreeHundred)
{
    const CChartProjection projection(5, 9, 20);
    struct Case {
        double knots, rain;
        size_t lines;
        ChartRGB pen;
    } cases[] = {
        {48, 0, 3, ChartPens::kRed},      {48, 1.0, 3, ChartPens::kGreen}, {8, 1.05, 2, ChartPens::kGreen},
        {8, 1.1, 2, ChartPens::kBlue},    {297.5, 0, 16, ChartPens::kRed}, {297.6, 0, 0, ChartPens::kRed},
        {400, 1.0, 0, ChartPens::kGreen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.knots << " knots, rain " << c.rain);
        WindStore wind;
        wind.AddWind(c.knots);
        WaveData rain = wind.store->vectorRecords[0];
        rain.parameter = 140;
        rain.grid[0][0] = c.rain;
        wind.store->rainRecords.Add(rain);
        wind.store->rainCount = 1;
        CRecordingPainter rec;
        ASSERT_TRUE(DrawArrows(rec, projection, *wind.store, 0));
        const auto lines = rec.Of(Kind::Line);
        EXPECT_EQ(lines.size(), c.lines);
        for (const auto& line : lines)
            EXPECT_EQ(line.pen, c.pen);
        const auto points = rec.Of(Kind::Point);
        ASSERT_EQ(points.size(), 9u);
        EXPECT_EQ(points[0].pen, c.pen);
    }
}

// Columns step east across the date line when the last longitude lies beyond it, and rows go
// north when the first latitude is the southern one.
TEST(ChartArrows, CellsStepEastAcrossTheDateLineAndRowsNorth)
{
    const CChartProjection projection(5, 45, 180);
    struct Case {
        double lat1, lat2, lon1, lon2;
        double east, north; // degrees a column, a row
    } cases[] = {
        {44, 44, 178, -178, 1, 0},
        {44, 44, 178, 182, 1, 0},
        {42, 46, 179, 179, 0, 1},
        {46, 42, 179, 179, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lat1 << " " << c.lon1 << " to " << c.lat2 << " " << c.lon2);
        WindStore wind;
        wind.AddWind(8, 1, 1, true, c.lat1, c.lon1);
        const int columns = c.east ? 5 : 1, rows = c.north ? 5 : 1;
        for (size_t r = 0; r < wind.store->vectorRecords.size(); ++r) {
            WaveData& record = wind.store->vectorRecords[r];
            record.lat2 = c.lat2;
            record.lon2 = c.lon2;
            record.ni = columns;
            record.nj = rows;
            for (int j = 0; j < rows; ++j)
                for (int k = 0; k < columns; ++k)
                    record.grid[j][k] = record.grid[0][0];
        }
        CRecordingPainter rec;
        ASSERT_TRUE(DrawArrows(rec, projection, *wind.store, 0));
        const auto points = rec.Of(Kind::Point);
        ASSERT_EQ(points.size(), 9u * rows * columns);
        for (int n = 0; n < rows * columns; ++n) {
            const double lat = c.lat1 + c.north * n, lon = c.lon1 + c.east * n;
            const wxPoint p =
                projection.PosToXY(static_cast<float>(lat), static_cast<float>(lon > 180 ? lon - 360 : lon));
            EXPECT_EQ(wxPoint(points[9 * n].x1, points[9 * n].y1), p) << n; // the mark's first point
        }
    }
}

// A grid wider or taller than the 500 stored columns or rows draws only those: past them there are
// no values (a calm mark would show one read anyway).
TEST(ChartArrows, AtMostFiveHundredColumnsAndRows)
{
    const CChartProjection projection(0.5f, 0, 0);
    struct Case {
        int columns, rows;
    } cases[] = {{600, 1}, {1, 600}, {499, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.columns << " columns, " << c.rows << " rows");
        WindStore wind;
        wind.AddWind(8, 1, 0.1, true, 10, 20);
        for (size_t r = 0; r < wind.store->vectorRecords.size(); ++r) {
            WaveData& record = wind.store->vectorRecords[r];
            record.ni = c.columns;
            record.nj = c.rows;
            record.lon2 = record.lon1 + (c.columns - 1) * record.lonStep;
            record.lat2 = record.lat1 - (c.rows - 1) * record.latStep;
            for (int j = 0; j < std::min(c.rows, WAVE_GRID_SIZE); ++j)
                for (int k = 0; k < std::min(c.columns, WAVE_GRID_SIZE); ++k)
                    record.grid[j][k] = record.grid[0][0];
        }
        CRecordingPainter rec;
        ASSERT_TRUE(DrawArrows(rec, projection, *wind.store, 0));
        const auto points = rec.Of(Kind::Point);
        const int cells = std::min(c.columns, WAVE_GRID_SIZE) * std::min(c.rows, WAVE_GRID_SIZE);
        EXPECT_EQ(points.size(), 9u * cells);
        for (const auto& point : points) // no green calm marks
            ASSERT_EQ(point.pen, ChartPens::kBlue);
    }
}

// Keeps the lines and points that touch a window of width by height round the chart centre, as
// a device context does; told, it answers which rows and columns of the chart can show.
class WindowPainter : public CRecordingPainter {
public:
    WindowPainter(int width, int height, bool tells)
        : halfWidth(width / 2), halfHeight(height / 2), tells(tells)
    {
    }
    void DrawLine(int x1, int y1, int x2, int y2) override
    {
        if (!Outside(x1, y1, x2, y2))
            CRecordingPainter::DrawLine(x1, y1, x2, y2);
    }
    void DrawPoint(int x, int y) override
    {
        if (!Outside(x, y, x, y))
            CRecordingPainter::DrawPoint(x, y);
    }
    bool RowMayShow(int y, int margin) const override
    {
        return !tells || (y >= -halfHeight - margin && y <= halfHeight + margin);
    }
    bool ColumnMayShow(int x, int margin) const override
    {
        return !tells || (x >= -halfWidth - margin && x <= halfWidth + margin);
    }
    using CRecordingPainter::DrawLine;

private:
    bool Outside(int x1, int y1, int x2, int y2) const
    {
        return (x1 < -halfWidth && x2 < -halfWidth) || (x1 > halfWidth && x2 > halfWidth) ||
               (y1 < -halfHeight && y2 < -halfHeight) || (y1 > halfHeight && y2 > halfHeight);
    }
    int halfWidth;
    int halfHeight;
    bool tells;
};

// Cells whose arrows cannot reach the window are left out, whatever the latitude (longitudes
// stretch toward the poles), near the meridian where the chart's edges meet, and when the
// window shows the whole globe: the window gets the same lines and points as from every cell.
TEST(ChartArrows, CellsOffTheWindowAreLeftOutWithoutChangingWhatShows)
{
    // A global one-degree grid of winds from calm to 90 knots in every direction (pennants too).
    auto store = std::make_unique<CWindComponent>();
    WaveData record;
    record.validTime = UtcInstant(2026, 12, 14, 12);
    record.lat1 = 90;
    record.lon1 = 0;
    record.lat2 = -90;
    record.lon2 = 359;
    record.latStep = record.lonStep = 1;
    record.ni = 360;
    record.nj = 181;
    for (int parameter : {33, 34}) {
        record.parameter = parameter;
        for (int j = 0; j < record.nj; ++j)
            for (int k = 0; k < record.ni; ++k)
                record.grid[j][k] = (parameter == 33 ? 45 * std::sin(j * 0.3 + k * 0.11)
                                                     : 45 * std::cos(j * 0.17 - k * 0.23)) /
                                    kKnotsPerMs;
        store->vectorRecords.Add(record);
    }
    store->vectorCount = 2;

    const struct {
        float scale, lat, lon;
    } views[] = {{5, 45, -30}, {5, 75, 170}, {5, -80, -179}, {10, 0, 0}, {2, 60, 120}, {75, 0, 0}};
    for (const auto& v : views) {
        SCOPED_TRACE(testing::Message() << v.scale << " " << v.lat << " " << v.lon);
        const CChartProjection projection(v.scale, v.lat, v.lon);
        WindowPainter everyCell(1600, 1200, false);
        WindowPainter told(1600, 1200, true);
        ASSERT_TRUE(DrawArrows(everyCell, projection, *store, 0));
        ASSERT_TRUE(DrawArrows(told, projection, *store, 0));
        ASSERT_GT(everyCell.ops.size(), 100u);
        ASSERT_EQ(told.ops.size(), everyCell.ops.size());
        for (size_t n = 0; n < told.ops.size(); ++n) {
            const CRecordingPainter::Op& a = told.ops[n];
            const CRecordingPainter::Op& b = everyCell.ops[n];
            ASSERT_TRUE(a.kind == b.kind && a.pen == b.pen && a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 &&
                        a.y2 == b.y2)
                << n;
        }
    }
}

TEST(ChartOverlays, MissingVPartnerSkipsOnlyTheArrows)
{
    WindStore wind;
    wind.AddWind(20, 1, 1, false);
    ChartOverlays o;
    o.projection = CChartProjection(5, 10, 20);
    o.docLat = 10;
    o.docLon = 20;
    o.course = 90;
    o.speed = 6.5;
    o.showVectors = true;
    o.windData = wind.store.get();
    o.vectorRecord = 0;
    o.showRoute = true;
    o.route = {{10, 20}, {10, 21}};
    o.showReports = true;
    CYotreps reports;
    reports.count = 1;
    reports.ident[0] = "YACHT";
    reports.lat[0] = 10;
    reports.lon[0] = 20;
    o.reports = &reports;
    std::vector<wxPoint> points(4000, wxPoint(0, 0));
    CRecordingPainter rec;
    EXPECT_FALSE(DrawArrows(rec, o.projection, *wind.store, 0));
    const OverlayTexts texts = DrawChartOverlays(rec, o, points.data(), 4000);
    EXPECT_TRUE(rec.Of(Kind::Point).empty());
    EXPECT_EQ(rec.LinesIn(ChartPens::kMagenta).size(), 1u);
    EXPECT_EQ(texts.cogText, "COG: 90.0");
    EXPECT_EQ(texts.sogText, "SOG: 6.5");
    EXPECT_EQ(points[0], wxPoint(0, 0));
    EXPECT_EQ(points[1], wxPoint(kVesselPointNone, kVesselPointNone));
    // An index outside the vector list draws nothing either.
    CRecordingPainter none;
    EXPECT_FALSE(DrawArrows(none, o.projection, *wind.store, 5));
    EXPECT_FALSE(DrawArrows(none, o.projection, *wind.store, -1));
    EXPECT_TRUE(none.ops.empty());
}

TEST(ChartOverlays, RouteBreaksBeyondTwoHundredOverScale)
{
    // At scale 10 and latitude 0 a degree of longitude is 12 pixels; the limit is 20 pixels.
    CRecordingPainter rec;
    DrawRoute(rec, CChartProjection(10, 0, 0), {{0, 0}, {0, 1}, {0, 3}, {0, 2}, {0, 2.5}});
    const auto lines = rec.LinesIn(ChartPens::kMagenta);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(wxRect(lines[0].x1, lines[0].y1, lines[0].x2, lines[0].y2), wxRect(12, 0, 0, 0));
    // The point 24 pixels on is passed over; the next joins the last one drawn.
    EXPECT_EQ(wxRect(lines[1].x1, lines[1].y1, lines[1].x2, lines[1].y2), wxRect(24, 0, 12, 0));
    EXPECT_EQ(wxRect(lines[2].x1, lines[2].y1, lines[2].x2, lines[2].y2), wxRect(30, 0, 24, 0));
}

TEST(ChartOverlays, PredictedPositionAlongTheCourse)
{
    ChartOverlays o;
    o.projection = CChartProjection(0.5f, 0, 0);
    o.course = 0;
    o.speed = 6;
    o.now = UtcInstant(2026, 12, 14, 10);
    o.shownValidTime = UtcInstant(2026, 12, 14, 12);
    o.showBitmap = true;
    CRecordingPainter none;
    DrawPredictedPosition(none, o); // no GRIB file loaded
    EXPECT_TRUE(none.ops.empty());
    o.gribLoaded = true;
    CRecordingPainter rec;
    DrawPredictedPosition(rec, o);
    const auto lines = rec.LinesIn(ChartPens::kDarkGreen);
    // 12 miles north at a quarter mile a pixel, then a small cross there.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(wxPoint(lines[0].x2, lines[0].y2), wxPoint(0, -48));
    EXPECT_EQ(lines[1].x1, -10);
    EXPECT_EQ(lines[1].y1, -48);
    // A valid time already past draws nothing.
    o.now = UtcInstant(2026, 12, 14, 13);
    CRecordingPainter past;
    DrawPredictedPosition(past, o);
    EXPECT_TRUE(past.ops.empty());
}

TEST(ChartOverlays, ShipTriangleIsTwentyFourPixelsAtEveryScale)
{
    for (float scale : {0.2f, 5.0f, 50.0f}) {
        const CChartProjection projection(scale, 0, 0);
        CRecordingPainter rec;
        DrawShip(rec, projection, wxPoint(0, 0), ChartPens::kRed, 900, 0, 0); // heading east
        const auto lines = rec.Of(Kind::Line);
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_NEAR(Length(lines[0].x1, lines[0].y1, 0, 0), 24, 1.5) << scale;
        EXPECT_NEAR(Length(lines[1].x1, lines[1].y1, 0, 0), 24, 1.5) << scale;
        // The base lies behind the apex: west of it.
        EXPECT_LT(lines[0].x1, 0);
        EXPECT_LT(lines[1].x1, 0);
    }
}

TEST(ChartOverlays, ReportVesselsAtTheirNewestReportInTableColours)
{
    EXPECT_EQ(SetColour(0), (ChartRGB{202, 2, 187}));
    EXPECT_EQ(SetColour(16), (ChartRGB{0, 128, 64}));
    EXPECT_EQ(SetColour(17), (ChartRGB{0, 0, 0}));
    EXPECT_EQ(SetColour(-1), (ChartRGB{0, 0, 0}));

    CYotreps reports;
    // Eighteen vessels, the first with two reports (the later one in row 1), row 2 of vessel
    // "A" again with the same time as row 1.
    const wxDateTime t0 = UtcInstant(2026, 12, 1, 0);
    reports.ident[0] = "A";
    reports.time[0] = t0;
    reports.ident[1] = "A";
    reports.time[1] = t0 + wxTimeSpan::Hours(6);
    reports.lat[1] = 1;
    reports.speed[1] = 9;
    reports.course[1] = 0;
    for (int v = 2; v < 19; ++v) {
        reports.ident[v] = wxString::Format("V%d", v);
        reports.time[v] = t0;
        reports.lon[v] = v * 0.1;
    }
    reports.count = 19;
    ChartOverlays o;
    o.projection = CChartProjection(5, 0, 0);
    o.reports = &reports;
    o.showTrackHistory = true;
    std::vector<wxPoint> points(4000, wxPoint(1, 1));
    CRecordingPainter rec;
    DrawReportVessels(rec, o, points.data(), 4000);
    // Counted down from row 18: V18 is colour 0, ..., V2 colour 16, A (row 1) colour 17: black.
    const auto ships = rec.Of(Kind::Line);
    ASSERT_GE(ships.size(), 3u);
    EXPECT_EQ(ships[0].pen, SetColour(0));
    EXPECT_EQ(points[18], o.projection.PosToXY(0, 1.8f));
    EXPECT_EQ(points[1], wxPoint(0, -24));
    // Row 0 is an older report of A: drawn only as its track (no line back: it comes before).
    EXPECT_EQ(points[0], wxPoint(kVesselPointNone, kVesselPointNone));
    EXPECT_EQ(points[19], wxPoint(kVesselPointNone, kVesselPointNone));
    // A's course line, red above 7.99 knots: 9 * 5 / 10 = 4.5 degrees north of it.
    const auto red = rec.LinesIn(ChartPens::kRed); // also the triangle of colour 8 (255, 0, 0)
    ASSERT_EQ(red.size(), 4u);
    EXPECT_EQ(wxRect(red[3].x1, red[3].y1, red[3].x2, red[3].y2), wxRect(0, -24, 0, -24 - 108));
    // The triangle of A is black: the eighteenth vessel.
    EXPECT_FALSE(rec.LinesIn(ChartRGB{0, 0, 0}).empty());
}

TEST(ChartOverlays, TrackHistoryJoinsLaterRows)
{
    CYotreps reports;
    const wxDateTime t0 = UtcInstant(2026, 12, 1, 0);
    // Newest first in row 0, two older reports after it.
    for (int r = 0; r < 3; ++r) {
        reports.ident[r] = "B";
        reports.time[r] = t0 - wxTimeSpan::Hours(r);
        reports.lat[r] = -r;
    }
    reports.count = 3;
    ChartOverlays o;
    o.projection = CChartProjection(5, 0, 0);
    o.reports = &reports;
    o.showTrackHistory = true;
    o.showPositionHistory = true;
    std::vector<wxPoint> points(4000);
    CRecordingPainter rec;
    DrawReportVessels(rec, o, points.data(), 4000);
    // Triangle (3), then per older row a small cross (2) and the track line (1).
    const auto lines = rec.LinesIn(SetColour(0));
    ASSERT_EQ(lines.size(), 3u + 2 * 3u);
    EXPECT_EQ(wxRect(lines[5].x1, lines[5].y1, lines[5].x2, lines[5].y2), wxRect(0, 0, 0, 24));
    EXPECT_EQ(points[2], wxPoint(0, 48));
    // Without the track switch only the newest row is drawn and marked.
    o.showTrackHistory = false;
    CRecordingPainter newest;
    DrawReportVessels(newest, o, points.data(), 4000);
    EXPECT_EQ(newest.LinesIn(SetColour(0)).size(), 3u);
    EXPECT_EQ(points[2], wxPoint(kVesselPointNone, kVesselPointNone));
}

// Two reports of a vessel at the same time: the later row is the one drawn, whichever side of it
// the other vessels' rows lie.
TEST(ChartOverlays, ReportVesselTieGoesToTheLaterRow)
{
    const wxDateTime t0 = UtcInstant(2026, 12, 1, 0);
    struct Case {
        const char* idents; // one letter a row
        int drawn;          // the row of vessel "A" drawn
    } cases[] = {{"AA", 1}, {"AxA", 2}, {"AAx", 1}, {"xAA", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.idents);
        CYotreps reports;
        reports.count = static_cast<int>(std::strlen(c.idents));
        for (int r = 0; r < reports.count; ++r) {
            reports.ident[r] = wxString(c.idents[r]);
            reports.time[r] = t0;
            reports.lat[r] = r;
        }
        ChartOverlays o;
        o.projection = CChartProjection(5, 0, 0);
        o.reports = &reports;
        std::vector<wxPoint> points(4000);
        CRecordingPainter rec;
        DrawReportVessels(rec, o, points.data(), 4000);
        for (int r = 0; r < reports.count; ++r) {
            if (c.idents[r] != 'A')
                continue;
            const wxPoint expected = r == c.drawn ? o.projection.PosToXY(static_cast<float>(r), 0)
                                                  : wxPoint(kVesselPointNone, kVesselPointNone);
            EXPECT_EQ(points[r], expected) << r;
        }
        EXPECT_EQ(rec.Of(Kind::Line).size(), 3u * (std::strchr(c.idents, 'x') ? 2 : 1)); // one triangle each
    }
}

TEST(ChartOverlays, AisTargetsByAgeAndSpeed)
{
    const wxDateTime now = UtcInstant(2026, 12, 14, 12);
    auto ship = [&](int mmsi, int minutesAgo, int sog, int cog, const char* name) {
        ChartAisShip s;
        s.mmsi = mmsi;
        s.lastSeen = now - wxTimeSpan::Minutes(minutesAgo);
        s.sog = sog;
        s.cog = cog;
        s.name = name;
        return s;
    };
    struct Case {
        ChartAisShip ship;
        bool label;
        size_t darkGreen, green, red, course;
    };
    const Case cases[] = {
        {ship(1, 6, 0, 0, ""), false, 0, 0, 0, 0},             // too old
        {ship(2, 60, 0, 0, "Base Station"), true, 0, 0, 0, 0}, // label only
        {ship(3, 2, 30, 0, "LATE"), true, 0, 0, 0, 1},         // label and course line
        {ship(4, 0, 0, 0, ""), true, 2, 0, 0, 0},              // large cross
        {ship(5, 1, 51, 0, "GREEN"), true, 0, 3, 0, 1},        // green triangle
        {ship(6, 1, 101, 0, "RED"), true, 0, 0, 3, 1},         // red triangle
        {ship(7, 0, 0, 0, "Base Station"), true, 2, 0, 0, 0},  // small cross
    };
    for (const Case& c : cases) {
        ChartOverlays o;
        o.projection = CChartProjection(5, 0, 0);
        o.now = now;
        o.ships = {c.ship};
        CRecordingPainter rec;
        DrawAisTargets(rec, o);
        const wxString label = c.ship.name.empty() ? wxString::Format("%i", c.ship.mmsi) : c.ship.name;
        EXPECT_EQ(rec.HasText(label), c.label) << c.ship.mmsi;
        EXPECT_EQ(rec.LinesIn(ChartPens::kDarkGreen).size(), c.darkGreen) << c.ship.mmsi;
        EXPECT_EQ(rec.LinesIn(ChartPens::kGreen).size(), c.green) << c.ship.mmsi;
        // Course lines: blue, magenta or red by speed (3 knots blue, 5.1 blue, 10.1 magenta).
        const size_t course = rec.LinesIn(ChartPens::kBlue).size() + rec.LinesIn(ChartPens::kMagenta).size() +
                              rec.LinesIn(ChartPens::kRed).size() - c.red;
        EXPECT_EQ(course, c.course) << c.ship.mmsi;
    }
    // Labels of ships heading down the chart sit 10 pixels higher.
    ChartOverlays o;
    o.projection = CChartProjection(5, 0, 0);
    o.now = now;
    o.ships = {ship(8, 0, 0, 1800, "SOUTH"), ship(9, 0, 0, 899, "EAST")};
    CRecordingPainter rec;
    DrawAisTargets(rec, o);
    EXPECT_EQ(rec.FindText("SOUTH")->y1, -10);
    EXPECT_EQ(rec.FindText("EAST")->y1, 0);
    EXPECT_EQ(rec.FindText("EAST")->font, ChartFont::Label);
}

// An AIS course line's pen by its length value (speed + 2.4): red above 14, magenta above 8, blue
// below; its arc is at least 10 units long, at a factor of the scale, or 0.2 below scale 1.
TEST(ChartOverlays, AisCourseLinePenAndLengthBySpeedAndScale)
{
    const wxDateTime now = UtcInstant(2026, 12, 14, 12);
    struct Case {
        int sog; // tenths of a knot
        float scale;
        ChartRGB pen;
        double pixels; // 120 / scale pixels a degree
    } cases[] = {
        {56, 5, ChartPens::kBlue, 10 * 5 / 60.0 * 24},
        {57, 5, ChartPens::kMagenta, 10 * 5 / 60.0 * 24},
        {116, 5, ChartPens::kMagenta, 14.0 * 5 / 60.0 * 24},
        {117, 5, ChartPens::kRed, 14.1 * 5 / 60.0 * 24},
        {57, 0.5f, ChartPens::kMagenta, 10 * 0.2 / 60 * 240},
        {117, 0.5f, ChartPens::kRed, 14.1 * 0.2 / 60 * 240},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sog << " at scale " << c.scale);
        ChartAisShip ship;
        ship.mmsi = 1;
        ship.lastSeen = now - wxTimeSpan::Minutes(3); // no ship mark: the course line alone
        ship.sog = c.sog;
        ship.cog = 0;
        ChartOverlays o;
        o.projection = CChartProjection(c.scale, 0, 0);
        o.now = now;
        o.ships = {ship};
        CRecordingPainter rec;
        DrawAisTargets(rec, o);
        const auto lines = rec.Of(Kind::Line);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].pen, c.pen);
        EXPECT_NEAR(Length(lines[0].x1, lines[0].y1, lines[0].x2, lines[0].y2), c.pixels, 1.5);
    }
}

TEST(ChartOverlays, ColourKeyOfAPressureField)
{
    auto colours = std::make_unique<CFieldColours>();
    colours->DrawPalette();
    ScalarFieldKind kind;
    kind.isPressureField = true;
    CRecordingPainter rec;
    DrawColourKey(rec, *colours, kind);
    const auto frame = rec.Of(Kind::Rectangle);
    ASSERT_EQ(frame.size(), 1u);
    EXPECT_EQ(wxRect(frame[0].x1, frame[0].y1, frame[0].x2, frame[0].y2), wxRect(0, 0, 140, 400));
    const auto lines = rec.Of(Kind::Line);
    ASSERT_EQ(lines.size(), 400u);
    for (int y : {0, 20, 100, 399}) {
        const PaletteColour entry = colours->Entry(50 * y);
        EXPECT_EQ(lines[y].pen, (ChartRGB{entry.red, entry.green, entry.blue})) << y;
        EXPECT_EQ(wxRect(lines[y].x1, lines[y].y1, lines[y].x2, lines[y].y2), wxRect(0, y, 50, y));
    }
    const auto* first = rec.FindText("1035 hp");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(wxPoint(first->x1, first->y1), wxPoint(55, 0));
    EXPECT_EQ(first->font, ChartFont::Label);
    EXPECT_EQ(rec.FindText(" 960 hp")->y1, 270);
    EXPECT_EQ(rec.Of(Kind::Text).size(), 39u);

    // In a font taller than the labels' spacing every other label is left out, so that none
    // overlaps the next.
    CRecordingPainter tall;
    tall.textExtent = wxSize(70, 16);
    DrawColourKey(tall, *colours, kind);
    const auto texts = tall.Of(Kind::Text);
    ASSERT_EQ(texts.size(), 20u);
    EXPECT_EQ(texts.front().text, "1035 hp");
    for (size_t i = 1; i < texts.size(); ++i)
        EXPECT_GE(texts[i].y1 - texts[i - 1].y1, 16) << texts[i].text;
}
