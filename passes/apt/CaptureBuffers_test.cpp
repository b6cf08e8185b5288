// The hand-over of capture buffers between the capture thread and the demodulator.
#include "passes/apt/CaptureBuffers.h"
#include "passes/apt/CaptureBuffers_testutil.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
constexpr int FULL = CaptureBuffers::FULL_BYTES;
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
