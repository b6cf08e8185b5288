#pragma once
// The receiver diagnostics, without windows: in diagnostic mode each heartbeat tick moves the
// captured audio into the sample store and measures it block by block (138 samples, about
// 1/160 s) for the Tuning Scope; the self test steps the receiver through its channels and its
// multiplexer ("A" bus voltage, "B" the channel's control voltage, "C" the tristate rise),
// records the level and activity of every block, and ends with the report written to diag.txt.
#include "passes/apt/CaptureBuffers.h"

#include <cstdint>

#include <wx/datetime.h>
#include <wx/string.h>

#include <array>
#include <functional>
#include <memory>
#include <string>

class CReceiverDiagnostics {
public:
    static constexpr size_t kStoreBytes = 6000000;
    static constexpr long kWrapCount = 4900001;
    static constexpr long kMaxBytesRead = 39999999;
    static constexpr int kMaxRecord = 15000;
    static constexpr int kBlockSamples = 138;
    static constexpr int kScopeWidth = 400;
    static constexpr int kLastStep = 32;

    // What the report says about the station (from the tracker's document and view).
    struct ReportInfo {
        wxString serialText;
        int minElevation = 0;
        int elementAgeDays = 0;
        std::array<bool, 4> active{{true, true, true, true}}; // slots 0 to 3 (Blue, Yellow, Green, Red)
        std::array<wxString, 4> codes;                        // their channel codes
        // The names of the sets the slots hold (they fill in the element file's order).
        std::array<wxString, 4> names{{"NOAA 15", "NOAA 17", "NOAA 18", "NOAA 19"}};
        wxString pictureFolder;                               // ends with its separator
    };

    // How the diagnostics reach the rest of the tracker. Empty hooks do nothing.
    struct Hooks {
        std::function<void(const wxString&)> command;    // leave a receiver command pending
        std::function<void()> startReception;            // start capturing (calls BeginReception)
        std::function<void()> stopReception;             // stop capturing (calls EndReception)
        std::function<void(const wxString&)> showReport; // the report dialog (not when remote)
        std::function<void(int scopeX)> scopeBlock;      // a scope point was measured
        std::function<ReportInfo()> reportInfo;
        std::function<wxDateTime()> now; // default: the computer clock
        std::function<int64_t()> clockMs; // the receiver's running time; default: a steady clock
    };

    CReceiverDiagnostics();

    Hooks hooks;

    // Sets up the sample store at the start of a reception and marks it running.
    void BeginReception();
    void EndReception() { receiving = false; }
    bool Receiving() const { return receiving; }

    // The self-test start: diagnostic mode on, a fresh record, then a reception with the
    // receiver on channel 4.
    void StartSelfTest();
    // One heartbeat tick of diagnostic mode: takes a full capture buffer into the store, or
    // measures what the store holds. True when nothing is left or the reception was stopped.
    bool Diagnose(CaptureBuffers& buffers);
    // One heartbeat tick of the self test: its command for this tick; a second after the last
    // step (kLastStep ticks), the stop and the report.
    void SelfTest();
    // The wait until the next self-test tick, so that step n comes n seconds after the start
    // however long each tick's work took: the report looks back fixed stretches of the record for
    // the levels of the steps, one second apart.
    int NextSelfTestTickMs() const;
    // Builds diagReport from this test's record, shows it and writes diag.txt.
    void Report();

    // The status text the tick shows above the scope.
    wxString StatusText() const;
    // Appends captured bytes to the store as the tick does with a full buffer.
    void AppendToStore(const uint8_t* bytes, size_t count);
    // The level of entry n of this test's record; 0 for an index the test did not record.
    float Level(long n) const;
    // Writes the bytes taken from the store since its last wrap, without the first ("samples.dmp"
    // at the end of a diagnostic reception); false when the file cannot be written.
    bool WriteDump(const wxString& path) const;

    bool diagMode = false;
    bool selfTestRunning = false;
    bool remoteTest = true;
    bool showScope = false;
    int selfTestStep = 0;
    int selfTestCount = 0;
    std::string selfTestActivity; // one byte per block: activity + 1
    wxString diagReport;
    wxString mapMessage;

    long bytesRead = 0;
    long bytesProcessed = 0;
    int scopeX = 0;
    std::array<int, kScopeWidth + 1> scopeLevel{};

private:
    int64_t ClockMs() const;
    int64_t selfTestStartMs = 0;
    void EvaluateBlock();
    wxDateTime Now() const;

    std::unique_ptr<float[]> selfTestLevels;
    std::unique_ptr<uint8_t[]> store;
    size_t storeWritePos = 0;
    long storeWriteCount = 0;
    size_t storeReadPos = 0;
    long storeReadCount = 0;
    double blockSamples[kBlockSamples] = {};
    int blockFill = 0;
    bool receiving = false;
};
