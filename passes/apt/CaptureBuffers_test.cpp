// The hand-over of capture buffers between the capture thread and the demodulator.
#include "passes/apt/CaptureBuffers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {
constexpr int FULL = CaptureBuffers::FULL_BYTES;

// Bytes numbered from `first` (modulo 251, so that a buffer of them is never another's copy).
std::vector<unsigned char> Numbered(long long first, int count)
{
    std::vector<unsigned char> v(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        v[i] = static_cast<unsigned char>((first + i) % 251);
    return v;
}

bool HoldsNumbered(const unsigned char* buffer, long long first)
{
    const std::vector<unsigned char> want = Numbered(first, FULL);
    return std::equal(want.begin(), want.end(), buffer);
}
} // namespace

TEST(CaptureBuffers, HandOverInTurnAndNeverTwice)
{
    CaptureBuffers b;
    b.Allocate();
    EXPECT_EQ(b.FullBuffer(), nullptr);
    const auto bytes = Numbered(0, 6 * FULL);
    // A reader that keeps up gets every stretch once, in order, and after each one finds the next
    // buffer not yet full (its old bytes are never offered again).
    int at = 0;
    for (int stretch = 0; stretch < 3; ++stretch) {
        for (int piece : {FULL - 1 - 77, 77, 1}) {
            EXPECT_EQ(b.FullBuffer(), nullptr);
            b.Append(bytes.data() + at, piece);
            at += piece;
        }
        ASSERT_NE(b.FullBuffer(), nullptr);
        EXPECT_TRUE(HoldsNumbered(b.FullBuffer(), static_cast<long long>(stretch) * FULL));
        b.ReleaseFull();
        EXPECT_EQ(b.FullBuffer(), nullptr);
    }
    // A reader late by two buffers loses them (the writer empties a buffer when it comes back to
    // it) and then goes on with the newest stretch, never an old one.
    EXPECT_EQ(b.Append(bytes.data() + at, 2 * FULL), 2);
    at += 2 * FULL;
    EXPECT_EQ(b.FullBuffer(), nullptr);
    b.Append(bytes.data() + at, FULL);
    ASSERT_NE(b.FullBuffer(), nullptr);
    EXPECT_TRUE(HoldsNumbered(b.FullBuffer(), 5LL * FULL));
    b.ReleaseFull();
    EXPECT_EQ(b.FullBuffer(), nullptr);
}

TEST(CaptureBuffers, PacketsGiveOnlyWhatArrived)
{
    struct Case {
        int n;        // payload count in the header
        int received; // bytes of the packet that arrived
        int taken;
    } cases[] = {{44, 128, 44}, {46, 128, 46}, {120, 128, 98}, {255, 128, 98},
                 {44, 20, 17},  {44, 3, 0},    {44, 0, 0},     {0, 128, 0}};
    for (const Case& c : cases) {
        CaptureBuffers b;
        b.Allocate();
        unsigned char packet[128];
        for (int i = 0; i < 128; ++i)
            packet[i] = static_cast<unsigned char>(i);
        packet[2] = static_cast<unsigned char>(c.n);
        EXPECT_EQ(b.AppendPacket(packet, c.received), c.taken) << c.n << " " << c.received;
        EXPECT_EQ(b.sampleCount[0].load(), c.taken);
        for (int i = 0; i < c.taken; ++i)
            ASSERT_EQ(b.sampleBuffer[0][i], i + 3);
    }
}

TEST(CaptureBuffers, ThreadsHandOverAContinuousStream)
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
