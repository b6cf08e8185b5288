// Rendering a global 1-degree pressure field into the 1600 by 1200 field image and tracing its
// isobars: the work of one change of the shown record.
#include "core/GribWriter_testutil.h"
#include "core/WindComponent.h"
#include "platform/TestChild.h"
#include "zephrin/chart/Contours.h"
#include "zephrin/chart/FieldColours.h"

#include <benchmark/benchmark.h>
#include <wx/init.h>

#include <cmath>
#include <cstdio>
#include <memory>

namespace {

// Counts the segments the contour tracer draws and drops its texts, so the benchmark times the
// tracing alone and can report how many segments one trace makes.
class NullSink : public CContourSink {
public:
    void DrawLine(int, int, int, int) override { ++lines; }
    void DrawText(const wxString&, int, int) override {}
    long lines = 0;
};

// Builds the field store once per benchmark: writes a one-record GRIB file on a global 1-degree
// grid (90 N to 90 S, 0 to 359 E), loads it and deletes the file. The parameter and level type are
// the ones the test's own pressure file uses, where the store reports a pressure field.
struct GlobalPressure {
    GlobalPressure()
    {
        const std::string path = TestProgramFolder() + "bench_global_pressure.grb";
        gribtest::GribRecordSpec recordSpec =
            gribtest::LatLonSpec(90, 0, -90, 359, 1, [](double lat, double lon) {
                // Values swing 1500 Pa around 101300, so they stay between 99800 and 102800.
                return 101300 + 1500 * std::sin(lat * 0.1) * std::cos(lon * 0.07);
            });
        recordSpec.parameter = 2;
        recordSpec.levelType = 102;
        gribtest::WriteGribFile(path, {gribtest::EncodeGribRecord(recordSpec)});
        store.OpenFile(path);
        store.UnpackWaveData();
        store.CloseFile();
        std::remove(path.c_str());
    }
    CWindComponent store;
};

void RenderGlobalPressure(benchmark::State& state)
{
    // wxWidgets stays initialised for the whole run, as the rendering and its labels use wx types.
    wxInitializer wx;
    GlobalPressure field;
    auto colours = std::make_unique<CFieldColours>();
    auto rgb = std::make_unique<unsigned char[]>(kFieldImageWidth * kFieldImageHeight * 3);
    auto values = std::make_unique<double[][kFieldImageHeight]>(kFieldImageWidth);
    for (auto _ : state) {
        // With showBitmap set, each iteration times the palette rebuild and the coloured render
        // together.
        RenderRecord(*colours, field.store, &field.store.scalarRecords[0], false, 45, -20, true, rgb.get(),
                     values.get());
        benchmark::DoNotOptimize(rgb.get());
    }
}
BENCHMARK(RenderGlobalPressure)->Unit(benchmark::kMillisecond);

void TraceIsobars(benchmark::State& state)
{
    wxInitializer wx;
    GlobalPressure field;
    auto colours = std::make_unique<CFieldColours>();
    auto rgb = std::make_unique<unsigned char[]>(kFieldImageWidth * kFieldImageHeight * 3);
    auto values = std::make_unique<double[][kFieldImageHeight]>(kFieldImageWidth);
    // One render without the bitmap fills the value grid and sets geopotentialScale; the timed
    // loop only traces contours over that grid.
    RenderRecord(*colours, field.store, &field.store.scalarRecords[0], false, 45, -20, false, rgb.get(),
                 values.get());
    const ScalarFieldKind kind = ScalarFieldKindOf(field.store, field.store.scalarRecords[0], false);
    for (auto _ : state) {
        NullSink sink;
        CContours::DrawContours(values.get(), kind, colours->geopotentialScale, sink);
        // Reports the segment count of the last trace, which is the same in every iteration.
        state.counters["segments"] = static_cast<double>(sink.lines);
    }
}
BENCHMARK(TraceIsobars)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
