// The receive path in real time with its own threads: the simulator's clock, the link's driver
// thread and the capture thread fill the capture buffers while this thread runs the demodulator
// on them, as the tracker's heartbeat does. Run under ThreadSanitizer with the other thread tests.
#include "passes/apt/AptDemod.h"
#include "passes/apt/AptSynth.h"
#include "passes/usb/ComWatch.h"
#include "passes/usb/ReceiverLink.h"
#include "passes/usb/SimulatedReceiver.h"
#include "passes/usb/UsbTestSupport_testutil.h"

#include <gtest/gtest.h>
#include <wx/arrstr.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <atomic>
#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr long long kBuffers = 4; // about 10 s of the stream

long long Milliseconds(Clock::duration d)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(d).count();
}

// The capture buffers' sink, noting the capture thread and the longest time between two
// deliveries.
class TimedSink : public CaptureBuffersSink {
public:
    using CaptureBuffersSink::CaptureBuffersSink;
    void Append(const uint8_t* bytes, size_t count) override
    {
        if (captureThread == 0)
            captureThread = static_cast<long>(::syscall(SYS_gettid));
        const auto now = Clock::now();
        if (last != Clock::time_point())
            longestGapMs = std::max(longestGapMs.load(), Milliseconds(now - last));
        last = now;
        CaptureBuffersSink::Append(bytes, count);
    }
    std::atomic<long long> longestGapMs{0};
    std::atomic<long> captureThread{0};

private:
    Clock::time_point last; // the capture thread's own
};

// How long a thread of this process has waited for a processor while it could run (the kernel's
// scheduler statistics), -1 where they cannot be read.
long long RunQueueWaitMs(long thread)
{
    std::ifstream in("/proc/self/task/" + std::to_string(thread) + "/schedstat");
    unsigned long long onCpuNs = 0, waitingNs = 0;
    if (thread == 0 || !(in >> onCpuNs >> waitingNs))
        return -1;
    return static_cast<long long>(waitingNs / 1000000);
}

// Packets skipped by the jumps the packet log names ("Packet Loss <seq>, <previous seq> ...";
// sequence numbers wrap at 65536), and the log's lines that name no jump.
struct PacketLoss {
    long long packets = 0;
    int otherLines = 0;
};

PacketLoss LostPackets(const wxString& log)
{
    PacketLoss loss;
    for (wxString line : wxSplit(log, '\n', 0)) {
        if (line.Trim().empty())
            continue;
        int seq = 0, previous = 0;
        if (std::sscanf(line.utf8_str(), "Packet Loss %d, %d", &seq, &previous) == 2)
            loss.packets += ((seq - previous - 1) % 65536 + 65536) % 65536;
        else
            ++loss.otherLines;
    }
    return loss;
}

// One packet a 1 ms frame.
constexpr long long kPacketMs = 1;
constexpr long long kBlockMs = kPacketsPerBlock * kPacketMs;

// Half the link's queue of blocks: a capture thread kept from a processor for less than this in all
// must lose nothing.
constexpr long long kHeldUpMs = kQueuedBlocks * kPacketsPerBlock / 2;

TEST(ReplayThreads, RealTimeCaptureIntoTheDemodulator)
{
    auto sim = std::make_shared<SimulatedReceiver>(SimulatedReceiver::Clock::RealTime);
    apt::AptSignalSettings s;
    s.leadInSeconds = 0.5;
    sim->SetAudioSource(std::make_shared<apt::AptSynthesiser>(s));
    sim->SetReenumerateDelay(100);
    sim->SetQuietGap(0);
    CUSb usb(sim);
    usb.SetConsole([](const wxString&) {});
    usb.SetFirmwareFolders({SimulatorFirmwareFolder()});
    ASSERT_EQ(1, usb.InitUSB());
    ASSERT_TRUE(WaitFor(
        [&] {
            usb.ReadISO();
            return sim->Programmed() && !sim->Commands().empty();
        },
        5000ms));
    usb.WriteBulk(1, "0");
    ASSERT_TRUE(WaitFor([&] { return sim->Commands().back().byte == '0'; }, 2000ms));

    CaptureBuffers buffers;
    buffers.Allocate();
    TimedSink sink(buffers);
    apt::CAptDemod demod;
    long long waitedMs = -1; // the capture thread's time kept from a processor
    demod.StartPass(apt::PassSetup{22050, 200, false});
    {
        CComWatch capture(usb, sink);
        ASSERT_TRUE(capture.Start());
        // Four capture buffers fill in about 10 s; the heartbeat drains them meanwhile, a step a
        // second as while receiving, until both were read (however long a loaded machine takes).
        // Faster steps would shorten the demodulator's patience with a starved capture thread
        // (it gives up after a number of steps without a buffer) below the program's.
        const auto end = Clock::now() + 60s;
        while (demod.Store().bytesRead < kBuffers * CaptureBuffers::FULL_BYTES && Clock::now() < end) {
            std::this_thread::sleep_for(1000ms);
            ASSERT_EQ(apt::CAptDemod::CONTINUE, demod.Step(buffers));
        }
        waitedMs = RunQueueWaitMs(sink.captureThread); // while the thread is still there
        capture.Stop();
        EXPECT_FALSE(capture.captureActive);
    }
    demod.Step(buffers);
    demod.Step(buffers);
    EXPECT_GE(demod.Store().bytesRead, kBuffers * CaptureBuffers::FULL_BYTES);
    EXPECT_FALSE(demod.Store().SampleAvailable()); // all of it demodulated
    // The link queues two seconds of blocks: a capture thread held up on a loaded machine catches
    // up without losing a packet (the log would name each jump). Where the machine kept the capture
    // thread from a processor for a second or more in all (a loaded machine, above all under
    // ThreadSanitizer, which slows each block's work many times), it may lose packets, as a real
    // receiver would on such a machine: that is no fault of the link's.
    // What it loses is no more than it was kept waiting (a block is dropped whole), and no packet
    // comes corrupted.
    if (waitedMs >= kHeldUpMs) {
        const PacketLoss lost = LostPackets(sink.packetLog);
        std::printf("the loaded machine kept the capture thread waiting %lld ms for a processor: packet "
                    "loss allowed (%lld ms lost)\n",
                    waitedMs, lost.packets * kPacketMs);
        EXPECT_LE(lost.packets * kPacketMs, waitedMs + kBlockMs)
            << sink.packetLog << "the capture thread waited " << waitedMs
            << " ms for a processor; longest gap between deliveries " << sink.longestGapMs << " ms";
        EXPECT_EQ(lost.otherLines, 0) << sink.packetLog;
    } else
        EXPECT_EQ(sink.packetLog.Freq('\n'), 0u)
            << sink.packetLog << "longest gap between deliveries " << sink.longestGapMs
            << " ms; the capture thread waited " << waitedMs << " ms for a processor";
    EXPECT_GT(demod.LineNumber(), 0);

    usb.WriteBulk(1, "9");
    ASSERT_TRUE(WaitFor([&] { return !usb.DriverRunning(); }, 2000ms));
    demod.EndPass();
    buffers.Free();
}

} // namespace
