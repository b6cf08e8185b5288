// The tracker's heartbeat on a document with its view and the simulated receiver in virtual time,
// at a fixed clock: the command file, the route file, and one short pass from the capture start
// at AOS to the picture at LOS and the next planning.
#include "corvane/XCorvaneDoc.h"
#include "corvane/XCorvaneView.h"
#include "corvane/guitests/CorvaneFixture.h"
#include "passes/apt/AptSynth.h"
#include "passes/picture/PictureFile.h"
#include "passes/usb/SimulatedReceiver.h"
#include "platform/Time.h"

#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/log.h>

#include <chrono>
#include <memory>
#include <thread>

namespace {

constexpr int kBlockMs = 32;

struct HeartbeatFixture : CorvaneFolderFixture {
    std::unique_ptr<XCorvaneDoc> doc;
    std::unique_ptr<XCorvaneView> view;
    std::shared_ptr<SimulatedReceiver> sim;
    wxUpdateUIEvent tick;

    void SetUp() override
    {
        InstallFolder("corvane-beat");
        ASSERT_TRUE(wxCopyFile(NIMBRA_SOURCE_DIR "/passes/testdata/noaa.txt", folder + "weather.txt"));
        SetTestClockOffset(0);
        wxLogNull quiet;
        doc = std::make_unique<XCorvaneDoc>();
        view = std::make_unique<XCorvaneView>();
        view->SetDocument(doc.get());
        sim = std::make_shared<SimulatedReceiver>(SimulatedReceiver::Clock::Virtual);
        view->usb = std::make_unique<CUSb>(sim);
        view->usb->SetFirmwareFolders({wxString(NIMBRA_SOURCE_DIR) + "/data/corvane/simulator/"});
        view->OnTimer(tick); // the probe
        for (int ms = 0; ms < 10000 && !sim->Programmed(); ms += kBlockMs)
            sim->Advance(kBlockMs);
        ASSERT_TRUE(sim->Programmed());
    }
    void TearDown() override
    {
        view.reset();
        doc.release(); // a document deletes itself when its last view goes
        SetTestClockOffset(0);
        RemoveFolder();
    }
    // Idle ticks, one receiver block each.
    void IdleTicks(int n)
    {
        for (int i = 0; i < n; ++i) {
            sim->Advance(kBlockMs);
            view->OnTimer(tick);
        }
    }
    void WriteMail(const std::string& text)
    {
        wxFFile file(folder + "mail", "wb");
        file.Write(text.data(), text.size());
    }
};

TEST_F(HeartbeatFixture, CommandFileIsObeyedOnceAndABadOneReportsOnce)
{
    EXPECT_TRUE(view->hardwareFound);
    const bool blue = doc->blueActive;
    WriteMail("Blue iElevation=20");
    IdleTicks(1);
    EXPECT_FALSE(wxFileExists(folder + "mail"));
    EXPECT_NE(doc->blueActive, blue);
    EXPECT_EQ(doc->minElevation, 20);

    messages.Clear();
    wxMkdir(folder + "mail");
    IdleTicks(5);
    EXPECT_EQ(messages.Count(), 1u);
    wxRmdir(folder + "mail");
}

TEST_F(HeartbeatFixture, RouteFileGetsAPointWhenTheStationMoves)
{
    IdleTicks(200); // the first full tick plans the passes
    for (int i = 0; i < 2000 && !doc->gpsFixFound; ++i)
        IdleTicks(1);
    // The GPS text of the idle stream reached the reader and moved the station.
    ASSERT_TRUE(doc->gpsFixFound);
    EXPECT_NEAR(doc->stationLat, 48.1173, 1e-3);
    ASSERT_TRUE(doc->passPlanned);
    ASSERT_GT(doc->nextAos, doc->CorrectedNow()); // no capture in this test
    // The last route point lies 3 nautical miles from the station the GPS gave.
    view->route.SetReference(doc->stationLat - 3.0 / 60, doc->stationLon);
    IdleTicks(100);
    wxFFile file(folder + "route.txt", "rb");
    wxString text;
    ASSERT_TRUE(file.IsOpened());
    file.ReadAll(&text);
    EXPECT_EQ(text.Freq('\n'), 1);
    EXPECT_EQ(doc->routeCount, 1);
}

// Capture thread and heartbeat together: the thread polls in real time while the test moves the
// receiver's virtual time on, a block at a time.
TEST_F(HeartbeatFixture, OnePassFromAosToPicture)
{
    IdleTicks(200);
    const wxDateTime now = doc->CorrectedNow();
    doc->passText = "NOAA 19 pass";
    doc->redFreq = "4";
    doc->nextAos = now - wxTimeSpan::Second();
    doc->nextLos = now + wxTimeSpan::Seconds(20);
    doc->passPlanned = true;
    apt::AptSignalSettings signal;
    signal.leadInSeconds = 1;
    sim->SetAudioSource(std::make_shared<apt::AptSynthesiser>(signal));
    for (int i = 0; i < 100 && !doc->receiving; ++i)
        IdleTicks(1);
    ASSERT_TRUE(doc->receiving) << doc->nextAos.FormatISOCombined() << " " << now.FormatISOCombined() << " "
                                << doc->passPlanned << view->hardwareFound << messages.Count();
    ASSERT_TRUE(view->capture && view->capture->Running());

    // About 16 s of receiver time, a heartbeat tick each second of it.
    bool channelTaken = false;
    for (int block = 0; block < 500 && doc->receiving; ++block) {
        sim->Advance(kBlockMs);
        std::this_thread::sleep_for(std::chrono::milliseconds(6));
        const auto commands = sim->Commands();
        channelTaken = channelTaken || (!commands.empty() && commands.back().byte == '4');
        if (block % 31 == 30)
            view->OnTimer(tick);
    }
    EXPECT_TRUE(channelTaken);
    ASSERT_TRUE(doc->receiving);
    EXPECT_GT(view->capture->demod.LineNumber(), 5);

    // Loss of signal: the clock passes the planned LOS.
    SetTestClockOffset(30 * 1000);
    for (int block = 0; block < 200 && doc->receiving; ++block) {
        sim->Advance(kBlockMs);
        std::this_thread::sleep_for(std::chrono::milliseconds(6));
        if (block % 31 == 30)
            view->OnTimer(tick);
    }
    ASSERT_FALSE(doc->receiving);
    EXPECT_FALSE(view->capture->Running());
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

} // namespace
