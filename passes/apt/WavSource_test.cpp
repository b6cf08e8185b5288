// The WAV sample source: mono 16-bit PCM only, resampled to the unit's rate.
#include "passes/apt/AptDemod.h"
#include "passes/apt/AptSynth.h"
#include "passes/apt/Wav_testutil.h"
#include "platform/TestChild.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

using namespace apt;
using apttest::WavBytes;

namespace {

std::vector<int16_t> Drain(WavSource& src)
{
    std::vector<int16_t> out, chunk(7);
    int n;
    while ((n = src.Fill(chunk.data(), static_cast<int>(chunk.size()))) > 0)
        out.insert(out.end(), chunk.begin(), chunk.begin() + n);
    return out;
}
} // namespace

TEST(WavSource, ReadsAndResamples)
{
    const std::vector<int16_t> samples = {0, 100, -200, 32767, -32768, 10};
    WavSource src;
    std::string error;
    auto w = WavBytes(1, 1, 22050, 16, samples, 0, true);
    ASSERT_TRUE(src.Load(w.data(), w.size(), &error)) << error;
    EXPECT_EQ(Drain(src), samples);

    // Half the unit's rate: every sample, and the mid-points between them.
    w = WavBytes(1, 1, 11025, 16, {0, 100, -100});
    ASSERT_TRUE(src.Load(w.data(), w.size(), &error)) << error;
    EXPECT_EQ(Drain(src), (std::vector<int16_t>{0, 50, 100, 0, -100, -100}));

    // Twice the rate: every other sample.
    w = WavBytes(1, 1, 44100, 16, {1, 2, 3, 4, 5, 6});
    ASSERT_TRUE(src.Load(w.data(), w.size(), &error)) << error;
    EXPECT_EQ(Drain(src), (std::vector<int16_t>{1, 3, 5}));

    // A data block cut short keeps the whole samples that are there.
    w = WavBytes(1, 1, 22050, 16, {7, 8, 9}, 1000);
    w.pop_back();
    ASSERT_TRUE(src.Load(w.data(), w.size(), &error)) << error;
    EXPECT_EQ(Drain(src), (std::vector<int16_t>{7, 8}));
}

TEST(WavSource, RefusesWhatItCannotPlay)
{
    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
    } cases[] = {
        {"stereo", WavBytes(1, 2, 22050, 16, {1, 2})},     {"8-bit", WavBytes(1, 1, 22050, 8, {1, 2})},
        {"float", WavBytes(3, 1, 22050, 16, {1, 2})},      {"rate 0", WavBytes(1, 1, 0, 16, {1, 2})},
        {"not RIFF", std::vector<unsigned char>(64, 'x')}, {"empty", {}},
        {"header only", WavBytes(1, 1, 22050, 16, {}, 0)},
    };
    cases[6].bytes.resize(20);
    for (const Case& c : cases) {
        WavSource src;
        std::string error;
        EXPECT_FALSE(src.Load(c.bytes.data(), c.bytes.size(), &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        int16_t out[4];
        EXPECT_EQ(src.Fill(out, 4), 0) << c.what;
    }
    WavSource src;
    std::string error;
    EXPECT_FALSE(src.Open("/nonexistent/pass.wav", &error));
    EXPECT_NE(error.find("cannot open"), std::string::npos);
}

// A recording longer than a capture is read only as far as a capture goes, in blocks, so memory
// stays that of one pass; what is not a plain file is refused before any read.
TEST(WavSource, OpenReadsNoMoreThanACapture)
{
    TestTempDir dir;
    const struct {
        uint32_t rate;
        size_t samples; // a capture's seconds at that rate, and one sample more
    } cases[] = {
        {22050, static_cast<size_t>(CAptDemod::MAX_PASS_BYTES / 2) + 2},
        {11025, static_cast<size_t>(std::ceil(CAptDemod::MAX_PASS_BYTES / 4.0)) + 1},
    };
    for (const auto& c : cases) {
        const std::string path = dir.Path() + "/long.wav";
        // A data block declared near 4 GB in a sparse file of 1 GB: silence past the header.
        const std::vector<unsigned char> header = WavBytes(1, 1, c.rate, 16, {7, 8}, 0xFFFFFFF0u);
        {
            std::ofstream out(path, std::ios::binary);
            out.write(reinterpret_cast<const char*>(header.data()),
                      static_cast<std::streamsize>(header.size()));
        }
        ASSERT_EQ(::truncate(path.c_str(), off_t(1) << 30), 0);
        WavSource src;
        std::string error;
        ASSERT_TRUE(src.Open(path, &error)) << error;
        EXPECT_EQ(src.FileRate(), static_cast<int>(c.rate));
        EXPECT_EQ(src.FileSamples(), c.samples) << c.rate;
        int16_t first[2] = {};
        EXPECT_EQ(src.Fill(first, 1), 1);
        EXPECT_EQ(first[0], 7);
    }
    const std::string pipe = dir.Path() + "/pipe.wav";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    for (const auto& [path, cause] : {std::pair<std::string, std::string>{pipe, "It is a pipe, not a file."},
                                      {"/dev/zero", "It is a device, not a file."}}) {
        WavSource src;
        std::string error;
        EXPECT_FALSE(src.Open(path, &error));
        EXPECT_EQ(error, "cannot open " + path + ". " + cause);
    }
}

TEST(AptSynthesiser, FrameLayoutAndLevels)
{
    std::vector<int> words(WORDS_PER_LINE);
    AptLineWords(9, TestPictureWord, words.data());
    // Sync A: 4 low, then 2 high 2 low; sync B: 4 low, then 3 high 2 low; space B white.
    EXPECT_EQ(std::vector<int>(words.begin(), words.begin() + 8),
              (std::vector<int>{11, 11, 11, 11, 244, 244, 11, 11}));
    EXPECT_EQ(std::vector<int>(words.begin() + CHANNEL_WORDS, words.begin() + CHANNEL_WORDS + 9),
              (std::vector<int>{11, 11, 11, 11, 244, 244, 244, 11, 11}));
    EXPECT_EQ(words[CHANNEL_WORDS + SYNC_WORDS + 5], 255);
    EXPECT_EQ(words[IMAGE_A_START + 100], TestPictureWord(9, 0, 100));
    EXPECT_EQ(words[IMAGE_B_START + 100], TestPictureWord(9, 1, 100));
    // Telemetry: line 9 is in wedge 1 (second grey step); wedge 9 of 16 is zero modulation.
    EXPECT_EQ(words[IMAGE_A_START + IMAGE_WORDS], TelemetryWord(0, 1));
    EXPECT_EQ(TelemetryWord(0, 8), 0);
    AptLineWords(8 * 8, TestPictureWord, words.data());
    EXPECT_EQ(words[IMAGE_B_START + IMAGE_WORDS + 10], 0);

    // The carrier's envelope: (1 - m) x Amax at word 0 up to Amax at 255; the rate follows ppm.
    AptSignalSettings s;
    s.leadInSeconds = 0;
    s.ppm = 2000;
    AptSynthesiser synth(s, [](long, int, int) { return 255; });
    EXPECT_DOUBLE_EQ(synth.SampleRate(), 22050 * 1.002);
    std::vector<int16_t> out(22050);
    ASSERT_EQ(synth.Fill(out.data(), static_cast<int>(out.size())), 22050);
    int peak = 0;
    for (int i = 0; i < 20; ++i) // inside sync A's four leading low words
        peak = std::max(peak, std::abs(static_cast<int>(out[i])));
    EXPECT_NEAR(peak, 20480 * (0.1 + 0.9 * 11 / 255.0), 60);
}
