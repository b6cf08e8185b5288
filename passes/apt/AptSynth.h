#pragma once
// Sources of receiver audio for the simulated receiver and for tests: an APT signal synthesiser
// (NOAA KLM user's guide, section 4.2) and a WAV file reader, both behind one "fill N samples"
// interface; and the byte stream the capture buffers hold for given samples.
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace apt {

class SampleSource {
public:
    virtual ~SampleSource() = default;
    // Writes up to `count` 16-bit samples at the unit's rate; returns how many (fewer at the end).
    virtual int Fill(int16_t* out, int count) = 0;
};

// APT frame layout, in words (4160 a second, 2080 a line).
constexpr int WORDS_PER_SECOND = 4160;
constexpr int WORDS_PER_LINE = 2080;
constexpr int SYNC_WORDS = 39;
constexpr int SPACE_WORDS = 47;
constexpr int IMAGE_WORDS = 909;
constexpr int TELEMETRY_WORDS = 45;
constexpr int CHANNEL_WORDS = SYNC_WORDS + SPACE_WORDS + IMAGE_WORDS + TELEMETRY_WORDS; // 1040
constexpr int IMAGE_A_START = SYNC_WORDS + SPACE_WORDS;                                 // word 86
constexpr int IMAGE_B_START = CHANNEL_WORDS + IMAGE_A_START;                            // word 1126
constexpr int LINES_PER_WEDGE = 8;
constexpr int WEDGES = 16;
constexpr int SYNC_HIGH_WORD = 244, SYNC_LOW_WORD = 11;

// Picture word (0..255) of channel 0 (A) or 1 (B) at a line and image column 0..908.
using AptPicture = std::function<int(long line, int channel, int column)>;

// The known test picture: smooth bands that change from line to line, different in A and B.
int TestPictureWord(long line, int channel, int column);

// Telemetry wedge word of a channel for wedge 0..15 (grey steps, zero modulation, thermistors,
// patch, back scan, channel id).
int TelemetryWord(int channel, int wedge);

// The 2080 words of one line.
void AptLineWords(long line, const AptPicture& picture, int* words);

struct AptSignalSettings {
    double ppm = 0;             // sample clock error: the rate is 22050 x (1 + ppm 1e-6)
    double noiseSigma = 0;      // Gaussian noise while the signal is on, counts
    double leadInSeconds = 10;  // noise only before the signal
    double leadInSigma = 100;   // noise of the lead-in, counts
    double modulation = 0.9;    // AM depth m
    double amplitude = 20480;   // Amax, counts
    double durationSeconds = 0; // of the signal after the lead-in; 0 = endless
    uint32_t seed = 1;
    bool signalOn = true; // false: noise only (noiseSigma) for the whole duration
};

class AptSynthesiser : public SampleSource {
public:
    explicit AptSynthesiser(const AptSignalSettings& settings, AptPicture picture = TestPictureWord);
    int Fill(int16_t* out, int count) override;
    double SampleRate() const { return rate; }
    const AptSignalSettings& Settings() const { return settings; }
    // The word sent at a signal time (seconds after the lead-in).
    int WordAt(double signalSeconds);

private:
    double Gaussian();
    AptSignalSettings settings;
    AptPicture picture;
    double rate;
    long long sampleIndex = 0;
    long cachedLine = -1;
    std::vector<int> lineWords;
    std::mt19937_64 random;
    bool spareValid = false;
    double spare = 0;
};

// Mono 16-bit PCM WAV, resampled (linear) to the unit's rate when it has another.
class WavSource : public SampleSource {
public:
    // Parses a whole file image; false with a message on anything but mono 16-bit PCM.
    bool Load(const unsigned char* data, size_t size, std::string* error);
    bool Open(const std::string& path, std::string* error);
    int Fill(int16_t* out, int count) override;
    int FileRate() const { return fileRate; }
    size_t FileSamples() const { return samples.size(); }

    static constexpr int UNIT_RATE = 22050;

private:
    std::vector<int16_t> samples;
    int fileRate = UNIT_RATE;
    double position = 0; // in file samples
};

// The bytes the receiver sends for these samples, as they land in the capture buffers: each sample
// little-endian (the demodulator, reading big-endian pairs from the second byte, gets it back
// within 1/256).
void AppendCaptureBytes(const int16_t* samples, int count, std::vector<unsigned char>& out);

} // namespace apt
