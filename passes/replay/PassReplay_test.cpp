// Synthetic passes through the whole byte path in virtual time: synthesiser -> simulated receiver
// -> iso packets -> transfer blocks -> capture poll -> capture buffers -> demodulator -> picture
// file, read back and compared with the picture sent.
#include "passes/replay/PassReplay.h"

#include "passes/apt/AptPass_testutil.h"
#include "platform/TestChild.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace apt;
using namespace apttest;

namespace {

ReplaySettings Settings(double maxSeconds)
{
    ReplaySettings settings;
    settings.firmwareFolders = {wxString(NIMBRA_SOURCE_DIR) + "/data/corvane/simulator/"};
    settings.maxSeconds = maxSeconds;
    return settings;
}

// Seconds of the stream at which the demodulator locked (it closes line 0 at once).
double LockSeconds(const CAptDemod& demod)
{
    return demod.LineLog().empty() ? -1 : demod.LineLog()[0].bytesProcessed / 44100.0;
}

struct SlantCase {
    const char* name;
    double ppm;
};

class ReplaySlant : public ::testing::TestWithParam<SlantCase> {};

} // namespace

TEST_P(ReplaySlant, PictureMatchesWhatWasSent)
{
    AptSignalSettings s;
    s.ppm = GetParam().ppm;
    s.durationSeconds = 20;
    PassReplay replay;
    wxString error;
    ASSERT_TRUE(replay.Run(std::make_shared<AptSynthesiser>(s), Settings(60), &error)) << error;
    EXPECT_TRUE(replay.sourceEnded);
    EXPECT_TRUE(replay.packetLog.empty()) << replay.packetLog;
    // 30 s of samples at 44,100 bytes a second (less the first 100 ms the capture drops), then the
    // silence that fills the buffer holding the end.
    EXPECT_GT(replay.capturedBytes, 44100 * 29.6);
    EXPECT_LT(replay.capturedBytes, 44100 * 34.0);

    const CAptDemod& demod = replay.demod;
    const double lockSeconds = LockSeconds(demod);
    EXPECT_GT(lockSeconds, s.leadInSeconds - 0.5);
    EXPECT_LT(lockSeconds, s.leadInSeconds + 10);
    ASSERT_GT(demod.LineNumber(), 20);

    const picture::PictureImage img =
        SaveAndReadPicture(replay.demod, TestProgramFolder() + GetParam().name + " ");
    // Rows up to the signal's end; the silence after it is not the picture.
    const long firstLine = std::lround((lockSeconds - s.leadInSeconds) * 2);
    const int lastRow =
        std::min<int>(demod.LineNumber() - 2, static_cast<int>(2 * s.durationSeconds - firstLine - 3));
    ASSERT_GT(lastRow, 15);
    const PictureCheck check = CheckRows(img, 0, lastRow, 1, firstLine);
    EXPECT_LE(check.unlockedRows, 2);
    EXPECT_GE(check.worstCorrelation, 0.95);
    EXPECT_GE(check.lowOffset, 58.5);
    EXPECT_LE(check.highOffset, 62.5);
    EXPECT_LE(check.highOffset - check.lowOffset, 3.0) << "slant";
}

INSTANTIATE_TEST_SUITE_P(Ppm, ReplaySlant,
                         ::testing::Values(SlantCase{"exact", 0}, SlantCase{"slow500ppm", -500},
                                           SlantCase{"fast500ppm", 500}, SlantCase{"fast2000ppm", 2000}),
                         [](const ::testing::TestParamInfo<SlantCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(Replay, NoiseAloneNeverLocks)
{
    AptSignalSettings s;
    s.signalOn = false;
    s.leadInSeconds = 0;
    s.noiseSigma = 3000;
    s.durationSeconds = 60;
    s.seed = 11;
    PassReplay replay;
    wxString error;
    ASSERT_TRUE(replay.Run(std::make_shared<AptSynthesiser>(s), Settings(90), &error)) << error;
    EXPECT_TRUE(replay.sourceEnded);
    EXPECT_GT(replay.demod.Store().bytesRead, 44100 * 55);
    EXPECT_FALSE(replay.demod.PictureStarted());
    EXPECT_EQ(replay.demod.LineNumber(), 0);
    const auto& pixels = replay.demod.Picture();
    EXPECT_TRUE(std::all_of(pixels.begin(), pixels.end(), [](unsigned char p) { return p == 0; }));
}

TEST(Replay, PassLongerThanTheRingHasNoSeam)
{
    AptSignalSettings s;
    s.durationSeconds = 108; // 118 s of samples: the store ring holds about 111 s
    PassReplay replay;
    wxString error;
    ASSERT_TRUE(replay.Run(std::make_shared<AptSynthesiser>(s), Settings(200), &error)) << error;
    const CAptDemod& demod = replay.demod;
    ASSERT_GT(demod.Store().bytesRead, SampleStore::RING_BYTES + 4 * 44100);
    const int wrapRow = RowAtRingWrap(demod);
    ASSERT_LT(wrapRow, demod.LineNumber() - 10);
    const picture::PictureImage img = SaveAndReadPicture(replay.demod, TestProgramFolder() + "long ");
    const long firstLine = std::lround((LockSeconds(demod) - s.leadInSeconds) * 2);
    const int lastRow =
        std::min<int>(demod.LineNumber() - 2, static_cast<int>(2 * s.durationSeconds - firstLine - 3));
    const PictureCheck check = CheckRows(img, 0, lastRow, 3, firstLine);
    EXPECT_GE(check.worstCorrelation, 0.95);
    EXPECT_LE(check.highOffset - check.lowOffset, 3.0);
    ExpectNoSeamAt(img, wrapRow, firstLine);
}

TEST(Replay, NoFirmwareIsAClearError)
{
    PassReplay replay;
    ReplaySettings settings = Settings(10);
    settings.firmwareFolders = {wxString(TEST_BINARY_DIR) + "/no such folder/"};
    wxString error;
    EXPECT_FALSE(replay.Run(std::make_shared<AptSynthesiser>(AptSignalSettings{}), settings, &error));
    EXPECT_TRUE(error.Contains("did not take its firmware")) << error;
    EXPECT_TRUE(error.Contains("The receiver's firmware 12750080.HEX was not found")) << error;
    EXPECT_TRUE(error.Contains("File open failed")) << error;
}
