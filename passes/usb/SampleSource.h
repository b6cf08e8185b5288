#pragma once
// Where the simulated receiver's audio comes from: anything that fills 16-bit samples at the
// unit's rate of 22,050 a second (a synthesised pass, a WAV file, a test tone).
#include <cstddef>
#include <cstdint>
#include <random>

constexpr int kReceiverSampleRate = 22050; // samples a second

class SampleSource {
public:
    virtual ~SampleSource() = default;
    // The next `count` samples, in order.
    virtual void Fill(int16_t* samples, size_t count) = 0;
};

// Gaussian noise around zero, for the quiet receiver and the self test.
class NoiseSource : public SampleSource {
public:
    explicit NoiseSource(double sigma, uint32_t seed = 1) : noise(0.0, sigma), random(seed) {}
    void Fill(int16_t* samples, size_t count) override
    {
        for (size_t i = 0; i < count; ++i) {
            double v = noise(random);
            v = v > 32767 ? 32767 : (v < -32768 ? -32768 : v);
            samples[i] = static_cast<int16_t>(v);
        }
    }

private:
    std::normal_distribution<double> noise;
    std::mt19937 random;
};
