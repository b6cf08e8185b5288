/*
 * Tests TraceContours through a sink that records each segment and label text. The cases are a
 * single crossed cell, flat grids that must give no lines, a large unlabelled depth grid, the
 * choice of labels, and bounds beyond the grid with corners that are not numbers. Grid builds the
 * column-after-column values that ContourGrid reads, with x and y equal to the column and row
 * indices, so segment ends in pixels are grid positions truncated toward zero.
 */
#include "core/ContourTracer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

struct Segment {
    int x1, y1, x2, y2;
};

class RecordingSink : public CContourSink {
public:
    // Keeps every segment in call order for the cases to inspect.
    void DrawLine(int x1, int y1, int x2, int y2) override { lines.push_back({x1, y1, x2, y2}); }
    void DrawText(const wxString& text, int, int) override { texts.push_back(text); }
    std::vector<Segment> lines;
    std::vector<wxString> texts;
};

// A grid of columns by rows, [column][row], filled by f(column, row), with plain pixel positions.
struct Grid {
    // values holds columns times rows doubles at i * rows + j, as ContourGrid::At reads them.
    Grid(int columns, int rows, double (*f)(int, int)) : values(size_t(columns) * rows), x(columns), y(rows)
    {
        for (int i = 0; i < columns; ++i) {
            x[i] = i;
            for (int j = 0; j < rows; ++j)
                values[size_t(i) * rows + j] = f(i, j);
        }
        for (int j = 0; j < rows; ++j)
            y[j] = j;
        // grid points into values' storage, so it stays valid only while this Grid holds that
        // storage.
        grid = ContourGrid{values.data(), columns, rows};
    }
    std::vector<double> values;
    std::vector<double> x, y;
    ContourGrid grid;
};

TEST(ContourTracer, OneCellCrossedThroughItsTriangles)
{
    // Only column 0 is low, so cell (0,0) has corners -5, +5, +5, -5 against level 5 and its
    // centre lies on it. Two triangles give a segment from the centre (0.5, 0.5) to the middle of
    // the lower or upper side, so y2 is 0 or 1.
    Grid g(3, 3, [](int i, int) { return i == 0 ? 0.0 : 10.0; });
    const double level[] = {5};
    RecordingSink sink;
    TraceContours(g.grid, 0, 1, 0, 1, g.x.data(), g.y.data(), 1, level, sink);
    ASSERT_EQ(sink.lines.size(), 2u);
    for (const Segment& s : sink.lines) {
        EXPECT_EQ(s.x1, 0); // 0.5 truncated toward zero
        EXPECT_EQ(s.x2, 0);
        EXPECT_TRUE(s.y2 == 0 || s.y2 == 1);
    }
    EXPECT_TRUE(sink.texts.empty());
}

// A contour is where the grid crosses a level. A flat grid crosses none, even lying exactly on one
// (a depth map without a depth grid is 0 m everywhere, on the 0 m level of its contours).
TEST(ContourTracer, LinesOnlyWhereTheGridCrossesALevel)
{
    // 100 levels, -10000 to 9800 by 200.
    std::vector<double> depthLevels;
    for (int level = -10000; level <= 9800; level += 200)
        depthLevels.push_back(level);
    struct Case {
        const char* name;
        double (*f)(int, int);
        std::vector<double> levels;
        bool lines;
    } cases[] = {
        {"flat on the level", [](int, int) { return 0.0; }, {0}, false},
        {"flat on one of the depth map's levels", [](int, int) { return 0.0; }, depthLevels, false},
        {"flat between two levels", [](int, int) { return 100.0; }, {0, 200}, false},
        {"flat below every level", [](int, int) { return -50.0; }, {0, 200}, false},
        {"one point above the level", [](int i, int j) { return i == 3 && j == 3 ? 10.0 : 0.0; }, {5}, true},
        {"one point above a flat grid on the level",
         [](int i, int j) { return i == 3 && j == 3 ? 10.0 : 0.0; },
         {0},
         true},
    };
    for (const Case& c : cases) {
        Grid g(7, 7, c.f);
        RecordingSink sink;
        TraceContours(g.grid, 0, 6, 0, 6, g.x.data(), g.y.data(), int(c.levels.size()), c.levels.data(),
                      sink);
        // Lines are present only where a level is crossed.
        EXPECT_EQ(!sink.lines.empty(), c.lines) << c.name << ": " << sink.lines.size() << " segments";
        // Round the raised point only: within the four cells that share it.
        for (const Segment& s : sink.lines)
            for (int v : {s.x1, s.y1, s.x2, s.y2})
                EXPECT_TRUE(v >= 2 && v <= 4) << c.name << ": " << v;
    }
}

TEST(ContourTracer, DepthGridOfTheImageViewerUnlabelled)
{
    // 900 columns of a picture, depth rising 20 m a column from -10000 m: the level L runs down
    // column (L + 10000) / 20. Levels every 200 m from -10000 to 9800, as the depth map traces.
    constexpr int kRows = 60;
    // Value -10000 + 20i puts level L exactly on column (L + 10000) / 20, a multiple of 10, so
    // every segment runs straight down a column.
    Grid g(900, kRows, [](int i, int) { return -10000.0 + 20 * i; });
    std::vector<double> levels;
    for (int level = -10000; level <= 9800; level += 200)
        levels.push_back(level);
    RecordingSink sink;
    // Bounds 10 to 890 and 10 to kRows-10 also bound every segment end.
    TraceContours(g.grid, 10, 890, 10, kRows - 10, g.x.data(), g.y.data(), int(levels.size()), levels.data(),
                  sink);
    ASSERT_FALSE(sink.lines.empty());
    std::vector<bool> columnSeen(900);
    for (const Segment& s : sink.lines) {
        EXPECT_EQ(s.x1, s.x2);
        EXPECT_EQ(s.x1 % 10, 0) << s.x1;
        EXPECT_GE(s.x1, 10);
        EXPECT_LE(s.x1, 890);
        EXPECT_GE(std::min(s.y1, s.y2), 10);
        EXPECT_LE(std::max(s.y1, s.y2), kRows - 10);
        columnSeen[s.x1] = true;
    }
    for (int column = 20; column < 890; column += 10)
        EXPECT_TRUE(columnSeen[column]) << column;
    // No label function was given, so no text is drawn.
    EXPECT_TRUE(sink.texts.empty());
}

TEST(ContourTracer, LabelsComeFromTheLabelFunctionButNeverForTheLowestLevel)
{
    // Each value equals its column, so level L lies on column L and labels can fall where i is
    // above 60 and below iub-20, here 178.
    Grid g(200, 60, [](int i, int) { return double(i); });
    std::vector<double> levels;
    for (int level = 0; level < 200; level += 5)
        levels.push_back(level);
    RecordingSink sink;
    TraceContours(
        g.grid, 2, 198, 2, 58, g.x.data(), g.y.data(), int(levels.size()), levels.data(), sink,
        [](int k, double level) { return k == 20 ? wxString() : wxString::Format("L%i", int(level)); });
    ASSERT_FALSE(sink.texts.empty());
    for (const wxString& t : sink.texts) {
        EXPECT_NE(t, "L0");
        EXPECT_NE(t, "L100"); // the function gave no text for it
    }
}

TEST(ContourTracer, BoundsOutsideTheGridAndCellsWithoutNumbersAreSafe)
{
    // Points where (i + j) % 3 is 0 are NaN, and the bounds reach past the 5 by 4 grid on every
    // side; segments must stay within the grid.
    Grid g(5, 4, [](int i, int j) { return (i + j) % 3 == 0 ? NAN : i * 10.0; });
    const double levels[] = {5, 15, 25, 35};
    RecordingSink sink;
    TraceContours(g.grid, -3, 40, -7, 40, g.x.data(), g.y.data(), 4, levels, sink);
    for (const Segment& s : sink.lines) {
        EXPECT_TRUE(s.x1 >= 0 && s.x1 <= 4 && s.x2 >= 0 && s.x2 <= 4);
        EXPECT_TRUE(s.y1 >= 0 && s.y1 <= 3 && s.y2 >= 0 && s.y2 <= 3);
    }
    RecordingSink none;
    // Zero levels, and a grid with no values, return before drawing anything.
    TraceContours(g.grid, 0, 4, 0, 3, g.x.data(), g.y.data(), 0, levels, none);
    TraceContours(ContourGrid{}, 0, 4, 0, 3, g.x.data(), g.y.data(), 4, levels, none);
    EXPECT_TRUE(none.lines.empty());
}

} // namespace
