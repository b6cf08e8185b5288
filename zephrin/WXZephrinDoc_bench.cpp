// Opening a 40-record 0.5-degree GRIB file through the chart document (20 forecast times of wind
// U and V over the Atlantic, 241 by 161 points), plain and bzip2-compressed: unpacking, decoding,
// sorting and the time labels.
#include "core/GribWriter_testutil.h"
#include "platform/Messages.h"
#include "platform/testing/MessageRecorder.h"
#include "platform/Settings.h"
#include "platform/TestChild.h"
#include "zephrin/WXZephrinDoc.h"

#include <benchmark/benchmark.h>
#include <wx/init.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// Both files sit in the test program's folder; the packed one has the plain name plus .bz2.
const std::string kPlain = TestProgramFolder() + "chartdoc_bench_40x05.grb";
const std::string kCompressed = kPlain + ".bz2";

void MakeFiles()
{
    std::vector<std::string> records;
    // Even k gives parameter 33 and odd k gives 34. p1 = 6 * (k / 2) puts each pair at one time: k
    // 0 and 1 at 0 h, k 38 and 39 at 114 h, twenty times in all.
    for (int k = 0; k < 40; ++k) {
        // The grid runs from 70N to 10S and from 100W to 20E at 0.5 degrees: 161 rows of 241
        // points.
        gribtest::GribRecordSpec s =
            gribtest::LatLonSpec(70, -100, -10, 20, 0.5, [k](double lat, double lon) {
                // Each record's wave is moved 3 degrees of longitude further, so each record's
                // field differs.
                return 15 * std::sin((lon + 3 * k) * M_PI / 60) * std::cos(lat * M_PI / 90);
            });
        s.parameter = k % 2 == 0 ? 33 : 34;
        s.year = 2026;
        s.month = 1;
        s.day = 10;
        s.p1 = 6 * (k / 2);
        s.decimalScale = 1;
        records.push_back(gribtest::EncodeGribRecord(s));
    }
    gribtest::WriteGribFile(kPlain, records);
    // The paths are single-quoted for the shell. A failure is only printed, and the bzip2
    // benchmark then stops with its open error.
    const std::string command = "bzip2 -c '" + kPlain + "' > '" + kCompressed + "'";
    if (std::system(command.c_str()) != 0)
        std::fprintf(stderr, "bzip2 failed\n");
}

void Open(benchmark::State& state, const std::string& path)
{
    // The working folder, where the document's work file is named, is the program folder. Message
    // boxes are recorded instead of shown.
    ScopedSettingsStore store("RIRAV1");
    store->Write("WD", wxString(TestProgramFolder()));
    MessageRecorder messages;
    auto doc = std::make_unique<WXZephrinDoc>();
    // One document opens the same file on each pass, each open replacing the last; the counters
    // report the final open.
    for (auto _ : state) {
        if (!doc->OpenGrib(path))
            state.SkipWithError("open failed");
        benchmark::DoNotOptimize(doc->vectorLabelCount);
    }
    state.counters["records"] = doc->windData.vectorCount;
    state.counters["labels"] = doc->vectorLabelCount;
}

void OpenPlain(benchmark::State& state)
{
    Open(state, kPlain);
}
BENCHMARK(OpenPlain)->Unit(benchmark::kMillisecond);

void OpenBzip2(benchmark::State& state)
{
    Open(state, kCompressed);
}
BENCHMARK(OpenBzip2)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // wx is set up before the files are written and the benchmarks run.
    wxInitializer wx;
    MakeFiles();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
