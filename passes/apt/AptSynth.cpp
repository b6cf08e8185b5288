#include "passes/apt/AptSynth.h"
#include "passes/apt/AptDemod.h"
#include "passes/apt/AptStages.h"
#include "platform/FileBytes.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include <unistd.h>

namespace apt {

int TestPictureWord(long line, int channel, int column)
{
    // A slow band that drifts from line to line, plus fine stripes whose sign changes from line to
    // line at random, so that neither a word offset nor a line offset can pass for the other.
    const double band = std::sin(2 * M_PI * column / (channel == 0 ? 160.0 : 230.0) + 0.07 * line);
    const uint32_t h = static_cast<uint32_t>(line) * 2654435761u;
    const double stripes = ((h >> 15) & 1 ? 1 : -1) * std::sin(2 * M_PI * column / 23.0);
    const double v = 128 + 75 * band + 40 * stripes;
    return std::clamp(static_cast<int>(std::lround(v)), 0, 255);
}

int TelemetryWord(int channel, int wedge)
{
    static const int thermistor[4] = {118, 131, 124, 112};
    constexpr int GREY_STEP = 31;
    if (wedge < 8)
        return GREY_STEP * (wedge + 1);
    switch (wedge) {
    case 8: return 0; // zero modulation
    case 9:
    case 10:
    case 11:
    case 12: return thermistor[wedge - 9];
    case 13: return 102;                                // patch temperature
    case 14: return channel == 0 ? 40 : 190;            // back scan
    default: return GREY_STEP * (channel == 0 ? 2 : 4); // channel id: the grey step of channel 2 or 4
    }
}

void AptLineWords(long line, const AptPicture& picture, int* words)
{
    const int wedge = static_cast<int>((line / LINES_PER_WEDGE) % WEDGES);
    for (int ch = 0; ch < 2; ++ch) {
        int* w = words + ch * CHANNEL_WORDS;
        // Sync: 4 low, 7 pulses (2 high 2 low at 1040 Hz for A, 3 high 2 low at 832 Hz for B), rest low.
        int k = 0;
        for (; k < 4; ++k)
            w[k] = SYNC_LOW_WORD;
        const int high = ch == 0 ? 2 : 3;
        for (int p = 0; p < 7; ++p) {
            for (int i = 0; i < high; ++i)
                w[k++] = SYNC_HIGH_WORD;
            for (int i = 0; i < 2; ++i)
                w[k++] = SYNC_LOW_WORD;
        }
        for (; k < SYNC_WORDS; ++k)
            w[k] = SYNC_LOW_WORD;
        // Space: dark for the visible channel A, white (cold space) for the infrared channel B.
        for (int i = 0; i < SPACE_WORDS; ++i)
            w[k++] = ch == 0 ? 0 : 255;
        for (int i = 0; i < IMAGE_WORDS; ++i)
            w[k++] = std::clamp(picture(line, ch, i), 0, 255);
        for (int i = 0; i < TELEMETRY_WORDS; ++i)
            w[k++] = TelemetryWord(ch, wedge);
    }
}

AptSynthesiser::AptSynthesiser(const AptSignalSettings& s, AptPicture p)
    : settings(s), picture(std::move(p)), rate(22050.0 * (1 + s.ppm * 1e-6)), lineWords(WORDS_PER_LINE),
      random(s.seed)
{
}

double AptSynthesiser::Gaussian()
{
    // Box-Muller: two normal deviates from two uniform ones.
    if (spareValid) {
        spareValid = false;
        return spare;
    }
    constexpr double SCALE = 1.0 / 18446744073709551616.0; // 2^-64
    const double u1 = (static_cast<double>(random()) + 1.0) * SCALE;
    const double u2 = static_cast<double>(random()) * SCALE;
    const double r = std::sqrt(-2 * std::log(u1));
    spare = r * std::sin(2 * M_PI * u2);
    spareValid = true;
    return r * std::cos(2 * M_PI * u2);
}

int AptSynthesiser::WordAt(double signalSeconds)
{
    const long long word = static_cast<long long>(std::floor(signalSeconds * WORDS_PER_SECOND));
    const long line = static_cast<long>(word / WORDS_PER_LINE);
    if (line != cachedLine) {
        AptLineWords(line, picture, lineWords.data());
        cachedLine = line;
    }
    return lineWords[static_cast<size_t>(word % WORDS_PER_LINE)];
}

int AptSynthesiser::Fill(int16_t* out, int count)
{
    int n = 0;
    for (; n < count; ++n, ++sampleIndex) {
        const double t = sampleIndex / rate - settings.leadInSeconds;
        if (settings.durationSeconds > 0 && t >= settings.durationSeconds)
            break;
        double v;
        if (t < 0) {
            v = settings.leadInSigma * Gaussian();
        } else if (!settings.signalOn) {
            v = settings.noiseSigma * Gaussian();
        } else {
            const double m = settings.modulation;
            const double a = settings.amplitude * ((1 - m) + m * WordAt(t) / 255.0);
            v = a * std::sin(2 * M_PI * CARRIER_HZ * t);
            if (settings.noiseSigma > 0)
                v += settings.noiseSigma * Gaussian();
        }
        out[n] = static_cast<int16_t>(std::clamp(std::lround(v), -32768L, 32767L));
    }
    return n;
}

namespace {
uint32_t Le32(const unsigned char* p)
{
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}
uint16_t Le16(const unsigned char* p)
{
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}
} // namespace

namespace {

struct WavLayout {
    size_t samplesAt = 0;   // offset of the first sample
    size_t sampleBytes = 0; // as the data block declares (a cut file has fewer)
    uint32_t rate = 0;
};

// Walks the chunks of a WAV image up to its samples: null with the layout, else the problem.
const char* FindSamples(const unsigned char* data, size_t size, WavLayout& layout)
{
    if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0)
        return "not a WAV file";
    bool haveFormat = false;
    size_t at = 12;
    while (at + 8 <= size) {
        const unsigned char* chunk = data + at;
        const size_t length = Le32(chunk + 4);
        const size_t body = at + 8;
        const size_t available = size - body;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (length < 16 || length > available)
                return "the WAV format block is damaged";
            const unsigned format = Le16(data + body);
            const unsigned channels = Le16(data + body + 2);
            const uint32_t rate = Le32(data + body + 4);
            const unsigned bits = Le16(data + body + 14);
            constexpr unsigned PCM = 1, EXTENSIBLE = 0xFFFE;
            if ((format != PCM && format != EXTENSIBLE) || channels != 1 || bits != 16)
                return "the WAV file must be mono 16-bit PCM";
            if (rate < 1000 || rate > 384000)
                return "the WAV file has an unusable sample rate";
            layout.rate = rate;
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat)
                return "the WAV file has no format block before its samples";
            layout.samplesAt = body;
            layout.sampleBytes = length;
            return nullptr;
        }
        if (length > available)
            break;
        at = body + length + (length & 1); // chunks are padded to even length
    }
    return haveFormat ? "the WAV file holds no samples" : "the WAV file has no format block";
}

// File bytes of samples at a rate that make as many seconds as a capture holds, and one sample
// more for the resampling.
size_t CaptureSampleBytes(uint32_t rate)
{
    const double seconds = CAptDemod::MAX_PASS_BYTES / 2.0 / WavSource::UNIT_RATE;
    return 2 * (static_cast<size_t>(std::ceil(seconds * rate)) + 1);
}

} // namespace

bool WavSource::Load(const unsigned char* data, size_t size, std::string* error)
{
    samples.clear();
    position = 0;
    WavLayout layout;
    if (const char* problem = FindSamples(data, size, layout)) {
        if (error)
            *error = problem;
        return false;
    }
    fileRate = static_cast<int>(layout.rate);
    const size_t bytes = std::min(layout.sampleBytes, size - layout.samplesAt) &
                         ~static_cast<size_t>(1); // a cut file keeps what it has
    samples.resize(bytes / 2);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int16_t>(Le16(data + layout.samplesAt + 2 * i));
    return true;
}

bool WavSource::Open(const std::string& path, std::string* error)
{
    PlainFile file(path);
    if (!file.IsOpen()) {
        if (error)
            *error = "cannot open " + path + ". " + std::string(file.WhyNot().utf8_str());
        return false;
    }
    // Read in blocks, and only as many samples as a capture takes: a recording of hours (or
    // an endless file) costs no more memory than a pass.
    constexpr size_t HEADER_ROOM = 1 << 20; // blocks before the samples
    size_t limit = HEADER_ROOM;
    bool located = false;
    std::vector<unsigned char> bytes;
    std::vector<unsigned char> block(65536);
    while (bytes.size() < limit) {
        const size_t want = located ? std::min(block.size(), limit - bytes.size()) : block.size();
        const ssize_t n = ::read(file.Descriptor(), block.data(), want);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            if (error)
                *error = "cannot read " + path + ": " + std::strerror(errno);
            return false;
        }
        if (n == 0)
            break;
        bytes.insert(bytes.end(), block.begin(), block.begin() + n);
        WavLayout layout;
        if (!located && !FindSamples(bytes.data(), bytes.size(), layout)) {
            located = true;
            limit = layout.samplesAt + std::min(layout.sampleBytes, CaptureSampleBytes(layout.rate));
            bytes.reserve(limit);
        }
    }
    return Load(bytes.data(), std::min(bytes.size(), limit), error);
}

int WavSource::Fill(int16_t* out, int count)
{
    const double step = static_cast<double>(fileRate) / UNIT_RATE;
    int n = 0;
    for (; n < count; ++n) {
        const size_t i = static_cast<size_t>(position);
        if (i >= samples.size())
            break;
        if (fileRate == UNIT_RATE) {
            out[n] = samples[i];
        } else {
            const double frac = position - static_cast<double>(i);
            const double next = i + 1 < samples.size() ? samples[i + 1] : samples[i];
            out[n] = static_cast<int16_t>(std::lround(samples[i] + frac * (next - samples[i])));
        }
        position += step;
    }
    return n;
}

void AppendCaptureBytes(const int16_t* samples, int count, std::vector<unsigned char>& out)
{
    for (int i = 0; i < count; ++i) {
        const uint16_t u = static_cast<uint16_t>(samples[i]);
        out.push_back(static_cast<unsigned char>(u & 0xFF));
        out.push_back(static_cast<unsigned char>(u >> 8));
    }
}

} // namespace apt
