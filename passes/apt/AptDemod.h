#pragma once
// The APT demodulator of a pass: drains the capture buffers into the sample store and turns the
// samples into picture lines (1800 pixels each), a quarter-size preview and the tuning-scope data.
// Headless: the tracker's pass capture owns one and calls Step once per tick; the view draws
// what the observer hears.
#include "passes/apt/AptStages.h"
#include "passes/apt/CaptureBuffers.h"

#include <wx/string.h>

#include <array>
#include <vector>

namespace apt {

// What the view draws while a pass is demodulated; every call comes from Step on the caller's thread.
class DemodObserver {
public:
    virtual ~DemodObserver() = default;
    // A preview pixel at quarter size on the live picture.
    virtual void PreviewPoint(int /*x*/, int /*y*/, int /*grey*/) {}
    // Tuning scope while locked: one pixel level at line position scopeX (the line from the
    // previous position is drawn); scopeX 0 starts a new trace.
    virtual void ScopeLevel(int /*scopeX*/, unsigned /*previous*/, unsigned /*level*/) {}
    // Tuning scope while searching: a fresh amplitude histogram and the smoothed level meter.
    virtual void ScopeHistogram(const AmplitudeHistogram& /*histogram*/, int /*levelMeter*/) {}
};

struct PassSetup {
    int sampleRate = 22050; // the "Frequency" setting, samples a second
    int lineLimit = 0;      // 2 x the planned pass length in seconds
    bool showScope = false;
};

class CAptDemod {
public:
    enum StepResult {
        CONTINUE = 0,
        PASS_ENDED = 1, // a limit was reached: the caller ends the pass
        IDLE_ENDED = 2, // no capture buffer for too long: the caller reboots the link and ends the pass
    };

    static constexpr long long MAX_PASS_BYTES = 39999999; // about 15 minutes of samples
    static constexpr int IDLE_POLL_LIMIT = 30;            // calls without a new buffer
    static constexpr double SEARCH_START_SAMPLES = 10600; // sync search in the last part of a line
    static constexpr int SYNC_EVALUATION_DELAY = 200;     // samples after a minimum
    static constexpr double STRONG_SYNC = -200;           // correlation x gain
    static constexpr double SYNC_POSITION_TOLERANCE = 2;  // samples
    static constexpr double MAX_LINE_CORRECTION = 11;     // samples
    static constexpr double LINE_WRAP_SAMPLES = 10964;
    static constexpr long long BACKLOG_SKIP_BYTES = 1000000;
    static constexpr int TAIL_SYNC_START = PICTURE_WIDTH - 31; // 1769
    static constexpr int TAIL_SYNC_WEAK = -30;
    static constexpr double MAX_LINE_FILTER = 36;
    static constexpr double START_GAIN = 3.0;
    static constexpr double MAX_GAIN = 8.0;
    static constexpr int UNLOCKED_PIXEL = 9;

    CAptDemod();

    // Start of a pass: per-pass state, a zeroed picture and preview, an empty store.
    void StartPass(const PassSetup& setup);
    // End of a pass: frees the store (the picture stays for saving).
    void EndPass();

    // One tick: moves one full capture buffer into the store, or demodulates every stored sample.
    StepResult Step(CaptureBuffers& buffers, DemodObserver* observer = nullptr);
    // The clock passed the planned loss of signal: the current line ends at the next sample and
    // the pass then stops.
    void StopAtLossOfSignal();

    // Status bar text.
    wxString StatusText(double elevation) const;

    // Picture lines completed, and the picture (MAX_LINES rows of PICTURE_WIDTH, top row first).
    int LineNumber() const { return lineNumber; }
    const std::vector<unsigned char>& Picture() const { return picture; }
    std::vector<unsigned char>& Picture() { return picture; }
    // Quarter-size preview, RGB, and its rows written whole so far.
    const std::vector<unsigned char>& Preview() const { return preview; }
    int PreviewRows() const { return previewY; }

    struct LineLogEntry {
        long long bytesProcessed = 0;
        double carrierStep = 0, samplesPerPixel = 0, syncMinimum = 0, lineCorrection = 0;
    };
    const std::vector<LineLogEntry>& LineLog() const { return lineLog; }

    // The sample store (bytes read and processed, the pass log's figures) and the demodulator's
    // state as the status, the pass log and the tests read it.
    const SampleStore& Store() const { return store; }
    double Gain() const { return gain; }
    bool Locked() const { return locked; }
    bool PictureStarted() const { return pictureStarted; }
    int SyncLevel() const { return syncLevel; }
    int LineLimit() const { return lineLimit; }
    // The pass ends after this many lines (StartPass sets it from the planned pass).
    void SetLineLimit(int lines) { lineLimit = lines; }
    // The tuning scope is told of the lines only while it shows.
    void SetShowScope(bool show) { showScope = show; }

private:
    // Reaches the state to stage a case (test code only).
    friend class CAptDemodTestAccess;

    SampleStore store;
    DcTracker dc;
    AmplitudeHistogram histogram;
    CarrierOscillator carrier;
    PixelClock pixelClock;
    DetectedRing detected;

    double lastSample = 0, previousSample = 0;
    int levelMeter = 0;
    double gain = START_GAIN;
    int countAbove248 = 0, countAbove253 = 0;
    bool locked = false;
    bool pictureStarted = false;
    double syncMinimum = 0;
    double samplesSinceMinimum = 0;
    int syncLevel = 0;
    double lineSamples = 0;
    double lineLength = NOMINAL_RATE_HZ / 2;
    double samplesPerPixel = lineLength / PICTURE_WIDTH;
    double lineFilter = 2.0;
    int lastSyncPos = 20;
    double previousSyncPos = 5.0;
    double lineCorrection = 0;
    int tailSyncMinimum = 0;
    int linesWithoutSync = 0;
    int lineLimit = 0;
    int lineCap = PICTURE_WIDTH;
    int scopeX = 0;
    std::array<unsigned, PICTURE_WIDTH + 2> scopeLevel{};
    int idlePolls = 0;
    bool showScope = false;

    bool ProcessSample(DemodObserver* observer); // true when the pass must end
    void EmitPixel(int pixel, DemodObserver* observer);
    void SearchSync();
    void Lock();
    bool EndLine(); // true when the pass must end

    std::vector<unsigned char> picture;
    std::vector<unsigned char> preview;
    long long pictureWritePos = 0;
    long long previewWritePos = 0;
    int previewColumnPhase = 0, previewRowPhase = 0;
    int previewX = 0, previewY = 0;
    int lineNumber = 0;
    std::vector<LineLogEntry> lineLog;
};

} // namespace apt
