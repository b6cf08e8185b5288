// Decoding speed of GRIB edition 1 files (global 1-degree, Atlantic 0.25-degree): our decoder
// record by record, eccodes' C library on the same file, and the full load into the field store.
#include "core/GribFile.h"
#include "core/GribWriter_testutil.h"
#include "core/WindComponent.h"
#include "platform/TestChild.h"

#include <benchmark/benchmark.h>
#include <eccodes.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {
// Wind U and V pairs of forecast times, 16 bits per value: a whole-globe 1-degree file of 100
// records (360 by 181 points) and an Atlantic 0.25-degree file of 40 records (481 by 401 points,
// within the store's 500 by 500 table).
struct BenchGrid {
    // Grid description for one benchmark file: name is the file made in the program folder,
    // records the number of records written into it.
    const char* name;
    int records;
    // la1/lo1 is the first grid corner and la2/lo2 the last, in degrees, spaced by step; for the
    // Atlantic grid that gives (20 - -100) / 0.25 + 1 = 481 columns and (70 - -30) / 0.25 + 1 =
    // 401 rows.
    double la1, lo1, la2, lo2, step;
};
constexpr BenchGrid kGlobal1{"grib_bench_global_1deg.grb", 100, 90, 0, -90, 359, 1};
constexpr BenchGrid kAtlantic025{"grib_bench_atlantic_025deg.grb", 40, 70, -100, -30, 20, 0.25};

std::string MakeFile(const BenchGrid& g)
{
    const std::string p = TestProgramFolder() + g.name;
    std::vector<std::string> records;
    for (int k = 0; k < g.records; ++k) {
        // Records come in pairs sharing one forecast time: k = 4 and 5 both get p1 = 6, the even
        // one as parameter 33 and the odd one as parameter 34.
        const int period = 3 * (k / 2);
        // Values stay within ±20, and the k-degree shift in longitude makes every record's field
        // different from the one before.
        gribtest::GribRecordSpec s = gribtest::LatLonSpec(g.la1, g.lo1, g.la2, g.lo2, g.step, [k](double lat, double lon) {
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
    // A failed write is only printed; the path is still returned, and each benchmark then skips
    // when the file does not open.
    if (!gribtest::WriteGribFile(p, records))
        std::fprintf(stderr, "cannot write %s\n", p.c_str());
    return p;
}

// The first call builds both files, since both statics are initialised in turn. The grid is chosen
// by address, so it must be kGlobal1 or kAtlantic025 itself; any other grid gets the Atlantic
// path.
const std::string& BenchFile(const BenchGrid& g)
{
    static const std::string global = MakeFile(kGlobal1);
    static const std::string atlantic = MakeFile(kAtlantic025);
    return &g == &kGlobal1 ? global : atlantic;
}

void CGribFileDecode(benchmark::State& state, const BenchGrid& grid)
{
    const std::string& path = BenchFile(grid);
    int64_t values = 0;
    int64_t records = 0;
    for (auto _ : state) {
        CGribFile grib;
        if (!grib.OpenFile(path)) {
            state.SkipWithError("cannot open the GRIB file");
            return;
        }
        // Reads record after record until unpackgrib returns nonzero, at the end of the file or on
        // a failure. Reading the last cell keeps the decoding from being optimised away.
        while (grib.unpackgrib(grib.file, &grib.record) == 0) {
            values += int64_t(grib.record.ni) * grib.record.nj;
            ++records;
            benchmark::DoNotOptimize(grib.record.rows[grib.record.nj - 1][grib.record.ni - 1]);
        }
        grib.CleanUp(&grib.record);
        grib.CloseFile();
    }
    // kIsRate divides the total by the elapsed time; the records counter is the number of records
    // per iteration.
    state.counters["values_per_second"] = benchmark::Counter(double(values), benchmark::Counter::kIsRate);
    state.counters["records"] = double(records) / double(state.iterations());
}
BENCHMARK_CAPTURE(CGribFileDecode, global_1deg, kGlobal1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(CGribFileDecode, atlantic_025deg, kAtlantic025)->Unit(benchmark::kMillisecond);

void EccodesDecode(benchmark::State& state, const BenchGrid& grid)
{
    const std::string& path = BenchFile(grid);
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
        // codes_handle_new_from_file returns null at the end of the file or on an error, which
        // ends the loop. The buffer is kept across records and iterations, so a resize only
        // allocates when a record is larger than any before it.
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
BENCHMARK_CAPTURE(EccodesDecode, global_1deg, kGlobal1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(EccodesDecode, atlantic_025deg, kAtlantic025)->Unit(benchmark::kMillisecond);

// A file loaded again into the store of an open document (the store's tables are there from
// the load before, which is not timed).
void WindComponentLoad(benchmark::State& state, const BenchGrid& grid)
{
    const std::string& path = BenchFile(grid);
    CWindComponent store;
    auto load = [&] {
        // The counts are reset so that each load counts its records from zero again, while the
        // tables from the earlier load stay allocated.
        store.vectorCount = store.scalarCount = store.rainCount = 0;
        if (!store.OpenFile(path))
            return false;
        store.UnpackWaveData();
        store.CloseFile();
        return true;
    };
    // This first, untimed load allocates the tables and checks that the file opens; in the timed
    // loop the result of load() is ignored.
    if (!load()) {
        state.SkipWithError("cannot open the GRIB file");
        return;
    }
    int64_t values = 0;
    for (auto _ : state) {
        load();
        for (int k = 0; k < store.vectorCount; ++k)
            values += int64_t(store.vectorRecords[k].ni) * store.vectorRecords[k].nj;
    }
    state.counters["values_per_second"] = benchmark::Counter(double(values), benchmark::Counter::kIsRate);
    // This is the record count of the last load only, not a sum over the iterations.
    state.counters["records"] = double(store.vectorCount);
}
BENCHMARK_CAPTURE(WindComponentLoad, global_1deg, kGlobal1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WindComponentLoad, atlantic_025deg, kAtlantic025)->Unit(benchmark::kMillisecond);

// The first load into a new store: every table is fresh memory from the system.
void WindComponentFirstLoad(benchmark::State& state, const BenchGrid& grid)
{
    const std::string& path = BenchFile(grid);
    for (auto _ : state) {
        // A new store on each iteration, so the cost of allocating its tables is part of the time.
        CWindComponent store;
        if (!store.OpenFile(path)) {
            state.SkipWithError("cannot open the GRIB file");
            return;
        }
        store.UnpackWaveData();
        store.CloseFile();
        benchmark::DoNotOptimize(store.vectorCount);
    }
}
BENCHMARK_CAPTURE(WindComponentFirstLoad, global_1deg, kGlobal1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WindComponentFirstLoad, atlantic_025deg, kAtlantic025)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    // This one call writes both files.
    BenchFile(kGlobal1); // made once, before any timing
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
