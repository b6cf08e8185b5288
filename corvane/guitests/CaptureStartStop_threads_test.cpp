// The Capture menu's start and stop through the view, with the main frame's ticker and status line,
// on the simulated receiver with the capture thread running.
#include "corvane/CorvaneIds.h"
#include "corvane/guitests/HeartbeatFixture.h"
#include "corvane/XCorvaneFrame.h"
#include "kit/Ticker.h"
#include "passes/apt/AptDemod_testutil.h"
#include "passes/apt/AptSynth.h"
#include "passes/TwoPassesUp_testutil.h"
#include "passes/picture/PictureFile.h"

#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/statusbr.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

struct CaptureFixture : HeartbeatFixture {
    wxDocManager manager;
    XCorvaneFrame* frame = nullptr;
    wxCommandEvent command;

    void SetUp() override
    {
        HeartbeatFixture::SetUp();
        frame = new XCorvaneFrame(&manager, nullptr, CORVANE_MAIN_TITLE, wxPoint(10, 160), wxSize(450, 400),
                                  wxCAPTION | wxSYSTEM_MENU | wxRESIZE_BORDER);
        frame->ticker->Stop(); // the test reads the interval the view sets; it ticks by hand
        services.mainFrame = frame;
        doc->passText = "NOAA 18 12:00:00 to 12:10:00";
        doc->greenFreq = "4";
        const wxDateTime now = doc->CorrectedNow();
        doc->nextAos = now;
        doc->nextLos = now + wxTimeSpan::Minutes(10);
    }
    void TearDown() override
    {
        HeartbeatFixture::TearDown();
        frame->Destroy();
        guitest::FlushEvents();
    }
    // Whether the receiver took the command among those after the first `since`.
    bool CommandTaken(char byte, size_t since)
    {
        for (int i = 0; i < 5; ++i) {
            if (view->session.capture && view->session.capture->Running())
                CapturedBlock();
            else
                sim->Advance(kBlockMs);
        }
        const auto commands = sim->Commands();
        for (size_t i = since; i < commands.size(); ++i)
            if (commands[i].byte == byte)
                return true;
        return false;
    }
    char LastCommandAfterIdleTicks()
    {
        IdleTicks(20);
        return sim->Commands().empty() ? 0 : sim->Commands().back().byte;
    }
    void ExpectStopped()
    {
        EXPECT_FALSE(doc->receiving);
        EXPECT_FALSE(view->session.capture && view->session.capture->Running());
        EXPECT_EQ(store->Read("Satellite Visible", "absent"), "FALSE");
        EXPECT_EQ(frame->ticker->interval, 20);
        EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0), "Pass has ended - - Waiting");
    }
};

TEST_F(CaptureFixture, StartIsRefusedWhileReceivingAndWithoutAReceiver)
{
    const struct {
        const char* what;
        bool receiving, hardwareFound;
    } cases[] = {{"while receiving", true, true}, {"no receiver found", false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        store->Write("Satellite Visible", "unchanged");
        frame->ticker->interval = 77;
        doc->receiving = c.receiving;
        view->session.hardwareFound = c.hardwareFound;
        const size_t sent = sim->Commands().size();
        view->OnFaxReceivefax(command);
        EXPECT_EQ(doc->receiving, c.receiving);
        EXPECT_FALSE(view->session.capture && view->session.capture->Running());
        EXPECT_EQ(store->Read("Satellite Visible", "absent"), "unchanged");
        EXPECT_EQ(frame->ticker->interval, 77);
        EXPECT_FALSE(CommandTaken('4', sent));
    }
    doc->receiving = false;
    view->session.hardwareFound = true;
}

TEST_F(CaptureFixture, StartAndStopSetTheTickerTheStoreAndTheReceiver)
{
    frame->ticker->interval = 20;
    const size_t sent = sim->Commands().size();
    view->OnFaxReceivefax(command);
    ASSERT_TRUE(doc->receiving);
    ASSERT_TRUE(view->session.capture && view->session.capture->Running());
    EXPECT_EQ(store->Read("Satellite Visible", "absent"), "TRUE");
    EXPECT_EQ(frame->ticker->interval, 1000);
    EXPECT_EQ(view->session.capture->demod.LineLimit(), 2 * 600);
    EXPECT_TRUE(CommandTaken('4', sent));
    wxUpdateUIEvent start, stop;
    view->OnUpdateFaxReceivefax(start);
    view->OnUpdateFaxStop(stop);
    EXPECT_FALSE(start.GetEnabled());
    EXPECT_TRUE(start.GetChecked());
    EXPECT_TRUE(stop.GetEnabled());

    view->OnFaxStop(command);
    ExpectStopped();
    EXPECT_TRUE(wxFileExists(folder + "corvane.txt"));
    wxArrayString pictures;
    wxDir::GetAllFiles(folder, &pictures, "*.dib", wxDIR_FILES);
    EXPECT_TRUE(pictures.empty()) << "no lines, no picture";
    EXPECT_EQ(LastCommandAfterIdleTicks(), '2');
    view->OnUpdateFaxReceivefax(start);
    EXPECT_TRUE(start.GetEnabled());
    EXPECT_FALSE(start.GetChecked());
}

// A stop that finds no capture thread (the document says receiving, nothing was started) still
// ends the reception and plans the next passes.
TEST_F(CaptureFixture, StopWithoutACaptureThreadCompletes)
{
    doc->receiving = true;
    doc->passPlanned = false;
    frame->ticker->interval = 1000;
    view->OnFaxStop(command);
    ExpectStopped();
    EXPECT_EQ(view->session.capture, nullptr);
    EXPECT_TRUE(doc->passPlanned);
    EXPECT_EQ(messages.Count(), 0u);
}

// In diagnostic mode the stop dumps the samples the diagnostics took into the picture folder; a
// dump that cannot be written is reported and the stop still completes.
TEST_F(CaptureFixture, DiagnosticDumpThroughTheView)
{
    const struct {
        const char* what;
        const char* pictures; // under the test folder
        bool dumped;
    } cases[] = {{"folder exists", "", true}, {"no such folder", "missing/", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        messages.Clear();
        services.pictureFolder = folder + c.pictures;
        view->session.diagnostics.diagMode = true;
        const size_t sent = sim->Commands().size();
        view->OnFaxReceivefax(command);
        ASSERT_TRUE(doc->receiving);
        EXPECT_TRUE(CommandTaken('0', sent)) << "diagnostic mode listens on channel 1";
        view->OnFaxStop(command);
        ExpectStopped();
        EXPECT_EQ(wxFileExists(services.pictureFolder + "samples.dmp"), c.dumped);
        if (c.dumped) {
            EXPECT_EQ(messages.Count(), 0u);
        } else {
            ASSERT_EQ(messages.Count(), 1u);
            EXPECT_EQ(messages.Messages()[0].text, "Dump Open Failed");
            EXPECT_EQ(messages.Messages()[0].caption, "Message");
        }
    }
    view->session.diagnostics.diagMode = false;
}

// The picture of a pass: its serial number taken from the store, the date in its name the
// corrected local clock, and its loss-of-signal time that clock less the samples not yet
// processed (2 s behind and a clock 3 s fast: 5 s before the moment of the stop).
TEST_F(CaptureFixture, PictureTimesAndSerialNumbers)
{
    store->Write("SerialNo", "1");
    apt::AptSignalSettings signal;
    signal.leadInSeconds = 1;
    sim->SetAudioSource(std::make_shared<apt::AptSynthesiser>(signal));
    view->OnFaxReceivefax(command);
    ASSERT_TRUE(doc->receiving);
    ReceivingTicks(600, [&] { return doc->receiving && view->session.capture->demod.LineNumber() < 8; });
    ASSERT_TRUE(doc->receiving);
    ASSERT_GT(view->session.capture->demod.LineNumber(), 5);
    doc->timeErr = 3;
    apt::SampleStore& samples = apt::CAptDemodTestAccess::Store(view->session.capture->demod);
    samples.bytesRead = samples.bytesProcessed + 2 * 44100 + 1000;
    const int64_t before = EpochMilliseconds(NowInstant()) / 1000;
    view->OnFaxStop(command);
    const int64_t after = EpochMilliseconds(NowInstant()) / 1000;
    ExpectStopped();
    EXPECT_TRUE(doc->pictureSaved);
    EXPECT_EQ(store->Read("SerialNo", "absent"), "0");

    wxArrayString pictures;
    wxDir::GetAllFiles(folder, &pictures, "*.dib", wxDIR_FILES);
    ASSERT_EQ(pictures.size(), 1u);
    const wxString name = wxFileName(pictures[0]).GetFullName();
    bool nameDated = false;
    for (int64_t t = before - 3; t <= after - 3; ++t)
        nameDated = nameDated || name == "0 NOAA 18 " + FormatLocal(FromEpochMilliseconds(t * 1000),
                                                                    "%A, %B %d, %Y %H-%M-%S.dib");
    EXPECT_TRUE(nameDated) << name;

    picture::PictureImage image;
    wxString error;
    ASSERT_TRUE(picture::ReadPictureFile(pictures[0], image, &error)) << error;
    const std::string block = picture::PictureTextBlock(image);
    const size_t at = block.find("XXLOS=");
    ASSERT_NE(at, std::string::npos);
    int y, mo, d, h, mi, sec;
    ASSERT_EQ(std::sscanf(block.c_str() + at, "XXLOS=%d,%d,%d,%d,%d,%d", &y, &mo, &d, &h, &mi, &sec), 6);
    const int64_t los = EpochMilliseconds(UtcInstant(y, mo, d, h, mi, sec)) / 1000;
    EXPECT_GE(los, before - 5);
    EXPECT_LE(los, after - 5);

    // The serial numbers count down through 0 to 99999, each one left in the store.
    for (const auto& [next, stored] : {std::pair{99999, "99999"}, {99998, "99998"}}) {
        EXPECT_EQ(doc->TakePictureSerial(), next);
        EXPECT_EQ(store->Read("SerialNo", "absent"), stored);
    }
}

// Started by hand an hour before the planned pass: tuned to the pass's satellite, but stored with
// the times it was received and a text that names no satellite, so the image viewer does not place
// it on that pass's orbit. Started within the pass, it is the pass.
TEST_F(CaptureFixture, ReceptionByHandWithNoPassInView)
{
    apt::AptSignalSettings signal;
    signal.leadInSeconds = 1;
    const struct {
        const char* what;
        int aosMinutes; // from now
        bool inView;
    } cases[] = {{"an hour before the pass", 60, false}, {"within the pass", -1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        wxArrayString old;
        wxDir::GetAllFiles(folder, &old, "*.dib", wxDIR_FILES);
        for (const wxString& f : old)
            wxRemoveFile(f);
        sim->SetAudioSource(std::make_shared<apt::AptSynthesiser>(signal));
        const wxDateTime now = doc->CorrectedNow();
        doc->passText = "NOAA 18 12:00:00 to 12:10:00"; // the stop plans anew
        doc->passPlanned = true;
        doc->nextAos = now + wxTimeSpan::Minutes(c.aosMinutes);
        doc->nextLos = doc->nextAos + wxTimeSpan::Minutes(10);
        const size_t sent = sim->Commands().size();
        const int64_t started = EpochMilliseconds(NowInstant()) / 1000;
        view->OnFaxReceivefax(command);
        ASSERT_TRUE(doc->receiving);
        EXPECT_TRUE(CommandTaken('4', sent)) << "tuned to the planned pass's satellite";
        EXPECT_EQ(view->session.capture->demod.LineLimit(), c.inView ? 2 * 600 : doc->maxLines);
        ReceivingTicks(600, [&] { return doc->receiving && view->session.capture->demod.LineNumber() < 8; });
        ASSERT_GT(view->session.capture->demod.LineNumber(), 5);
        view->OnFaxStop(command);
        const int64_t stopped = EpochMilliseconds(NowInstant()) / 1000;
        ExpectStopped();

        wxArrayString pictures;
        wxDir::GetAllFiles(folder, &pictures, "*.dib", wxDIR_FILES);
        ASSERT_EQ(pictures.size(), 1u);
        picture::PictureImage image;
        wxString error;
        ASSERT_TRUE(picture::ReadPictureFile(pictures[0], image, &error)) << error;
        const std::string block = picture::PictureTextBlock(image);
        if (c.inView) {
            EXPECT_NE(block.find("NOAA 18 12:00:00 to 12:10:00"), std::string::npos) << block;
            continue;
        }
        EXPECT_EQ(block.find("NOAA"), std::string::npos) << block;
        EXPECT_NE(block.find("STATION="), std::string::npos) << block;
        EXPECT_NE(block.find("no satellite pass was in view"), std::string::npos) << block;
        int y, mo, d, h, mi, sec;
        const size_t aos = block.find("AOS=");
        ASSERT_NE(aos, std::string::npos) << block;
        ASSERT_EQ(std::sscanf(block.c_str() + aos, "AOS=%d,%d,%d.%d,%d,%d", &y, &mo, &d, &h, &mi, &sec), 6);
        const int64_t aosTime = EpochMilliseconds(UtcInstant(y, mo, d, h, mi, sec)) / 1000;
        EXPECT_GE(aosTime, started - 1);
        EXPECT_LE(aosTime, stopped);
        const size_t los = block.find(" LOS=");
        ASSERT_NE(los, std::string::npos) << block;
        ASSERT_EQ(std::sscanf(block.c_str() + los, " LOS=%d,%d,%d.%d,%d,%d", &y, &mo, &d, &h, &mi, &sec), 6);
        const int64_t losTime = EpochMilliseconds(UtcInstant(y, mo, d, h, mi, sec)) / 1000;
        EXPECT_GE(losTime, aosTime);
        EXPECT_LE(losTime, stopped + 1);
    }
}

// An element file dropped during a pass is read and its text kept until the pass ends: the slots
// (the pass's satellite among them) and weather.txt stay those of the pass; the stop takes the
// text, also when the file has gone meanwhile.
TEST_F(CaptureFixture, ElementFileDroppedDuringAPassIsTakenAtItsEnd)
{
    auto read = [](const wxString& path) {
        wxString text;
        wxFFile(path, "rb").ReadAll(&text, wxConvISO8859_1);
        return text;
    };
    const wxString swapped = SwappedSampleElements();
    ASSERT_FALSE(swapped.empty());
    const wxString dropped = folder + "dropped.txt";
    wxFFile(dropped, "wb").Write(swapped, wxConvISO8859_1);
    const wxString weatherBefore = read(folder + "weather.txt");
    ASSERT_TRUE(wxString(doc->elements[2].line[0]).StartsWith("NOAA 19"));

    view->OnFaxReceivefax(command);
    ASSERT_TRUE(doc->receiving);
    messages.Clear();
    wxDropFilesEvent drop(wxEVT_DROP_FILES, 1, new wxString[1]{dropped});
    view->Drop(drop);
    EXPECT_TRUE(wxString(doc->elements[2].line[0]).StartsWith("NOAA 19"));
    EXPECT_EQ(read(folder + "weather.txt"), weatherBefore);
    EXPECT_EQ(messages.Count(), 0u);
    // The file goes before the pass ends (a memory stick taken out).
    ASSERT_TRUE(wxRemoveFile(dropped));

    view->OnFaxStop(command);
    ExpectStopped();
    EXPECT_TRUE(wxString(doc->elements[2].line[0]).StartsWith("NOAA 18"));
    EXPECT_EQ(read(folder + "weather.txt"), swapped);
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_EQ(messages.Messages()[0].caption, "Update Complete") << messages.Messages()[0].text;
}

// The program ending during that pass: the view saves the reception as one that ends by itself,
// and the dropped file is taken as the document goes, with its message, not lost.
TEST_F(CaptureFixture, ElementFileDroppedDuringAPassIsTakenWhenTheProgramEnds)
{
    const wxString swapped = SwappedSampleElements();
    ASSERT_FALSE(swapped.empty());
    const wxString dropped = folder + "dropped.txt";
    wxFFile(dropped, "wb").Write(swapped, wxConvISO8859_1);
    view->OnFaxReceivefax(command);
    ASSERT_TRUE(doc->receiving);
    messages.Clear();
    wxDropFilesEvent drop(wxEVT_DROP_FILES, 1, new wxString[1]{dropped});
    view->Drop(drop);
    EXPECT_EQ(messages.Count(), 0u);

    CloseView(); // the document goes with its view
    wxString weather;
    wxFFile(folder + "weather.txt", "rb").ReadAll(&weather, wxConvISO8859_1);
    EXPECT_EQ(weather, swapped);
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_EQ(messages.Messages()[0].caption, "Update Complete");
}

// Started by hand with no plan to tune by (none made yet, or one whose pass is long over): planned
// then and tuned to the next pass's satellite; with no satellite switched on there is nothing to
// tune to, and the start is refused with what to do, the receiver left on its GPS stream.
TEST_F(CaptureFixture, ReceptionByHandWithoutAPlan)
{
    const struct {
        const char* what;
        const char* passText;
        bool satellitesOn;
    } cases[] = {{"no plan yet", "", true},
                 {"no plan yet, no satellite on", "", false},
                 {"a plan two days old, no satellite on", "NOAA 18 12:00:00 to 12:10:00", false}};
    // The channel settings of the sample elements' satellites.
    const struct {
        const char* name;
        char channel;
    } channels[] = {{"NOAA 15", '0'}, {"NOAA 18", '4'}, {"NOAA 19", '3'}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        doc->passText = c.passText;
        doc->passPlanned = true;
        doc->nextAos = doc->CorrectedNow() - wxTimeSpan::Days(2);
        doc->nextLos = doc->nextAos + wxTimeSpan::Minutes(10);
        doc->blueActive = doc->yellowActive = doc->greenActive = c.satellitesOn;
        messages.Clear();
        const size_t sent = sim->Commands().size();
        view->OnFaxReceivefax(command);
        if (!c.satellitesOn) {
            EXPECT_FALSE(doc->receiving);
            EXPECT_FALSE(view->session.capture && view->session.capture->Running());
            ASSERT_EQ(messages.Count(), 1u);
            EXPECT_EQ(messages.Messages()[0].text, NO_SATELLITE_TO_RECEIVE);
            for (const auto& channel : channels)
                EXPECT_FALSE(CommandTaken(channel.channel, sent)) << channel.name;
            continue;
        }
        ASSERT_TRUE(doc->receiving);
        EXPECT_EQ(messages.Count(), 0u);
        char expected = 0;
        for (const auto& channel : channels)
            if (doc->passText.Contains(channel.name))
                expected = channel.channel;
        ASSERT_NE(expected, 0) << doc->passText;
        EXPECT_TRUE(CommandTaken(expected, sent)) << "tuned to the satellite of " << doc->passText;
        view->OnFaxStop(command);
        ExpectStopped();
    }
}

// A planned pass the heartbeat receives, stopped with Stop and Save while its satellite is still
// up: the picture is stored, the heartbeat does not receive that pass again, and the title names
// the next plan. Start Receiving takes it up again, as that pass.
TEST_F(CaptureFixture, PassStoppedByHandIsNotReceivedAgain)
{
    sim->SetGpsFix(false); // the clock stays the test's
    doc->blueFreq = doc->greenFreq = doc->redFreq = doc->yellowFreq = "4";
    CPassPlanner planner;
    PassPlan pass;
    const wxDateTime from = doc->CorrectedNow();
    planner.ActivateTimer(doc->Search(), from, pass);
    const std::string planned = doc->elements[pass.passSat].text[0] + std::string(", the next pass from ") +
                                FormatUtc(from, "%Y-%m-%d %H:%M:%S UTC").ToStdString();
    const int64_t toPass = EpochMilliseconds(pass.nextAos) - EpochMilliseconds(doc->CorrectedNow());
    ASSERT_GT(toPass, 0) << planned;
    ASSERT_GT(EpochMilliseconds(pass.nextLos) - EpochMilliseconds(pass.nextAos), 5 * 60 * 1000) << planned;
    // A minute into the pass.
    int64_t offset = clockOffsetMs + toPass + 60 * 1000;
    SetTestClockOffset(offset);
    apt::AptSignalSettings signal;
    signal.leadInSeconds = 1;
    sim->SetAudioSource(std::make_shared<apt::AptSynthesiser>(signal));
    for (int i = 0; i < 400 && !doc->receiving; ++i)
        IdleTicks(1);
    ASSERT_TRUE(doc->receiving) << "received from the heartbeat";
    ASSERT_EQ(doc->passSat, pass.passSat);
    ReceivingTicks(31 * 60, [&] { return doc->receiving && view->session.capture->demod.LineNumber() <= 5; });
    ASSERT_GT(view->session.capture->demod.LineNumber(), 5);

    wxCommandEvent stop(wxEVT_MENU, ID_STOP_RECEIVING);
    wxCommandEvent start(wxEVT_MENU, ID_START_RECEIVING);
    auto pictures = [&] {
        wxArrayString files;
        wxDir::GetAllFiles(folder, &files, "*.dib", wxDIR_FILES);
        return files.size();
    };
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "received by the heartbeat" : "taken up again by hand");
        ASSERT_TRUE(view->ProcessEvent(stop));
        ExpectStopped();
        EXPECT_EQ(pictures(), size_t(round + 1)) << "what came is stored";
        // Ten seconds of ticks: five full ones.
        for (int i = 0; i < 500; ++i) {
            if (i % 50 == 0)
                SetTestClockOffset(offset += 1000);
            IdleTicks(1);
            ASSERT_FALSE(doc->receiving) << doc->elements[doc->passSat].text[0] << " received again after "
                                         << i << " ticks; stopped: " << planned;
        }
        const wxDateTime now = doc->CorrectedNow();
        EXPECT_GE(EpochMilliseconds(doc->nextAos), EpochMilliseconds(pass.nextLos))
            << "the next plan; stopped: " << planned;
        EXPECT_TRUE(frame->GetTitle().EndsWith(" Next picture at " + doc->nextAos.Format("%H:%M:%S")))
            << frame->GetTitle() << " at " << now.Format("%H:%M:%S");
        if (round == 1)
            break;
        ASSERT_TRUE(view->ProcessEvent(start));
        ASSERT_TRUE(doc->receiving);
        EXPECT_FALSE(view->session.capture->manual) << "received as the pass";
        EXPECT_EQ(doc->passSat, pass.passSat);
        ReceivingTicks(31 * 60,
                       [&] { return doc->receiving && view->session.capture->demod.LineNumber() <= 5; });
        ASSERT_GT(view->session.capture->demod.LineNumber(), 5);
    }
}

// Two satellites up together: the heartbeat receives the planned pass, Stop and Save stops it, the
// heartbeat takes the other pass, in view, at once, and Stop and Save stops that one too. Neither
// is received again while its satellite is up, also after an element update that reorders the
// slots, and each stop stores its picture.
TEST_F(CaptureFixture, PassesStoppedByHandInTurnAreNotReceivedAgain)
{
    sim->SetGpsFix(false); // the clock and the station stay the test's
    doc->blueFreq = doc->greenFreq = doc->redFreq = doc->yellowFreq = "4";
    doc->stationLat = 51.5;
    doc->stationLon = -0.1;
    // A minute into the later of two overlapping passes, both up for 150 s more.
    const wxDateTime now = doc->CorrectedNow();
    const wxDateTime both = TwoSatellitesUp(doc->Search(), now, 3, 60 * 1000, 150 * 1000);
    ASSERT_TRUE(both.IsValid()) << "no two satellites up together within three days from "
                                << FormatUtc(now, "%Y-%m-%d %H:%M:%S UTC");
    int64_t offset = clockOffsetMs + EpochMilliseconds(both) - EpochMilliseconds(now);
    SetTestClockOffset(offset);
    apt::AptSignalSettings signal;
    signal.leadInSeconds = 1;
    sim->SetAudioSource(std::make_shared<apt::AptSynthesiser>(signal));
    auto pictures = [&] {
        wxArrayString files;
        wxDir::GetAllFiles(folder, &files, "*.dib", wxDIR_FILES);
        return files.size();
    };
    wxCommandEvent stop(wxEVT_MENU, ID_STOP_RECEIVING);
    std::vector<std::string> stopped;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "the planned pass" : "the other pass, in view");
        for (int i = 0; i < 400 && !doc->receiving; ++i)
            IdleTicks(1);
        ASSERT_TRUE(doc->receiving) << "received from the heartbeat";
        ASSERT_LT(EpochMilliseconds(doc->nextAos), EpochMilliseconds(doc->CorrectedNow())) << "in view";
        const std::string satellite = doc->elements[doc->passSat].text[0];
        for (const std::string& earlier : stopped)
            ASSERT_NE(satellite, earlier) << "received again";
        stopped.push_back(satellite);
        ReceivingTicks(31 * 60,
                       [&] { return doc->receiving && view->session.capture->demod.LineNumber() <= 5; });
        ASSERT_GT(view->session.capture->demod.LineNumber(), 5);
        ASSERT_TRUE(view->ProcessEvent(stop));
        ExpectStopped();
        EXPECT_EQ(pictures(), size_t(round + 1)) << "what came is stored";
    }
    // An element update before the LOS that moves every satellite to another slot: NOAA 19, 15, 18.
    wxString text;
    wxFFile(NIMBRA_SOURCE_DIR "/passes/testdata/noaa.txt", "rb").ReadAll(&text, wxConvISO8859_1);
    const wxArrayString lines = wxSplit(text.BeforeLast('\n'), '\n', 0);
    ASSERT_EQ(lines.size(), 9u);
    wxString rotated;
    for (int line : {6, 7, 8, 0, 1, 2, 3, 4, 5})
        rotated += lines[line] + "\n";
    const wxString dropped = folder + "dropped.txt";
    wxFFile(dropped, "wb").Write(rotated, wxConvISO8859_1);
    wxDropFilesEvent drop(wxEVT_DROP_FILES, 1, new wxString[1]{dropped});
    view->Drop(drop);
    ASSERT_TRUE(wxString(doc->elements[0].line[0]).StartsWith("NOAA 19"));
    view->ActivateTimer(command); // as the map's paint after the update plans
    // Ten seconds of ticks: five full ones.
    for (int i = 0; i < 500; ++i) {
        if (i % 50 == 0)
            SetTestClockOffset(offset += 1000);
        IdleTicks(1);
        ASSERT_FALSE(doc->receiving) << doc->elements[doc->passSat].text[0] << " received again after " << i
                                     << " ticks";
    }
    EXPECT_GT(EpochMilliseconds(doc->nextAos), EpochMilliseconds(doc->CorrectedNow())) << "the next plan";
    EXPECT_EQ(pictures(), 2u);
}

} // namespace
