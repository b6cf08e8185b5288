// The whole receive path on synthetic passes: synthesiser -> receiver packets -> capture buffers
// -> sample store -> demodulator -> picture file, read back and compared with the picture sent.
#include "passes/apt/AptDemod.h"
#include "passes/apt/AptDemod_testutil.h"
#include "passes/apt/AptPass_testutil.h"
#include "passes/picture/PictureFile.h"
#include "platform/TestChild.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <fstream>

using namespace apt;
using namespace apttest;

namespace {

picture::PictureImage SaveAndRead(CAptDemod& demod, const std::string& name)
{
    return SaveAndReadPicture(demod, TestProgramFolder() + name + " ");
}

struct PassCase {
    const char* name;
    double ppm;
    double sigma;
    double minCorrelation;
    bool throughWav; // synthesised at twice the unit's rate into a WAV file, played back resampled
};

class AptPassTest : public ::testing::TestWithParam<PassCase> {};

} // namespace

TEST_P(AptPassTest, PictureMatchesWhatWasSent)
{
    const PassCase& pc = GetParam();
    AptSignalSettings s;
    s.ppm = pc.ppm;
    s.noiseSigma = pc.sigma;
    s.durationSeconds = 20;
    std::unique_ptr<SampleSource> source;
    if (pc.throughWav) {
        s.ppm = 1e6; // 44,100 samples a second
        AptSynthesiser synth(s);
        std::vector<int16_t> samples(static_cast<size_t>(44100 * 31));
        samples.resize(static_cast<size_t>(synth.Fill(samples.data(), static_cast<int>(samples.size()))));
        const std::string path = TestProgramFolder() + "pass44100.wav";
        WriteWav(path, samples, 44100);
        auto wav = std::make_unique<WavSource>();
        std::string error;
        ASSERT_TRUE(wav->Open(path, &error)) << error;
        ASSERT_EQ(wav->FileRate(), 44100);
        source = std::move(wav);
    } else {
        source = std::make_unique<AptSynthesiser>(s);
    }

    CAptDemod demod;
    PassSetup setup;
    setup.lineLimit = 2000;
    demod.StartPass(setup);
    RunPass(*source, demod, 60);

    // Lock within 10 s of the signal's start; the lock closes line 0 at once.
    const double lockSeconds = demod.LineLog()[0].bytesProcessed / 44100.0;
    EXPECT_GT(lockSeconds, s.leadInSeconds);
    EXPECT_LT(lockSeconds, s.leadInSeconds + 10);
    ASSERT_GT(demod.LineNumber(), 20);

    // Two lines a second of the sender's clock, counted in the unit's samples.
    const auto& log = demod.LineLog();
    const int n = demod.LineNumber() - 1;
    const double bytesPerLine = double(log[n - 1].bytesProcessed - log[5].bytesProcessed) / (n - 1 - 5);
    const double rate = pc.throughWav ? 22050 : 22050 * (1 + pc.ppm * 1e-6);
    EXPECT_NEAR(bytesPerLine, rate, rate * 2e-4);

    // The quarter-size preview: every fourth pixel of every fourth row.
    const long previewBytes =
        std::count_if(demod.Preview().begin(), demod.Preview().end(), [](unsigned char p) { return p != 0; });
    EXPECT_NEAR(previewBytes, 3 * PREVIEW_WIDTH * (demod.LineNumber() / 4.0), 3 * PREVIEW_WIDTH * 2);

    const picture::PictureImage img = SaveAndRead(demod, pc.name);
    const long firstLine = std::lround((lockSeconds - s.leadInSeconds) * 2);
    const PictureCheck check = CheckRows(img, 0, demod.LineNumber() - 2, 1, firstLine);
    EXPECT_LE(check.unlockedRows, 2);
    EXPECT_GE(check.worstCorrelation, pc.minCorrelation);
    EXPECT_GE(check.lowOffset, 58.5);
    EXPECT_LE(check.highOffset, 62.5);
    EXPECT_LE(check.highOffset - check.lowOffset, 3.0) << "slant";
    EXPECT_GE(check.lowestPixel, 10);
    EXPECT_LE(check.highestPixel, 254);
    if (pc.sigma == 0) {
        EXPECT_GE(check.spaceB, 225);
        EXPECT_NEAR(check.spaceA, 23, 10);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Passes, AptPassTest,
    ::testing::Values(PassCase{"clean", 0, 0, 0.95, false}, PassCase{"slow500ppm", -500, 0, 0.95, false},
                      PassCase{"fast500ppm", 500, 0, 0.95, false},
                      PassCase{"fast2000ppm", 2000, 0, 0.95, false},
                      PassCase{"noise2000", 0, 2000, 0.90, false}, PassCase{"wav44100", 0, 0, 0.95, true}),
    [](const ::testing::TestParamInfo<PassCase>& info) { return std::string(info.param.name); });

class AptNoiseTest : public ::testing::TestWithParam<double> {};

TEST_P(AptNoiseTest, NoiseAloneNeverLocks)
{
    AptSignalSettings s;
    s.signalOn = false;
    s.leadInSeconds = 0;
    s.noiseSigma = GetParam();
    s.durationSeconds = 60;
    s.seed = 7;
    AptSynthesiser synth(s);
    CAptDemod demod;
    PassSetup setup;
    setup.lineLimit = 2000;
    demod.StartPass(setup);
    const PassOutcome o = RunPass(synth, demod, 60);
    EXPECT_EQ(o.buffers, 24);
    EXPECT_EQ(o.firstLockBuffer, -1);
    EXPECT_FALSE(demod.PictureStarted());
    EXPECT_EQ(demod.LineNumber(), 0);
    EXPECT_TRUE(
        std::all_of(demod.Picture().begin(), demod.Picture().end(), [](unsigned char p) { return p == 0; }));
    EXPECT_TRUE(
        std::all_of(demod.Preview().begin(), demod.Preview().end(), [](unsigned char p) { return p == 0; }));
}

INSTANTIATE_TEST_SUITE_P(Sigma, AptNoiseTest, ::testing::Values(3000.0, 10000.0));

TEST(AptLongPass, LongerThanTheStoreRingWithoutSeam)
{
    AptSignalSettings s;
    s.durationSeconds = 108; // 118 s of samples in all: the store ring holds about 111 s
    CAptDemod demod;
    PassSetup setup;
    setup.lineLimit = 2000;
    demod.StartPass(setup);
    AptSynthesiser synth(s);
    RunPass(synth, demod, 200);
    ASSERT_GT(demod.Store().bytesRead, SampleStore::RING_BYTES + 4 * 44100);
    EXPECT_TRUE(demod.Locked());
    // The row being demodulated when the ring wrapped, and every third row around it.
    const int wrapRow = RowAtRingWrap(demod);
    ASSERT_LT(wrapRow, demod.LineNumber() - 10);
    const picture::PictureImage img = SaveAndRead(demod, "long");
    const long firstLine = std::lround((demod.LineLog()[0].bytesProcessed / 44100.0 - s.leadInSeconds) * 2);
    const PictureCheck check = CheckRows(img, 0, demod.LineNumber() - 2, 3, firstLine);
    EXPECT_GE(check.worstCorrelation, 0.95);
    EXPECT_LE(check.highOffset - check.lowOffset, 3.0);
    ExpectNoSeamAt(img, wrapRow, firstLine);
}

TEST(AptPassEnd, LimitsEndThePass)
{
    // The line limit: the line after the limit ends the pass.
    {
        AptSignalSettings s;
        s.durationSeconds = 20;
        AptSynthesiser synth(s);
        CAptDemod demod;
        PassSetup setup;
        setup.lineLimit = 10;
        demod.StartPass(setup);
        const PassOutcome o = RunPass(synth, demod, 60);
        EXPECT_EQ(o.result, CAptDemod::PASS_ENDED);
        EXPECT_EQ(demod.LineNumber(), 11);
        // The next pass starts from a black picture and preview, not from this pass's rows.
        demod.StartPass(setup);
        EXPECT_TRUE(std::all_of(demod.Picture().begin(), demod.Picture().end(),
                                [](unsigned char p) { return p == 0; }));
        EXPECT_TRUE(std::all_of(demod.Preview().begin(), demod.Preview().end(),
                                [](unsigned char p) { return p == 0; }));
        EXPECT_EQ(demod.LineNumber(), 0);
    }
    // Loss of signal while locked: the line being written ends at the next sample and the pass
    // ends with it; the pixel position past the line stays inside the scope and picture.
    {
        AptSignalSettings s;
        s.durationSeconds = 20;
        AptSynthesiser synth(s);
        CAptDemod demod;
        demod.StartPass(PassSetup{22050, 2000, false});
        int linesAtLos = -1;
        const PassOutcome o = RunPass(synth, demod, 60, [&](int tick) {
            if (tick == 11) {
                ASSERT_TRUE(demod.Locked());
                linesAtLos = demod.LineNumber();
                demod.StopAtLossOfSignal();
            }
        });
        EXPECT_EQ(o.result, CAptDemod::PASS_ENDED);
        EXPECT_EQ(o.endedAt, 12);
        EXPECT_EQ(demod.LineNumber(), linesAtLos + 1);
    }
    // No capture buffer for 31 calls.
    {
        CAptDemod demod;
        demod.StartPass(PassSetup{22050, 100, false});
        CaptureBuffers buffers;
        buffers.Allocate();
        for (int i = 0; i < 30; ++i)
            ASSERT_EQ(demod.Step(buffers), CAptDemod::CONTINUE);
        EXPECT_EQ(demod.Step(buffers), CAptDemod::IDLE_ENDED);
    }
    // Loss of signal before any lock: the line ends at the next sample, the pass has one line.
    {
        CAptDemod demod;
        demod.StartPass(PassSetup{22050, 100, false});
        CaptureBuffers buffers;
        buffers.Allocate();
        AptSignalSettings s;
        s.leadInSeconds = 10;
        AptSynthesiser noise(s);
        std::vector<int16_t> samples(CaptureBuffers::FULL_BYTES / 2);
        noise.Fill(samples.data(), static_cast<int>(samples.size()));
        std::vector<unsigned char> bytes;
        AppendCaptureBytes(samples.data(), static_cast<int>(samples.size()), bytes);
        buffers.Append(bytes.data(), static_cast<int>(bytes.size()));
        EXPECT_EQ(demod.Step(buffers), CAptDemod::CONTINUE); // takes the buffer
        demod.StopAtLossOfSignal();
        EXPECT_EQ(demod.Step(buffers), CAptDemod::PASS_ENDED);
        EXPECT_EQ(demod.LineNumber(), 1);
        EXPECT_EQ(demod.Store().bytesProcessed, 2);
    }
}

TEST(AptPassEnd, StatusText)
{
    CAptDemod demod;
    demod.StartPass(PassSetup{});
    CAptDemodTestAccess::SetSync(demod, -80, 3.0);
    EXPECT_EQ(demod.StatusText(12.34), "Read: 0 Processed 0, sync -240.0 EL:12.3       ");
    CAptDemodTestAccess::SetLocked(demod, true, false);
    EXPECT_EQ(demod.StatusText(5), "Read: 0 Processed 0, LOCKED El:5.0          ");
}

namespace {

// What the tuning scope is told, call by call.
class ScopeRecorder : public DemodObserver {
public:
    void ScopeLevel(int scopeX, unsigned /*previous*/, unsigned /*level*/) override
    {
        ++levels;
        if (scopeX == 0)
            ++traces;
        levelsBeforeHistogram = histograms.empty() ? levels : levelsBeforeHistogram;
    }
    void ScopeHistogram(const AmplitudeHistogram& histogram, int levelMeter) override
    {
        histograms.push_back(histogram);
        meters.push_back(levelMeter);
    }
    int levels = 0, traces = 0, levelsBeforeHistogram = 0;
    std::vector<AmplitudeHistogram> histograms;
    std::vector<int> meters;
};

// Feeds full capture buffers (55120 samples, 2.5 s) of samples sample(n), each taken on one
// tick and demodulated on the next, as the tracker does; before() runs before the first sample.
void Demodulate(CAptDemod& demod, int fullBuffers, int16_t (*sample)(long long n), DemodObserver* observer,
                const std::function<void()>& before = nullptr)
{
    CaptureBuffers buffers;
    buffers.Allocate();
    std::vector<int16_t> samples(CaptureBuffers::FULL_BYTES / 2);
    long long n = 0;
    bool first = true;
    for (int b = 0; b < fullBuffers; ++b) {
        for (int16_t& s : samples)
            s = sample(n++);
        std::vector<unsigned char> bytes;
        AppendCaptureBytes(samples.data(), static_cast<int>(samples.size()), bytes);
        buffers.Append(bytes.data(), static_cast<int>(bytes.size()));
        ASSERT_EQ(demod.Step(buffers, observer), CAptDemod::CONTINUE); // takes the buffer
        if (first && before)
            before();
        first = false;
        ASSERT_EQ(demod.Step(buffers, observer), CAptDemod::CONTINUE);
    }
    buffers.Free();
}

int16_t Square100(long long n)
{
    return static_cast<int16_t>(n % 2 ? 100 * 256 + 10 : -(100 * 256 + 10)); // bin 100 either way
}

int16_t Carrier(long long n)
{
    return static_cast<int16_t>(12000 *
                                std::sin(2 * M_PI * CARRIER_HZ * static_cast<double>(n) / NOMINAL_RATE_HZ));
}

} // namespace

// While searching, every quarter second of samples (more than 5511 counted) the scope gets the
// histogram of the sample magnitudes and the level meter, halved towards the mean bin of the
// highest 25 samples each time; no trace. Nothing at all with the scope hidden.
TEST(AptScope, HistogramAndLevelMeterWhileSearching)
{
    for (bool shown : {true, false}) {
        CAptDemod demod;
        PassSetup setup;
        setup.showScope = shown;
        demod.StartPass(setup);
        ScopeRecorder scope;
        Demodulate(demod, 4, Square100, &scope);
        EXPECT_FALSE(demod.Locked());
        EXPECT_EQ(scope.levels, 0);
        if (!shown) {
            EXPECT_TRUE(scope.histograms.empty());
            continue;
        }
        // 220480 samples: one report a little after every 5512 samples.
        ASSERT_GE(scope.histograms.size(), 39u);
        ASSERT_LE(scope.histograms.size(), 40u);
        const std::vector<int> meters = {50, 75, 87, 93, 96, 98, 99, 99, 99};
        for (size_t i = 0; i < meters.size(); ++i)
            EXPECT_EQ(scope.meters[i], meters[i]) << "report " << i;
        for (const AmplitudeHistogram& h : scope.histograms) {
            // A fresh histogram each time: every sample since the last report, all in bin 100.
            EXPECT_GT(h.count, AmplitudeHistogram::REPORT_SAMPLES);
            EXPECT_LT(h.count, AmplitudeHistogram::REPORT_SAMPLES + 20);
            EXPECT_EQ(h.bins[100], h.count);
            EXPECT_EQ(std::count(h.bins.begin(), h.bins.end(), 0.0), AmplitudeHistogram::BINS - 1);
        }
    }
}

// A lock without the line sync: a clean carrier keeps the oscillator locked, but no sync is seen
// at the end of a line, so the lock is lost when the second such line ends. The scope shows the
// trace of each locked line and the histogram from then on.
TEST(AptScope, LockIsLostAfterTwoLinesWithoutSync)
{
    CAptDemod demod;
    PassSetup setup;
    setup.showScope = true;
    setup.lineLimit = 1000;
    demod.StartPass(setup);
    ScopeRecorder scope;
    bool wasLocked = false;
    Demodulate(demod, 2, Carrier, &scope, [&] {
        CAptDemodTestAccess::SetLocked(demod, true, true);
        wasLocked = true;
    });
    ASSERT_TRUE(wasLocked);
    EXPECT_FALSE(demod.Locked());
    EXPECT_EQ(scope.traces, 2);
    EXPECT_EQ(scope.levelsBeforeHistogram, 2 * PICTURE_WIDTH);
    EXPECT_EQ(scope.levels, scope.levelsBeforeHistogram) << "no trace after the loss";
    EXPECT_FALSE(scope.histograms.empty());
}
