#include "zephrin/chart/Contours.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace {

struct Segment {
    int x1, y1, x2, y2;
};
struct Text {
    wxString text;
    int x, y;
};

class RecordingSink : public CContourSink {
public:
    void DrawLine(int x1, int y1, int x2, int y2) override { lines.push_back({x1, y1, x2, y2}); }
    void DrawText(const wxString& text, int x, int y) override { texts.push_back({text, x, y}); }
    std::vector<Segment> lines;
    std::vector<Text> texts;
};

ScalarFieldKind Kind(bool ScalarFieldKind::*flag, int minValue = 0, int maxValue = 0)
{
    ScalarFieldKind kind;
    kind.*flag = true;
    kind.minValue = minValue;
    kind.maxValue = maxValue;
    return kind;
}

using FieldValues = std::unique_ptr<double[][kFieldImageHeight]>;

FieldValues MakeField(double (*value)(int x, int y))
{
    FieldValues field = std::make_unique<double[][kFieldImageHeight]>(kFieldImageWidth);
    for (int x = 0; x < kFieldImageWidth; ++x)
        for (int y = 0; y < kFieldImageHeight; ++y)
            field[x][y] = value(x, y);
    return field;
}

} // namespace

TEST(Contours, LevelsByFieldKind)
{
    struct Case {
        ScalarFieldKind kind;
        bool geopotential;
        size_t count;
        double first, last;
    } cases[] = {
        {Kind(&ScalarFieldKind::isCloudField), false, 20, 1, 9501},
        {Kind(&ScalarFieldKind::isTemperatureField), false, 359, 1, 359},
        {Kind(&ScalarFieldKind::isOtherScalarField), false, 99, 1, 99},
        {Kind(&ScalarFieldKind::isPressureField), true, 200, 4000, 5990},
        {Kind(&ScalarFieldKind::isPressureField), false, 125, 80000, 104800},
        {Kind(&ScalarFieldKind::isLayerField, 0, 100), false, 100, 0, 99},
    };
    for (const Case& c : cases) {
        const std::vector<double> z = CContours::Levels(c.kind, c.geopotential);
        ASSERT_EQ(z.size(), c.count);
        EXPECT_EQ(z.front(), c.first);
        EXPECT_EQ(z.back(), c.last);
    }
    EXPECT_TRUE(CContours::Levels(ScalarFieldKind(), false).empty());
}

// A layer range whose 200th part truncates to nothing used to leave the level where it was, so
// the list never ended; one whose step truncates to whole units could outgrow the list; one
// whose low end lies at or above its span (salinity 30..38) used to get no level at all.
TEST(Contours, LayerLevelsEndAscendingWithinTheirList)
{
    struct Case {
        int minValue, maxValue;
        std::vector<double> expectedStart;
    } cases[] = {
        {-1, 1, {-1, 0}},       // the store's placeholder range: span 1
        {0, 50, {0, 1, 2, 3}},  // step 0.25
        {0, 500, {0, 2, 4, 6}}, // step 2.5 truncates to 2: 250 levels wanted
        {-5000, 15000, {-5000, -4900}},
        {-20000, 19999, {-20000, -19800}},
        {30, 38, {30, 31, 32, 33, 34, 35, 36, 37}}, // a low end above the span: the whole range
        {1000, 1400, {1000, 1002, 1004}},
        {20000, -20000, {}},
    };
    for (const Case& c : cases) {
        const std::vector<double> z =
            CContours::Levels(Kind(&ScalarFieldKind::isLayerField, c.minValue, c.maxValue), false);
        EXPECT_LE(z.size(), static_cast<size_t>(CContours::kMaxLayerLevels));
        EXPECT_TRUE(std::is_sorted(z.begin(), z.end()));
        EXPECT_EQ(std::adjacent_find(z.begin(), z.end()), z.end());
        ASSERT_GE(z.size(), c.expectedStart.size());
        EXPECT_TRUE(std::equal(c.expectedStart.begin(), c.expectedStart.end(), z.begin()))
            << c.minValue << ".." << c.maxValue;
        if (!z.empty())
            EXPECT_LT(z.back(), std::max(c.maxValue, c.maxValue - c.minValue)) << c.minValue << ".." << c.maxValue;
    }
}

TEST(Contours, LevelLabelsInTheUnitsOfTheirField)
{
    struct Case {
        bool ScalarFieldKind::*kind;
        bool geopotentialScale;
        double level;
        const char* label;
    };
    const Case cases[] = {
        {&ScalarFieldKind::isPressureField, false, 100000, "1000"}, // pascals shown in hectopascals
        {&ScalarFieldKind::isPressureField, false, 100400, "1004"},
        {&ScalarFieldKind::isPressureField, true, 5500, "5500"}, // geopotential metres
        {&ScalarFieldKind::isTemperatureField, false, 280, "7"}, // kelvin shown in Celsius
        {&ScalarFieldKind::isTemperatureField, false, 273, "0"},
        {&ScalarFieldKind::isTemperatureField, false, 263, "-10"},
        {&ScalarFieldKind::isOtherScalarField, false, 42, "42"},
        {&ScalarFieldKind::isCloudField, false, 501, "501"},
        {&ScalarFieldKind::isLayerField, false, 34, "34"},   // salinity
        {&ScalarFieldKind::isLayerField, false, 250, "250"}, // depth in metres
        {&ScalarFieldKind::isLayerField, false, -20, "-20"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CContours::LevelLabel(Kind(c.kind), c.geopotentialScale, c.level).ToStdString(), c.label)
            << c.level;
}

TEST(Contours, SalinityLabelsReadTheirLevels)
{
    // Salinity rising from 30 to 38 across the image: every level is traced, and the labels
    // name those levels rather than a hundredth of them.
    const FieldValues field = MakeField([](int x, int) { return 30 + 8.0 * x / kFieldImageWidth; });
    const ScalarFieldKind salinity = Kind(&ScalarFieldKind::isLayerField, 30, 38);
    RecordingSink sink;
    CContours::DrawContours(field.get(), salinity, false, sink);
    ASSERT_FALSE(sink.texts.empty());
    for (const Text& t : sink.texts) {
        long value = 0;
        ASSERT_TRUE(t.text.ToLong(&value)) << t.text;
        EXPECT_GE(value, 31) << t.text; // the first level is never labelled
        EXPECT_LE(value, 37) << t.text;
    }
}

TEST(Contours, OneCellTracesThroughItsTriangles)
{
    auto grid = std::make_unique<double[][CContours::kGridRows]>(CContours::kGridColumns);
    double x[CContours::kGridColumns], y[CContours::kGridRows];
    for (int i = 0; i < CContours::kGridColumns; ++i)
        x[i] = 10 * i;
    for (int j = 0; j < CContours::kGridRows; ++j)
        y[j] = 10 * j;
    grid[2][2] = grid[2][3] = 0;
    grid[3][2] = grid[3][3] = 10;
    const double level[] = {5};
    RecordingSink sink;
    CContours::Contour(grid.get(), 2, 3, 2, 3, x, y, 1, level, Kind(&ScalarFieldKind::isOtherScalarField),
                       false, sink);
    ASSERT_EQ(sink.lines.size(), 2u);
    for (const Segment& s : sink.lines) {
        EXPECT_EQ(s.x1, 25);
        EXPECT_EQ(s.x2, 25);
        EXPECT_EQ(s.y1, 25); // from the cell centre to the cell edge
        EXPECT_TRUE(s.y2 == 20 || s.y2 == 30);
    }
    EXPECT_TRUE(sink.texts.empty());
}

TEST(Contours, IsobarsOfAPressureFieldWithLabels)
{
    // Pressure rising 10 Pa a pixel eastward: 98000 Pa at x 0, 113990 at x 1599, so the
    // isobar of level L runs down the column (L - 98000) / 10.
    const FieldValues field = MakeField([](int x, int) { return 98000.0 + 10 * x; });
    RecordingSink sink;
    CContours::DrawContours(field.get(), Kind(&ScalarFieldKind::isPressureField), false, sink);
    ASSERT_FALSE(sink.lines.empty());
    for (const Segment& s : sink.lines) {
        EXPECT_EQ(s.x1, s.x2);
        EXPECT_EQ(s.x1 % 20, 0) << s.x1; // levels every 200 Pa
        EXPECT_GE(s.x1, 20);             // the tracer leaves out the two outer cells
        EXPECT_LE(s.x1, 1580);
        EXPECT_GE(std::min(s.y1, s.y2), 20);
        EXPECT_LE(std::max(s.y1, s.y2), 1180);
    }
    ASSERT_FALSE(sink.texts.empty());
    for (const Text& t : sink.texts) {
        EXPECT_GT(t.x, 600);
        EXPECT_LT(t.x, 1390);
        EXPECT_LE(t.y, 980); // cells of rows 97 and above; a segment may start at the lower edge
        long hPa = 0;
        ASSERT_TRUE(t.text.ToLong(&hPa));
        EXPECT_EQ(hPa, (98000 + 10 * t.x) / 100) << t.x;
        EXPECT_NE(hPa, 800); // the first level is never labelled
    }
}

TEST(Contours, CellsWithoutANumberOrWithHugeValuesAreSafe)
{
    // Stripes of NaN, infinities, the store's missing value and values too large to
    // interpolate, between ordinary temperatures.
    const FieldValues field = MakeField([](int x, int y) {
        switch ((x / 100 + y / 100) % 6) {
        case 0: return std::numeric_limits<double>::quiet_NaN();
        case 1: return std::numeric_limits<double>::infinity();
        case 2: return 1e30;
        case 3: return -1e308;
        default: return 250.0 + x / 20.0;
        }
    });
    RecordingSink sink;
    CContours::DrawContours(field.get(), Kind(&ScalarFieldKind::isTemperatureField), false, sink);
    EXPECT_FALSE(sink.lines.empty());
    for (const Segment& s : sink.lines) {
        EXPECT_TRUE(s.x1 >= 0 && s.x1 <= 1600 && s.x2 >= 0 && s.x2 <= 1600);
        EXPECT_TRUE(s.y1 >= 0 && s.y1 <= 1200 && s.y2 >= 0 && s.y2 <= 1200);
    }
}

// A cell between a field and the store's missing-point marker (or garbage) crosses every level
// above the field's value: its lines all fell on the field's edge, a blot traced level by level,
// seconds long for a field of such cells. It is passed over; steep real fields are traced whole.
TEST(Contours, CellsOnACliffArePassedOver)
{
    const FieldValues cliff = MakeField([](int x, int) { return x < 800 ? 280.0 - (800 - x) / 100.0 : 1e30; });
    RecordingSink sink;
    CContours::DrawContours(cliff.get(), Kind(&ScalarFieldKind::isTemperatureField), false, sink);
    ASSERT_FALSE(sink.lines.empty()); // the field's own isotherms, 100 pixels apart
    for (const Segment& s : sink.lines)
        EXPECT_LT(std::max(s.x1, s.x2), 790) << "a segment in the cells beside the marker";

    // Three kelvin a pixel: thirty isotherms in each cell, every one of them drawn.
    const FieldValues steep = MakeField([](int x, int) { return 3.0 * x; });
    RecordingSink steepSink;
    CContours::DrawContours(steep.get(), Kind(&ScalarFieldKind::isTemperatureField), false, steepSink);
    std::vector<bool> seen(360, false);
    for (const Segment& s : steepSink.lines)
        if (s.x1 == s.x2 && 3 * s.x1 < 360)
            seen[static_cast<size_t>(3 * s.x1)] = true;
    for (int level = 60; level <= 357; level += 3)
        EXPECT_TRUE(seen[static_cast<size_t>(level)]) << level;
}

TEST(Contours, NoLevelsDrawNothing)
{
    const FieldValues field = MakeField([](int x, int) { return double(x); });
    RecordingSink sink;
    CContours::DrawContours(field.get(), ScalarFieldKind(), false, sink);
    EXPECT_TRUE(sink.lines.empty());
    EXPECT_TRUE(sink.texts.empty());
}

// Label spacing on a small field falling 1 a column eastward, traced over cells 2..99 by 2..59
// (labels only for 60 < i < 80 and j < 40, rows from the bottom up): a label needs more than 20
// cells (that were not skipped as out of every level) and more than 5 rows since the last one,
// and a segment of the first level that meets the rule resets both counts without a label.
TEST(Contours, LabelsAreSpacedByCellsAndRowsFromTheBottomUp)
{
    auto grid = std::make_unique<double[][CContours::kGridRows]>(CContours::kGridColumns);
    double x[CContours::kGridColumns], y[CContours::kGridRows];
    for (int i = 0; i < CContours::kGridColumns; ++i) {
        x[i] = 10 * i;
        for (int j = 0; j < CContours::kGridRows; ++j)
            grid[i][j] = 140 - i;
    }
    for (int j = 0; j < CContours::kGridRows; ++j)
        y[j] = 10 * j;
    // 70.5 crosses cell 69 and 69.5 cell 70, each with two segments down the cell's middle.
    const struct {
        const char* what;
        std::vector<double> levels;
        std::vector<int> labelledRows;
    } cases[] = {
        // Only cells 69 and 70 lie within the levels: two cells a row. The first level's segment
        // in cell 70 meets the rule one row before cell 69 would and resets the counts.
        {"two cells a row: the cells decide", {69.5, 70.5}, {39, 18}},
        // Cells 69..99 lie within the levels: 31 cells a row.
        {"31 cells a row: the rows decide", {0.5, 70.5}, {39, 33, 27, 21, 15, 9, 3}},
    };
    const ScalarFieldKind kind = Kind(&ScalarFieldKind::isOtherScalarField);
    for (const auto& c : cases) {
        RecordingSink sink;
        CContours::Contour(grid.get(), 2, 100, 2, 60, x, y, static_cast<int>(c.levels.size()),
                           c.levels.data(), kind, false, sink);
        ASSERT_EQ(sink.texts.size(), c.labelledRows.size()) << c.what;
        for (size_t n = 0; n < sink.texts.size(); ++n) {
            // At the start of the label's segment: the centre of cell (69, j).
            EXPECT_EQ(sink.texts[n].text, CContours::LevelLabel(kind, false, 70.5)) << c.what;
            EXPECT_EQ(sink.texts[n].x, 695) << c.what;
            EXPECT_EQ(sink.texts[n].y, 10 * c.labelledRows[n] + 5) << c.what << ", label " << n;
        }
    }
}
