// Positions per second of the orbit model, and the time to plan 72 hours for four satellites
// (the pass report's search), on the test element sets.
//
// Release build at -O2 (-DNIMBRA_BENCH=ON -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG"), one core,
// on a shared 8-core machine (load 9 to 14): the fastest of 16 runs, and the instructions per
// query, which do not depend on the load (valgrind --tool=callgrind on a loop of N queries, less
// the same program making none, divided by N). The reference is python3-sgp4 2.15 as Debian
// ships it (pure Python, no C++ extension) on the same set and times, timed by hand with
//   /usr/bin/python3 passes/testdata/sgp4_rate.py [COUNT] [REPEATS] [MODEL_NS ...]
// sgp4() one call at a time: 3260 to 4850 ns a position; sgp4_array: 15800 to 20700 ns.
//
//                        before                   after
//   BM_ModelPosition     374 ns  2460 instr.      202 ns  1790 instr.   (16x / 78x python3-sgp4)
//   BM_ModelElevation    385 ns  2510 instr.      130 ns  1220 instr.
//   BM_Position          451 ns  3350 instr.      323 ns  3070 instr.   (a fresh model per query)
//   BM_Plan72Hours...    22.2 ms  139 M instr.    4.8 ms  41.3 M instr.
// (python3-sgp4 per call 3260 ns in the same session: 9x before, 16x after.)
//
// The model's position needs seven calls of the mathematics library that no rearrangement
// removes (the sine and cosine of the mean anomaly, the perigee and the node angle; the
// arctangents of longitude, azimuth, elevation and latitude): about 140 ns together on this
// machine, which caps one position a call at about 25 to 35 times python3-sgp4's rate, short of 100.
#include "passes/PassReport.h"
#include "passes/SatPos.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>

namespace {
CElements TestElements()
{
    std::ifstream in(std::string(TEST_SOURCE_DIR) + "/testdata/noaa.txt", std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    CElements e;
    e.ScanElements(s.str());
    e.elements[3] = e.elements[1];
    e.elements[3].num[5] += 180; // a fourth satellite half an orbit behind NOAA 18
    return e;
}

// One query as the planner makes it: a fresh model from an instant.
void BM_Position(benchmark::State& state)
{
    const CElements e = TestElements();
    int64_t ms = EpochMilliseconds(UtcInstant(2024, 5, 20));
    double lat, lon, altitude, elevation;
    for (auto _ : state) {
        GroundTrack(e.elements[2], 51.5, -0.1, FromEpochMilliseconds(ms), &lat, &lon, &altitude, &elevation);
        benchmark::DoNotOptimize(elevation);
        ms += 1000;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Position);

// The model built once, a position a second from one instant (what sgp4_rate.py times for
// python3-sgp4: the same set, NOAA 19, at the same times).
void BM_ModelPosition(benchmark::State& state)
{
    const CElements e = TestElements();
    const CSatPos model(0, e.elements[2].num, 51.5, -0.1, 5.0);
    int64_t ms = EpochMilliseconds(UtcInstant(2024, 5, 20));
    double radius, elevation, azimuth, phase, range, r1, r2, lat, lon;
    for (auto _ : state) {
        model.Position(FromEpochMilliseconds(ms), 0, &radius, &elevation, &azimuth, &phase, &range, &r1, &r2,
                       &lat, &lon);
        benchmark::DoNotOptimize(elevation);
        benchmark::DoNotOptimize(lon);
        ms += 1000;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ModelPosition);

// The elevation alone, as the pass search asks it.
void BM_ModelElevation(benchmark::State& state)
{
    const CElements e = TestElements();
    const CSatPos model(0, e.elements[2].num, 51.5, -0.1, 5.0);
    int64_t ms = EpochMilliseconds(UtcInstant(2024, 5, 20));
    for (auto _ : state) {
        benchmark::DoNotOptimize(ElevationAt(model, FromEpochMilliseconds(ms)));
        ms += 1000;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ModelElevation);

void BM_Plan72HoursFourSatellites(benchmark::State& state)
{
    const CElements e = TestElements();
    PassSearch search;
    search.elements = e.elements;
    for (bool& a : search.active)
        a = true;
    search.stationLat = 51.5;
    search.stationLon = -0.1;
    search.minElevation = 5;
    for (auto _ : state) {
        const auto passes = PredictPasses(search, UtcInstant(2024, 5, 20));
        benchmark::DoNotOptimize(passes.data());
    }
}
BENCHMARK(BM_Plan72HoursFourSatellites)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
