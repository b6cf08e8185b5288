#include "passes/replay/PassReplay.h"

#include "passes/usb/ComWatch.h"
#include "passes/usb/ReceiverCommands.h"
#include "passes/usb/ReceiverLink.h"
#include "passes/usb/SimulatedReceiver.h"
#include "platform/Messages.h"

#include <atomic>
#include <mutex>

namespace {

// The source as the simulator plays it, noting when it ran out (on the simulator's run loop).
class EndWatch : public apt::SampleSource {
public:
    explicit EndWatch(std::shared_ptr<apt::SampleSource> theSource) : source(std::move(theSource)) {}
    int Fill(int16_t* out, int count) override
    {
        const int got = ended ? 0 : source->Fill(out, count);
        if (got < count)
            ended = true;
        return got;
    }
    std::atomic<bool> ended{false};

private:
    std::shared_ptr<apt::SampleSource> source;
};

class CountingSink : public CaptureBuffersSink {
public:
    CountingSink(CaptureBuffers& theBuffers, long long& theCount) : CaptureBuffersSink(theBuffers), count(theCount) {}
    void Append(const uint8_t* bytes, size_t n) override
    {
        count += static_cast<long long>(n);
        CaptureBuffersSink::Append(bytes, n);
    }

private:
    long long& count;
};

// The link's console lines, kept for a message when the receiver does not start.
class Console {
public:
    explicit Console(std::function<void(const wxString&)> theOut) : out(std::move(theOut)) {}
    void Line(const wxString& line)
    {
        std::lock_guard<std::mutex> guard(lock);
        all += line;
        if (!line.EndsWith("\n"))
            all += "\n";
        if (out)
            out(line);
    }
    wxString All()
    {
        std::lock_guard<std::mutex> guard(lock);
        return all;
    }

private:
    std::function<void(const wxString&)> out;
    std::mutex lock;
    wxString all;
};

constexpr int kBlockMs = 32;
constexpr int kStartLimitMs = 10000;
// Sample bytes that can still be on their way from the unit when its source runs out: the four
// reads in flight and the block waiting to be taken.
constexpr long long kBytesInFlight =
    (kReadsInFlight + 1) * kPacketsPerBlock * CaptureBuffers::MAX_PACKET_PAYLOAD;

} // namespace

bool PassReplay::Run(std::shared_ptr<apt::SampleSource> source, const ReplaySettings& settings,
                     wxString* error)
{
    packetLog.clear();
    capturedBytes = 0;
    sourceEnded = false;
    auto watch = std::make_shared<EndWatch>(std::move(source));
    auto sim = std::make_shared<SimulatedReceiver>(SimulatedReceiver::Clock::Virtual);
    sim->SetAudioSource(watch);
    Console console(settings.console);
    CUSb usb(sim);
    usb.SetConsole([&console](const wxString& line) { console.Line(line); });
    usb.SetFirmwareFolders(settings.firmwareFolders);
    auto fail = [&](const wxString& why) {
        if (error)
            *error = why + "\n" + console.All();
        return false;
    };
    if (usb.InitUSB() != 1)
        return fail("The receiver link could not start.");

    // Firmware, re-enumeration and the idle GPS stream, taken as the idle heartbeat does.
    for (int ms = 0; ms < kStartLimitMs && !sim->Programmed(); ms += kBlockMs)
        if (!sim->Advance(kBlockMs))
            break;
    if (!sim->Programmed())
        return fail(MessageWithCause("The simulated receiver did not take its firmware.", usb.TakeDriverProblem()));
    for (int i = 0; i < 4; ++i) {
        sim->Advance(kBlockMs);
        usb.ReadISO();
    }
    // The channel command, then the capture.
    auto channelTaken = [&] {
        const auto commands = sim->Commands();
        return !commands.empty() && commands.back().byte == '0';
    };
    usb.WriteBulk(1, rx::Text(rx::CHANNEL_1));
    for (int ms = 0; ms < kStartLimitMs && !channelTaken(); ms += kBlockMs) {
        sim->Advance(kBlockMs);
        usb.ReadISO();
    }
    if (!channelTaken())
        return fail("The simulated receiver did not take the channel command.");

    buffers.Allocate();
    CountingSink sink(buffers, capturedBytes);
    CComWatch capture(usb, sink);
    apt::PassSetup setup;
    setup.lineLimit = settings.lineLimit;
    demod.StartPass(setup);
    long long endBytes = -1; // once the source has ended: all its bytes are in when this many are
    const long maxPolls = static_cast<long>(settings.maxSeconds * 1000 / kPollMs);
    for (long poll = 1; poll <= maxPolls; ++poll) {
        if (!sim->Advance(kPollMs))
            break;
        capture.Poll();
        if (poll % (TICK_MS / kPollMs) != 0)
            continue;
        if (endBytes < 0 && watch->ended)
            endBytes = capturedBytes + kBytesInFlight;
        if (demod.Step(buffers) != apt::CAptDemod::CONTINUE)
            break;
        if (endBytes >= 0 && demod.Store().bytesRead >= endBytes && !demod.Store().SampleAvailable())
            break;
    }
    sourceEnded = watch->ended;
    buffers.Free();
    packetLog = sink.packetLog;
    usb.WriteBulk(1, rx::Text(rx::STOP));
    sim->Advance(kBlockMs);
    sim->Advance(kBlockMs);
    return true;
}
