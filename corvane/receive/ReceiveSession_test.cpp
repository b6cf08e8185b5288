// The receive session without a window, on the simulated receiver in virtual time: the link
// opened, the idle stream read through the heartbeat, a capture started from a pass as the
// document gives it and stopped, and what the stop saves.
#include "corvane/receive/ReceiveSession.h"
#include "corvane/receive/Folders_testutil.h"

#include "passes/apt/AptSynth.h"
#include "passes/picture/PictureFile.h"
#include "passes/usb/SimulatedReceiver.h"

#include <wx/dir.h>
#include <wx/filefn.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <vector>

namespace {

constexpr int kBlockMs = 32;

struct SessionFixture : ::testing::Test {
    std::shared_ptr<SimulatedReceiver> sim =
        std::make_shared<SimulatedReceiver>(SimulatedReceiver::Clock::Virtual);
    ReceiveSession session;
    wxDateTime now = wxDateTime(15, wxDateTime::Mar, 2024, 23, 10, 0);

    void SetUp() override
    {
        session.usb = std::make_unique<CUSb>(sim);
        session.usb->SetFirmwareFolders({wxString(NIMBRA_SOURCE_DIR) + "/data/corvane/simulator/"});
        EXPECT_EQ(session.OpenLink(12.5, -45.25, false, 0), heartbeat::IDLE_TICK_MS);
        ASSERT_TRUE(session.hardwareFound);
        for (int ms = 0; ms < 10000 && !sim->Programmed(); ms += kBlockMs)
            sim->Advance(kBlockMs);
        ASSERT_TRUE(sim->Programmed());
        EXPECT_FALSE(session.AskWithoutReceiver(0)) << "the receiver answered the link";
        session.StartStream();
    }
    // A pass planned and in view now, of ten minutes.
    SessionStart PlannedPass() const
    {
        SessionStart start;
        start.passText = "NOAA 19 23:10:00 to 23:20:00";
        start.passPlanned = true;
        start.nextAos = now - wxTimeSpan::Seconds(1);
        start.nextLos = now + wxTimeSpan::Minutes(10) - wxTimeSpan::Seconds(1);
        start.now = now;
        start.stationLat = 12.5;
        start.stationLon = -45.25;
        start.channels.red = "4";
        start.maxLines = 333;
        start.threaded = false; // the test keeps the receiver's time
        return start;
    }
    // Receiver time for the capture, with one demodulator step a second, while the pass goes on.
    void Receive(int seconds)
    {
        for (int poll = 1; poll <= seconds * 1000 / kPollMs; ++poll) {
            sim->Advance(kPollMs);
            session.capture->Poll();
            if (poll % (1000 / kPollMs) == 0 && !session.DemodulatorStep(false, false, nullptr))
                return;
        }
    }
    char LastCommand() const
    {
        const auto commands = sim->Commands();
        return commands.empty() ? 0 : commands.back().byte;
    }
};

// The heartbeat hands the idle stream's GPS text on; a pass is received and at its stop saved as a
// picture named with the serial the stop took, with the pass log beside it; the stream resumes.
TEST_F(SessionFixture, PassFromStartToStopOnTheSimulatedReceiver)
{
    wxString batch;
    for (int tick = 0; tick < 2000 && batch.empty(); ++tick) {
        sim->Advance(kBlockMs);
        batch = session.IdleRead().batch;
    }
    EXPECT_TRUE(batch.Contains("$GPRMC,"));
    EXPECT_TRUE(session.usb->text.empty()) << "a read block's text is used up";

    apt::AptSignalSettings signal;
    signal.leadInSeconds = 1;
    signal.durationSeconds = 14;
    sim->SetAudioSource(std::make_shared<apt::AptSynthesiser>(signal));
    ASSERT_TRUE(session.CanStart(false));
    EXPECT_FALSE(session.CanStart(true)) << "no second capture while receiving";
    wxString error;
    ASSERT_TRUE(session.StartCapture(PlannedPass(), &error)) << error;
    ASSERT_TRUE(session.capture && session.capture->Running());
    EXPECT_EQ(session.capture->demod.LineLimit(), 2 * 600);
    EXPECT_EQ(session.capture->lastChannel, "4");
    Receive(20);
    ASSERT_GT(session.capture->demod.LineNumber(), 5);
    TickState state;
    session.FillState(state);
    EXPECT_FALSE(state.diagMode);

    const wxString folder = FreshFolder("session_pass");
    int serialsTaken = 0;
    SessionStop stop;
    stop.pictureFolder = folder;
    stop.now = now + wxTimeSpan::Minutes(10);
    stop.takeSerial = [&] { return 4321 + serialsTaken++; };
    const CaptureResult result = session.StopCapture(stop);
    EXPECT_FALSE(session.capture->Running());
    EXPECT_EQ(serialsTaken, 1);
    EXPECT_TRUE(result.logWritten);
    EXPECT_TRUE(wxFileExists(folder + "corvane.txt"));
    ASSERT_TRUE(result.pictureWanted);
    ASSERT_TRUE(result.picture.saved) << result.picture.message;
    EXPECT_TRUE(result.picture.path.StartsWith(folder + "4321 NOAA 19")) << result.picture.path;
    picture::PictureImage image;
    wxString readError;
    ASSERT_TRUE(picture::ReadPictureFile(result.picture.path, image, &readError)) << readError;
    EXPECT_EQ(image.height, result.lines);
    EXPECT_NE(picture::PictureTextBlock(image).find("NOAA 19 23:10:00"), std::string::npos);

    for (int i = 0; i < 50 && LastCommand() != '2'; ++i) {
        sim->Advance(kBlockMs);
        session.IdleRead();
    }
    EXPECT_EQ(LastCommand(), '2');
}

// Receptions too short for a picture: a planned pass in view and one started by hand with none
// (tuned to the planned satellite, limited to the document's lines, stored with the times it was
// received). Neither uses up a picture serial.
TEST_F(SessionFixture, ShortReceptionsPlannedAndByHand)
{
    const struct {
        const char* what;
        bool passPlanned;
        int lineLimit;
        bool manualText;
    } cases[] = {{"planned pass in view", true, 2 * 600, false},
                 {"by hand, no pass in view", false, 333, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SessionStart start = PlannedPass();
        start.passPlanned = c.passPlanned;
        wxString error;
        ASSERT_TRUE(session.StartCapture(start, &error)) << error;
        EXPECT_EQ(session.capture->demod.LineLimit(), c.lineLimit);
        EXPECT_EQ(session.capture->lastChannel, "4");
        EXPECT_EQ(session.capture->manual, c.manualText);
        const wxString folder = FreshFolder(c.passPlanned ? "session_planned" : "session_manual");
        bool serialTaken = false;
        SessionStop stop;
        stop.pictureFolder = folder;
        stop.now = now + wxTimeSpan::Minutes(1);
        stop.takeSerial = [&] {
            serialTaken = true;
            return 1;
        };
        const CaptureResult result = session.StopCapture(stop);
        EXPECT_FALSE(serialTaken);
        EXPECT_FALSE(result.pictureWanted);
        EXPECT_TRUE(wxFileExists(folder + "corvane.txt"));
        EXPECT_EQ(session.capture->passText.Contains("Received by hand") &&
                      session.capture->passText.Contains("LOS="),
                  c.manualText)
            << session.capture->passText;
    }
}

// Started by hand with no plan to tune by (none made yet, or one whose pass is over): refused
// before anything reaches the receiver, which would otherwise stay on its GPS stream and fill the
// picture with it. Diagnostic mode always has its channel.
TEST_F(SessionFixture, ReceptionByHandWithNothingToTuneToIsRefused)
{
    const struct {
        const char* what;
        const char* passText;
        int losMinutes; // from now
        bool diagMode;
        const char* channel; // empty: refused
    } cases[] = {
        {"no plan yet", "", -3000, false, ""},
        {"the planned pass is over", "NOAA 19 23:10:00 to 23:20:00", -30, false, ""},
        {"a plan of a satellite with no channel", "NOAA 20 23:10:00 to 23:20:00", 60, false, ""},
        {"the next pass is planned", "NOAA 19 23:10:00 to 23:20:00", 60, false, "4"},
        {"diagnostic mode", "", -3000, true, "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SessionStart start = PlannedPass();
        start.passText = c.passText;
        start.nextLos = now + wxTimeSpan::Minutes(c.losMinutes);
        start.nextAos = start.nextLos - wxTimeSpan::Minutes(10);
        session.diagnostics.diagMode = c.diagMode;
        const size_t sent = sim->Commands().size();
        wxString error;
        const bool started = session.StartCapture(start, &error);
        for (int i = 0; i < 5; ++i) {
            sim->Advance(kBlockMs);
            if (started)
                session.capture->Poll();
        }
        const auto commands = sim->Commands();
        if (*c.channel == 0) {
            EXPECT_FALSE(started);
            EXPECT_EQ(error, NO_SATELLITE_TO_RECEIVE);
            EXPECT_FALSE(session.capture && session.capture->Running());
            for (size_t i = sent; i < commands.size(); ++i)
                EXPECT_EQ(commands[i].byte, '2') << "the receiver stays on its stream, untuned";
            continue;
        }
        ASSERT_TRUE(started) << error;
        ASSERT_GT(commands.size(), sent);
        EXPECT_EQ(commands.back().byte, c.channel[0]);
        SessionStop stop;
        stop.pictureFolder = FreshFolder("session_tune");
        stop.now = now;
        session.StopCapture(stop);
    }
}

// In diagnostic mode the stop dumps the diagnostics' samples into the picture folder; a dump that
// cannot be written is reported and the reception still ends.
TEST_F(SessionFixture, DiagnosticModeDumpsTheSamples)
{
    const wxString folder = FreshFolder("session_dump");
    const struct {
        const char* what;
        wxString pictureFolder;
        const char* dumpError;
    } cases[] = {{"written", folder, ""}, {"folder missing", folder + "missing/", "Dump Open Failed"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        session.diagnostics.diagMode = true;
        wxString error;
        ASSERT_TRUE(session.StartCapture(PlannedPass(), &error)) << error;
        EXPECT_TRUE(session.diagnostics.Receiving());
        EXPECT_EQ(session.capture->lastChannel, "0") << "diagnostic mode listens on channel 1";
        SessionStop stop;
        stop.pictureFolder = c.pictureFolder;
        stop.now = now;
        const CaptureResult result = session.StopCapture(stop);
        EXPECT_EQ(result.dumpError, c.dumpError);
        EXPECT_FALSE(session.diagnostics.Receiving());
        EXPECT_FALSE(session.capture->Running());
    }
    EXPECT_TRUE(wxFileExists(folder + "samples.dmp"));
}

// A pass on a simulated receiver of its own, from the unit's arrival: the same steps in virtual
// time give the same picture.
struct OwnPass {
    std::shared_ptr<SimulatedReceiver> sim =
        std::make_shared<SimulatedReceiver>(SimulatedReceiver::Clock::Virtual);
    ReceiveSession session;

    // Receives `seconds` of the synthesiser's pass (each(second) after every second) and stops.
    CaptureResult Run(const SessionStart& start, int seconds, const SessionStop& stop,
                      const std::function<void(int)>& each)
    {
        session.usb = std::make_unique<CUSb>(sim);
        session.usb->SetFirmwareFolders({wxString(NIMBRA_SOURCE_DIR) + "/data/corvane/simulator/"});
        session.usb->SetConsole([](const wxString&) {});
        session.OpenLink(12.5, -45.25, false, 0);
        for (int ms = 0; ms < 10000 && !sim->Programmed(); ms += kBlockMs)
            sim->Advance(kBlockMs);
        EXPECT_TRUE(sim->Programmed());
        session.StartStream();
        apt::AptSignalSettings signal;
        signal.leadInSeconds = 1;
        sim->SetAudioSource(std::make_shared<apt::AptSynthesiser>(signal));
        wxString error;
        EXPECT_TRUE(session.StartCapture(start, &error)) << error;
        for (int second = 1; second <= seconds; ++second) {
            for (int poll = 0; poll < 1000 / kPollMs; ++poll) {
                sim->Advance(kPollMs);
                session.capture->Poll();
            }
            session.DemodulatorStep(false, false, nullptr);
            each(second);
        }
        return session.StopCapture(stop);
    }
};

std::string FileBytes(const wxString& path)
{
    std::ifstream in(path.fn_str(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The picture folder (here also the data folder) goes away during a pass and comes back after
// its loss of signal: the picture is kept, written once the folder is back and its retry is due,
// and it is the very file the same pass leaves untouched.
TEST_F(SessionFixture, PictureOfAFolderLostMidPassIsWrittenWhenItComesBack)
{
    const wxString untouched = FreshFolder("session_untouched");
    const wxString folder = FreshFolder("session_lost");
    const std::string gone = std::string(folder.BeforeLast('/').fn_str()) + "_away";
    std::remove(gone.c_str());
    const auto stopIn = [&](const wxString& pictureFolder) {
        SessionStop stop;
        stop.pictureFolder = pictureFolder;
        stop.dataFolder = pictureFolder;
        stop.now = now + wxTimeSpan::Minutes(10);
        stop.takeSerial = [] { return 4321; };
        return stop;
    };
    OwnPass reference;
    const CaptureResult saved = reference.Run(PlannedPass(), 20, stopIn(untouched), [](int) {});
    ASSERT_TRUE(saved.picture.saved) << saved.picture.message;
    ASSERT_GT(saved.lines, 5);

    OwnPass lost;
    const CaptureResult kept = lost.Run(PlannedPass(), 20, stopIn(folder), [&](int second) {
        if (second == 15)
            ASSERT_EQ(std::rename(std::string(folder.fn_str()).c_str(), gone.c_str()), 0);
    });
    EXPECT_EQ(kept.lines, saved.lines);
    EXPECT_FALSE(kept.picture.saved);
    const wxString name = saved.picture.path.Mid(untouched.length());
    EXPECT_EQ(kept.picture.path, folder + name);
    EXPECT_TRUE(kept.picture.message.StartsWith("The picture could not be saved. It is kept, and saved as " +
                                                folder + name))
        << kept.picture.message;
    EXPECT_TRUE(kept.picture.message.Contains("Could not create the picture file")) << kept.picture.message;
    ASSERT_EQ(lost.session.pictures.Kept().size(), 1u);

    ASSERT_EQ(std::rename(gone.c_str(), std::string(folder.fn_str()).c_str()), 0);
    EXPECT_TRUE(lost.session.pictures.Retry(now + wxTimeSpan::Minutes(10) + wxTimeSpan::Seconds(10)).empty())
        << "not due yet";
    EXPECT_FALSE(wxFileExists(folder + name));
    const std::vector<wxString> written =
        lost.session.pictures.Retry(now + wxTimeSpan::Minutes(10) + wxTimeSpan::Seconds(30));
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0], "The kept picture was saved as " + folder + name + ".");
    const std::string bytes = FileBytes(folder + name);
    EXPECT_EQ(bytes.size(), FileBytes(saved.picture.path).size());
    EXPECT_TRUE(bytes == FileBytes(saved.picture.path)) << "byte for byte the untouched pass's file";
    EXPECT_TRUE(lost.session.pictures.Kept().empty());
    EXPECT_TRUE(lost.session.pictures.Retry(now + wxTimeSpan::Minutes(12)).empty()) << "written once";
    wxArrayString files;
    wxDir::GetAllFiles(folder, &files, "", wxDIR_FILES);
    EXPECT_EQ(files.size(), 1u) << "the picture alone, no temporary file beside it";
}

// Without a link nothing starts; a link that found no unit is asked about at once.
TEST(ReceiveSession, NoCaptureWithoutALink)
{
    ReceiveSession session;
    EXPECT_FALSE(session.CanStart(false));
    session.usb = std::make_unique<CUSb>(std::shared_ptr<UsbHost>());
    session.usb->SetConsole([](const wxString&) {});
    session.OpenLink(0, 0, false, 0);
    EXPECT_FALSE(session.hardwareFound);
    EXPECT_FALSE(session.CanStart(false));
    EXPECT_TRUE(session.AskWithoutReceiver(0));
    EXPECT_FALSE(session.AskWithoutReceiver(10000)) << "asked once";
}

// With no unit on the bus the stop command has nobody to take it: the close waits for it as
// always, but says nothing of it (the tracker without a receiver said so at every exit). A unit
// that came and does not take it is still named (the view's close test).
TEST(ReceiveSession, CloseWithoutAUnitSaysNothingOfTheStop)
{
    auto sim = std::make_shared<SimulatedReceiver>(SimulatedReceiver::Clock::Virtual);
    sim->Unplug();
    ReceiveSession session;
    session.usb = std::make_unique<CUSb>(sim);
    std::mutex lock;
    std::vector<wxString> lines;
    session.usb->SetConsole([&](const wxString& line) {
        std::lock_guard<std::mutex> guard(lock);
        lines.push_back(line);
    });
    session.OpenLink(0, 0, false, 0);
    ASSERT_TRUE(session.usb->DriverRunning());
    session.Close();
    EXPECT_FALSE(session.usb);
    std::lock_guard<std::mutex> guard(lock);
    for (const wxString& line : lines)
        EXPECT_FALSE(line.Contains("did not take the stop command")) << line;
}

} // namespace
