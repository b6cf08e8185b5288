// Decoding speed of a 100-record global 1-degree GRIB edition 1 file: our decoder record by
// record, eccodes' C library on the same file, and the full load into the field store.
#include "core/GribFile.h"
#include "core/GribWriter_testutil.h"
#include "core/WindComponent.h"

#include <benchmark/benchmark.h>
#include <eccodes.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {
constexpr int RECORDS = 100;

// Wind U and V pairs of 50 forecast times, 0..359 by 0..-90..90 at 1 degree, 16 bits per value.
const std::string& BenchFile()
{
    static const std::string path = [] {
        const std::string p = std::string(TEST_BINARY_DIR) + "/grib_bench_global_1deg.grb";
        std::vector<std::string> records;
        for (int k = 0; k < RECORDS; ++k) {
            const int period = 3 * (k / 2);
            gribtest::GribRecordSpec s =
                gribtest::LatLonSpec(90, 0, -90, 359, 1, [k](double lat, double lon) {
                    return 20 * std::sin((lon + k) * M_PI / 180) * std::cos(lat * M_PI / 180);
                });
            s.parameter = k % 2 == 0 ? 33 : 34;
            s.year = 2026;
            s.month = 3;
            s.day = 5;
            s.p1 = period;
            s.decimalScale = 2;
            s.bitsPerValue = 16;
            records.push_back(gribtest::EncodeGribRecord(s));
        }
        if (!gribtest::WriteGribFile(p, records))
            std::fprintf(stderr, "cannot write %s\n", p.c_str());
        return p;
    }();
    return path;
}

void BM_CGribFileDecode(benchmark::State& state)
{
    const std::string& path = BenchFile();
    int64_t values = 0;
    int64_t records = 0;
    for (auto _ : state) {
        CGribFile grib;
        if (!grib.OpenFile(path)) {
            state.SkipWithError("cannot open the GRIB file");
            return;
        }
        while (grib.unpackgrib(grib.file, &grib.record) == 0) {
            values += int64_t(grib.record.ni) * grib.record.nj;
            ++records;
            benchmark::DoNotOptimize(grib.record.rows[grib.record.nj - 1][grib.record.ni - 1]);
        }
        grib.CleanUp(&grib.record);
        grib.CloseFile();
    }
    state.counters["values_per_second"] = benchmark::Counter(double(values), benchmark::Counter::kIsRate);
    state.counters["records"] = double(records) / double(state.iterations());
}
BENCHMARK(BM_CGribFileDecode)->Unit(benchmark::kMillisecond);

void BM_EccodesDecode(benchmark::State& state)
{
    const std::string& path = BenchFile();
    std::vector<double> buffer;
    int64_t values = 0;
    int64_t records = 0;
    for (auto _ : state) {
        FILE* f = std::fopen(path.c_str(), "rb");
        if (!f) {
            state.SkipWithError("cannot open the GRIB file");
            return;
        }
        int err = 0;
        while (codes_handle* h = codes_handle_new_from_file(nullptr, f, PRODUCT_GRIB, &err)) {
            size_t n = 0;
            codes_get_size(h, "values", &n);
            buffer.resize(n);
            codes_get_double_array(h, "values", buffer.data(), &n);
            values += int64_t(n);
            ++records;
            benchmark::DoNotOptimize(buffer.back());
            codes_handle_delete(h);
        }
        std::fclose(f);
    }
    state.counters["values_per_second"] = benchmark::Counter(double(values), benchmark::Counter::kIsRate);
    state.counters["records"] = double(records) / double(state.iterations());
}
BENCHMARK(BM_EccodesDecode)->Unit(benchmark::kMillisecond);

void BM_WindComponentLoad(benchmark::State& state)
{
    const std::string& path = BenchFile();
    CWindComponent store;
    int64_t values = 0;
    for (auto _ : state) {
        store.vectorCount = store.scalarCount = store.rainCount = 0;
        if (!store.OpenFile(path)) {
            state.SkipWithError("cannot open the GRIB file");
            return;
        }
        store.UnpackWaveData();
        store.CloseFile();
        for (int k = 0; k < store.vectorCount; ++k)
            values += int64_t(store.vectorRecords[k].ni) * store.vectorRecords[k].nj;
    }
    state.counters["values_per_second"] = benchmark::Counter(double(values), benchmark::Counter::kIsRate);
    state.counters["records"] = double(store.vectorCount);
}
BENCHMARK(BM_WindComponentLoad)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    BenchFile(); // made once, before any timing
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
