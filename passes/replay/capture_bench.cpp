// CPU the capture path takes during a pass in real time, as a share of one core: the simulator
// streams at its real rate for a few seconds while the link's driver thread fills the blocks and
// (in the second case) the capture thread reads them into the capture buffers. The source is a
// cheap constant so that the simulator's own share stays small; the difference of the two cases
// is the capture thread's share.
#include "passes/usb/ComWatch.h"
#include "passes/usb/ReceiverCommands.h"
#include "passes/usb/ReceiverLink.h"
#include "passes/usb/SimulatedReceiver.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;

class PatternSource : public apt::SampleSource {
public:
    int Fill(int16_t* out, int count) override
    {
        for (int i = 0; i < count; ++i)
            out[i] = static_cast<int16_t>(++n * 97);
        return count;
    }

private:
    int n = 0;
};

class CountingSink : public CaptureBuffersSink {
public:
    using CaptureBuffersSink::CaptureBuffersSink;
    void Append(const uint8_t* bytes, size_t n) override
    {
        count += static_cast<long>(n);
        CaptureBuffersSink::Append(bytes, n);
    }
    long count = 0; // read once the capture thread has stopped
};

double CpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

void BM_CapturePathRealTime(benchmark::State& state)
{
    const bool capture = state.range(0) != 0;
    for (auto _ : state) {
        auto sim = std::make_shared<SimulatedReceiver>(SimulatedReceiver::Clock::RealTime);
        sim->SetAudioSource(std::make_shared<PatternSource>());
        sim->SetReenumerateDelay(10);
        sim->SetQuietGap(0);
        CUSb usb(sim);
        usb.SetConsole([](const wxString&) {});
        usb.SetFirmwareFolders({wxString(NIMBRA_SOURCE_DIR) + "/data/corvane/simulator/"});
        usb.InitUSB();
        for (int i = 0; i < 400 && sim->Commands().empty(); ++i) {
            std::this_thread::sleep_for(10ms);
            usb.ReadISO();
        }
        usb.WriteBulk(1, rx::Text(rx::CHANNEL_1));
        std::this_thread::sleep_for(200ms);
        CaptureBuffers buffers;
        buffers.Allocate();
        CountingSink sink(buffers);
        CComWatch watch(usb, sink);
        if (capture)
            watch.Start();
        const auto wallStart = std::chrono::steady_clock::now();
        const double cpuStart = CpuSeconds();
        std::this_thread::sleep_for(4s);
        const double cpu = CpuSeconds() - cpuStart;
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        watch.Stop();
        state.counters["cpu_percent_of_one_core"] = 100.0 * cpu / wall;
        state.counters["captured_bytes_per_second"] = sink.count / wall;
        state.counters["packet_log_lines"] = sink.packetLog.Freq('\n');
        usb.WriteBulk(1, rx::Text(rx::STOP));
        std::this_thread::sleep_for(100ms);
    }
}
// 0: simulator and driver thread only; 1: with the capture thread.
BENCHMARK(BM_CapturePathRealTime)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
