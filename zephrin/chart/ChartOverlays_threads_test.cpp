// Wind arrows over a large grid are worked out on all cores and drawn in their order: every cell's
// arrow once, in the order of the grid, the same calls as when each is drawn on its own.
#include "zephrin/chart/ChartOverlays.h"

#include "core/WindComponent.h"
#include "kit/RecordingPainter.h"
#include "platform/Time.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

constexpr int kCells = 40;
constexpr double kKnotsPerMs = 3600.0 / 1852.0;

// A wind pair on a cells by cells grid of one-degree steps, speeds and directions varying.
std::unique_ptr<CWindComponent> MakeWind(double lat1, double lon1, int cells)
{
    auto store = std::make_unique<CWindComponent>();
    WaveData record;
    record.validTime = UtcInstant(2026, 12, 14, 12);
    record.lat1 = lat1;
    record.lon1 = lon1;
    record.lat2 = lat1 - (cells - 1);
    record.lon2 = lon1 + (cells - 1);
    record.latStep = record.lonStep = 1;
    record.ni = record.nj = cells;
    for (int parameter : {33, 34}) {
        record.parameter = parameter;
        for (int j = 0; j < cells; ++j)
            for (int k = 0; k < cells; ++k)
                record.grid[j][k] =
                    (parameter == 33 ? (j * 7 + k * 3) % 41 - 20 : (j * 5 + k * 11) % 37 - 18) / kKnotsPerMs;
        store->vectorRecords.Add(record);
    }
    store->vectorCount = 2;
    return store;
}

TEST(ChartArrowsThreads, ALargeGridIsDrawnAsEachArrowOnItsOwnInGridOrder)
{
    const CChartProjection projection(5, 30.5f, 0.5f);
    const std::unique_ptr<CWindComponent> wind = MakeWind(60, -30, kCells);
    CRecordingPainter all;
    ASSERT_TRUE(DrawArrows(all, projection, *wind, 0));

    // Each cell's arrow on its own, from a one-cell record of that cell's wind, in grid order.
    CRecordingPainter one;
    const std::unique_ptr<CWindComponent> cell = MakeWind(0, 0, 1);
    for (int j = 0; j < kCells; ++j) {
        for (int k = 0; k < kCells; ++k) {
            for (int r = 0; r < 2; ++r) {
                WaveData& record = cell->vectorRecords[r];
                record.lat1 = record.lat2 = 60 - j;
                record.lon1 = record.lon2 = -30 + k;
                record.grid[0][0] = wind->vectorRecords[r].grid[j][k];
            }
            ASSERT_TRUE(DrawArrows(one, projection, *cell, 0));
        }
    }
    ASSERT_EQ(all.ops.size(), one.ops.size());
    ASSERT_GT(all.ops.size(), static_cast<size_t>(kCells * kCells * 9));
    for (size_t n = 0; n < all.ops.size(); ++n) {
        SCOPED_TRACE(n);
        const CRecordingPainter::Op& a = all.ops[n];
        const CRecordingPainter::Op& b = one.ops[n];
        ASSERT_EQ(a.kind, b.kind);
        ASSERT_EQ(a.pen, b.pen);
        ASSERT_EQ(a.x1, b.x1);
        ASSERT_EQ(a.y1, b.y1);
        ASSERT_EQ(a.x2, b.x2);
        ASSERT_EQ(a.y2, b.y2);
    }
}

} // namespace
