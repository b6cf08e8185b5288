// The wind arrows' geometry over a registered picture: shaft, barbs, colours, marks and limits.
#include "nimbra/picture/WindArrows.h"

#include "kit/RecordingPainter.h"
#include "nimbra/picture/RegisteredModel_testutil.h"
#include "platform/Settings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

constexpr double kKnotsPerMs = 3600.0 / 1852.0;

class WindArrowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        model = std::make_unique<CPictureModel>();
        RegisterAlongMeridian(*model);
    }
    // A u and v record pair of rows x columns points from (lat, lon), steps in degrees, every
    // point with the wind from the north at the given speed.
    void Wind(double knots, int rows = 1, int columns = 1, double lat = 45, double lon = 10,
              double step = 0.1)
    {
        CWindComponent& store = model->windData;
        store.loadScalars = false;
        store.vectorRecords.Clear();
        for (int parameter : {33, 34}) {
            WaveData record;
            record.parameter = parameter;
            record.lat1 = lat;
            record.lon1 = lon;
            record.lat2 = lat - step * (rows - 1);
            record.lon2 = lon + step * (columns - 1);
            record.latStep = record.lonStep = step;
            record.ni = columns;
            record.nj = rows;
            for (int i = 0; i < std::min(rows, WAVE_GRID_SIZE); ++i)
                for (int j = 0; j < std::min(columns, WAVE_GRID_SIZE); ++j)
                    record.grid[i][j] = parameter == 33 ? 0 : -knots / kKnotsPerMs;
            store.vectorRecords.Add(record);
        }
        store.vectorCount = 2;
        model->gribLoaded = true;
        model->gribRecord = 0;
    }
    PixelPoint At(double lat, double lon, double scale = 1) const
    {
        PixelPoint left, right;
        model->LatToPix(lat, lon, left, right);
        return PixelPoint{int(left.x * scale), int(left.y * scale)};
    }
    CRecordingPainter Draw(const WindArrowStyle& style = WindArrowStyle())
    {
        CRecordingPainter painter;
        DrawWindOverlay(painter, *model, style);
        return painter;
    }

    std::unique_ptr<CPictureModel> model;
};

TEST_F(WindArrowsTest, BarbsFollowTheSpeedAndThePenItsClass)
{
    const WindArrowStyle style;
    struct Case {
        double knots;
        size_t lines; // shaft and barbs
        ChartRGB pen;
    } cases[] = {
        {0, 1, style.low},     {1.5, 1, style.low},
        {2, 2, style.low},     {7.5, 2, style.low},
        {7.7, 2, style.low},   {17.5, 3, style.low},
        {18, 3, style.mid},    {27.7, 4, style.high},
        {47.7, 6, style.high}, {1e30 / kKnotsPerMs, 0, style.low},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.knots);
        Wind(c.knots);
        const CRecordingPainter painter = Draw(style);
        const auto lines = painter.Of(CRecordingPainter::Kind::Line);
        ASSERT_EQ(lines.size(), c.lines);
        for (const auto& line : lines)
            EXPECT_EQ(line.pen, c.pen);
        // The mark on the grid point: three rows of three, each one further left going up.
        const auto points = painter.Of(CRecordingPainter::Kind::Point);
        if (c.lines == 0) {
            EXPECT_TRUE(points.empty());
            continue;
        }
        const PixelPoint b = At(45, 10);
        ASSERT_EQ(points.size(), 9u);
        const int expected[9][2] = {{-1, -1}, {0, -1},  {1, -1},  {-2, -2}, {-1, -2},
                                    {0, -2},  {-3, -3}, {-2, -3}, {-1, -3}};
        for (int k = 0; k < 9; ++k) {
            EXPECT_EQ(points[k].x1 - b.x, expected[k][0]) << k;
            EXPECT_EQ(points[k].y1 - b.y, expected[k][1]) << k;
            EXPECT_EQ(points[k].pen, kWindMarkColour);
        }
    }
    // 7.7 knots is a full barb, 7.5 a half barb: the barb of 11 arc minutes reaches further.
    Wind(7.7);
    const auto full = Draw().Of(CRecordingPainter::Kind::Line)[1];
    Wind(7.5);
    const auto half = Draw().Of(CRecordingPainter::Kind::Line)[1];
    EXPECT_GT(std::abs(full.x2 - full.x1) + std::abs(full.y2 - full.y1),
              std::abs(half.x2 - half.x1) + std::abs(half.y2 - half.y1));
}

TEST_F(WindArrowsTest, ShaftRunsOneHourUpwindOrHalfADegreeAtScale)
{
    struct Case {
        double knots;
        bool fixed;
        double scale;
        double arc; // degrees
    } cases[] = {
        {27.6, false, 1, 30.0 / 60}, {57.6, false, 0.5, 1},          {7.6, true, 1, 0.5},
        {297.6, true, 1, 0.5},       {297.7, true, 0.5, 300.1 / 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.knots);
        Wind(c.knots);
        WindArrowStyle style;
        style.fixedLength = c.fixed;
        style.scale = c.scale;
        const auto lines = Draw(style).Of(CRecordingPainter::Kind::Line);
        ASSERT_FALSE(lines.empty());
        double lat = 0, lon = 0;
        CPictureModel::PlainSailingProgress(45, 10, 0, c.arc, lat, lon); // wind from the north
        const PixelPoint b = At(45, 10, c.scale), e = At(lat, lon, c.scale);
        EXPECT_EQ(lines[0].x1, b.x);
        EXPECT_EQ(lines[0].y1, b.y);
        EXPECT_EQ(lines[0].x2, e.x);
        EXPECT_EQ(lines[0].y2, e.y);
    }
}

// Barbs stand 60 degrees clockwise from the direction the wind comes from, the first at the end
// of the shaft and each next 0.09 degree back along the shaft.
TEST_F(WindArrowsTest, BarbsPointSixtyDegreesFromTheWindsOrigin)
{
    for (double from : {0.0, 90.0, 225.0, 300.0}) {
        SCOPED_TRACE(from);
        Wind(17.7); // 20.1 knots with the offset: two full barbs
        const double ms = 17.7 / kKnotsPerMs;
        CWindComponent& store = model->windData;
        store.vectorRecords[0].grid[0][0] = -ms * std::sin(from * M_PI / 180); // u, towards the east
        store.vectorRecords[1].grid[0][0] = -ms * std::cos(from * M_PI / 180); // v, towards the north
        const auto lines = Draw().Of(CRecordingPainter::Kind::Line);
        ASSERT_EQ(lines.size(), 3u);
        double latE, lonE;
        CPictureModel::PlainSailingProgress(45, 10, from, 20.1 / 60, latE, lonE);
        for (int barb = 0; barb < 2; ++barb) {
            double tipLat, tipLon;
            CPictureModel::PlainSailingProgress(latE, lonE, from + 60, 11.0 / 60, tipLat, tipLon);
            const PixelPoint tail = At(latE, lonE), tip = At(tipLat, tipLon);
            const auto& line = lines[1 + barb];
            EXPECT_NEAR(line.x1, tail.x, 1) << barb;
            EXPECT_NEAR(line.y1, tail.y, 1) << barb;
            EXPECT_NEAR(line.x2, tip.x, 1) << barb;
            EXPECT_NEAR(line.y2, tip.y, 1) << barb;
            CPictureModel::PlainSailingProgress(latE, lonE, from + 180, 0.09, latE, lonE);
        }
    }
}

// Cells step east across the date line when the record's last longitude lies beyond it (read
// as negative), and rows go north when the first latitude is the southern one.
TEST_F(WindArrowsTest, CellsStepEastAcrossTheDateLineAndRowsNorth)
{
    for (int y = 0; y < 1000; ++y)
        model->lineLongitude[y] = 180;
    struct Case {
        double lat1, lat2, lon1, lon2;
        int rows, columns;
        double east; // degrees a column
        const char* what;
    } cases[] = {
        {45, 45, 170, 190, 1, 5, 5, "170 E to 170 W, the end given beyond 180"},
        {45, 45, 170, -170, 1, 5, 5, "170 E to 170 W"},
        {45, 45, 190, 185, 1, 2, -5, "170 W to 175 W, both given beyond 180"},
        {44, 46, 180, 180, 3, 1, 5, "rows going north"},
        {46, 44, -175, -175, 3, 1, 5, "rows going south"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Wind(10, c.rows, c.columns, c.lat1, c.lon1, 1.0);
        for (size_t k = 0; k < 2; ++k) {
            model->windData.vectorRecords[k].lat2 = c.lat2;
            model->windData.vectorRecords[k].lon2 = c.lon2;
            model->windData.vectorRecords[k].lonStep = 5;
        }
        const auto points = Draw().Of(CRecordingPainter::Kind::Point);
        ASSERT_EQ(points.size(), 9u * c.rows * c.columns);
        for (int i = 0; i < c.rows; ++i)
            for (int j = 0; j < c.columns; ++j) {
                const double lat = c.lat1 + (c.lat2 > c.lat1 ? i : -i);
                const PixelPoint b = At(lat, c.lon1 + c.east * j);
                const auto& first = points[9 * (i * c.columns + j)]; // (B.x - 1, B.y - 1)
                EXPECT_EQ(first.x1, b.x - 1) << i << " " << j;
                EXPECT_EQ(first.y1, b.y - 1) << i << " " << j;
            }
    }
}

TEST_F(WindArrowsTest, BarbsCanBeSwitchedOff)
{
    Wind(47.7);
    model->showWindBarbs = false;
    EXPECT_EQ(Draw().Of(CRecordingPainter::Kind::Line).size(), 1u);
}

TEST_F(WindArrowsTest, AtMost100RowsAnd100ColumnsAndNothingOffThePass)
{
    Wind(10, 120, 120, 45, 9.5, 0.005);
    const auto points = Draw().Of(CRecordingPainter::Kind::Point);
    EXPECT_EQ(points.size(), 9u * 100 * 100);
    // A grid beyond the pass's end draws nothing.
    Wind(10, 5, 5, 20, 10);
    CRecordingPainter off = Draw();
    EXPECT_TRUE(off.ops.empty());
}

TEST_F(WindArrowsTest, NothingWithoutOverlayRecordOrVPartner)
{
    Wind(20);
    model->gribLoaded = false;
    EXPECT_TRUE(Draw().ops.empty());
    model->gribLoaded = true;
    for (int record : {-1, 2, 1}) { // 1 is the v record itself: it has no partner after it
        model->gribRecord = record;
        EXPECT_TRUE(Draw().ops.empty()) << record;
    }
}

} // namespace
