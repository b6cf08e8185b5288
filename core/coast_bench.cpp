// Time to load a full-size coast file (1,083,020 points) through CWorldMap. The file is made at
// run time in a temporary folder.
#include "core/WorldMap.h"
#include "platform/TestChild.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

struct CoastFolder {
    CoastFolder()
    {
        if (dir.Path().empty())
            std::abort();
        root = dir.Path();
        fs::create_directories(root / "shared");
        setenv("NIMBRA_SHARED_FILES", (root / "shared").c_str(), 1);
        std::FILE* f = std::fopen((root / "medcoord.xmp").c_str(), "wb");
        // Points spread over the globe in segments of 200, as the converted GSHHG files are.
        for (int i = 0; i < CWorldMap::kMaxPoints; ++i)
            std::fprintf(f, "%.6fXX%.6fA%c\r\n", -80 + (i % 1600) * 0.1, -180 + (i % 3600) * 0.1,
                         '!' + (i / 200) % 90);
        std::fclose(f);
        folder = root.string() + "/";
    }
    TestTempDir dir;
    fs::path root;
    wxString folder;
};

CoastFolder& Folder()
{
    static CoastFolder folder;
    return folder;
}

// Reading and parsing the file into an existing map.
void BM_LoadYFileSetFullTable(benchmark::State& state)
{
    CWorldMap map;
    map.dataFolder = Folder().folder;
    for (auto _ : state) {
        map.pointCount = 0;
        map.LoadYFileSet("medcoord.xmp");
        if (map.pointCount != CWorldMap::kMaxPoints)
            state.SkipWithError("not every point was loaded");
    }
    state.SetItemsProcessed(state.iterations() * CWorldMap::kMaxPoints);
}
BENCHMARK(BM_LoadYFileSetFullTable)->Unit(benchmark::kMillisecond);

// What an owner pays at start-up: a new map and LoadAll with the default resolution.
void BM_LoadAllNewMap(benchmark::State& state)
{
    for (auto _ : state) {
        CWorldMap map;
        map.dataFolder = Folder().folder;
        map.LoadAll("VARIABLE", 1);
        benchmark::DoNotOptimize(map.pointCount);
    }
}
BENCHMARK(BM_LoadAllNewMap)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
