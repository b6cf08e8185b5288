/*
 * Simulates the receiver unit for the USB link, on a virtual clock moved by Advance or on a
 * real-time timer. Each SimulatedDevice is one enumeration: it forwards calls to SimulatedReceiver
 * with its generation number, so calls on a device that has left the bus fail with no-device. The
 * receiver keeps three queues: jobs posted to the thread in Run, time-ordered events, and pending
 * isochronous reads. Step moves now toward a target, firing events and completing reads in due
 * order, and fills each packet according to the mode set by the last bulk command byte: GPS text,
 * audio samples or level ramps. Firmware download, CPU release and re-enumeration as the running
 * product are modelled through control writes. All state is guarded by one mutex, and callbacks
 * run outside it.
 */
#include "passes/usb/SimulatedReceiver.h"

#include "passes/usb/ReceiverCommands.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {
// Every read slot is this size; DeviceRead refuses any packet that requests another size.
constexpr int kPacketBytes = 128;
// One isochronous frame per millisecond, so a read of count packets completes count virtual
// milliseconds after it starts.
constexpr int kFramesPerSecond = 1000;
// Each GPS frame adds this to a credit counted in thousandths of a character, so 1000 credit is
// one character; a 24-character chunk is ready after 24000 / 480 = 50 frames.
constexpr int kGpsCharsPerSecond = 480;
constexpr int kGpsChunk = 24;      // characters sent together
constexpr int kMaxTextLength = 60; // per packet
// The "C" ramp spans 5 * 138 = 690 samples.
constexpr int kRiseBlocks = 5;     // "C" climbs over this many level blocks
// The multiplexer settles far sooner than a channel's PLL: the pause before the "C" rise is at most
// this. The self test's report looks back a fixed time from the rise for the Ch1 level, which a
// longer pause would push past the end of that level.
constexpr int kMuxSettleMs = 25;
constexpr int kLevelBlockSamples = 138;
// The real-time timer advances virtual time by 32 ms for every 32 ms of wall clock.
constexpr int kRealTimeStepMs = 32; // one read of 32 frames
// A level is lround(volts / volts-per-level); for example 3.0 V on the bus gives 3.0 / 0.029297 ≈
// 102.4, so level 102.
constexpr double kChannelVoltsPerLevel = 0.047852;
constexpr double kBusVoltsPerLevel = 0.029297;
} // namespace

// One enumeration of the unit; stale once it left the bus.
class SimulatedDevice : public UsbDevice {
public:
    // The generation is fixed at construction; once Depart bumps the unit's generation, every
    // check on this device fails.
    SimulatedDevice(SimulatedReceiver& theUnit, uint64_t theGeneration, uint16_t theProduct)
        : unit(theUnit), generation(theGeneration), product(theProduct)
    {
    }
    // Reports what DescribeAs set for this product, else the receiver's vendor, this product and
    // the receiver's release.
    UsbDeviceId Id() const override { return unit.Described(product); }
    // The open flag gates configuration and control writes; a stale device cannot be opened.
    int Open() override
    {
        if (!unit.Current(generation))
            return kUsbErrorNoDevice;
        open = true;
        return 0;
    }
    void Close() override { open = false; }
    int ConfigurationCount() override { return 1; }
    // Only configuration index 0 exists, and its value is 1.
    int ConfigurationValue(int index, int& value) override
    {
        if (index != 0)
            return kUsbErrorNotFound;
        value = 1;
        return 0;
    }
    int SetConfiguration(int value) override
    {
        if (!open)
            return kUsbErrorNotOpen;
        if (!unit.Current(generation))
            return kUsbErrorNoDevice;
        return value == 1 ? 0 : kUsbErrorNotFound;
    }
    int ControlWrite(uint8_t requestType, uint8_t request, uint16_t value, uint16_t index,
                     const uint8_t* data, uint16_t length) override
    {
        if (!open)
            return kUsbErrorNotOpen;
        return unit.DeviceControlWrite(generation, requestType, request, value, data, length);
    }
    // Claiming the single vendor-class interface (0xFF) gates every pipe call below.
    int OpenFirstInterface(int& interfaceClass, int& interfaceSubClass) override
    {
        if (!open)
            return kUsbErrorNotOpen;
        if (!unit.Current(generation))
            return kUsbErrorNoDevice;
        interfaceClass = 0xFF;
        interfaceSubClass = 0;
        claimed = true;
        return 0;
    }
    int SetAlternateSetting(int alternate) override
    {
        if (!claimed)
            return kUsbErrorNotOpen;
        return unit.DeviceSetAlternate(generation, alternate);
    }
    int PipeCount(int& count) override
    {
        if (!claimed)
            return kUsbErrorNotOpen;
        // The boot loader has no pipes; the running unit has pipe 1 (isochronous in) and pipe 2
        // (bulk out).
        count = product == kReceiverRunningProduct ? 2 : 0;
        return 0;
    }
    int PipeProperties(int pipeIndex, UsbPipeInfo& info) override
    {
        if (!claimed)
            return kUsbErrorNotOpen;
        if (product != kReceiverRunningProduct || pipeIndex < 1 || pipeIndex > 2)
            return kUsbErrorNotFound;
        // Pipe 1's maximum packet is 128 only after alternate setting 1 is selected and 0 before
        // it, the same rule DeviceRead applies.
        if (pipeIndex == 1)
            info = {kUsbIn, kUsbIsochronous, unit.DeviceAlternate(generation) == 1 ? kPacketBytes : 0, 1,
                    0x88};
        else
            info = {kUsbOut, kUsbBulk, 64, 0, 0x02};
        return 0;
    }
    int ClearStall(int pipeIndex) override
    {
        if (!claimed)
            return kUsbErrorNotOpen;
        return unit.DeviceClearStall(generation, pipeIndex);
    }
    int ReadIsoAsync(int pipeIndex, uint8_t* buffer, UsbIsoPacket* packets, int count, ReadDone done) override
    {
        if (!claimed)
            return kUsbErrorNotOpen;
        return unit.DeviceRead(generation, pipeIndex, buffer, packets, count, std::move(done));
    }
    int WriteByteAsync(int pipeIndex, uint8_t byte, WriteDone done) override
    {
        if (!claimed)
            return kUsbErrorNotOpen;
        return unit.DeviceWrite(generation, pipeIndex, byte, std::move(done));
    }

private:
    SimulatedReceiver& unit;
    const uint64_t generation;
    const uint16_t product;
    bool open = false;
    bool claimed = false;
};

// Clamps each Gaussian draw to the int16 range and reports the whole count as filled.
int NoiseSource::Fill(int16_t* samples, int count)
{
    for (int i = 0; i < count; ++i)
        samples[i] = static_cast<int16_t>(std::clamp(noise(random), -32768.0, 32767.0));
    return count;
}

// 64 KiB of zeroed RAM takes the firmware download; the default audio is noise with sigma 3000.
SimulatedReceiver::SimulatedReceiver(Clock theClock) : clock(theClock), ram(0x10000, 0)
{
    source = std::make_shared<NoiseSource>(3000.0);
    device = std::make_shared<SimulatedDevice>(*this, generation, product);
}

// Stop wakes Run and the timer; the timer thread is joined before members go.
SimulatedReceiver::~SimulatedReceiver()
{
    Stop();
    if (timer.joinable())
        timer.join();
}

// Only in real time, and only once: the timer posts a step job every 32 ms. The job reads now when
// it runs, so a late job steps on from where time stands. On the virtual clock nothing happens
// here, and time moves only through Advance.
int SimulatedReceiver::Init()
{
    if (clock == Clock::RealTime && !timer.joinable()) {
        timer = std::thread([this] {
            auto next = std::chrono::steady_clock::now();
            std::unique_lock<std::mutex> guard(lock);
            while (!stopping) {
                next += std::chrono::milliseconds(kRealTimeStepMs);
                // Returns true only once stopping is set; a timeout falls through to post the next
                // step.
                if (wake.wait_until(guard, next, [this] { return stopping; }))
                    break;
                jobs.push_back([this] {
                    uint64_t target;
                    {
                        std::lock_guard<std::mutex> g(lock);
                        target = now + kRealTimeStepMs;
                    }
                    Step(target);
                });
                wake.notify_all();
            }
        });
    }
    return 0;
}

// The watcher is kept for later arrivals and removals, which come as scheduled events. If a
// matching receiver is already present, arrived is called at once, outside the lock, so a late
// watcher still sees it.
int SimulatedReceiver::Watch(uint16_t vendor, uint16_t productId, DeviceEvent arrived, DeviceEvent removed)
{
    std::shared_ptr<SimulatedDevice> found;
    {
        std::lock_guard<std::mutex> guard(lock);
        watchers.push_back({vendor, productId, arrived, removed});
        if (present && vendor == kReceiverVendor && productId == product)
            found = device;
    }
    if (found && arrived)
        arrived(found);
    return 0;
}

// Records its thread so that an Advance called from a job steps directly rather than waiting on
// itself. Jobs run unlocked so they can take the lock. On stop, queued jobs are dropped and
// runEnded releases any waiting Advance.
void SimulatedReceiver::Run()
{
    std::unique_lock<std::mutex> guard(lock);
    runThread = std::this_thread::get_id();
    while (!stopping) {
        wake.wait(guard, [this] { return stopping || !jobs.empty(); });
        if (stopping)
            break;
        auto job = std::move(jobs.front());
        jobs.pop_front();
        guard.unlock();
        job();
        guard.lock();
    }
    jobs.clear();
    runEnded = true;
    wake.notify_all();
}

void SimulatedReceiver::Stop()
{
    std::lock_guard<std::mutex> guard(lock);
    stopping = true;
    wake.notify_all();
}

// Cancels pending reads, then runs every remaining event whatever its due time. Watchers are then
// cleared, so no arrival or removal callback follows, and the timer is stopped and joined.
void SimulatedReceiver::Shutdown()
{
    {
        std::lock_guard<std::mutex> guard(lock);
        shuttingDown = true;
        FailPendingReads(kUsbErrorCancelled);
    }
    // Everything still due (the cancelled reads, write completions) runs now, so that every
    // callback has returned before the link lets go of its buffers.
    for (;;) {
        std::function<void()> fn;
        {
            std::lock_guard<std::mutex> guard(lock);
            if (events.empty())
                break;
            // Events leave in (due, sequence) order, and each runs outside the lock because it may
            // call back into the receiver.
            fn = std::move(events.begin()->second);
            events.erase(events.begin());
        }
        fn();
    }
    {
        std::lock_guard<std::mutex> guard(lock);
        watchers.clear();
        stopping = true;
        wake.notify_all();
    }
    if (timer.joinable())
        timer.join();
}

void SimulatedReceiver::Post(std::function<void()> job)
{
    std::lock_guard<std::mutex> guard(lock);
    jobs.push_back(std::move(job));
    wake.notify_all();
}

// From the Run thread this steps inline. From any other thread it posts a step and waits up to 10
// s of wall time. It returns false for negative ms, after Run ended or during stopping, or on a
// timeout.
bool SimulatedReceiver::Advance(int ms)
{
    if (ms < 0)
        return false;
    {
        std::unique_lock<std::mutex> guard(lock);
        if (runThread == std::this_thread::get_id()) {
            const uint64_t target = now + static_cast<uint64_t>(ms);
            guard.unlock();
            Step(target);
            return true;
        }
        if (runEnded || stopping)
            return false;
    }
    auto done = std::make_shared<bool>(false);
    Post([this, ms, done] {
        uint64_t target;
        {
            std::lock_guard<std::mutex> guard(lock);
            // The target is taken when the job runs: with now at 100, Advance(32) reaches 132 even
            // if timer steps ran first.
            target = now + static_cast<uint64_t>(ms);
        }
        Step(target);
        std::lock_guard<std::mutex> guard(lock);
        *done = true;
        wake.notify_all();
    });
    std::unique_lock<std::mutex> guard(lock);
    // True only when the step finished; runEnded alone ends the wait with false.
    return wake.wait_for(guard, std::chrono::seconds(10), [&] { return *done || runEnded; }) && *done;
}

uint64_t SimulatedReceiver::NowMs() const
{
    std::lock_guard<std::mutex> guard(lock);
    return now;
}

// The key (due, counter) keeps events due at the same time in scheduling order; each caller shown
// holds the lock.
void SimulatedReceiver::Schedule(uint64_t due, std::function<void()> fn)
{
    events.emplace(std::make_pair(due, sequenceOfEvents++), std::move(fn));
}

// Repeatedly takes the earliest thing due by target: an event, or the front read's completion at
// start + count, held back to holdUntil. On a tie the event goes first, so a read due at 132
// completes after an event at 132. When nothing is due, now moves to target and never back.
void SimulatedReceiver::Step(uint64_t target)
{
    for (;;) {
        std::function<void()> call;
        {
            std::lock_guard<std::mutex> guard(lock);
            const bool haveEvent = !events.empty() && events.begin()->first.first <= target;
            uint64_t readDue = UINT64_MAX;
            if (!reads.empty())
                readDue = std::max<uint64_t>(reads.front().start + static_cast<uint64_t>(reads.front().count),
                                             holdUntil);
            const bool haveRead = readDue <= target;
            if (!haveEvent && !haveRead) {
                now = std::max(now, target);
                return;
            }
            if (haveEvent && (!haveRead || events.begin()->first.first <= readDue)) {
                now = std::max(now, events.begin()->first.first);
                call = std::move(events.begin()->second);
                events.erase(events.begin());
            } else {
                now = std::max(now, readDue);
                PendingRead read = std::move(reads.front());
                reads.pop_front();
                // Packets are filled at completion time, under the lock, from the mode in force
                // then.
                for (int i = 0; i < read.count; ++i)
                    GeneratePacket(read.buffer + static_cast<size_t>(i) * kPacketBytes, read.packets[i]);
                ++readsCompleted;
                // The transfer reports status 0 even when single packets carry a pipe error.
                call = [done = std::move(read.done)] { done(0); };
            }
        }
        call();
    }
}

// Each packet of each queued read is marked failed with zero bytes, and the callbacks are
// scheduled at now. lastReadEnd resets so the next read starts at once instead of after the
// cancelled reads' slots.
void SimulatedReceiver::FailPendingReads(int status)
{
    while (!reads.empty()) {
        PendingRead read = std::move(reads.front());
        reads.pop_front();
        for (int i = 0; i < read.count; ++i) {
            read.packets[i].status = status;
            read.packets[i].actual = 0;
        }
        Schedule(now, [done = std::move(read.done), status] { done(status); });
    }
    lastReadEnd = now;
}

// Does nothing when absent. It fails reads with no-device and bumps the generation, which makes
// the old device stale. Removal callbacks for watchers of the departed product are scheduled,
// gathered under the lock and called outside it.
void SimulatedReceiver::Depart()
{
    if (!present)
        return;
    present = false;
    FailPendingReads(kUsbErrorNoDevice);
    std::shared_ptr<SimulatedDevice> gone = device;
    const uint16_t goneProduct = product;
    ++generation;
    Schedule(now, [this, gone, goneProduct] {
        std::vector<DeviceEvent> callbacks;
        {
            std::lock_guard<std::mutex> guard(lock);
            for (const Watcher& w : watchers)
                if (w.vendor == kReceiverVendor && w.product == goneProduct && w.removed)
                    callbacks.push_back(w.removed);
        }
        for (auto& cb : callbacks)
            cb(gone);
    });
}

// A fresh enumeration starts at alternate 0 with no stalls. The boot product also wipes RAM, drops
// the CPU hold and goes idle, so a replugged unit needs its firmware again.
void SimulatedReceiver::Arrive(uint16_t newProduct)
{
    present = true;
    product = newProduct;
    alternate = 0;
    for (bool& s : stalled)
        s = false;
    if (newProduct == kReceiverBootProduct) {
        std::fill(ram.begin(), ram.end(), 0);
        cpuHeld = false;
        mode = Mode::Idle;
    }
    device = std::make_shared<SimulatedDevice>(*this, generation, newProduct);
    std::shared_ptr<SimulatedDevice> arrived = device;
    Schedule(now, [this, arrived, newProduct] {
        std::vector<DeviceEvent> callbacks;
        {
            std::lock_guard<std::mutex> guard(lock);
            // Arrival is skipped if the unit left or was replaced before this event ran.
            if (!present || device != arrived)
                return; // left again before anyone saw it
            for (const Watcher& w : watchers)
                if (w.vendor == kReceiverVendor && w.product == newProduct && w.arrived)
                    callbacks.push_back(w.arrived);
        }
        for (auto& cb : callbacks)
            cb(arrived);
    });
}

// True only while present, in the same generation and not shutting down.
bool SimulatedReceiver::Current(uint64_t gen) const
{
    std::lock_guard<std::mutex> guard(lock);
    return present && gen == generation && !shuttingDown;
}

// Models the loader's vendor request (type 0x40, request 0xA0), with value as the RAM address;
// every other request is refused.
int SimulatedReceiver::DeviceControlWrite(uint64_t gen, uint8_t requestType, uint8_t request, uint16_t value,
                                          const uint8_t* data, uint16_t length)
{
    std::lock_guard<std::mutex> guard(lock);
    if (!present || gen != generation)
        return kUsbErrorNoDevice;
    if (product != kReceiverBootProduct || requestType != 0x40 || request != 0xA0)
        return kUsbErrorPipe; // the running firmware and the loader take nothing else
    if (length > 0 && !data)
        return kUsbErrorInvalidParam;
    // For example, value 0xFFF0 with length 32 ends at 0x10010, past the 0x10000 bytes of RAM, and
    // is refused.
    if (static_cast<uint32_t>(value) + length > ram.size())
        return kUsbErrorPipe;
    // Bit 0 of the reset register holds the CPU; clearing it after a hold releases it. The
    // register byte itself is not stored in RAM.
    if (value == kCpuResetRegister && length >= 1) {
        const bool hold = (data[0] & 1) != 0;
        const bool release = cpuHeld && !hold;
        cpuHeld = hold;
        if (release) {
            const size_t n = std::strlen(kSimulatorSignature);
            // Without the signature, the release changes nothing: the boot loader stays present
            // and unprogrammed.
            if (std::memcmp(ram.data() + kSimulatorSignatureAddress, kSimulatorSignature, n) == 0) {
                // Our firmware runs: it leaves the bus and returns as the running unit.
                Depart();
                const uint64_t back = now + static_cast<uint64_t>(reenumerateMs);
                Schedule(back, [this] {
                    std::lock_guard<std::mutex> g(lock);
                    // The running unit appears only if nothing came back meanwhile and no shutdown
                    // began.
                    if (!present && !shuttingDown) {
                        Arrive(kReceiverRunningProduct);
                        mode = Mode::Idle;
                    }
                });
            }
        }
        return 0;
    }
    if (length > 0)
        std::memcpy(ram.data() + value, data, length);
    return 0;
}

int SimulatedReceiver::DeviceSetAlternate(uint64_t gen, int alt)
{
    std::lock_guard<std::mutex> guard(lock);
    if (!present || gen != generation)
        return kUsbErrorNoDevice;
    // Only alternates 0 and 1 exist; 1 enables 128-byte packets.
    if (alt != 0 && alt != 1)
        return kUsbErrorNotFound;
    alternate = alt;
    return 0;
}

int SimulatedReceiver::DeviceAlternate(uint64_t gen) const
{
    std::lock_guard<std::mutex> guard(lock);
    // A stale generation reads as alternate 0.
    return gen == generation ? alternate : 0;
}

int SimulatedReceiver::DeviceClearStall(uint64_t gen, int pipe)
{
    std::lock_guard<std::mutex> guard(lock);
    if (!present || gen != generation)
        return kUsbErrorNoDevice;
    if (pipe < 1 || pipe > 2 || product != kReceiverRunningProduct)
        return kUsbErrorNotFound;
    stalled[pipe] = false;
    return 0;
}

// Queues the read back to back with earlier ones: two 32-packet reads queued at time 0 complete at
// 32 and 64. Only pipe 1 of the running unit at alternate 1 is accepted, with every packet
// requesting 128 bytes.
int SimulatedReceiver::DeviceRead(uint64_t gen, int pipe, uint8_t* buffer, UsbIsoPacket* packets, int count,
                                  UsbDevice::ReadDone done)
{
    std::lock_guard<std::mutex> guard(lock);
    if (!present || gen != generation || shuttingDown)
        return kUsbErrorNoDevice;
    if (pipe != 1 || product != kReceiverRunningProduct || count <= 0 || !buffer || !packets)
        return kUsbErrorInvalidParam;
    if (alternate != 1)
        return kUsbErrorInvalidParam; // max packet 0: nothing can be read
    for (int i = 0; i < count; ++i)
        if (packets[i].requested != kPacketBytes)
            return kUsbErrorInvalidParam;
    const uint64_t start = std::max(now, lastReadEnd);
    lastReadEnd = start + static_cast<uint64_t>(count);
    reads.push_back({start, gen, buffer, packets, count, std::move(done)});
    return 0;
}

int SimulatedReceiver::DeviceWrite(uint64_t gen, int pipe, uint8_t byte, UsbDevice::WriteDone done)
{
    std::lock_guard<std::mutex> guard(lock);
    if (!present || gen != generation || shuttingDown)
        return kUsbErrorNoDevice;
    if (pipe != 2 || product != kReceiverRunningProduct)
        return kUsbErrorInvalidParam;
    // A stalled pipe 2 neither records the byte nor changes mode; its completion reports a pipe
    // error.
    if (stalled[2]) {
        Schedule(now, [done] { done(kUsbErrorPipe); });
        return 0;
    }
    // Each byte is logged with the number of reads completed so far; its completion is scheduled
    // at now and runs on the next Step.
    commands.push_back({static_cast<char>(byte), readsCompleted});
    // For example, a 100 ms gap is 100 * 22050 / 1000 = 2205 zero samples before the new signal.
    const int gap = quietGapMs * kReceiverSampleRate / 1000;
    switch (byte) {
    case rx::GPS:
        // Only a switch into GPS from another mode drops queued text and restarts the second
        // count; a repeated GPS command keeps both.
        if (mode != Mode::Gps) {
            gpsQueue.clear();
            gpsMs = 0;
            gpsCredit = 0;
        }
        mode = Mode::Gps;
        break;
    case rx::CHANNEL_1:
    case rx::CHANNEL_2:
    case rx::CHANNEL_3:
    case rx::CHANNEL_4:
        mode = Mode::Audio;
        channel = byte == rx::CHANNEL_1 ? 0 : byte == rx::CHANNEL_2 ? 1 : byte == rx::CHANNEL_3 ? 2 : 3;
        gapSamples = gap;
        break;
    case rx::MUX_A:
        mode = Mode::LevelA;
        gapSamples = gap;
        break;
    case rx::MUX_B:
        mode = Mode::LevelB;
        gapSamples = gap;
        break;
    case rx::MUX_BOTH:
        mode = Mode::LevelC;
        // The gap is capped at 25 * 22050 / 1000 = 551 samples, and the ramp starts again.
        gapSamples = std::min(gap, kMuxSettleMs * kReceiverSampleRate / 1000);
        riseSamples = 0;
        break;
    case rx::STOP: mode = Mode::Stopped; break;
    default: break; // unknown commands are ignored by the unit
    }
    Schedule(now, [done] { done(0); });
    return 0;
}

int16_t SimulatedReceiver::LevelSample(int level) const
{
    // The diagnostics read level = (sample + 32768) / 256.
    const int v = std::clamp(level, 0, 255) * 256 - 32768 + 128;
    return static_cast<int16_t>(std::clamp(v, -32768, 32767));
}

// Bytes 0 and 1 hold the sequence number high byte first, and byte 2 the sample byte count.
// Nineteen packets in twenty carry 44 bytes and the twentieth 46, so 20 ms give 19 * 44 + 46 = 882
// bytes, 441 samples. Bytes past the samples are zeroed.
void SimulatedReceiver::MakeSamplePacket(uint8_t* out)
{
    const int n = (packetIndex % 20 == 19) ? 46 : 44; // 882 bytes per 20 ms
    ++packetIndex;
    out[0] = static_cast<uint8_t>(sequence >> 8);
    out[1] = static_cast<uint8_t>(sequence & 0xFF);
    out[2] = static_cast<uint8_t>(n);
    ++sequence; // 65535 wraps to 0
    int16_t samples[23];
    const int count = n / 2;
    // The gap is spent across packets: 2205 quiet samples at 22 a packet last about 100 packets.
    int quiet = std::min(count, gapSamples);
    gapSamples -= quiet;
    for (int i = 0; i < quiet; ++i)
        samples[i] = 0;
    if (quiet < count) {
        const int aLevel = static_cast<int>(std::lround(busVolts / kBusVoltsPerLevel));
        switch (mode) {
        case Mode::Audio: {
            // A short or negative return from the source leaves the rest of the packet at zero.
            const int got = std::max(0, source->Fill(samples + quiet, count - quiet));
            std::fill(samples + quiet + std::min(got, count - quiet), samples + count,
                      0); // the source has ended
            break;
        }
        case Mode::LevelA: std::fill(samples + quiet, samples + count, LevelSample(aLevel)); break;
        case Mode::LevelB:
            std::fill(
                samples + quiet, samples + count,
                LevelSample(static_cast<int>(std::lround(channelVolts[channel] / kChannelVoltsPerLevel))));
            break;
        case Mode::LevelC:
            for (int i = quiet; i < count; ++i) {
                const int span = kRiseBlocks * kLevelBlockSamples;
                // A linear ramp from the bus level to riseTop over 690 samples, then flat: from
                // 100 to 200, sample 345 gives 100 + 100 * 345 / 690 = 150.
                const int level =
                    riseSamples >= span ? riseTop : aLevel + (riseTop - aLevel) * riseSamples / span;
                ++riseSamples;
                samples[i] = LevelSample(level);
            }
            break;
        default: std::fill(samples + quiet, samples + count, 0); break;
        }
    }
    for (int i = 0; i < count; ++i) { // little-endian, as the unit sends them
        const uint16_t u = static_cast<uint16_t>(samples[i]);
        out[3 + 2 * i] = static_cast<uint8_t>(u & 0xFF);
        out[4 + 2 * i] = static_cast<uint8_t>(u >> 8);
    }
    std::memset(out + 3 + n, 0, static_cast<size_t>(kPacketBytes - 3 - n));
}

// Checks run in this order: a stalled pipe 1 gives a pipe error with no data; a pending zero count
// gives an empty frame with its buffer left untouched; idle or stopped gives an empty frame; GPS
// gives a text packet; every other mode gives a sample packet. A short count then cuts any packet
// that carried data.
void SimulatedReceiver::GeneratePacket(uint8_t* out, UsbIsoPacket& packet)
{
    packet.status = 0;
    packet.actual = 0;
    if (stalled[1]) {
        packet.status = kUsbErrorPipe;
        return;
    }
    if (zeroCount > 0) {
        --zeroCount;
        return;
    }
    switch (mode) {
    case Mode::Idle:
    case Mode::Stopped: return; // nothing to send: an empty frame
    case Mode::Gps: {
        // gpsMs counts GPS frames, and every 1000th frame appends one second of sentences, with
        // the time taken from gpsClock if set.
        if (gpsMs % kFramesPerSecond == 0) {
            if (gpsClock)
                gps.SetTime(gpsClock());
            gpsQueue += gps.NextSecond();
        }
        ++gpsMs;
        gpsCredit = std::min(gpsCredit + kGpsCharsPerSecond, kMaxTextLength * 1000);
        std::memset(out, 0, kPacketBytes);
        // Byte 1 at 0xFF marks a packet with no text; 0 there means byte 2 holds the length and
        // the text starts at byte 3.
        out[1] = 0xFF; // no text
        const int ready = gpsCredit / 1000;
        // Sends only when the credit covers a 24-character chunk, or all of a shorter queue, and
        // never more than 60 characters.
        if (!gpsQueue.empty() && ready >= std::min<int>(kGpsChunk, static_cast<int>(gpsQueue.size()))) {
            const int length = std::min({ready, kMaxTextLength, static_cast<int>(gpsQueue.size())});
            out[1] = 0;
            out[2] = static_cast<uint8_t>(length);
            std::memcpy(out + 3, gpsQueue.data(), static_cast<size_t>(length));
            gpsQueue.erase(0, static_cast<size_t>(length));
            gpsCredit -= length * 1000;
        }
        packet.actual = kPacketBytes;
        break;
    }
    default:
        if (dropCount > 0) {
            --dropCount;
            // The dropped packet is built into a throwaway buffer, so the sequence number and the
            // source move on and the reader sees a jump.
            uint8_t lost[kPacketBytes];
            MakeSamplePacket(lost);
        }
        MakeSamplePacket(out);
        packet.actual = kPacketBytes;
        break;
    }
    if (shortCount > 0 && packet.actual > 0) {
        --shortCount;
        packet.actual = static_cast<unsigned>(std::clamp(shortBytes, 0, kPacketBytes));
    }
}

void SimulatedReceiver::SetAudioSource(std::shared_ptr<apt::SampleSource> s)
{
    std::lock_guard<std::mutex> guard(lock);
    // A null source brings back the default noise.
    source = s ? std::move(s) : std::make_shared<NoiseSource>(3000.0);
}
void SimulatedReceiver::SetPassAhead(std::function<void(const std::string&)> listener)
{
    std::lock_guard<std::mutex> guard(lock);
    passAhead = std::move(listener);
}

void SimulatedReceiver::PassAhead(const std::string& passText)
{
    std::function<void(const std::string&)> listener;
    {
        std::lock_guard<std::mutex> guard(lock);
        listener = passAhead;
    }
    // The listener is copied under the lock and called outside it.
    if (listener) // outside the lock: the listener may take its time (the coastline, once)
        listener(passText);
}

void SimulatedReceiver::SetReenumerateDelay(int ms)
{
    std::lock_guard<std::mutex> g(lock);
    // Negative delays count as 0.
    reenumerateMs = std::max(0, ms);
}
void SimulatedReceiver::SetQuietGap(int ms)
{
    std::lock_guard<std::mutex> g(lock);
    quietGapMs = std::max(0, ms);
}
void SimulatedReceiver::SetChannelVolts(int ch, double volts)
{
    std::lock_guard<std::mutex> g(lock);
    if (ch >= 0 && ch < 4)
        channelVolts[ch] = volts;
}
void SimulatedReceiver::SetBusVolts(double volts)
{
    std::lock_guard<std::mutex> g(lock);
    busVolts = volts;
}
void SimulatedReceiver::SetRiseTop(int level)
{
    std::lock_guard<std::mutex> g(lock);
    riseTop = std::clamp(level, 0, 255);
}
void SimulatedReceiver::SetGpsPosition(double lat, double lon)
{
    std::lock_guard<std::mutex> g(lock);
    gps.SetPosition(lat, lon);
}
void SimulatedReceiver::SetGpsFix(bool valid)
{
    std::lock_guard<std::mutex> g(lock);
    gps.SetFix(valid);
}
void SimulatedReceiver::SetGpsTime(time_t utc)
{
    std::lock_guard<std::mutex> g(lock);
    gps.SetTime(utc);
}
void SimulatedReceiver::SetGpsClock(std::function<time_t()> utcClock)
{
    std::lock_guard<std::mutex> g(lock);
    gpsClock = std::move(utcClock);
}
void SimulatedReceiver::SetSequence(uint16_t next)
{
    std::lock_guard<std::mutex> g(lock);
    sequence = next;
}
void SimulatedReceiver::DropPackets(int count)
{
    std::lock_guard<std::mutex> g(lock);
    dropCount = std::max(0, count);
}
void SimulatedReceiver::ZeroPackets(int count)
{
    std::lock_guard<std::mutex> g(lock);
    zeroCount = std::max(0, count);
}
void SimulatedReceiver::ShortPackets(int count, int bytes)
{
    std::lock_guard<std::mutex> g(lock);
    shortCount = std::max(0, count);
    shortBytes = bytes;
}
void SimulatedReceiver::HoldCompletions(int ms)
{
    std::lock_guard<std::mutex> g(lock);
    // Relative to now: reads complete no earlier than this time.
    holdUntil = now + static_cast<uint64_t>(std::max(0, ms));
}
void SimulatedReceiver::Unplug()
{
    std::lock_guard<std::mutex> g(lock);
    // Departs at once; removal callbacks run on the next Step.
    Depart();
}
void SimulatedReceiver::Replug()
{
    std::lock_guard<std::mutex> g(lock);
    if (present)
        return;
    // The boot loader returns after the re-enumeration delay, only if still absent then; while
    // present this does nothing.
    Schedule(now + static_cast<uint64_t>(reenumerateMs), [this] {
        std::lock_guard<std::mutex> guard(lock);
        if (!present && !shuttingDown)
            Arrive(kReceiverBootProduct);
    });
}
void SimulatedReceiver::SetStall(int pipe, bool s)
{
    std::lock_guard<std::mutex> g(lock);
    if (pipe >= 1 && pipe <= 2)
        stalled[pipe] = s;
}
void SimulatedReceiver::DescribeAs(uint16_t enumeratedAs, UsbDeviceId described)
{
    std::lock_guard<std::mutex> g(lock);
    // Keyed by the product the unit enumerates as; Id reads it through Described.
    describedAs[enumeratedAs] = described;
}
UsbDeviceId SimulatedReceiver::Described(uint16_t enumeratedAs) const
{
    std::lock_guard<std::mutex> g(lock);
    const auto found = describedAs.find(enumeratedAs);
    return found != describedAs.end() ? found->second
                                      : UsbDeviceId{kReceiverVendor, enumeratedAs, kReceiverRelease};
}
std::vector<SimulatedReceiver::Command> SimulatedReceiver::Commands() const
{
    std::lock_guard<std::mutex> g(lock);
    return commands;
}
uint64_t SimulatedReceiver::ReadsCompleted() const
{
    std::lock_guard<std::mutex> g(lock);
    return readsCompleted;
}
bool SimulatedReceiver::Present() const
{
    std::lock_guard<std::mutex> g(lock);
    return present;
}
uint16_t SimulatedReceiver::Product() const
{
    std::lock_guard<std::mutex> g(lock);
    return product;
}
bool SimulatedReceiver::Programmed() const
{
    std::lock_guard<std::mutex> g(lock);
    // True only while the running product is on the bus.
    return present && product == kReceiverRunningProduct;
}

// Null, empty or "usb" returns a default-constructed selection. "simulator" selects the simulator,
// and "simulator:<path>" with a non-empty path also sets the WAV file. Anything else, "simulator:"
// alone included, is marked invalid with an empty WAV file.
ReceiverSelection ParseReceiverSelection(const char* value)
{
    ReceiverSelection s;
    const wxString v = value ? wxString::FromUTF8(value) : wxString();
    if (v.empty() || v == "usb")
        return s;
    if (v == "simulator") {
        s.simulator = true;
        return s;
    }
    if (v.StartsWith("simulator:", &s.wavFile) && !s.wavFile.empty()) {
        s.simulator = true;
        return s;
    }
    s.valid = false;
    s.wavFile.clear();
    return s;
}

ReceiverSelection ReceiverSelectionFromEnvironment()
{
    // An unset variable reads as null and so gives the default selection.
    return ParseReceiverSelection(std::getenv("NIMBRA_RECEIVER"));
}
