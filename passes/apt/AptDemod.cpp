/*
 * Turns stored capture samples into APT picture lines. Step either moves one full capture buffer
 * into the sample store or demodulates every stored sample. Each sample has its DC removed, drives
 * the carrier oscillator and amplitude detector, and at each pixel-clock tick becomes a pixel for
 * the picture, preview and scope. While unlocked, SearchSync looks for the line sync late in each
 * line, and Lock fires when three syncs agree in position; EndLine tunes gain, drops a lock
 * without tail syncs and logs the line. StartPass must run first, since it sizes the picture,
 * preview and line log.
 */
#include "passes/apt/AptDemod.h"

#include <algorithm>
#include <cmath>

namespace apt {

CAptDemod::CAptDemod() = default;

void CAptDemod::StartPass(const PassSetup& setup)
{
    store.Reset();
    dc = DcTracker();
    histogram = AmplitudeHistogram();
    detected = DetectedRing();
    carrier.phaseResetCount = 0;
    levelMeter = 0;
    gain = START_GAIN;
    countAbove248 = countAbove253 = 0;
    locked = pictureStarted = false;
    syncMinimum = 0;
    samplesSinceMinimum = 0;
    syncLevel = 0;
    lineSamples = 0;
    // Two lines a second: at 22050 samples a second a line is 11025 samples, about 6.1 samples a
    // pixel across 1800 pixels.
    lineLength = setup.sampleRate / 2.0;
    samplesPerPixel = lineLength / PICTURE_WIDTH;
    lineFilter = 2.0;
    lastSyncPos = 20;
    previousSyncPos = 5.0;
    lineCorrection = 0;
    tailSyncMinimum = 0;
    linesWithoutSync = 0;
    lineLimit = setup.lineLimit;
    lineCap = PICTURE_WIDTH;
    scopeX = 0;
    scopeLevel.fill(0);
    idlePolls = 0;
    showScope = setup.showScope;

    // Rows never written (before the first lock, after a lost lock) stay black, not leftovers.
    picture.assign(static_cast<size_t>(PICTURE_WIDTH) * MAX_LINES, 0);
    preview.assign(static_cast<size_t>(PREVIEW_WIDTH) * PREVIEW_HEIGHT * 3, 0);
    pictureWritePos = previewWritePos = 0;
    previewColumnPhase = previewRowPhase = 0;
    previewX = previewY = 0;
    lineNumber = 0;
    // One entry per line up to lineCap, which EndLine never lets lineNumber pass.
    lineLog.assign(PICTURE_WIDTH, LineLogEntry());
}

void CAptDemod::EndPass()
{
    store.Release();
}

void CAptDemod::StopAtLossOfSignal()
{
    // scopeX past the row makes the next ProcessSample call EndLine, and a zero limit makes that
    // EndLine end the pass.
    scopeX = PICTURE_WIDTH + 1;
    lineLimit = 0;
}

wxString CAptDemod::StatusText(double elevation) const
{
    const int read = static_cast<int>(store.bytesRead);
    const int processed = static_cast<int>(store.bytesProcessed);
    if (locked)
        return wxString::Format("Read: %i Processed %i, LOCKED El:%2.1f          ", read, processed,
                                elevation);
    return wxString::Format("Read: %i Processed %i, sync %3.1f EL:%2.1f       ", read, processed,
                            syncLevel * gain, elevation);
}

CAptDemod::StepResult CAptDemod::Step(CaptureBuffers& buffers, DemodObserver* observer)
{
    for (;;) {
        if (store.bytesRead > MAX_PASS_BYTES)
            return PASS_ENDED;
        // Returns right after taking a buffer, so its samples are demodulated on the following
        // call.
        if (const unsigned char* full = buffers.FullBuffer()) {
            idlePolls = 0;
            store.Append(full, CaptureBuffers::FULL_BYTES);
            buffers.ReleaseFull();
            return CONTINUE;
        }
        // idlePolls resets only when a buffer arrives, so the 31st call with neither a buffer nor
        // samples returns IDLE_ENDED.
        if (!store.SampleAvailable()) {
            if (++idlePolls > IDLE_POLL_LIMIT)
                return IDLE_ENDED;
            return CONTINUE;
        }
        if (ProcessSample(observer))
            return PASS_ENDED;
    }
}

bool CAptDemod::ProcessSample(DemodObserver* observer)
{
    const int value = store.ReadSample();
    if (!locked)
        histogram.Add(value);

    double x = dc.Remove(value / SAMPLE_SCALE);
    previousSample = lastSample;
    lastSample = x;

    if (carrier.Update(x, lastSample, previousSample))
        locked = false;

    // Synchronous detection: the carrier's amplitude, sample by sample.
    detected.Push(std::abs(x * carrier.Sine()));

    if (pixelClock.Update(carrier.phase)) {
        const double acc = std::max(0.0, LowPass(detected));
        // Clamping to 10..254 keeps 0 for rows never written and 9 for unlocked pixels; the two
        // counts drive EndLine's gain control.
        const double v = 2 * acc * gain;
        if (v > 253)
            ++countAbove253;
        if (v > 248)
            ++countAbove248;
        EmitPixel(static_cast<int>(std::clamp(v, 10.0, 254.0)), observer);
    }

    lineSamples += 1;
    // The sync is searched only near a line's end, after 10600 of its roughly 11025 samples.
    if (!locked && lineSamples > SEARCH_START_SAMPLES)
        SearchSync();

    // The tail sync minimum is taken over scope positions 1771 to 1779 and judged by EndLine.
    if (scopeX == TAIL_SYNC_START)
        tailSyncMinimum = 0;
    if (scopeX > TAIL_SYNC_START + 1 && scopeX < TAIL_SYNC_START + 11)
        tailSyncMinimum = std::min(tailSyncMinimum, static_cast<int>(SyncCorrelation(detected)));
    if (scopeX > PICTURE_WIDTH - 1)
        return EndLine();
    return false;
}

void CAptDemod::EmitPixel(int pixel, DemodObserver* observer)
{
    if (showScope && observer) {
        if (locked) {
            if (scopeX >= 0 && scopeX < static_cast<int>(scopeLevel.size()))
                observer->ScopeLevel(scopeX, scopeX > 0 ? scopeLevel[scopeX - 1] : 0, scopeLevel[scopeX]);
        } else if (histogram.count > AmplitudeHistogram::REPORT_SAMPLES) {
            // Halves the distance to the new high level, e.g. 0 then 100 gives 50, 75, 87.
            levelMeter = (levelMeter + histogram.HighLevel()) / 2;
            observer->ScopeHistogram(histogram, levelMeter);
            histogram.count = 0;
        }
    }
    // Nothing is drawn into the picture or preview before the first lock.
    if (!pictureStarted)
        return;
    if (!locked)
        pixel = UNLOCKED_PIXEL;
    if (scopeX >= 0 && scopeX < static_cast<int>(scopeLevel.size()))
        scopeLevel[scopeX] = static_cast<unsigned>(pixel);

    // Both phases count to 3, so every fourth pixel of every fourth row reaches the preview,
    // stored as three equal grey bytes.
    if (previewColumnPhase > 2 && previewRowPhase > 2) {
        if (observer)
            observer->PreviewPoint(previewX, previewY, pixel);
        previewColumnPhase = 0;
        ++previewX;
        if (previewX <= PREVIEW_WIDTH && previewWritePos >= 0 &&
            previewWritePos + 3 <= static_cast<long long>(preview.size())) {
            for (int k = 0; k < 3; ++k)
                preview[previewWritePos++] = static_cast<unsigned char>(pixel);
        }
    } else {
        ++previewColumnPhase;
    }

    if (pictureWritePos >= 0 && pictureWritePos < static_cast<long long>(picture.size()))
        picture[pictureWritePos] = static_cast<unsigned char>(pixel);
    // The position advances even when the write is out of range, keeping rows aligned.
    ++pictureWritePos;
    ++scopeX;
}

void CAptDemod::SearchSync()
{
    const double c = SyncCorrelation(detected);
    if (c < syncMinimum) {
        syncMinimum = c;
        samplesSinceMinimum = 0;
    } else {
        samplesSinceMinimum += 1;
    }
    // A minimum is judged 200 samples after it was last lowered.
    if (samplesSinceMinimum != SYNC_EVALUATION_DELAY)
        return;

    // With gain 3, a minimum of -80 gives -240, below -200, so it counts as a sync.
    if (syncMinimum * gain < STRONG_SYNC) {
        syncLevel = static_cast<int>(syncMinimum);
        if (std::abs(lastSyncPos - lineSamples) < SYNC_POSITION_TOLERANCE &&
            std::abs(previousSyncPos - lineSamples) < SYNC_POSITION_TOLERANCE)
            Lock();
        previousSyncPos = lastSyncPos;
        lastSyncPos = static_cast<int>(lineSamples);
        const double dev = lineLength - lineSamples;
        // Only small deviations are applied, damped by lineFilter: line length 11025, sync at
        // 11020 and filter 2 give 11022.5.
        if (std::abs(dev) <= MAX_LINE_CORRECTION) {
            lineLength -= dev / lineFilter;
            samplesPerPixel = lineLength / PICTURE_WIDTH;
            lastSyncPos = static_cast<int>(lineSamples);
            // While unlocked the count restarts at the sync, so the next line is measured from it.
            if (!locked)
                lineSamples = 0;
            lineCorrection = dev / lineFilter;
        } else {
            lineCorrection = 0;
        }
        if (lineSamples > LINE_WRAP_SAMPLES)
            lineSamples = 0;
    }
    if (!locked && store.Backlog() > BACKLOG_SKIP_BYTES)
        store.SkipBacklog();
    // The next evaluation starts from a fresh minimum.
    syncMinimum = 0;
    samplesSinceMinimum = 0;
}

void CAptDemod::Lock()
{
    // On a relock, both write positions skip to the end of the partly written row; the preview
    // keeps three bytes per four pixels.
    if (pictureStarted) {
        // Finish the row begun while unlocked.
        pictureWritePos += PICTURE_WIDTH - scopeX;
        previewWritePos += (3 * PICTURE_WIDTH) / 4 - (3 * scopeX) / 4;
    }
    locked = pictureStarted = true;
    linesWithoutSync = 0;
    // The measured line length sets the carrier step.
    lineLength = lineSamples;
    // The measured sample rate is twice the line length.
    carrier.SetStep(PHASE_UNITS / (2 * lineLength / CARRIER_HZ));
    scopeX = PICTURE_WIDTH;
}

bool CAptDemod::EndLine()
{
    if (tailSyncMinimum > TAIL_SYNC_WEAK)
        ++linesWithoutSync;
    else
        linesWithoutSync = 0;
    // Two lines in a row with a tail minimum above -30 lose the lock.
    if (linesWithoutSync > 1)
        locked = false;

    if (locked) {
        // Gain rises by 0.01, up to 8, when at most 11 pixels passed 248, and falls by 0.005 when
        // more than 12 passed 253.
        if (countAbove248 <= 11 && gain < MAX_GAIN)
            gain += 0.01;
        if (countAbove253 > 12)
            gain -= 0.005;
    }
    countAbove248 = countAbove253 = 0;

    previewX = 0;
    if (++previewRowPhase > 3) {
        previewRowPhase = 0;
        ++previewY;
    }
    if (lineFilter < MAX_LINE_FILTER)
        lineFilter += 1;
    scopeX = 0;

    if (lineNumber >= 0 && lineNumber < static_cast<int>(lineLog.size())) {
        LineLogEntry& e = lineLog[lineNumber];
        e.bytesProcessed = store.bytesProcessed;
        e.carrierStep = carrier.carrierStep;
        e.samplesPerPixel = samplesPerPixel;
        e.syncMinimum = syncMinimum;
        e.lineCorrection = lineCorrection;
    }
    ++lineNumber;
    return lineNumber > lineCap - 2 || lineNumber > lineLimit;
}

} // namespace apt
