// Demodulation speed on one core as a multiple of real time: a 60 s synthetic pass (10 s of
// lead-in noise, then the signal) moved buffer by buffer through the capture buffers.
#include "passes/apt/AptDemod.h"
#include "passes/apt/AptSynth.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {
// The pass length sets both the sample count (60 × 22,050 = 1,323,000 samples) and the seconds
// credited per iteration in realtime_x, so the two stay consistent.
constexpr double PASS_SECONDS = 60;

// The static local is built on the first call only, so synthesis and byte conversion happen once
// and stay outside the timed loop.
const std::vector<unsigned char>& PassBytes()
{
    static const std::vector<unsigned char> bytes = [] {
        apt::AptSignalSettings s;
        s.noiseSigma = 1000;
        apt::AptSynthesiser synth(s);
        std::vector<int16_t> samples(static_cast<size_t>(PASS_SECONDS * 22050));
        synth.Fill(samples.data(), static_cast<int>(samples.size()));
        std::vector<unsigned char> b;
        apt::AppendCaptureBytes(samples.data(), static_cast<int>(samples.size()), b);
        return b;
    }();
    return bytes;
}

void BM_DemodulatePass(benchmark::State& state)
{
    const std::vector<unsigned char>& bytes = PassBytes();
    apt::CAptDemod demod;
    CaptureBuffers buffers;
    for (auto _ : state) {
        // Each iteration restarts the pass and the buffers so that every iteration demodulates the
        // same bytes from the start.
        demod.StartPass(apt::PassSetup{22050, 2000, false});
        buffers.Allocate();
        // Only whole FULL_BYTES chunks are fed; a tail shorter than one chunk is never appended.
        for (size_t at = 0; at + CaptureBuffers::FULL_BYTES <= bytes.size();
             at += CaptureBuffers::FULL_BYTES) {
            buffers.Append(bytes.data() + at, CaptureBuffers::FULL_BYTES);
            demod.Step(buffers);
            demod.Step(buffers);
        }
        // Using the line count keeps the demodulation work from being discarded as unused.
        benchmark::DoNotOptimize(demod.LineNumber());
    }
    // kIsRate divides by elapsed time: for example, 5 iterations in 0.5 s give 300 / 0.5 = 600
    // times real time.
    state.counters["realtime_x"] = benchmark::Counter(PASS_SECONDS * static_cast<double>(state.iterations()),
                                                      benchmark::Counter::kIsRate);
    state.counters["lines"] = demod.LineNumber();
}
BENCHMARK(BM_DemodulatePass)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
