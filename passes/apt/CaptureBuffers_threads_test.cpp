// The capture buffers between a capture thread and a draining thread.
#include "passes/apt/CaptureBuffers.h"
#include "passes/apt/CaptureBuffers_testutil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {
constexpr int FULL = CaptureBuffers::FULL_BYTES;
} // namespace

TEST(CaptureBuffersThreads, HandOverAContinuousStream)
{
    // A capture thread appends packets while this thread drains: every drained buffer continues
    // the stream exactly where the last one ended.
    CaptureBuffers b;
    b.Allocate();
    constexpr int BUFFERS = 40;
    std::atomic<int> drained{0};
    std::thread capture([&] {
        long long next = 0;
        unsigned char packet[128] = {};
        while (next < static_cast<long long>(BUFFERS) * FULL) {
            // At most one and a half buffers ahead of the reader, as in real time.
            while (next > (drained.load() + 1LL) * FULL + FULL / 2)
                std::this_thread::yield();
            const int n = (next / 44) % 20 == 19 ? 46 : 44;
            for (int i = 0; i < n; ++i)
                packet[3 + i] = static_cast<unsigned char>((next + i) % 251);
            packet[2] = static_cast<unsigned char>(n);
            b.AppendPacket(packet, 128);
            next += n;
            if (next % (4 * FULL) < 46)
                std::this_thread::yield();
        }
    });
    while (drained.load() < BUFFERS) {
        if (const unsigned char* full = b.FullBuffer()) {
            ASSERT_TRUE(HoldsNumbered(full, static_cast<long long>(drained.load()) * FULL)) << drained.load();
            b.ReleaseFull();
            ++drained;
        } else {
            std::this_thread::yield();
        }
    }
    capture.join();
}
