#include "passes/diag/CaptureBuffers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

// The capture thread fills while the GUI side takes full buffers: every byte arrives once and
// in order as long as each full buffer is taken within one buffer period.
TEST(CaptureBuffersThreads, FullBuffersReachTheOtherThreadInOrder)
{
    CaptureBuffers buffers;
    constexpr int kBuffers = 8;
    constexpr long kTotal = static_cast<long>(kBuffers) * CaptureBuffers::kBufferBytes;
    std::atomic<bool> done{false};

    std::thread capture([&] {
        std::vector<uint8_t> chunk(882);
        long next = 0;
        while (next < kTotal) {
            for (uint8_t& b : chunk)
                b = static_cast<uint8_t>(next++ % 251);
            buffers.Append(chunk.data(), chunk.size());
            // About 0.4 MB a second: a buffer fills in some 250 ms.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        done = true;
    });

    long taken = 0;
    long wrong = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (taken < (kBuffers - 1) * static_cast<long>(CaptureBuffers::kBufferBytes) &&
           std::chrono::steady_clock::now() < deadline) {
        if (buffers.Full(buffers.drainIndex)) {
            const uint8_t* data = buffers.Data(buffers.drainIndex);
            for (int i = 0; i < CaptureBuffers::kBufferBytes; ++i, ++taken)
                wrong += data[i] != static_cast<uint8_t>(taken % 251);
            buffers.drainIndex ^= 1;
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    capture.join();
    EXPECT_TRUE(done);
    EXPECT_GE(taken, (kBuffers - 1) * static_cast<long>(CaptureBuffers::kBufferBytes));
    EXPECT_EQ(wrong, 0);
}
