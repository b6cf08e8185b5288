#pragma once
// A document with its view whose heartbeat drives the simulated receiver in virtual time; the
// first tick has probed the receiver and the unit has its firmware.
#include "corvane/XCorvaneDoc.h"
#include "corvane/XCorvaneView.h"
#include "corvane/guitests/CorvaneFixture.h"
#include "passes/apt/AptSynth.h"
#include "passes/usb/SimulatedReceiver.h"
#include "platform/Time.h"
#include "platform/testing/TestClock.h"

#include <wx/ffile.h>
#include <wx/log.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

inline constexpr int kBlockMs = 32;
// 2024-05-20 00:00 UTC, the day after the sample elements' epoch: the heartbeat's cases take their
// passes from there, not from the hour they run.
inline constexpr int64_t kHeartbeatDayMs = 1716163200000;

struct HeartbeatFixture : CorvaneFolderFixture {
    std::unique_ptr<XCorvaneDoc> doc;
    std::unique_ptr<XCorvaneView> view;
    std::shared_ptr<SimulatedReceiver> sim;
    wxUpdateUIEvent tick;

    void SetUp() override
    {
        InstallFolder("corvane-beat");
        ASSERT_TRUE(wxCopyFile(NIMBRA_SOURCE_DIR "/passes/testdata/noaa.txt", folder + "weather.txt"));
        SetTestClockAt(kHeartbeatDayMs);
        store->Write("First", "FALSE"); // no first-run self test unless a test asks for it
        wxLogNull quiet;
        doc = std::make_unique<XCorvaneDoc>();
        ViewOnSimulatedReceiver();
        view->OnTimer(tick); // the probe
        ASSERT_TRUE(FirmwareTaken());
    }
    // The view on the document, its receiver the simulated one in virtual time with the unit's
    // firmware at hand, and the clock made quiet; not ticked yet.
    void ViewOnSimulatedReceiver()
    {
        view = std::make_unique<XCorvaneView>();
        view->SetDocument(doc.get());
        sim = std::make_shared<SimulatedReceiver>(SimulatedReceiver::Clock::Virtual);
        view->session.usb = std::make_unique<CUSb>(sim);
        view->session.usb->SetFirmwareFolders({wxString(NIMBRA_SOURCE_DIR) + "/data/corvane/simulator/"});
        QuietClock();
    }
    // After the probe: receiver time runs, up to 10 s, until the unit has taken its firmware.
    bool FirmwareTaken()
    {
        for (int ms = 0; ms < 10000 && !sim->Programmed(); ms += kBlockMs)
            sim->Advance(kBlockMs);
        return sim->Programmed();
    }
    void TearDown() override
    {
        CloseView();
        doc.release(); // a document deletes itself when its last view goes
        SetTestClockOffset(0);
        RemoveFolder();
    }
    // The clock moved on from the fixed day, in steps of 10 minutes, until the sample elements' next
    // pass is 45 minutes away or more: no pass starts a capture by itself during a test, and a case
    // meets the same passes whatever the hour, the day and the zone it runs in.
    int64_t clockOffsetMs = 0;
    void QuietClock()
    {
        const int64_t fixedDay = SetTestClockAt(kHeartbeatDayMs);
        for (int64_t on = 0; on < 2 * 86400 * 1000LL; on += 600 * 1000) {
            clockOffsetMs = fixedDay + on;
            SetTestClockOffset(clockOffsetMs);
            CPassPlanner planner;
            PassPlan plan;
            const wxDateTime now = doc->CorrectedNow();
            planner.ActivateTimer(doc->Search(), now, plan);
            if (EpochMilliseconds(plan.nextAos) - EpochMilliseconds(now) > 45 * 60 * 1000)
                return;
        }
    }
    // The view goes as at the end of the program, the receiver's clock running meanwhile: the
    // view waits for the driver thread to send the stop command.
    void CloseView()
    {
        std::atomic<bool> closed{false};
        std::thread clock([&] {
            while (sim && !closed && sim->Advance(kBlockMs)) {
            }
        });
        view.reset();
        closed = true;
        clock.join();
    }
    // Idle ticks, one receiver block each.
    void IdleTicks(int n)
    {
        for (int i = 0; i < n; ++i) {
            sim->Advance(kBlockMs);
            view->OnTimer(tick);
        }
    }
    // One block of receiver time during a pass, taken by the capture thread before the next: the
    // thread polls in real time, and on a loaded machine a block not taken in time is dropped by
    // the link (its gap would read as lost or quiet audio).
    void CapturedBlock()
    {
        sim->Advance(kBlockMs);
        TransferBlock* transfer = view->session.usb->transfer;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (transfer && transfer->AnyBlockReady() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Receiving ticks one a second of receiver time (31 blocks), while `more` holds: up to `blocks`.
    template <typename More>
    void ReceivingTicks(int blocks, More more)
    {
        for (int block = 0; block < blocks && more(); ++block) {
            CapturedBlock();
            if (block % 31 == 30)
                view->OnTimer(tick);
        }
    }
    // A pass whose AOS has just gone (its LOS ten minutes on), the receiver playing a synthesised
    // one, ticked until its capture runs (up to `ticks` idle ticks).
    void StartPassNow(const char* passText, int ticks = 100)
    {
        const wxDateTime now = doc->CorrectedNow();
        doc->passText = passText;
        doc->nextAos = now - wxTimeSpan::Second();
        doc->nextLos = now + wxTimeSpan::Minutes(10);
        doc->passPlanned = true;
        apt::AptSignalSettings signal;
        signal.leadInSeconds = 1;
        sim->SetAudioSource(std::make_shared<apt::AptSynthesiser>(signal));
        for (int i = 0; i < ticks && !doc->receiving; ++i)
            IdleTicks(1);
    }
    // Idle ticks until the clock is corrected to the simulated GPS time at its first fix.
    void TicksToFirstFix()
    {
        for (int i = 0; i < 2000 && !doc->gpsFixFound; ++i)
            IdleTicks(1);
    }
    void WriteMail(const std::string& text)
    {
        wxFFile file(folder + "mail", "wb");
        file.Write(text.data(), text.size());
    }
};
