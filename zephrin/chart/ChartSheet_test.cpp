#include "zephrin/chart/ChartSheet.h"

#include "core/WorldMap.h"
#include "kit/RecordingPainter.h"
#include "zephrin/chart/FieldColours.h"
#include "platform/TestChild.h"

#include <gtest/gtest.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <vector>

namespace {

using Kind = CRecordingPainter::Kind;

ChartSheet Sheet(float scale, double lat = 0, double lon = 0)
{
    ChartSheet sheet;
    sheet.projection = CChartProjection::ForPosition(scale, lat, lon);
    sheet.docLat = lat;
    sheet.docLon = lon;
    sheet.width = 1280;
    sheet.height = 960;
    sheet.showBitmap = true;
    return sheet;
}

// Index of the first recorded call that matches, or -1.
template <class Match>
int FirstIndex(const CRecordingPainter& rec, Match match)
{
    for (size_t i = 0; i < rec.ops.size(); ++i)
        if (match(rec.ops[i]))
            return static_cast<int>(i);
    return -1;
}

} // namespace

TEST(ChartSheet, LayersComeInTheirOrder)
{
    auto map = std::make_unique<CWorldMap>();
    map->points[0] = {0.5, 0.5, 'C', '1'};
    map->points[1] = {1.0, 1.0, 'C', '1'};
    map->pointCount = 2;
    ChartSheet sheet = Sheet(5);
    sheet.worldMap = map.get();
    sheet.recordText = "Dec-14 12:00";
    sheet.plotPoints = {{0, 0}, {1, 1}};
    CRecordingPainter rec;
    const wxPoint own = DrawChartSheet(rec, sheet);
    EXPECT_EQ(own, wxPoint(0, 0));

    const int layout = FirstIndex(rec, [](auto& op) { return op.kind == Kind::Layout; });
    const int white = FirstIndex(rec, [](auto& op) { return op.kind == Kind::Rectangle; });
    const int image = FirstIndex(rec, [](auto& op) { return op.kind == Kind::Image; });
    const int grid =
        FirstIndex(rec, [](auto& op) { return op.kind == Kind::Line && op.pen == ChartPens::kGrid; });
    const int record =
        FirstIndex(rec, [](auto& op) { return op.kind == Kind::Text && op.text == "Dec-14 12:00"; });
    const int plot =
        FirstIndex(rec, [](auto& op) { return op.kind == Kind::Line && op.pen == ChartPens::kDarkGreen; });
    const int position =
        FirstIndex(rec, [](auto& op) { return op.kind == Kind::Text && op.text.Contains("Equator"); });
    const int ship = FirstIndex(rec, [](auto& op) { return op.kind == Kind::Ellipse; });
    const int coast =
        FirstIndex(rec, [](auto& op) { return op.kind == Kind::Line && op.pen == ChartPens::kBrown; });
    EXPECT_EQ(layout, 0);
    EXPECT_LT(layout, white);
    EXPECT_LT(white, image);
    EXPECT_LT(image, grid);
    EXPECT_LT(grid, record);
    EXPECT_LT(record, plot);
    EXPECT_LT(plot, position);
    EXPECT_LT(position, ship);
    EXPECT_LT(ship, coast);

    // The image lies on the white background, the grid on the image.
    const auto& bg = rec.ops[white];
    EXPECT_EQ(wxRect(bg.x1, bg.y1, bg.x2, bg.y2), wxRect(-2000, -2000, 4000, 4000));
    const auto& circle = rec.ops[ship];
    EXPECT_EQ(wxRect(circle.x1, circle.y1, circle.x2, circle.y2), wxRect(-15, -15, 30, 30));
    EXPECT_EQ(circle.pen, ChartPens::kBlue);
    // Record text and position text at the top, 15 below the edge.
    EXPECT_EQ(rec.ops[record].x1, -320);
    EXPECT_EQ(rec.ops[record].y1, -480 + 15);
    EXPECT_EQ(rec.ops[position].x1, -180);
    EXPECT_EQ(rec.layout.originX, 640);
    EXPECT_EQ(rec.layout.originY, 480);
    // The own-ship cross: 61 pixels, blue.
    auto blue = rec.LinesIn(ChartPens::kBlue);
    ASSERT_EQ(blue.size(), 2u);
    EXPECT_EQ(blue[0].x1, -30);
    EXPECT_EQ(blue[0].x2, 30);
    EXPECT_EQ(blue[1].y1, -30);
    EXPECT_EQ(blue[1].y2, 30);
}

TEST(ChartSheet, ScaleDecidesImageGridAndLabels)
{
    struct Case {
        float scale;
        bool image;
        bool grid;
        bool latitudeLabels;
    };
    const Case cases[] = {{0.5f, false, false, true},
                          {2, true, true, true},
                          {5, true, true, true},
                          {10, true, true, true},
                          {75, true, true, true}};
    for (const Case& c : cases) {
        CRecordingPainter rec;
        DrawChartSheet(rec, Sheet(c.scale, 45.9, -12.6));
        EXPECT_EQ(!rec.Of(Kind::Image).empty(), c.image) << c.scale;
        EXPECT_EQ(!rec.LinesIn(ChartPens::kGrid).empty(), c.grid) << c.scale;
        // Latitude labels at the left edge (-640 + 10): 50, 45 and 40 for 45.9 N.
        const CRecordingPainter::Op* label = rec.FindText("50");
        EXPECT_EQ(label != nullptr && label->x1 == -630, c.latitudeLabels) << c.scale;
    }
    // No arrows while animating: the white background is left out.
    ChartSheet sheet = Sheet(5);
    sheet.animating = true;
    CRecordingPainter rec;
    DrawChartSheet(rec, sheet);
    EXPECT_TRUE(rec.Of(Kind::Rectangle).empty());
    sheet.showVectors = true;
    CRecordingPainter withArrows;
    DrawChartSheet(withArrows, sheet);
    EXPECT_EQ(withArrows.Of(Kind::Rectangle).size(), 1u);
}

TEST(ChartSheet, LatitudeLabelsStandOnTheirParallels)
{
    // At 45.9 N (a chart centred on 45 N from scale 1 on) the labels 50, 45 and 40 each stand
    // just below the grid line of their latitude.
    struct Label {
        const char* text;
        float latitude;
    };
    const Label labels[] = {{"50", 50}, {"45", 45}, {"40", 40}};
    for (float scale : {1.0f, 2.0f, 3.0f, 5.0f, 7.0f}) {
        const ChartSheet sheet = Sheet(scale, 45.9, -12.6);
        CRecordingPainter rec;
        DrawChartSheet(rec, sheet);
        std::vector<int> parallels;
        for (const CRecordingPainter::Op& line : rec.LinesIn(ChartPens::kGrid))
            if (line.y1 == line.y2)
                parallels.push_back(line.y1);
        for (const Label& l : labels) {
            const CRecordingPainter::Op* label = rec.FindText(l.text);
            ASSERT_NE(label, nullptr) << l.text << " at scale " << scale;
            const int lineY = label->y1 - 5;
            EXPECT_NE(std::find(parallels.begin(), parallels.end(), lineY), parallels.end())
                << l.text << " at scale " << scale << " stands at " << label->y1;
            const int projected = sheet.projection.PosToXY(l.latitude, -12.6f).y;
            EXPECT_NEAR(lineY, projected, 1) << l.text << " at scale " << scale;
        }
    }
}

TEST(ChartSheet, FieldImageIsScaledAroundTheCentre)
{
    struct Case {
        float scale;
        wxRect source;
        wxRect dest;
    };
    const Case cases[] = {
        {5, {0, 0, 1600, 1200}, {-800, -600, 1600, 1200}},
        {2, {480, 360, 640, 480}, {-800, -600, 1600, 1200}},
        {10, {0, 0, 1600, 1200}, {-400, -300, 800, 600}},
    };
    for (const Case& c : cases) {
        const FieldImagePlacement place = PlaceFieldImage(c.scale);
        EXPECT_EQ(place.source, c.source) << c.scale;
        EXPECT_EQ(place.dest, c.dest) << c.scale;
    }
}

namespace {

bool Vertical(const CRecordingPainter::Op& line)
{
    return line.x1 == line.x2;
}

std::vector<CRecordingPainter::Op> Meridians(const CRecordingPainter& rec)
{
    std::vector<CRecordingPainter::Op> out;
    for (const auto& line : rec.LinesIn(ChartPens::kGrid))
        if (Vertical(line))
            out.push_back(line);
    return out;
}

} // namespace

TEST(ChartSheet, GridLinesFiveDegreesApartWithLongitudeLabels)
{
    CRecordingPainter rec;
    DrawGrid(rec, CChartProjection(5, 0, 0), -480, 200);
    const auto lines = rec.LinesIn(ChartPens::kGrid);
    // The axis, 37 parallels from pole to pole (-1080..1080 by 60) and 73 meridians, half a turn
    // each side of the centre (j = -36..36).
    ASSERT_EQ(lines.size(), 1u + 37u + 73u);
    EXPECT_EQ(lines[0].x1, 1800);
    EXPECT_EQ(lines[0].x2, -640);
    // At scale 5 and latitude 0 a degree is 24 pixels: parallels 120 apart, meridians too.
    EXPECT_EQ(lines[1].y1, -2160);
    EXPECT_EQ(lines[2].y1 - lines[1].y1, 120);
    EXPECT_EQ(lines[1].x1, -2400);
    EXPECT_EQ(lines[1].x2, 2400);
    EXPECT_EQ(lines[37].y1, 2160);
    const auto& meridian0 = lines[1 + 37 + 36];
    EXPECT_EQ(meridian0.x1, 0);
    EXPECT_EQ(meridian0.y1, -400);
    EXPECT_EQ(meridian0.y2, 2160) << "to the south pole";
    EXPECT_EQ(lines[1 + 37 + 37].x1, 120);
    // Labels only for label positions left of the right edge, brought into -180..180.
    const CRecordingPainter::Op* zero = rec.FindText("0");
    ASSERT_NE(zero, nullptr);
    EXPECT_EQ(zero->x1, 11);
    EXPECT_EQ(zero->y1, -480 + 35);
    ASSERT_NE(rec.FindText("5"), nullptr);
    EXPECT_EQ(rec.FindText("5")->x1, 131);
    EXPECT_EQ(rec.FindText("10"), nullptr);
    EXPECT_NE(rec.FindText("-175"), nullptr);
    EXPECT_NE(rec.FindText("180"), nullptr);
    EXPECT_EQ(rec.FindText("-180"), nullptr);
    EXPECT_EQ(rec.FindText("175"), nullptr) << "no meridian beyond the world's edge";
    // At scale 10 the labels are written too; at 60 N a degree is 60 pixels wide.
    CRecordingPainter far;
    DrawGrid(far, CChartProjection(10, 60, 0), -480, 200);
    EXPECT_NE(far.FindText("0"), nullptr);
    const auto meridians = Meridians(far);
    ASSERT_EQ(meridians.size(), 73u);
    EXPECT_NEAR(meridians[37].x1 - meridians[36].x1, 30, 1);
}

// The grid at every scale lies inside the world: no line beyond a pole, or more than half a turn
// east or west of the centre, where the chart would draw places again; and it reaches the
// world's edges. The labels are written at every scale that draws a grid, none on another.
TEST(ChartSheet, GridStopsAtTheWorldsEdgesWithItsLabels)
{
    struct Case {
        float scale;
        double lat, lon;
    } cases[] = {
        {75, 45.9, -12.6}, // 1x: the whole world small in the middle of the window
        {75, -85, 170},    {75, 0, 0}, {50, 88, 0}, {10, 60.5, 0}, {5, 80, 0}, {2, -30, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << " at " << c.lat << " " << c.lon);
        ChartSheet sheet = Sheet(c.scale, c.lat, c.lon);
        CRecordingPainter rec;
        rec.textExtent = wxSize(28, 13); // "-180" in the chart's font
        DrawChartSheet(rec, sheet);
        const CChartProjection& p = sheet.projection;
        // The world's edges as the projection puts them.
        const int north = p.PosToXY(90, p.centreLon).y;
        const int south = p.PosToXY(-90, p.centreLon).y;
        const int east = p.PosToXY(p.centreLat, p.centreLon + 180).x;
        const int slack = 1;
        const auto lines = rec.LinesIn(ChartPens::kGrid);
        ASSERT_FALSE(lines.empty());
        int westmost = 0, eastmost = 0, northmost = 0, southmost = 0;
        for (const auto& line : lines) {
            const int x1 = std::min(line.x1, line.x2), x2 = std::max(line.x1, line.x2);
            EXPECT_GE(line.y1, north - 1) << "beyond the north pole";
            EXPECT_LE(line.y2, south + 1) << "beyond the south pole";
            EXPECT_GE(x1, -east - slack) << "more than half a turn west";
            EXPECT_LE(x2, east + slack) << "more than half a turn east";
            westmost = std::min(westmost, x1);
            eastmost = std::max(eastmost, x2);
            northmost = std::min(northmost, line.y1);
            southmost = std::max(southmost, line.y2);
        }
        // Up to the edges, as far as the fixed bounds of the lines reach.
        EXPECT_LE(westmost, std::max(-east + slack, -2400));
        EXPECT_GE(eastmost, std::min(east - slack, 1800));
        const int parallels = static_cast<int>(600 / c.scale); // 5 degrees apart
        EXPECT_LE(northmost, north + parallels) << "a parallel near the north pole";
        EXPECT_GE(southmost, south - parallels) << "a parallel near the south pole";

        // The labels: the longitude labels along the top apart by more than their width, the
        // latitude labels at the left edge by more than their height.
        std::vector<int> along, down;
        for (const auto& text : rec.Of(Kind::Text)) {
            if (text.y1 == -480 + 35)
                along.push_back(text.x1);
            if (text.x1 == -640 + 10) {
                down.push_back(text.y1);
                long latitude = 0;
                EXPECT_TRUE(text.text.ToLong(&latitude) && std::abs(latitude) <= 90) << text.text;
            }
        }
        EXPECT_GE(along.size(), 1u);
        EXPECT_GE(down.size(), 2u);
        for (size_t i = 1; i < along.size(); ++i)
            EXPECT_GT(along[i] - along[i - 1], 28) << "longitude labels overlap";
        for (size_t i = 1; i < down.size(); ++i)
            EXPECT_GT(down[i] - down[i - 1], 13) << "latitude labels overlap";
    }
}

// The longitude labels run along the top of the whole chart, on the screen and on paper: the
// last one lies within a meridian's spacing of the right edge.
TEST(ChartSheet, LongitudeLabelsSpanTheWholeChart)
{
    struct Case {
        int width, height;
        bool printing;
        float scale;
        double lat;
    } cases[] = {
        {800, 600, false, 5, 45.9},  {1920, 1200, false, 5, 0}, {1280, 960, false, 2, 30},
        {3300, 2550, true, 5, 45.9}, {2550, 3300, true, 1, -20},
    };
    for (const Case& c : cases) {
        ChartSheet sheet = Sheet(c.scale, c.lat, -12.6);
        sheet.width = c.width;
        sheet.height = c.height;
        sheet.printing = c.printing;
        CRecordingPainter rec;
        DrawChartSheet(rec, sheet);
        const ChartLayout layout = LayoutChart(c.width, c.height, c.printing);
        const int right = -layout.left;
        const auto meridians = Meridians(rec);
        ASSERT_GT(meridians.size(), 1u);
        const int spacing = meridians[1].x1 - meridians[0].x1;
        int rightmost = layout.left;
        for (const auto& text : rec.Of(Kind::Text))
            if (text.y1 == layout.top + 35)
                rightmost = std::max(rightmost, text.x1);
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " scale " << c.scale);
        EXPECT_LT(rightmost, right);
        EXPECT_GE(rightmost, right - spacing - 1);
    }
}

namespace {

// The texts of the labels on a row (longitude labels, at the top) or a column (latitude labels,
// at the left edge), by their place along it.
std::map<int, wxString> LabelsAlong(const CRecordingPainter& rec, bool row, int at)
{
    std::map<int, wxString> labels;
    for (const auto& text : rec.Of(Kind::Text))
        if ((row ? text.y1 : text.x1) == at)
            labels[row ? text.x1 : text.y1] = text.text;
    return labels;
}

} // namespace

// Every grid line is labelled with the whole degrees of its own longitude or latitude, as the
// position text names them: east and west, north and south, with and without a fraction, across
// the antimeridian and the equator; from scale 1 the chart is centred on the whole degrees of the
// position, below it on the position itself.
TEST(ChartSheet, GridLabelsNameTheirOwnLines)
{
    struct Case {
        float scale;
        double lat, lon;
        const char* meridians[3]; // west of the centre, through it, east of it
        const char* parallels[3]; // north of the centre, through it, south of it
    };
    const Case cases[] = {
        {5, 45.9, 12.6, {"7", "12", "17"}, {"50", "45", "40"}},
        {5, -45.9, -12.6, {"-17", "-12", "-7"}, {"-40", "-45", "-50"}},
        {5, 30, 12, {"7", "12", "17"}, {"35", "30", "25"}},
        {5, -30, -12, {"-17", "-12", "-7"}, {"-25", "-30", "-35"}},
        {5, 2.6, 2.6, {"-3", "2", "7"}, {"7", "2", "-3"}},
        {5, -2.6, -2.6, {"-7", "-2", "3"}, {"3", "-2", "-7"}},
        {5, 10.5, 177.6, {"172", "177", "-178"}, {"15", "10", "5"}},
        {5, 10.5, -177.6, {"178", "-177", "-172"}, {"15", "10", "5"}},
        {0.75f, 2.6, 2.6, {"-2", "2", "7"}, {"7", "2", "-2"}},
        {0.75f, -2.6, -2.6, {"-7", "-2", "2"}, {"2", "-2", "-7"}},
        {0.75f, 40.4, 12.6, {"7", "12", "17"}, {"45", "40", "35"}},
        {0.75f, 10.5, 177.6, {"172", "177", "-177"}, {"15", "10", "5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << " at " << c.lat << " " << c.lon);
        ChartSheet sheet = Sheet(c.scale, c.lat, c.lon);
        sheet.width = 4000; // room for the labels of the meridians each side of the centre
        CRecordingPainter rec;
        DrawChartSheet(rec, sheet);
        const ChartLayout layout = LayoutChart(sheet.width, sheet.height, false);

        // The meridian through the centre and its neighbours; a label stands 11 right of its line.
        std::vector<int> xs;
        for (const auto& line : Meridians(rec))
            xs.push_back(line.x1);
        std::sort(xs.begin(), xs.end());
        const auto centre = std::find(xs.begin(), xs.end(), 0);
        ASSERT_TRUE(centre != xs.end() && centre != xs.begin() && centre + 1 != xs.end());
        const std::map<int, wxString> along = LabelsAlong(rec, true, layout.top + 35);
        const int meridians[3] = {*(centre - 1), 0, *(centre + 1)};
        for (int i = 0; i < 3; ++i) {
            const auto label = along.find(meridians[i] + 11);
            ASSERT_NE(label, along.end()) << "no label on the meridian at " << meridians[i];
            EXPECT_EQ(label->second, wxString(c.meridians[i])) << "meridian at " << meridians[i];
        }

        // The latitude labels, each 5 below its parallel, the middle one on the centre's.
        const std::map<int, wxString> down = LabelsAlong(rec, false, layout.left + 10);
        ASSERT_EQ(down.size(), 3u);
        auto label = down.begin();
        for (int i = 0; i < 3; ++i, ++label) {
            EXPECT_EQ(label->second, wxString(c.parallels[i])) << "parallel at " << label->first - 5;
            if (i == 1)
                EXPECT_EQ(label->first, 5);
        }
    }
}

// A navigator reads positions off the grid: each line stands where the projection puts the
// latitude or longitude it is labelled with, as the coastline and the pointer's read-out do, not a
// whole number of pixels per degree apart (which at 40 N put the line labelled -65 at 64 42 W),
// and the grid ends where the projection puts half a turn east and west of the centre.
TEST(ChartSheet, GridLinesStandWhereTheProjectionPutsTheirDegrees)
{
    struct Case {
        double lat, lon;
    } centres[] = {
        {40, -35}, {45.9, -12.6}, {-33.9, 151.2}, {10.5, 177.6}, {-20.3, -179.5}, {60.5, 3.4}, {-65, -70},
    };
    for (const Case& c : centres) {
        for (float scale : {75.0f, 50.0f, 10.0f, 5.0f, 2.0f, 1.0f}) {
            SCOPED_TRACE(testing::Message() << "scale " << scale << " at " << c.lat << " " << c.lon);
            ChartSheet sheet = Sheet(scale, c.lat, c.lon);
            sheet.width = 4000; // every line on the sheet, most of them labelled
            sheet.height = 3000;
            CRecordingPainter rec;
            DrawChartSheet(rec, sheet);
            const CChartProjection& p = sheet.projection;
            const ChartLayout layout = LayoutChart(sheet.width, sheet.height, false);
            // A pixel's worth of degrees, of latitude and of longitude.
            const double dLat = scale / 120.0;
            const double dLon = dLat / std::cos(kChartDegToRad * static_cast<int>(p.centreLat));
            auto lonAt = [&](int x) {
                float lat = 0, lon = 0;
                p.PixToPos(wxPoint(x, 0), &lat, &lon);
                return static_cast<double>(lon);
            };
            auto latAt = [&](int y) {
                float lat = 0, lon = 0;
                p.PixToPos(wxPoint(0, y), &lat, &lon);
                return static_cast<double>(lat);
            };
            // Degrees a from b, across the antimeridian the short way.
            auto apart = [](double a, double b) { return std::remainder(a - b, 360.0); };

            const std::map<int, wxString> along = LabelsAlong(rec, true, layout.top + 35);
            const int east = p.PosToXY(p.centreLat, p.centreLon + 180).x;
            const int west = p.PosToXY(p.centreLat, p.centreLon - 180).x;
            int eastmost = 0, westmost = 0, labelled = 0;
            for (const auto& line : rec.LinesIn(ChartPens::kGrid)) {
                if (line.x1 == line.x2) {
                    eastmost = std::max(eastmost, line.x1);
                    westmost = std::min(westmost, line.x1);
                    // A meridian: a whole number of 5 degrees from the centre, and its label's.
                    const double off = apart(lonAt(line.x1), p.centreLon) / 5;
                    EXPECT_NEAR(off, std::round(off), dLon / 5) << "meridian at x " << line.x1;
                    const auto label = along.find(line.x1 + 11);
                    if (label == along.end())
                        continue;
                    ++labelled;
                    long degrees = 0;
                    ASSERT_TRUE(label->second.ToLong(&degrees)) << label->second;
                    EXPECT_NEAR(apart(lonAt(line.x1), degrees), 0, dLon)
                        << "the meridian labelled " << degrees << " at x " << line.x1;
                } else if (line.y1 == line.y2 && std::fabs(latAt(line.y1)) < 88) {
                    // A parallel (the inverse holds up to 88 degrees), across the world.
                    const double off = (latAt(line.y1) - p.centreLat) / 5;
                    EXPECT_NEAR(off, std::round(off), dLat / 5) << "parallel at y " << line.y1;
                    if (line.y1 != 0) { // the line through the centre is drawn twice
                        EXPECT_EQ(std::max(line.x1, line.x2), std::min(east, 2400))
                            << "parallel at y " << line.y1;
                        EXPECT_EQ(std::min(line.x1, line.x2), std::max(west, -2400))
                            << "parallel at y " << line.y1;
                    }
                }
            }
            EXPECT_GE(labelled, 3);
            // The latitude labels, each 5 below its parallel.
            for (const auto& [y, text] : LabelsAlong(rec, false, layout.left + 10)) {
                long degrees = 0;
                ASSERT_TRUE(text.ToLong(&degrees)) << text;
                if (std::abs(degrees) < 88)
                    EXPECT_NEAR(latAt(y - 5), degrees, dLat) << "the parallel labelled " << degrees;
            }
            // The outermost meridians on the world's edges.
            EXPECT_EQ(eastmost, east);
            EXPECT_EQ(westmost, west);
        }
    }
}

// The colour key covers the window's top-left corner, 140 by 400: where it would hide the latitude
// labels, on a screen of 1024 by 768 among others, they stand beside it; where it would not, or
// without the key, at the window's edge.
TEST(ChartSheet, LatitudeLabelsStandClearOfTheColourKey)
{
    struct Case {
        int width, height; // the canvas
        float scale;
        double lat;
        bool beside; // with the key, the labels stand beside it
    } cases[] = {
        {1024, 637, 5, 45.9, true},    // a chart window on a 1024 x 768 screen
        {1024, 637, 2, -33.9, true},   //
        {1024, 637, 75, 40, true},     // the labels thinned, close round the centre
        {1024, 637, 0.2f, 40.4, true}, //
        {1280, 893, 5, 45.9, true},    // on 1280 x 1024
        {1280, 893, 10, 45.9, true},   //
        {1920, 1100, 5, 45.9, false},  // the labels below the key
        {1920, 1100, 10, 0, false},    //
    };
    for (const Case& c : cases) {
        for (bool key : {true, false}) {
            SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " scale " << c.scale << " at "
                                            << c.lat << (key ? " with" : " without") << " the key");
            ChartSheet sheet = Sheet(c.scale, c.lat, -12.6);
            sheet.width = c.width;
            sheet.height = c.height;
            sheet.showKey = key;
            CRecordingPainter rec;
            rec.textExtent = wxSize(17, 15); // "45" in the chart's font
            DrawChartSheet(rec, sheet);
            const ChartLayout layout = LayoutChart(c.width, c.height, false);
            // The key in chart units (the window's corner is the layout's left and top).
            const wxRect keyArea(layout.left, layout.top, ColourKeyLayout::kBoxWidth,
                                 ColourKeyLayout::kBoxHeight);
            int labels = 0;
            for (const auto& text : rec.Of(Kind::Text)) {
                if (text.y1 == layout.top + 15 || text.y1 == layout.top + 35)
                    continue; // the record and position texts, the longitude labels
                ++labels;
                const wxRect at(wxPoint(text.x1, text.y1), rec.textExtent);
                if (key)
                    EXPECT_FALSE(at.Intersects(keyArea)) << "the key covers the label " << text.text;
                EXPECT_EQ(text.x1, layout.left + (key && c.beside ? 150 : 10)) << text.text;
            }
            EXPECT_GE(labels, 2);
        }
    }
}

namespace {

// A small coast file in the .xmp form, loaded the way the program loads it.
class CoastFile : public ::testing::Test {
protected:
    void Load(const std::string& text)
    {
        folder = wxFileName::CreateTempFileName(TestProgramFolder() + "coast");
        wxRemoveFile(folder);
        wxFileName::Mkdir(folder);
        {
            std::ofstream out((folder + "/locoord.xmp").ToStdString(), std::ios::binary);
            out << text;
        }
        wxSetEnv("NIMBRA_SHARED_FILES", folder);
        map = std::make_unique<CWorldMap>();
        map->dataFolder = folder + "/";
        ASSERT_TRUE(map->LoadYFileSet("locoord.xmp"));
    }
    void TearDown() override
    {
        if (!folder.empty())
            wxFileName::Rmdir(folder, wxPATH_RMDIR_RECURSIVE);
        wxUnsetEnv("NIMBRA_SHARED_FILES");
    }
    wxString folder;
    std::unique_ptr<CWorldMap> map;
};

std::string Point(double lat, double lon, char kind, char segment)
{
    char line[80];
    std::snprintf(line, sizeof line, "%gXX%g%c%c\r\n", lat, lon, kind, segment);
    return line;
}

} // namespace

TEST_F(CoastFile, StepsOfMoreThan149PixelsBreakTheLine)
{
    // At scale 120 and latitude 0 one degree of longitude is one pixel; at scale 60 half a degree
    // of latitude is one pixel.
    Load(Point(0, 0, 'B', '1') + Point(0, 149, 'B', '1') + Point(0, 0, 'B', '1') + Point(0, -150, 'B', '1') +
         Point(0, -1, 'B', '1') + Point(0, 149, 'B', '1'));
    ASSERT_EQ(map->pointCount, 6);
    CRecordingPainter rec;
    DrawCoastline(rec, CChartProjection(120, 0, 0), *map, 0, 0);
    const auto blue = rec.LinesIn(ChartPens::kBlue);
    ASSERT_EQ(blue.size(), 3u);
    EXPECT_EQ(wxRect(blue[0].x1, blue[0].y1, blue[0].x2, blue[0].y2), wxRect(0, 0, 149, 0));
    EXPECT_EQ(wxRect(blue[1].x1, blue[1].y1, blue[1].x2, blue[1].y2), wxRect(149, 0, 0, 0));
    EXPECT_EQ(wxRect(blue[2].x1, blue[2].y1, blue[2].x2, blue[2].y2), wxRect(-150, 0, -1, 0));

    Load(Point(0, 0, 'A', '1') + Point(-74.5, 0, 'A', '1') + Point(0, 0, 'A', '1') + Point(75, 0, 'A', '1'));
    CRecordingPainter rows;
    DrawCoastline(rows, CChartProjection(60, 0, 0), *map, 0, 0);
    const auto green = rows.LinesIn(ChartPens::kDarkGreen);
    ASSERT_EQ(green.size(), 2u);
    EXPECT_EQ(green[0].y2, 149);
    EXPECT_EQ(green[1].y1, 149);
    EXPECT_EQ(green[1].y2, 0);
}

TEST_F(CoastFile, RingsCloseOnlyBelowScaleOneAndPensFollowTheKind)
{
    // Two rings: a brown triangle (segment 1) and a blue one (segment 2), near 50 N 5 W.
    Load(Point(50, -5, 'C', '1') + Point(50.1, -5, 'C', '1') + Point(50.1, -4.9, 'C', '1') +
         Point(50.2, -5, 'B', '2') + Point(50.3, -5, 'B', '2') + Point(50.3, -4.9, 'B', '2') +
         Point(61, -5, 'B', '3') + Point(61.1, -5, 'B', '3'));
    auto draw = [&](float scale) {
        CRecordingPainter rec;
        DrawCoastline(rec, CChartProjection::ForPosition(scale, 50, -5), *map, 50, -5);
        return rec;
    };
    // Scale 0.5: points further than 10 degrees are skipped; the first ring is closed at the
    // start of the second, which is then left open (no further segment comes).
    CRecordingPainter near = draw(0.5f);
    // (The very first point "closes" the empty ring from (0,0) to (0,0): nothing to see.)
    const auto brown = near.LinesIn(ChartPens::kBrown);
    ASSERT_EQ(brown.size(), 3u);
    EXPECT_EQ(wxRect(brown[0].x1, brown[0].y1, brown[0].x2, brown[0].y2), wxRect(0, 0, 0, 0));
    const auto blue = near.LinesIn(ChartPens::kBlue);
    ASSERT_EQ(blue.size(), 3u);
    // The closing line of the brown ring is drawn in the pen of the point that starts the next.
    const wxPoint start = CChartProjection(0.5f, 50, -5).PosToXY(50, -5);
    EXPECT_EQ(wxPoint(blue[0].x2, blue[0].y2), start);
    // Scale 5: no ring is closed; the jump to 60 N is far more than 149 pixels: not drawn, and
    // only the line of the third segment's own two points (2 pixels) is.
    // (61 N is 11 degrees away: skipped at scale 0.5, drawn at 5.)
    CRecordingPainter whole = draw(5);
    EXPECT_EQ(whole.LinesIn(ChartPens::kBrown).size(), 2u);
    EXPECT_EQ(whole.LinesIn(ChartPens::kBlue).size(), 3u);
}

TEST(ChartSheet, SoundingsOnlyWhereTheDepthIsBelowZero)
{
    ChartSheet sheet = Sheet(5);
    sheet.showSoundings = true;
    sheet.depthAt = [](float, float lon) { return lon < 0 ? -1234 : 20; };
    CRecordingPainter rec;
    DrawChartSheet(rec, sheet);
    int soundings = 0;
    for (const auto& op : rec.Of(Kind::Text)) {
        if (op.text != "-1234")
            continue;
        ++soundings;
        EXPECT_EQ(op.font, ChartFont::Small);
        EXPECT_LT(op.x1, 0);
        EXPECT_EQ((op.x1 + 640) % 30, 0);
        EXPECT_EQ((op.y1 + 480) % 20, 0);
    }
    // Columns -640..-10 by 30 (22) and rows -480..460 by 20 (48).
    EXPECT_EQ(soundings, 22 * 48);
    // Without an open depth grid nothing is looked up.
    sheet.depthAt = nullptr;
    CRecordingPainter none;
    DrawChartSheet(none, sheet);
    EXPECT_FALSE(none.HasText("-1234"));
}

TEST(ChartSheet, PositionTexts)
{
    struct Case {
        double lat, lon;
        const char* text;
    };
    const Case cases[] = {
        {45.5, -12.6, "45 30.0 North 12 36.0 West"},
        {-33.25, 151.5, "33 15.0 South 151 30.0 East "},
        {0, 0, "0  0.0 Equator 0 0 Prime Meridian"},
        {10, 180, "10  0.0 North 180 0 Antimeridian"},
        {10, -180, "10  0.0 North 180 0 Antimeridian"},
        {-40, -35, "40  0.0 South 35  0.0 West"}, // whole degrees: no "-0.0"
    };
    for (const Case& c : cases)
        EXPECT_EQ(PositionText(c.lat, c.lon), c.text) << c.lat << " " << c.lon;
}

TEST(ChartSheet, PlottedLinesArePairsOfPoints)
{
    ChartSheet sheet = Sheet(5);
    sheet.plotPoints = {{0, 0}, {1, 0}, {0, 1}}; // an odd last point has no partner
    CRecordingPainter rec;
    DrawChartSheet(rec, sheet);
    const auto lines = rec.LinesIn(ChartPens::kDarkGreen);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(wxRect(lines[0].x1, lines[0].y1, lines[0].x2, lines[0].y2), wxRect(0, 0, 0, -24));
}
