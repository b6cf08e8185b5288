#pragma once
// Helpers of the USB tests: a sample source that remembers what it made, a capture sink that
// keeps what it got, and a console that collects the driver's lines from any thread.
#include "passes/usb/ComWatch.h"
#include "passes/apt/AptSynth.h"

#include <wx/string.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

// Polls `pred` every 5 ms until it holds (true) or `limit` has passed (false): for the tests
// that run the simulator, the driver thread and the capture thread in real time.
template <typename Pred>
bool WaitFor(Pred pred, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Pseudo-random samples over the whole range, each kept.
class RecordingSource : public apt::SampleSource {
public:
    explicit RecordingSource(uint32_t seed = 7) : random(seed) {}
    int Fill(int16_t* samples, int count) override
    {
        std::lock_guard<std::mutex> guard(lock);
        for (int i = 0; i < count; ++i) {
            samples[i] = static_cast<int16_t>(static_cast<int>(random() % 65536) - 32768);
            made.push_back(samples[i]);
        }
        return count;
    }
    // The samples made so far as the unit sends them: little-endian byte pairs.
    std::vector<uint8_t> Bytes() const
    {
        std::lock_guard<std::mutex> guard(lock);
        std::vector<uint8_t> out;
        for (int16_t s : made) {
            const uint16_t u = static_cast<uint16_t>(s);
            out.push_back(static_cast<uint8_t>(u & 0xFF));
            out.push_back(static_cast<uint8_t>(u >> 8));
        }
        return out;
    }

private:
    mutable std::mutex lock;
    std::mt19937 random;
    std::vector<int16_t> made;
};

class ByteSink : public CaptureSink {
public:
    void Append(const uint8_t* b, size_t n) override
    {
        std::lock_guard<std::mutex> guard(lock);
        bytes.insert(bytes.end(), b, b + n);
    }
    void PacketLog(const wxString& line) override
    {
        std::lock_guard<std::mutex> guard(lock);
        log.push_back(line);
    }
    std::vector<uint8_t> Bytes() const
    {
        std::lock_guard<std::mutex> guard(lock);
        return bytes;
    }
    std::vector<wxString> Log() const
    {
        std::lock_guard<std::mutex> guard(lock);
        return log;
    }
    void Clear()
    {
        std::lock_guard<std::mutex> guard(lock);
        bytes.clear();
        log.clear();
    }

private:
    mutable std::mutex lock;
    std::vector<uint8_t> bytes;
    std::vector<wxString> log;
};

class ConsoleLog {
public:
    std::function<void(const wxString&)> Fn()
    {
        return [this](const wxString& line) {
            std::lock_guard<std::mutex> guard(lock);
            lines.push_back(line);
        };
    }
    bool Contains(const wxString& text) const { return Count(text) > 0; }
    void Clear()
    {
        std::lock_guard<std::mutex> guard(lock);
        lines.clear();
    }
    size_t Count(const wxString& text) const
    {
        std::lock_guard<std::mutex> guard(lock);
        return static_cast<size_t>(
            std::count_if(lines.begin(), lines.end(), [&](const wxString& l) { return l.Contains(text); }));
    }
    wxString All() const
    {
        std::lock_guard<std::mutex> guard(lock);
        wxString all;
        for (const wxString& l : lines)
            all += l;
        return all;
    }

private:
    mutable std::mutex lock;
    std::vector<wxString> lines;
};

// Where `needle` starts inside `haystack`, or -1.
inline long FindBytes(const std::vector<uint8_t>& haystack, const std::vector<uint8_t>& needle)
{
    if (needle.empty() || needle.size() > haystack.size())
        return -1;
    auto it = std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end());
    return it == haystack.end() ? -1 : static_cast<long>(it - haystack.begin());
}

// Splits `got` into runs that each appear in `made` byte for byte, in order of `made`; the
// number of runs, or -1 when some part of `got` is not in `made` at all.
inline int SourceRuns(const std::vector<uint8_t>& got, const std::vector<uint8_t>& made)
{
    size_t g = 0;
    size_t from = 0;
    int runs = 0;
    while (g < got.size()) {
        const size_t probe = std::min<size_t>(44, got.size() - g);
        auto it = std::search(made.begin() + static_cast<long>(from), made.end(),
                              got.begin() + static_cast<long>(g), got.begin() + static_cast<long>(g + probe));
        if (it == made.end()) {
            it = std::search(made.begin(), made.end(), got.begin() + static_cast<long>(g),
                             got.begin() + static_cast<long>(g + probe));
            if (it == made.end())
                return -1;
        }
        size_t m = static_cast<size_t>(it - made.begin());
        while (g < got.size() && m < made.size() && got[g] == made[m])
            ++g, ++m;
        from = m;
        ++runs;
    }
    return runs;
}

inline wxString SimulatorFirmwareFolder()
{
    return wxString(NIMBRA_SOURCE_DIR) + "/data/corvane/simulator/";
}
