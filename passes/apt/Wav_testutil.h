#pragma once
// WAV images for the tests of the WAV source and of passes played from a file.
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace apttest {

// A WAV image with a format block (format, channels, rate, bits) and a data block of samples.
inline std::vector<unsigned char> WavBytes(unsigned format, unsigned channels, uint32_t rate, unsigned bits,
                                           const std::vector<int16_t>& samples, uint32_t declaredData = 0,
                                           bool extraChunk = false)
{
    std::vector<unsigned char> w;
    auto u32 = [&](uint32_t v) {
        for (int k = 0; k < 4; ++k)
            w.push_back(static_cast<unsigned char>(v >> (8 * k)));
    };
    auto u16 = [&](unsigned v) {
        w.push_back(static_cast<unsigned char>(v & 0xFF));
        w.push_back(static_cast<unsigned char>(v >> 8));
    };
    auto tag = [&](const char* t) { w.insert(w.end(), t, t + 4); };
    tag("RIFF");
    u32(0); // the RIFF size, set below
    tag("WAVE");
    if (extraChunk) {
        tag("LIST");
        u32(3); // odd length: padded to 4
        w.insert(w.end(), {'a', 'b', 'c', 0});
    }
    tag("fmt ");
    u32(16);
    u16(format);
    u16(channels);
    u32(rate);
    u32(rate * channels * bits / 8);
    u16(channels * bits / 8);
    u16(bits);
    tag("data");
    u32(declaredData ? declaredData : 2 * static_cast<uint32_t>(samples.size()));
    for (int16_t s : samples)
        u16(static_cast<uint16_t>(s));
    const uint32_t riff = static_cast<uint32_t>(w.size() - 8);
    for (int k = 0; k < 4; ++k)
        w[4 + static_cast<size_t>(k)] = static_cast<unsigned char>(riff >> (8 * k));
    return w;
}

// A mono 16-bit PCM WAV file.
inline void WriteWav(const std::string& path, const std::vector<int16_t>& samples, int rate)
{
    const std::vector<unsigned char> w = WavBytes(1, 1, static_cast<uint32_t>(rate), 16, samples);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(w.data()), static_cast<std::streamsize>(w.size()));
}

} // namespace apttest
