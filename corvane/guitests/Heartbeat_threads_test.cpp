// One short pass through the heartbeat, with the capture thread polling in real time while the
// test moves the receiver's virtual time on, a block at a time once the thread took the last:
// capture start at AOS on the pass satellite's channel, lines demodulated, at LOS the picture
// with its text block and the next planning.
#include "corvane/guitests/HeartbeatFixture.h"
#include "passes/picture/PictureFile.h"
#include "platform/testing/TestClock.h"

#include <wx/dir.h>

#include <cstdio>

namespace {

// Capture thread and heartbeat together. The planned LOS lies well beyond the receiving ticks
// however slowly the machine runs them; the test then moves the clock past it.
TEST_F(HeartbeatFixture, OnePassFromAosToPicture)
{
    // The clock is corrected to the simulated GPS time at its first fix.
    TicksToFirstFix();
    ASSERT_TRUE(doc->gpsFixFound);
    const wxDateTime now = doc->CorrectedNow();
    doc->redFreq = "4";
    StartPassNow("NOAA 19 pass");
    ASSERT_TRUE(doc->receiving) << doc->nextAos.FormatISOCombined() << " " << now.FormatISOCombined() << " "
                                << doc->passPlanned << view->session.hardwareFound << messages.Count();
    ASSERT_TRUE(view->session.capture && view->session.capture->Running());

    // A heartbeat tick each second of receiver time, until the demodulator has written some
    // lines (about 16 s of receiver time; a minute at most).
    bool channelTaken = false;
    ReceivingTicks(31 * 60, [&] {
        const auto commands = sim->Commands();
        channelTaken = channelTaken || (!commands.empty() && commands.back().byte == '4');
        return doc->receiving && view->session.capture->demod.LineNumber() <= 5;
    });
    EXPECT_TRUE(channelTaken);
    ASSERT_TRUE(doc->receiving);
    EXPECT_GT(view->session.capture->demod.LineNumber(), 5);

    // Loss of signal: the clock passes the planned LOS.
    SetTestClockOffset(clockOffsetMs + 11 * 60 * 1000);
    ReceivingTicks(200, [&] { return doc->receiving; });
    ASSERT_FALSE(doc->receiving);
    EXPECT_FALSE(view->session.capture->Running());
    EXPECT_TRUE(doc->pictureSaved);
    EXPECT_GT(doc->pictureLines, 5);
    EXPECT_TRUE(wxFileExists(folder + "corvane.txt"));
    wxArrayString pictures;
    wxDir::GetAllFiles(folder, &pictures, "*.dib", wxDIR_FILES);
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_TRUE(wxFileName(pictures[0]).GetFullName().StartsWith("99998 NOAA 19"));
    picture::PictureImage image;
    wxString error;
    ASSERT_TRUE(picture::ReadPictureFile(pictures[0], image, &error)) << error;
    EXPECT_NE(picture::PictureTextBlock(image).find("NOAA 19 pass"), std::string::npos);
    // Planned again from the present clock, and the stream resumes.
    EXPECT_TRUE(doc->nextAos > doc->CorrectedNow() || !doc->passPlanned);
    for (int i = 0; i < 20; ++i)
        IdleTicks(1);
    EXPECT_EQ(sim->Commands().back().byte, '2');
}

// The messages recorded so far that begin with `start`.
size_t MessagesStarting(const MessageRecorder& messages, const wxString& start)
{
    size_t n = 0;
    for (const RecordedMessage& m : messages.Messages())
        n += m.text.StartsWith(start) ? 1 : 0;
    return n;
}

// The picture folder (also the data folder, as by default) goes away during a pass and comes back
// after its loss of signal: the stop says the picture is kept, and the heartbeat writes it once,
// within a minute of the tracker's clock, under the name it was given, and says where.
TEST_F(HeartbeatFixture, PictureOfAFolderGoneMidPassIsWrittenWhenItComesBack)
{
    TicksToFirstFix();
    ASSERT_TRUE(doc->gpsFixFound);
    doc->redFreq = "4";
    StartPassNow("NOAA 19 pass");
    ASSERT_TRUE(doc->receiving);
    ReceivingTicks(31 * 60, [&] { return doc->receiving && view->session.capture->demod.LineNumber() <= 5; });
    ASSERT_GT(view->session.capture->demod.LineNumber(), 5);

    const std::string here = std::string(folder.BeforeLast('/').fn_str());
    const std::string away = here + "_away";
    ASSERT_EQ(std::rename(here.c_str(), away.c_str()), 0);
    SetTestClockOffset(clockOffsetMs + 11 * 60 * 1000); // past the planned LOS
    ReceivingTicks(200, [&] { return doc->receiving; });
    ASSERT_FALSE(doc->receiving);
    EXPECT_FALSE(doc->pictureSaved);
    EXPECT_EQ(MessagesStarting(messages, "The picture could not be saved. It is kept, and saved as " +
                                             folder + "99998 NOAA 19 "),
              1u);
    ASSERT_EQ(view->session.pictures.Kept().size(), 1u);
    const wxString path = folder + view->session.pictures.Kept().front().name;

    ASSERT_EQ(std::rename(away.c_str(), here.c_str()), 0);
    SetTestClockOffset(clockOffsetMs + (11 * 60 + 31) * 1000);
    const wxString saved = "The kept picture was saved as " + path + ".";
    for (int i = 0; i < 100 && MessagesStarting(messages, saved) == 0; ++i)
        IdleTicks(1);
    EXPECT_EQ(MessagesStarting(messages, saved), 1u);
    EXPECT_TRUE(view->session.pictures.Kept().empty());
    picture::PictureImage image;
    wxString error;
    ASSERT_TRUE(picture::ReadPictureFile(path, image, &error)) << error;
    EXPECT_NE(picture::PictureTextBlock(image).find("NOAA 19 pass"), std::string::npos);
    EXPECT_EQ(image.height, doc->pictureLines);

    SetTestClockOffset(clockOffsetMs + 14 * 60 * 1000);
    IdleTicks(100);
    EXPECT_EQ(MessagesStarting(messages, saved), 1u) << "written once";
    wxArrayString pictures;
    wxDir::GetAllFiles(folder, &pictures, "*.dib", wxDIR_FILES);
    EXPECT_EQ(pictures.size(), 1u);
}

} // namespace
