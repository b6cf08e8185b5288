/*
 * Carries out the stages declared in the header, each holding its own state and driven by the
 * caller once per sample. Bytes enter the ring store through Append and leave as samples through
 * ReadSample. The carrier oscillator owns its crossing detector, ticking it and asking it for a
 * crossing on every sample, and only a crossing can lead to a phase check or a frequency update.
 * LowPass and SyncCorrelation both read the newest samples of the same DetectedRing through fixed
 * tables built once on first use.
 */
#include "passes/apt/AptStages.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace apt {

void SampleStore::Reset()
{
    // The buffer is allocated only once, so later passes reuse it; the whole STORE_BYTES is
    // zeroed, though only RING_BYTES serve as the ring.
    if (!store)
        store.reset(new unsigned char[STORE_BYTES]);
    std::memset(store.get(), 0, STORE_BYTES);
    bytesRead = 0;
    bytesProcessed = 0;
}

void SampleStore::Release()
{
    store.reset();
    bytesRead = 0;
    bytesProcessed = 0;
}

void SampleStore::Append(const unsigned char* bytes, int count)
{
    // Before the first Reset, or after Release, appended bytes are dropped.
    if (!store)
        return;
    while (count > 0) {
        const int at = static_cast<int>(bytesRead % RING_BYTES);
        // A copy that reaches the ring's end splits: with bytesRead at RING_BYTES - 1 and count 3,
        // one byte goes to the last slot and two to slots 0 and 1.
        const int take = std::min(count, RING_BYTES - at);
        std::memcpy(store.get() + at, bytes, static_cast<size_t>(take));
        bytesRead += take;
        bytes += take;
        count -= take;
    }
}

int16_t SampleStore::ReadSample()
{
    // Sample n is built from stream bytes 2n+1 (high) and 2n+2 (low), which is why byte 0 is never
    // read; callers check SampleAvailable first.
    const long long at = bytesProcessed + 1;
    const unsigned high = ByteAt(at);
    const unsigned low = ByteAt(at + 1);
    bytesProcessed += 2;
    return static_cast<int16_t>(static_cast<uint16_t>(high << 8 | low));
}

void AmplitudeHistogram::Add(int value)
{
    // Bins are cleared lazily, on the first Add after count has been set back to zero.
    if (count == 0)
        bins.fill(0);
    // Division truncates toward zero, so -300 falls in bin 1; magnitudes of 32768 and above land
    // in the top bin.
    const int bin = std::min(std::abs(value / 256), BINS - 1);
    bins[bin] += 1;
    ++count;
}

int AmplitudeHistogram::HighLevel() const
{
    double n = 0, sum = 0;
    // The last bin taken can overshoot 25 samples: 20 in bin 127 and 10 in bin 100 give 3540 / 30,
    // so 118.
    for (int i = BINS - 1; i >= 0 && n < HIGH_LEVEL_SAMPLES; --i) {
        n += bins[i];
        sum += bins[i] * i;
    }
    return n > 0 ? static_cast<int>(sum / n) : 0;
}

bool CrossingDetector::Update(double x)
{
    // After a crossing the state climbs from 1 to 7 over six calls; only then can a negative
    // sample, or more than seven samples since the crossing, re-arm the detector.
    if (state > 6 && (x < 0 || samplesSinceCrossing > 7))
        state = 0;
    if (state == 0) {
        // More than nine samples without a crossing forces one even on a non-positive sample.
        if (x > 0 || samplesSinceCrossing > 9) {
            samplesSinceCrossing = 0;
            state = 1;
            return true;
        }
    } else if (state <= 6) {
        ++state;
    }
    return false;
}

CarrierOscillator::CarrierOscillator()
{
    for (int i = 0; i < 1024; ++i)
        sineTable[i] = std::sin(i * 6.283185307 / 1024);
}

bool CarrierOscillator::Update(double x, double lastSample, double previousSample)
{
    ++samplesSinceUpdate;
    phase += carrierStep;
    if (phase >= PHASE_UNITS)
        phase -= PHASE_UNITS;
    crossings.Tick();
    if (!crossings.Update(x))
        return false;
    // The counter runs 0 to 14, so the check falls on every 16th crossing.
    if (crossingsSinceCheck > CROSSINGS_PER_CHECK - 2) {
        crossingsSinceCheck = 0;
        return CheckPhase(lastSample, previousSample);
    }
    ++crossingsSinceCheck;
    return false;
}

bool CarrierOscillator::CheckPhase(double lastSample, double previousSample)
{
    bool carrierLost = false;
    double ph = phase;
    // The phase is wrapped to a signed range so that an error just below a full cycle reads as
    // small and negative.
    if (ph > PHASE_UNITS / 2)
        ph -= PHASE_UNITS;
    const double error = ph - carrierStep / 2;
    if (std::abs(std::trunc(error)) > carrierStep) {
        // The fifth large error in a row resets the phase; a second reset with no good check
        // between them reports the carrier lost.
        if (++bigErrorCount > 4) {
            phase = carrierStep / 2;
            bigErrorCount = 0;
            if (++phaseResetCount > 1) {
                phaseResetCount = 0;
                carrierLost = true;
            }
        }
    } else {
        bigErrorCount = 0;
        phaseResetCount = 0;
    }

    // Nudge the phase toward the crossing interpolated between the last two samples.
    double d = lastSample - previousSample;
    if (d == 0)
        d = 1.0;
    // The interpolated crossing time in phase units, minus the phase, quartered: step 111.5,
    // samples -20 then 30 give 66.9; with phase 80 that is -13, so the correction is -3.
    double correction = std::trunc(std::trunc(carrierStep * lastSample / d - ph) / 4);
    correction = std::clamp(correction, -MAX_CORRECTION, MAX_CORRECTION);
    phase += correction;
    if (phase < 0)
        phase += PHASE_UNITS;
    if (phase > PHASE_UNITS)
        phase -= PHASE_UNITS;

    if (checksSinceUpdate > CHECKS_PER_UPDATE - 2) {
        // Twelve hundred crossings are taken as 1200 carrier cycles: at 2400 Hz they span 11025
        // samples, giving a step of about 111.46.
        const double f = std::clamp(UPDATE_PHASE_UNITS / samplesSinceUpdate, carrierStepMin, carrierStepMax);
        carrierStep += (f - carrierStep) / STEP_SMOOTHING;
        checksSinceUpdate = 0;
        samplesSinceUpdate = 0;
        crossings.samplesSinceCrossing = 0;
    } else {
        ++checksSinceUpdate;
    }
    return carrierLost;
}

bool PixelClock::Update(double phase)
{
    // The three states fire in the lower third, the upper third, then the middle; the middle is
    // only reached in the next cycle, giving three pixels per two cycles.
    constexpr double THIRD = 341, TWO_THIRDS = 682; // of PHASE_UNITS
    switch (state) {
    case 0:
        if (phase < THIRD) {
            state = 1;
            return true;
        }
        break;
    case 1:
        if (phase > TWO_THIRDS) {
            state = 2;
            return true;
        }
        break;
    default:
        if (phase > THIRD && phase < TWO_THIRDS) {
            state = 0;
            return true;
        }
        break;
    }
    return false;
}

const std::array<double, 81>& LowPassTaps()
{
    static const std::array<double, 81> taps = [] {
        const double half[41] = {-0.00016812, 3.3519e-05,  0.00036318, 0.00071961, 0.0009393,  0.00085211,
                                 0.00035978,  -0.00049197, -0.0014825, -0.0022529, -0.0024135, -0.0016967,
                                 -0.00010423, 0.0020157,   0.0040082,  0.0050836,  0.0045876,  0.0022848,
                                 -0.0014466,  -0.0056056,  -0.0087881, -0.0096053, -0.0071908, -0.0016311,
                                 0.0058487,   0.013059,    0.017388,   0.016608,   0.009714,   -0.0024625,
                                 -0.017099,   -0.029815,   -0.03564,   -0.030311,  -0.011556,  0.020006,
                                 0.060635,    0.10403,     0.14263,    0.16923,    0.17872};
        std::array<double, 81> t{};
        // Index 40 is the centre tap; the table mirrors around it.
        for (int k = 0; k <= 40; ++k)
            t[k] = t[80 - k] = half[k];
        return t;
    }();
    return taps;
}

const std::array<double, 149>& SyncTemplate()
{
    static const std::array<double, 149> tmpl = [] {
        std::array<double, 149> t{};
        for (int k = 0; k < 149; ++k)
            t[k] = std::round(-std::cos(2 * M_PI * SYNC_A_HZ * k / NOMINAL_RATE_HZ) * 1e4) / 1e4;
        return t;
    }();
    return tmpl;
}

double LowPass(const DetectedRing& ring)
{
    const auto& taps = LowPassTaps();
    const double* newest = ring.Newest();
    double acc = 0;
    for (int k = 0; k < 81; ++k)
        acc += taps[k] * newest[-k];
    return acc;
}

double SyncCorrelation(const DetectedRing& ring)
{
    constexpr double SCALE = 7.0;
    const auto& tmpl = SyncTemplate();
    const double* newest = ring.Newest();
    double c = 0;
    // Only the first 148 of the template's 149 entries are used.
    for (int k = 0; k < DetectedRing::SIZE; ++k)
        c += tmpl[k] * newest[-k];
    return c / SCALE;
}

} // namespace apt
