#pragma once
// The stages of the APT demodulator, in the order a sample goes through them: the sample store,
// DC removal, the carrier oscillator with its zero-crossing detector and phase check, synchronous
// detection, the pixel clock, the low-pass filter and the line-sync correlator. Each stage keeps
// its own state so that it can be driven alone.
#include <array>
#include <cstdint>
#include <algorithm>
#include <memory>
#include <string>

namespace apt {

constexpr double NOMINAL_RATE_HZ = 22050.0; // receiver sample rate the tracker assumes
constexpr double CARRIER_HZ = 2400.0;       // APT subcarrier
constexpr double SYNC_A_HZ = 1040.0;        // sync A pulse train
constexpr double PHASE_UNITS = 1024.0;      // oscillator phase units in one carrier cycle
constexpr int PICTURE_WIDTH = 1800;         // pixels per line (3600 pixels a second)
constexpr int MAX_LINES = 2400;             // rows of the picture buffer
constexpr int PREVIEW_WIDTH = PICTURE_WIDTH / 4;
constexpr int PREVIEW_HEIGHT = MAX_LINES / 4;
constexpr double SAMPLE_SCALE = 256.0; // 16-bit sample to the demodulator's 8-bit scale

// The bytes of one pass, kept as a ring so that a pass longer than the ring is read without a seam.
// Samples are big-endian pairs starting at the pass's second byte (the first byte is never read).
class SampleStore {
public:
    static constexpr int STORE_BYTES = 6000000; // allocated per pass
    static constexpr int RING_BYTES = 4900002;  // of which this much is used as the ring (about 111 s)

    void Reset(); // allocates on first use; empties and zeroes
    void Release();
    void Append(const unsigned char* bytes, int count);
    // A whole sample (both of its bytes) has arrived and is not processed yet.
    bool SampleAvailable() const { return bytesProcessed + 2 < bytesRead; }
    int16_t ReadSample();
    // Jumps to the newest byte; the byte there is skipped like the pass's first byte, so the pairing
    // stays as before.
    void SkipBacklog() { bytesProcessed = bytesRead; }
    long long Backlog() const { return bytesRead - bytesProcessed; }
    // The processed bytes of the pass without its first, for the diagnostic dump; only the ring's
    // last turn when the pass was longer than the ring.
    std::string TakenBytes() const
    {
        std::string bytes;
        if (!store)
            return bytes;
        const long long first = std::max(1LL, bytesProcessed - (RING_BYTES - 1));
        for (long long pos = first; pos < bytesProcessed; ++pos)
            bytes += static_cast<char>(ByteAt(pos));
        return bytes;
    }

    long long bytesRead = 0;      // bytes moved into the store this pass
    long long bytesProcessed = 0; // bytes demodulated this pass (two per sample)

private:
    unsigned char ByteAt(long long streamPos) const
    {
        return store[static_cast<size_t>(streamPos % RING_BYTES)];
    }
    std::unique_ptr<unsigned char[]> store;
};

// Removes the slowly varying DC level.
class DcTracker {
public:
    static constexpr double START_LEVEL = 128.0;
    static constexpr double TRACK_DIVISOR = 32786.0; // samples; deliberately not 32768
    double Remove(double x)
    {
        level += (x - level) / TRACK_DIVISOR;
        return x - level;
    }
    double level = START_LEVEL;
};

// Counts of sample magnitudes while searching, for the level meter of the tuning scope.
class AmplitudeHistogram {
public:
    static constexpr int BINS = 128;
    static constexpr int REPORT_SAMPLES = 5511;   // a quarter second of samples
    static constexpr int HIGH_LEVEL_SAMPLES = 25; // samples counted for the high level
    void Add(int value);
    // Mean bin of the highest HIGH_LEVEL_SAMPLES samples.
    int HighLevel() const;
    std::array<double, BINS> bins{};
    int count = 0;
};

// Positive-going zero crossings of the DC-free signal, with a hold-off against noise.
class CrossingDetector {
public:
    void Tick() { ++samplesSinceCrossing; }
    // True at the sample where a crossing is detected.
    bool Update(double x);
    int state = 0;
    int samplesSinceCrossing = 0;
};

// The software oscillator locked to the 2400 Hz carrier. Its phase runs 0..1024 per cycle; every
// 16th zero crossing checks and nudges the phase, every 75th check updates the frequency.
class CarrierOscillator {
public:
    static constexpr double INITIAL_STEP = PHASE_UNITS / (22054.0 / CARRIER_HZ);
    static constexpr int CROSSINGS_PER_CHECK = 16;
    static constexpr int CHECKS_PER_UPDATE = 75;
    static constexpr double UPDATE_PHASE_UNITS =
        PHASE_UNITS * CROSSINGS_PER_CHECK * CHECKS_PER_UPDATE; // 1228800
    static constexpr double MAX_CORRECTION = 10.0;             // phase units per check
    static constexpr double STEP_SMOOTHING = 32.0;

    CarrierOscillator();
    // Called once per sample with the DC-free sample: advances the phase, detects the zero crossing
    // and checks the phase on every 16th. Returns true when two phase resets in a row say the
    // carrier is lost.
    bool Update(double x, double lastSample, double previousSample);
    double Sine() const { return sineTable[static_cast<int>(phase) % 1024]; }
    void SetStep(double step) { carrierStep = step; }

    double carrierStep = INITIAL_STEP;
    double carrierStepMax = 1.05 * INITIAL_STEP;
    double carrierStepMin = 0.95 * INITIAL_STEP;
    double phase = 0;
    CrossingDetector crossings;
    int crossingsSinceCheck = 0;
    int checksSinceUpdate = 0;
    int samplesSinceUpdate = 0;
    int bigErrorCount = 0;
    int phaseResetCount = 0;

private:
    bool CheckPhase(double lastSample, double previousSample);
    std::array<double, 1024> sineTable;
};

// Three pixels every two carrier cycles, taken from the oscillator's phase.
class PixelClock {
public:
    bool Update(double phase);
    int state = 0;
};

// The last 148 detected samples, shared by the low-pass filter and the sync correlator.
class DetectedRing {
public:
    static constexpr int SIZE = 148;
    // Each sample is kept twice, SIZE apart, so that the newest SIZE samples always lie in one run.
    void Push(double v)
    {
        samples[fill] = samples[fill + SIZE] = v;
        fill = fill + 1 > SIZE - 1 ? 0 : fill + 1;
    }
    // The newest sample first: Newest()[-k] is the k-th before it.
    const double* Newest() const { return &samples[fill + SIZE - 1]; }
    double Back(int k) const { return Newest()[-k]; }
    int Fill() const { return fill; }

private:
    std::array<double, 2 * SIZE> samples{};
    int fill = 0;
};

// 81-tap low-pass filter of the detected signal, evaluated only when a pixel is due.
double LowPass(const DetectedRing& ring);

// Correlation of the detected signal with the 1040 Hz sync A template (148 samples); strongly
// negative at a sync.
double SyncCorrelation(const DetectedRing& ring);

// The tables, for tests.
const std::array<double, 81>& LowPassTaps();
const std::array<double, 149>& SyncTemplate();

} // namespace apt
