// Receives a pass as the tracker does, without its window and in virtual time, for the window
// tests that need a long picture at once:
//   wxcorvane_test_pass ELEMENTS FIRMWARE_FOLDER PICTURE_FOLDER LAT LON UNIX_TIME SECONDS
// The tracker's planner picks the next pass over the station after UNIX_TIME from the element
// file; the simulated receiver plays the APT synthesiser's signal (after its lead-in) for SECONDS and
// 3 s more, showing the Earth under that pass as the tracker's simulator does, its virtual clock
// set to reach the pass's loss of signal at the stop (the coastline from the shared folder),
// through the link, the capture and the demodulator of the tracker (its PassCapture, one
// demodulator step a second), and the capture stops at the pass's loss of signal and saves the
// picture with the pass text. Prints the picture's path, then "AOS LOS" as Unix seconds; with
// SECONDS 0 only "AOS LOS" of the planned pass.
#include "corvane/receive/PassCapture.h"
#include "corvane/station/Station.h"
#include "passes/Passes.h"
#include "passes/apt/AptSynth.h"
#include "passes/usb/ComWatch.h"
#include "passes/usb/EarthPicture.h"
#include "passes/usb/SimulatedReceiver.h"
#include "platform/Time.h"

#include <wx/init.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

constexpr int kBlockMs = 32;

int Fail(const char* what)
{
    std::fprintf(stderr, "wxcorvane_test_pass: %s\n", what);
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    wxInitializer wx;
    if (!wx.IsOk())
        return Fail("cannot start wxWidgets");
    if (argc != 8)
        return Fail(
            "usage: wxcorvane_test_pass ELEMENTS FIRMWARE_FOLDER PICTURE_FOLDER LAT LON UNIX_TIME SECONDS");
    const wxString firmware = wxString::FromUTF8(argv[2]);
    const wxString folder = wxString::FromUTF8(argv[3]);

    CElements elements;
    const wxDateTime planFrom = FromEpochMilliseconds(std::atoll(argv[6]) * 1000LL);
    if (LoadElementFile(wxString::FromUTF8(argv[1]), elements, planFrom).accepted < 1)
        return Fail("no element sets");
    PassSearch search;
    search.elements = elements.elements;
    for (int slot = 0; slot < CElements::SLOTS; ++slot)
        search.active[slot] = !elements.elements[slot].text[0].empty();
    search.stationLat = std::atof(argv[4]);
    search.stationLon = std::atof(argv[5]);
    CPassPlanner planner;
    PassPlan plan;
    planner.ActivateTimer(search, planFrom, plan);
    if (!plan.passPlanned || plan.passText.empty())
        return Fail("no pass planned");

    if (std::atof(argv[7]) <= 0) { // the plan alone
        std::printf("%lld %lld\n", static_cast<long long>(plan.nextAos.GetTicks()),
                    static_cast<long long>(plan.nextLos.GetTicks()));
        return 0;
    }

    auto sim = std::make_shared<SimulatedReceiver>(SimulatedReceiver::Clock::Virtual);
    CUSb usb(sim);
    usb.SetFirmwareFolders({firmware});
    usb.SetConsole([](const wxString&) {});
    if (usb.InitUSB() != 1)
        return Fail("the link did not start");
    for (int ms = 0; ms < 10000 && !sim->Programmed(); ms += kBlockMs)
        sim->Advance(kBlockMs);
    if (!sim->Programmed())
        return Fail("the simulated receiver took no firmware");
    // The idle stream, as the heartbeat reads it before the pass.
    for (int i = 0; i < 100; ++i) {
        sim->Advance(kBlockMs);
        usb.ReadISO();
        usb.text.clear();
    }

    apt::AptSignalSettings signal; // endless: the signal lasts until the stop, as a real one does
    const int seconds = static_cast<int>(signal.leadInSeconds + std::atof(argv[7])) + 3;
    // Each line shows the Earth at the instant it is played: the stop, where the picture's last
    // row is registered, comes at the loss of signal (whole seconds, as the picture text has it).
    // (The simulator makes its packets under its own lock: its clock is read here, before each step.)
    const int64_t stopMs = static_cast<int64_t>(sim->NowMs()) + seconds * 1000LL;
    const int64_t losMs = plan.nextLos.GetTicks() * 1000LL;
    auto virtualNow = std::make_shared<std::atomic<int64_t>>(static_cast<int64_t>(sim->NowMs()));
    auto earth = std::make_shared<EarthPicture>(
        [virtualNow, stopMs, losMs](long) { return losMs - (stopMs - virtualNow->load()); });
    sim->SetPassAhead([earth](const std::string& passText) { earth->SetPass(passText); });
    sim->SetAudioSource(std::make_shared<apt::AptSynthesiser>(
        signal, [earth](long line, int channel, int column) { return earth->Word(line, channel, column); }));

    PassCapture capture(usb);
    CaptureStart start;
    start.passText = wxString(plan.passText); // the channels: the frequency settings' defaults
    start.lineLimit = static_cast<int>(2 * (plan.nextLos - plan.nextAos).GetSeconds().ToLong());
    start.threaded = false; // this program keeps the receiver's time
    wxString error;
    if (!capture.Start(start, &error))
        return Fail(error.utf8_str());
    for (int poll = 1; poll <= seconds * 1000 / kPollMs; ++poll) {
        virtualNow->store(static_cast<int64_t>(sim->NowMs()));
        sim->Advance(kPollMs);
        capture.Poll();
        if (poll % (1000 / kPollMs) == 0 && capture.Step() != apt::CAptDemod::CONTINUE)
            break;
    }
    // Loss of signal: the rest of the stored samples, then the stop.
    capture.demod.StopAtLossOfSignal();
    for (int i = 0; i < 5 && capture.Step() == apt::CAptDemod::CONTINUE; ++i) {
    }
    CaptureStop stop;
    stop.pictureFolder = folder.EndsWith("/") ? folder : folder + "/";
    stop.serial = 1;
    stop.now = plan.nextLos.GetTicks();
    const CaptureResult result = capture.Stop(stop);
    if (!result.picture.saved)
        return Fail(("no picture: " + result.picture.message).utf8_str());
    std::printf("%s\n%lld %lld\n", static_cast<const char*>(result.picture.path.utf8_str()),
                static_cast<long long>(plan.nextAos.GetTicks()),
                static_cast<long long>(plan.nextLos.GetTicks()));
    return 0;
}
