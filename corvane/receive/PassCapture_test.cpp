// The receive path as the heartbeat drives it, on the simulated receiver in virtual time: idle GPS
// text, the channel command at acquisition of signal, the capture and demodulator, and at loss of
// signal the pass log and the picture with its text block.
#include "corvane/receive/PassCapture.h"
#include "corvane/receive/Folders_testutil.h"

#include "passes/apt/AptSynth.h"
#include "passes/usb/SimulatedReceiver.h"
#include "platform/FileBytes.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include <wx/dir.h>
#include <wx/filefn.h>
#include <wx/filename.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

constexpr int kBlockMs = 32;

struct SimulatedLink {
    std::shared_ptr<SimulatedReceiver> sim =
        std::make_shared<SimulatedReceiver>(SimulatedReceiver::Clock::Virtual);
    CUSb usb{sim};

    bool Start()
    {
        usb.SetFirmwareFolders({wxString(NIMBRA_SOURCE_DIR) + "/data/corvane/simulator/"});
        if (usb.InitUSB() != 1)
            return false;
        for (int ms = 0; ms < 10000 && !sim->Programmed(); ms += kBlockMs)
            sim->Advance(kBlockMs);
        return sim->Programmed();
    }
    // The idle heartbeat's read: the GPS text of the next block.
    wxString IdleTick()
    {
        sim->Advance(kBlockMs);
        usb.ReadISO();
        wxString text = usb.text;
        usb.text.clear();
        return text;
    }
    char LastCommand() const
    {
        const auto commands = sim->Commands();
        return commands.empty() ? 0 : commands.back().byte;
    }
};

TEST(PassCapture, ChannelCommandTakesTheLastSatelliteInTestOrder)
{
    ChannelSettings channels;
    channels.blue = "1";
    channels.yellow = "3";
    channels.green = "4";
    channels.red = "0";
    const struct {
        const char* passText;
        bool diag;
        const char* command;
    } cases[] = {
        {"NOAA 18 12:00", false, "4"}, {"NOAA-17 12:00", false, "3"},
        {"NOAA 19 12:00", false, "0"}, {"NOAA 15 then NOAA 19", false, "1"}, // NOAA 15 is tested last
        {"NOAA 15", true, "0"}, // diagnostic mode listens on channel 1
        {"no satellite", false, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PassCapture::ChannelCommand(c.passText, channels, c.diag), c.command) << c.passText;
}

// One short pass: GPS text while idle, capture at AOS on the pass satellite's channel, lines
// demodulated, at LOS the log and the picture with its text block, and the stream resumed.
TEST(PassCapture, ShortPassOnTheSimulatedReceiver)
{
    const wxString folder = FreshFolder("capture_pass");
    SimulatedLink link;
    ASSERT_TRUE(link.Start());
    wxString gps;
    for (int i = 0; i < 200 && !gps.Contains("$GPRMC,"); ++i)
        gps += link.IdleTick();
    EXPECT_TRUE(gps.Contains("$GPRMC,"));

    apt::AptSignalSettings signal;
    signal.leadInSeconds = 1;
    signal.durationSeconds = 14;
    link.sim->SetAudioSource(std::make_shared<apt::AptSynthesiser>(signal));

    std::string passTold; // the simulator hears of the pass, to play it
    link.sim->SetPassAhead([&](const std::string& text) { passTold = text; });

    PassCapture capture(link.usb);
    CaptureStart start;
    start.passText = "NOAA 19 23:10:00 to 23:25:00";
    start.channels.red = "4";
    start.lineLimit = 2 * 900;
    start.threaded = false; // the test keeps the receiver's time
    wxString error;
    ASSERT_TRUE(capture.Start(start, &error)) << error;
    EXPECT_EQ(passTold, "NOAA 19 23:10:00 to 23:25:00");
    // The channel command is pending; the unit takes it with its next reads.
    for (int ms = 0; ms < 2000 && link.LastCommand() != '4'; ms += kPollMs) {
        link.sim->Advance(kPollMs);
        capture.Poll();
    }
    EXPECT_EQ(link.LastCommand(), '4');

    for (int poll = 1; poll <= 20 * 1000 / kPollMs; ++poll) {
        link.sim->Advance(kPollMs);
        capture.Poll();
        if (poll % (1000 / kPollMs) == 0 && capture.Step() != apt::CAptDemod::CONTINUE)
            break;
    }
    EXPECT_GT(capture.demod.LineNumber(), 5);

    CaptureStop stop;
    stop.pictureFolder = folder;
    stop.serial = 4321;
    stop.now = 1700000000;
    stop.diagReport = "the diagnostics report\r\n";
    const CaptureResult result = capture.Stop(stop);
    EXPECT_FALSE(capture.Running());
    EXPECT_TRUE(result.logWritten);
    // The pass log: two summary lines, the header, one row for each line received, then the
    // packet log and the diagnostics report.
    std::string log;
    ASSERT_EQ(PlainFileProblem::None, ReadPlainFile((folder + "corvane.txt").ToStdString(), log, 16 << 20));
    std::vector<std::string> rows;
    for (size_t at = 0, end; (end = log.find("\r\n", at)) != std::string::npos; at = end + 2)
        rows.push_back(log.substr(at, end - at));
    ASSERT_GE(rows.size(), 3u + result.lines);
    EXPECT_EQ(rows[0].rfind("Pass details: Gain: ", 0), 0u) << rows[0];
    long long read = 0, processed = 0;
    char rest[40] = {};
    ASSERT_EQ(std::sscanf(rows[1].c_str(), "Samples read: %lld Samples processed %lld, %39[^\n]", &read, &processed,
                          rest),
              3)
        << rows[1];
    EXPECT_GT(processed, 0);
    EXPECT_LE(processed, read);
    EXPECT_STREQ(rest, "LSB 64000 USB 0");
    EXPECT_EQ(rows[2], "Bytes Prc\tPhase d\tSmp p pixel\tsync output\tferror");
    long long before = -1;
    for (int i = 0; i < result.lines; ++i) {
        const std::string& row = rows[3 + i];
        EXPECT_EQ(std::count(row.begin(), row.end(), '\t'), 4) << row;
        const long long upTo = std::stoll(row);
        EXPECT_GT(upTo, before) << "row " << i;
        EXPECT_LE(upTo, processed) << "row " << i;
        before = upTo;
    }
    const size_t tableEnd = 3 + static_cast<size_t>(result.lines);
    for (size_t i = tableEnd; i < rows.size(); ++i)
        EXPECT_EQ(std::count(rows[i].begin(), rows[i].end(), '\t'), 0) << "no line row after the table: " << rows[i];
    EXPECT_EQ(log.substr(log.size() - 24), "the diagnostics report\r\n");
    ASSERT_TRUE(result.picture.saved) << result.picture.message;
    EXPECT_TRUE(result.picture.path.StartsWith(folder + "4321 NOAA 19"));
    picture::PictureImage image;
    wxString readError;
    ASSERT_TRUE(picture::ReadPictureFile(result.picture.path, image, &readError)) << readError;
    EXPECT_EQ(image.height, result.lines);
    const std::string block = picture::PictureTextBlock(image);
    EXPECT_NE(block.find("NOAA 19 23:10:00"), std::string::npos);
    EXPECT_NE(block.find("XXLOS="), std::string::npos);
    // The idle stream resumes.
    for (int i = 0; i < 50 && link.LastCommand() != '2'; ++i)
        link.IdleTick();
    EXPECT_EQ(link.LastCommand(), '2');
}

// A pass that ends too short is logged but not saved; a dump that cannot be written is reported
// and the stop still completes.
TEST(PassCapture, ShortStopWithFailedDump)
{
    const wxString folder = FreshFolder("capture_short");
    SimulatedLink link;
    ASSERT_TRUE(link.Start());
    PassCapture capture(link.usb);
    CaptureStart start;
    start.passText = "NOAA 15";
    start.threaded = false;
    ASSERT_TRUE(capture.Start(start, nullptr));
    CaptureStop stop;
    stop.pictureFolder = folder;
    stop.diagMode = true;
    stop.dumpPath = folder + "missing/samples.dmp";
    const CaptureResult result = capture.Stop(stop);
    EXPECT_EQ(result.dumpError, "Dump Open Failed");
    EXPECT_TRUE(result.logWritten);
    EXPECT_FALSE(result.pictureWanted);
    EXPECT_FALSE(capture.Running());
    EXPECT_FALSE(capture.buffers.Allocated());
}

// Five lines are too few for a picture; six make one. Either way the log is written and the idle
// stream resumes. The demodulator ends the pass once its lines pass the limit.
TEST(PassCapture, FiveLinesAreNotSavedSixAre)
{
    for (const int lines : {5, 6}) {
        SCOPED_TRACE(lines);
        const wxString folder = FreshFolder(lines == 5 ? "capture_five" : "capture_six");
        SimulatedLink link;
        ASSERT_TRUE(link.Start());
        apt::AptSignalSettings signal;
        signal.leadInSeconds = 1;
        link.sim->SetAudioSource(std::make_shared<apt::AptSynthesiser>(signal));
        PassCapture capture(link.usb);
        CaptureStart start;
        start.passText = "NOAA 18";
        start.lineLimit = 2 * 600;
        start.threaded = false;
        ASSERT_TRUE(capture.Start(start, nullptr));
        capture.demod.SetLineLimit(lines - 1);
        bool ended = false;
        for (int poll = 1; poll <= 20 * 1000 / kPollMs && !ended; ++poll) {
            link.sim->Advance(kPollMs);
            capture.Poll();
            if (poll % (1000 / kPollMs) == 0)
                ended = capture.Step() != apt::CAptDemod::CONTINUE;
        }
        ASSERT_TRUE(ended);
        ASSERT_EQ(capture.demod.LineNumber(), lines);
        CaptureStop stop;
        stop.pictureFolder = folder;
        stop.serial = 77;
        stop.now = 1700000000;
        const CaptureResult result = capture.Stop(stop);
        EXPECT_EQ(result.lines, lines);
        EXPECT_TRUE(result.logWritten);
        EXPECT_TRUE(wxFileExists(folder + "corvane.txt"));
        EXPECT_EQ(result.pictureWanted, lines == 6);
        EXPECT_EQ(result.picture.saved, lines == 6) << result.picture.message;
        wxArrayString pictures;
        wxDir::GetAllFiles(folder, &pictures, "*.dib", wxDIR_FILES);
        EXPECT_EQ(pictures.size(), lines == 6 ? 1u : 0u);
        for (int i = 0; i < 50 && link.LastCommand() != '2'; ++i)
            link.IdleTick();
        EXPECT_EQ(link.LastCommand(), '2');
    }
}

// A picture that cannot be written is reported and not counted as saved.
TEST(PassCapture, UnwritablePictureIsNotSaved)
{
    SimulatedLink link;
    ASSERT_TRUE(link.Start());
    PassCapture capture(link.usb);
    CaptureStart start;
    start.passText = "NOAA 18";
    start.threaded = false;
    ASSERT_TRUE(capture.Start(start, nullptr));
    apt::AptSignalSettings signal;
    signal.leadInSeconds = 1;
    link.sim->SetAudioSource(std::make_shared<apt::AptSynthesiser>(signal));
    for (int poll = 1; poll <= 16 * 1000 / kPollMs; ++poll) {
        link.sim->Advance(kPollMs);
        capture.Poll();
        if (poll % (1000 / kPollMs) == 0)
            capture.Step();
    }
    ASSERT_GT(capture.demod.LineNumber(), 5);
    CaptureStop stop;
    stop.pictureFolder = wxString(TEST_BINARY_DIR) + "/no_such_folder/";
    const CaptureResult result = capture.Stop(stop);
    EXPECT_TRUE(result.pictureWanted);
    EXPECT_FALSE(result.picture.saved);
    EXPECT_FALSE(result.picture.message.empty());
}

} // namespace
