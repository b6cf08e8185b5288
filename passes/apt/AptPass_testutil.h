#pragma once
// A pass run through the real byte path: samples from a source become the receiver's packets
// (little-endian samples, 44 bytes and every 20th packet 46), the packets fill the capture buffers,
// and the demodulator takes each full buffer on one tick and demodulates it on the next.
#include "passes/apt/AptDemod.h"
#include "passes/apt/AptSynth.h"
#include "passes/apt/Wav_testutil.h"
#include "passes/picture/PictureFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <functional>
#include <map>
#include <vector>

namespace apttest {

struct PassOutcome {
    int ticks = 0;
    int buffers = 0;
    int endedAt = -1; // tick at which Step ended the pass, -1 when it did not
    apt::CAptDemod::StepResult result = apt::CAptDemod::CONTINUE;
    int firstLockBuffer = -1; // buffer count at which the demodulator first locked
};

// Runs the source until it ends, or `maxSeconds` of samples; `demod` must have had StartPass.
// `beforeTick`, when given, is called with the tick number before each tick.
inline PassOutcome RunPass(apt::SampleSource& source, apt::CAptDemod& demod, double maxSeconds,
                           const std::function<void(int)>& beforeTick = nullptr)
{
    PassOutcome out;
    ::CaptureBuffers buffers;
    buffers.Allocate();
    const long long maxSamples = static_cast<long long>(maxSeconds * apt::NOMINAL_RATE_HZ);
    long long samples = 0;
    std::vector<int16_t> chunk(4410);
    std::vector<unsigned char> bytes;
    std::vector<unsigned char> pending;
    size_t pendingAt = 0;
    unsigned seq = 0;
    int packetIndex = 0;
    auto tick = [&] {
        if (beforeTick)
            beforeTick(out.ticks);
        ++out.ticks;
        const auto r = demod.Step(buffers);
        if (demod.Locked() && out.firstLockBuffer < 0)
            out.firstLockBuffer = out.buffers;
        if (r != apt::CAptDemod::CONTINUE && out.endedAt < 0) {
            out.endedAt = out.ticks;
            out.result = r;
        }
        return r == apt::CAptDemod::CONTINUE;
    };
    bool running = true;
    while (running && samples < maxSamples) {
        const int want = static_cast<int>(std::min<long long>(chunk.size(), maxSamples - samples));
        const int got = source.Fill(chunk.data(), want);
        if (got <= 0)
            break;
        samples += got;
        bytes.clear();
        apt::AppendCaptureBytes(chunk.data(), got, bytes);
        pending.erase(pending.begin(), pending.begin() + static_cast<long>(pendingAt));
        pendingAt = 0;
        pending.insert(pending.end(), bytes.begin(), bytes.end());
        for (;;) {
            const size_t n = packetIndex % 20 == 19 ? 46 : 44;
            if (pending.size() - pendingAt < n)
                break;
            unsigned char packet[::CaptureBuffers::PACKET_BYTES] = {};
            packet[0] = static_cast<unsigned char>(seq >> 8);
            packet[1] = static_cast<unsigned char>(seq & 0xFF);
            packet[2] = static_cast<unsigned char>(n);
            std::copy(pending.begin() + static_cast<long>(pendingAt),
                      pending.begin() + static_cast<long>(pendingAt + n), packet + 3);
            pendingAt += n;
            seq = (seq + 1) & 0xFFFF;
            ++packetIndex;
            buffers.AppendPacket(packet, ::CaptureBuffers::PACKET_BYTES);
            const bool completed = buffers.FullBuffer() != nullptr;
            if (completed) {
                ++out.buffers;
                // One tick moves the buffer into the store, the next demodulates it.
                if (!tick() || !tick()) {
                    running = false;
                    break;
                }
            }
        }
    }
    buffers.Free();
    return out;
}

inline double Correlation(const std::vector<double>& a, const std::vector<double>& b)
{
    const size_t n = std::min(a.size(), b.size());
    double ma = 0, mb = 0;
    for (size_t i = 0; i < n; ++i) {
        ma += a[i];
        mb += b[i];
    }
    ma /= n;
    mb /= n;
    double sab = 0, saa = 0, sbb = 0;
    for (size_t i = 0; i < n; ++i) {
        sab += (a[i] - ma) * (b[i] - mb);
        saa += (a[i] - ma) * (a[i] - ma);
        sbb += (b[i] - mb) * (b[i] - mb);
    }
    return saa > 0 && sbb > 0 ? sab / std::sqrt(saa * sbb) : 0;
}

// Words of the pass as sent, by word index from the signal's start, one line at a time.
class WordStream {
public:
    explicit WordStream(apt::AptPicture p = apt::TestPictureWord) : picture(std::move(p)) {}
    int Word(long long index)
    {
        const long line = static_cast<long>(index / apt::WORDS_PER_LINE);
        auto it = lines.find(line);
        if (it == lines.end()) {
            it = lines.emplace(line, std::vector<int>(apt::WORDS_PER_LINE)).first;
            apt::AptLineWords(line, picture, it->second.data());
        }
        return it->second[static_cast<size_t>(index % apt::WORDS_PER_LINE)];
    }

private:
    apt::AptPicture picture;
    std::map<long, std::vector<int>> lines;
};

struct RowFit {
    long line = 0;
    double offset = 0;
    double correlation = -1;
};

// The word offset that fits a picture row best against line `line` (column c shows word
// offset + c x 2080 / 1800), offsets in [lowOffset, highOffset] in quarter words.
inline RowFit FitRow(const unsigned char* row, long line, double lowOffset, double highOffset,
                     WordStream& stream)
{
    const int first = static_cast<int>(std::floor(lowOffset));
    const int span = static_cast<int>(std::ceil(highOffset)) - first + apt::WORDS_PER_LINE + 2;
    std::vector<double> sent(static_cast<size_t>(span));
    for (int i = 0; i < span; ++i)
        sent[i] = stream.Word(static_cast<long long>(line) * apt::WORDS_PER_LINE + first + i);
    std::vector<double> got(row, row + apt::PICTURE_WIDTH), want(apt::PICTURE_WIDTH);
    RowFit best;
    for (double o = lowOffset; o <= highOffset; o += 0.25) {
        for (int c = 0; c < apt::PICTURE_WIDTH; ++c)
            want[c] = sent[static_cast<size_t>(
                               std::floor(o + c * double(apt::WORDS_PER_LINE) / apt::PICTURE_WIDTH)) -
                           first];
        const double r = Correlation(got, want);
        if (r > best.correlation)
            best = {line, o, r};
    }
    return best;
}

// The line and offset that fit a row best, lines in [firstLine, lastLine].
inline RowFit FindRow(const unsigned char* row, long firstLine, long lastLine, double lowOffset,
                      double highOffset, WordStream& stream)
{
    RowFit best;
    for (long l = std::max(0L, firstLine); l <= lastLine; ++l) {
        const RowFit f = FitRow(row, l, lowOffset, highOffset, stream);
        if (f.correlation > best.correlation)
            best = f;
    }
    return best;
}

struct PictureCheck {
    double worstCorrelation = 1;
    double lowOffset = 1e9, highOffset = -1e9;
    int rows = 0;
    double spaceA = 0, spaceB = 0; // mean grey of the two space bands
    int lowestPixel = 255, highestPixel = 0;
    int unlockedRows =
        0; // rows written (partly) while the lock was lost, or skipped by a new lock; not fitted
};

// Rows [first, last] of a picture against the words sent: the line of row `first` is found by
// search, the rows after it follow one line each; every `step`-th row is fitted.
inline PictureCheck CheckRows(const picture::PictureImage& img, int first, int last, int step, long lineGuess)
{
    WordStream words;
    std::vector<unsigned char> row(apt::PICTURE_WIDTH);
    auto rowAt = [&](int r) {
        for (int c = 0; c < apt::PICTURE_WIDTH; ++c)
            row[c] = img.Grey(c, r);
        return row.data();
    };
    PictureCheck out;
    auto unlocked = [&](int r) {
        const unsigned char* p = rowAt(r);
        // Locked pixels are 10 or more; 9 is written while unlocked, 0 is never written.
        return std::any_of(p, p + apt::PICTURE_WIDTH, [](unsigned char v) { return v < 10; });
    };
    while (first < last && unlocked(first)) {
        ++first;
        ++lineGuess;
        ++out.unlockedRows;
    }
    const RowFit start = FindRow(rowAt(first), lineGuess - 4, lineGuess + 4, 40, 80, words);
    double a = 0, b = 0;
    for (int r = first; r <= last; r += step) {
        if (unlocked(r)) {
            ++out.unlockedRows;
            continue;
        }
        const unsigned char* p = rowAt(r);
        const RowFit f = FitRow(p, start.line + (r - first), start.offset - 4, start.offset + 4, words);
        if (getenv("APT_TEST_VERBOSE"))
            std::printf("row %d line %ld offset %.2f correlation %.3f\n", r, f.line, f.offset, f.correlation);
        out.worstCorrelation = std::min(out.worstCorrelation, f.correlation);
        out.lowOffset = std::min(out.lowOffset, f.offset);
        out.highOffset = std::max(out.highOffset, f.offset);
        for (int c = 0; c < apt::PICTURE_WIDTH; ++c) {
            out.lowestPixel = std::min<int>(out.lowestPixel, p[c]);
            out.highestPixel = std::max<int>(out.highestPixel, p[c]);
        }
        // Space A: words 39-85, columns up to about 20; space B: words 1079-1125, columns 882-921.
        for (int c = 4; c < 16; ++c)
            a += p[c];
        for (int c = 890; c < 914; ++c)
            b += p[c];
        ++out.rows;
    }
    out.spaceA = a / (12.0 * out.rows);
    out.spaceB = b / (24.0 * out.rows);
    return out;
}

// The first row demodulated after the sample store's ring wrapped.
inline int RowAtRingWrap(const apt::CAptDemod& demod)
{
    int row = 0;
    while (row < demod.LineNumber() && demod.LineLog()[row].bytesProcessed < apt::SampleStore::RING_BYTES)
        ++row;
    return row;
}

// The rows around the ring's wrap match the pass as well as the rest: no seam. `firstLine` is the
// line sent at row 0.
inline void ExpectNoSeamAt(const picture::PictureImage& img, int wrapRow, long firstLine)
{
    const PictureCheck seam = CheckRows(img, wrapRow - 6, wrapRow + 6, 1, firstLine + wrapRow - 6);
    EXPECT_GE(seam.worstCorrelation, 0.95);
    EXPECT_LE(seam.highOffset - seam.lowOffset, 3.0);
}

// Saves the demodulated pass as a picture file (the name starting with `prefix`) and reads it back.
inline picture::PictureImage SaveAndReadPicture(apt::CAptDemod& demod, const std::string& prefix)
{
    picture::PassPicture pass;
    pass.pixels = demod.Picture().data();
    pass.lines = demod.LineNumber();
    pass.passText = "STATION=50.0,-4.0\nNOAA 19\n";
    pass.now = pass.los = 1772719620;
    const picture::PictureSaveResult saved = picture::SavePassPicture(prefix, 1, pass);
    EXPECT_TRUE(saved.saved) << saved.message;
    picture::PictureImage img;
    wxString error;
    EXPECT_TRUE(picture::ReadPictureFile(saved.path, img, &error)) << error;
    EXPECT_EQ(img.height, demod.LineNumber());
    return img;
}

} // namespace apttest
