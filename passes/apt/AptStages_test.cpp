// The demodulator's stages one by one, on synthetic input.
#include "passes/apt/AptStages.h"
#include "passes/apt/AptSynth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <random>

using namespace apt;

namespace {
// Appends bytes and reads every whole sample that has arrived.
std::vector<int> ReadAll(SampleStore& store)
{
    std::vector<int> out;
    while (store.SampleAvailable())
        out.push_back(store.ReadSample());
    return out;
}
} // namespace

TEST(SampleStore, BigEndianPairsFromTheSecondByte)
{
    SampleStore store;
    store.Reset();
    struct Case {
        std::vector<unsigned char> bytes;
        std::vector<int> samples;
    } cases[] = {
        {{0xAA, 0x80, 0x00, 0x7F, 0xFF, 0x55}, {-32768, 32767}}, // the last pair waits for its second byte
        {{0xAA, 0x00, 0x01, 0xFF, 0xFF}, {1, -1}},
        {{0xAA}, {}},
        {{0xAA, 0x12}, {}},
    };
    for (const Case& c : cases) {
        store.Reset();
        store.Append(c.bytes.data(), static_cast<int>(c.bytes.size()));
        EXPECT_EQ(ReadAll(store), c.samples);
    }
    // The waiting pair completes with the next byte.
    store.Reset();
    const unsigned char first[] = {0xAA, 0x12};
    const unsigned char second[] = {0x34};
    store.Append(first, 2);
    EXPECT_TRUE(ReadAll(store).empty());
    store.Append(second, 1);
    EXPECT_EQ(ReadAll(store), std::vector<int>{0x1234});
}

TEST(SampleStore, LittleEndianSamplesComeBackWithinOneStep)
{
    // The receiver's little-endian samples read as big-endian pairs from the second byte: each
    // sample's high byte with the next sample's low byte, so sample / 256 is exact.
    std::mt19937 random(3);
    std::uniform_int_distribution<int> any(-32768, 32767);
    std::vector<int16_t> samples(5000);
    for (auto& s : samples)
        s = static_cast<int16_t>(any(random));
    samples[10] = -32768;
    samples[11] = 32767;
    std::vector<unsigned char> bytes;
    AppendCaptureBytes(samples.data(), static_cast<int>(samples.size()), bytes);
    SampleStore store;
    store.Reset();
    store.Append(bytes.data(), static_cast<int>(bytes.size()));
    const std::vector<int> got = ReadAll(store);
    ASSERT_EQ(got.size(), samples.size() - 1);
    for (size_t i = 0; i < got.size(); ++i)
        ASSERT_EQ(got[i] >> 8, samples[i] >> 8) << i;
}

TEST(SampleStore, RingWrapAndBacklogSkipKeepThePairing)
{
    // A stream of samples k -> k x 3 (little-endian, as the receiver sends them), longer than the
    // ring, read buffer by buffer.
    constexpr int BUFFER = 110240;
    SampleStore store;
    store.Reset();
    std::vector<unsigned char> buffer(BUFFER);
    long long k = 0;
    long long expected = 0;
    int checked = 0;
    for (long long written = 0; written < SampleStore::RING_BYTES + 3LL * BUFFER; written += BUFFER) {
        for (int i = 0; i < BUFFER; i += 2, ++k) {
            const uint16_t v = static_cast<uint16_t>(k * 3);
            buffer[i] = static_cast<unsigned char>(v & 0xFF);
            buffer[i + 1] = static_cast<unsigned char>(v >> 8);
        }
        store.Append(buffer.data(), BUFFER);
        if (written == 20LL * BUFFER) {
            // Skip what is waiting: the next sample read is again a high byte first.
            store.SkipBacklog();
            expected = store.bytesRead / 2;
            continue;
        }
        while (store.SampleAvailable()) {
            const int v = store.ReadSample();
            ASSERT_EQ((v >> 8) & 0xFF, (static_cast<uint16_t>(expected * 3) >> 8)) << expected;
            ++expected;
            ++checked;
        }
    }
    EXPECT_GT(store.bytesRead, SampleStore::RING_BYTES);
    EXPECT_GT(checked, SampleStore::RING_BYTES / 2 - 2 * BUFFER);
}

TEST(DcTracker, SettlesOnTheMeanFromStartLevel)
{
    DcTracker dc;
    EXPECT_DOUBLE_EQ(dc.level, 128.0);
    for (int i = 0; i < 400000; ++i)
        dc.Remove(i % 2 ? 40 : -20);
    EXPECT_NEAR(dc.level, 10, 0.5);
}

TEST(CrossingDetector, OneCrossingPerCarrierCycle)
{
    CrossingDetector d;
    int crossings = 0;
    for (int i = 0; i < 22050; ++i) {
        d.Tick();
        crossings += d.Update(std::sin(2 * M_PI * 2400 * i / 22050.0 + 0.3));
    }
    EXPECT_NEAR(crossings, 2400, 2);
}

TEST(CarrierOscillator, FollowsTheCarrierWithinItsBounds)
{
    struct Case {
        double toneHz;
        double expectedStep; // phase units a sample
        double tolerance;
    } cases[] = {
        {2400, 1024 * 2400 / 22050.0, 0.002},
        {2400 * 1.002, 1024 * 2400 * 1.002 / 22050.0, 0.002},
        {3000, CarrierOscillator::INITIAL_STEP * 1.05, 0.002}, // held at the upper bound
        {1800, CarrierOscillator::INITIAL_STEP, 0.05}, // the hold-off adds crossings: only the bounds hold
    };
    for (const Case& c : cases) {
        CarrierOscillator osc;
        double last = 0, previous = 0;
        for (int i = 0; i < 22050 * 60; ++i) {
            const double x = 100 * std::sin(2 * M_PI * c.toneHz * i / 22050.0);
            previous = last;
            last = x;
            osc.Update(x, last, previous);
            ASSERT_GE(osc.carrierStep, osc.carrierStepMin);
            ASSERT_LE(osc.carrierStep, osc.carrierStepMax);
            ASSERT_GE(osc.phase, 0);
            ASSERT_LE(osc.phase, 1024);
        }
        EXPECT_NEAR(osc.carrierStep, c.expectedStep, c.expectedStep * c.tolerance) << c.toneHz;
    }
}

TEST(PixelClock, ThreePixelsEveryTwoCycles)
{
    PixelClock clock;
    double phase = 0;
    int pixels = 0;
    const double step = 1024 * 2400 / 22050.0;
    for (int i = 0; i < 22050; ++i) {
        phase += step;
        if (phase >= 1024)
            phase -= 1024;
        pixels += clock.Update(phase);
    }
    EXPECT_NEAR(pixels, 3600, 2);
}

TEST(FilterAndSync, TablesAndResponses)
{
    const auto& taps = LowPassTaps();
    for (int k = 0; k <= 40; ++k)
        EXPECT_EQ(taps[k], taps[80 - k]);
    EXPECT_NEAR(std::accumulate(taps.begin(), taps.end(), 0.0), 0.99999, 1e-6);
    EXPECT_EQ(SyncTemplate()[0], -1.0);
    EXPECT_EQ(SyncTemplate()[1], -0.9564);

    DetectedRing ring;
    for (int i = 0; i < 300; ++i)
        ring.Push(100);
    EXPECT_NEAR(LowPass(ring), 99.999, 1e-3);
    // A flat level hardly correlates; the detected sync A pulse train (1040 Hz) correlates strongly
    // negative, and more so than the 832 Hz train of sync B.
    const double flat = SyncCorrelation(ring);
    auto pulses = [&](double hz) {
        DetectedRing r;
        for (int i = 0; i < DetectedRing::SIZE; ++i)
            r.Push(std::sin(2 * M_PI * hz * i / 22050.0) > 0 ? 100 : 10);
        double best = 0;
        for (int shift = 0; shift < 40; ++shift) {
            r.Push(std::sin(2 * M_PI * hz * (DetectedRing::SIZE + shift) / 22050.0) > 0 ? 100 : 10);
            best = std::min(best, SyncCorrelation(r));
        }
        return best;
    };
    EXPECT_LT(std::abs(flat), 40);
    EXPECT_LT(pulses(1040), -600);
    EXPECT_LT(pulses(1040), 2 * pulses(832));
}
