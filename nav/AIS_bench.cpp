// AIS decoding throughput in sentences per second on the reference corpus, beside gpsdecode
// decoding the same file in the same run.
#include "nav/AIS.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

constexpr int kRepeats = 2000; // copies of the corpus in the measured file

struct Corpus {
    // Reads the corpus, repeats it kRepeats times, writes the result to a temporary file for
    // gpsdecode, and splits it into lines, as both benchmarks must see the same sentences.
    Corpus()
    {
        std::ifstream in(std::string(TEST_SOURCE_DIR) + "/testdata/ais_corpus.nmea", std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        std::string one = s.str();
        std::string all;
        for (int i = 0; i < kRepeats; ++i)
            all += one;
        // mkstemp replaces the trailing XXXXXX in place; when it fails, path stays empty and the
        // destructor removes nothing.
        char name[] = "/tmp/ais_benchXXXXXX";
        int fd = mkstemp(name);
        if (fd >= 0) {
            // A short write aborts the run, so gpsdecode never times a partial file.
            if (write(fd, all.data(), all.size()) != ssize_t(all.size()))
                std::abort();
            close(fd);
            path = name;
        }
        std::istringstream lines(all);
        std::string line;
        while (std::getline(lines, line)) {
            // Lines end in CR LF; the CR is dropped because Process takes a sentence without CR
            // LF.
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            sentences.push_back(wxString::From8BitData(line.data(), line.size()));
        }
    }
    ~Corpus()
    {
        if (!path.empty())
            unlink(path.c_str());
    }
    std::string path;
    std::vector<wxString> sentences;
};

Corpus& TheCorpus()
{
    // Built on first use, outside any timed loop, and shared by both benchmarks; destroyed at
    // exit, which removes the temporary file.
    static Corpus corpus;
    return corpus;
}

void BM_CaisProcess(benchmark::State& state)
{
    Corpus& corpus = TheCorpus();
    // One receiver for all iterations: after the first pass, its table already holds the ships, so
    // later passes update slots.
    CAIS ais;
    for (auto _ : state) {
        for (const wxString& line : corpus.sentences)
            ais.Process(line);
        // Reading the table keeps the decoding from being optimised away.
        benchmark::DoNotOptimize(ais.ships[0].lat);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(corpus.sentences.size()));
    state.counters["sentences_per_second"] = benchmark::Counter(
        double(state.iterations()) * double(corpus.sentences.size()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CaisProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

// gpsdecode (package gpsd-clients) on the same file, JSON output to /dev/null.
void BM_Gpsdecode(benchmark::State& state)
{
    Corpus& corpus = TheCorpus();
    const std::string command = "gpsdecode -u -j < '" + corpus.path + "' > /dev/null";
    for (auto _ : state) {
        // A nonzero status, such as when gpsdecode is not installed, ends the benchmark with an
        // error.
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("gpsdecode failed (package gpsd-clients)");
            break;
        }
    }
    // Counted as for BM_CaisProcess, so the two rates compare directly.
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(corpus.sentences.size()));
    state.counters["sentences_per_second"] = benchmark::Counter(
        double(state.iterations()) * double(corpus.sentences.size()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Gpsdecode)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
