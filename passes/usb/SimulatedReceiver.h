#pragma once
// The receiver as an in-process USB device behind the host interface, so that the link, the
// capture and the tracker run without the hardware.
//
// - Boot loader (product 0x0080): vendor requests 0x40/0xA0 write its RAM and the CPU reset
//   register at 0x7F92. When the reset is released and the image carries the signature of our
//   test firmware, the unit leaves the bus and comes back as product 0x0081 after a set delay.
// - Running unit (0x0081): one configuration, interface 0 with alternate settings 0 and 1; pipe 1
//   isochronous IN (max packet 0 in setting 0, 128 in setting 1), pipe 2 bulk OUT for the command
//   bytes. One 128-byte packet a 1 ms frame: GPS text after "2", audio after a channel command
//   ("0", "1", "3", "4"), self-test levels after "A", "B", "C", nothing after "9".
// - Time: virtual (Advance(ms) completes what is due, on the run-loop thread, and returns when it
//   has) or real (a timer thread moves the clock on by one read, 32 ms, every 32 ms).
#include "passes/apt/AptSynth.h"
#include "passes/usb/NmeaGenerator.h"
#include "passes/usb/UsbHost.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

constexpr uint16_t kReceiverVendor = 0x1275;
constexpr uint16_t kReceiverBootProduct = 0x0080;
constexpr uint16_t kReceiverRunningProduct = 0x0081;
constexpr uint16_t kReceiverRelease = 0x0001;
constexpr uint16_t kCpuResetRegister = 0x7F92;
// Our test firmware carries this text at kSimulatorSignatureAddress; any other image leaves the
// simulated unit in its boot loader.
constexpr uint16_t kSimulatorSignatureAddress = 0x0100;
constexpr const char* kSimulatorSignature = "NIMBRA RECEIVER SIMULATOR";

class SimulatedDevice;

constexpr int kReceiverSampleRate = apt::WavSource::UNIT_RATE; // samples a second

// Gaussian noise around zero, for the quiet receiver and the self test.
class NoiseSource : public apt::SampleSource {
public:
    explicit NoiseSource(double sigma, uint32_t seed = 1) : noise(0.0, sigma), random(seed) {}
    int Fill(int16_t* samples, int count) override;

private:
    std::normal_distribution<double> noise;
    std::mt19937 random;
};

class SimulatedReceiver : public UsbHost {
public:
    enum class Clock { Virtual, RealTime };
    struct Command {
        char byte;
        uint64_t readCount; // reads completed when it arrived
    };

    explicit SimulatedReceiver(Clock clock = Clock::Virtual);
    ~SimulatedReceiver() override;
    SimulatedReceiver(const SimulatedReceiver&) = delete;
    SimulatedReceiver& operator=(const SimulatedReceiver&) = delete;

    // UsbHost
    int Init() override;
    int Watch(uint16_t vendor, uint16_t product, DeviceEvent arrived, DeviceEvent removed) override;
    void Run() override;
    void Stop() override;
    void Shutdown() override;
    void PassAhead(const std::string& passText) override; // to the listener, if any

    // Moves the virtual clock on and completes what falls due, on the run-loop thread (at once
    // when called from it). False when no run loop took the step within 10 s or it has ended.
    bool Advance(int ms);
    uint64_t NowMs() const;

    // Settings (any thread).
    void SetAudioSource(
        std::shared_ptr<apt::SampleSource> source);  // default: noise, sigma 3000; silence after its end
    void SetReenumerateDelay(int ms);                // default 1500
    void SetQuietGap(int ms);                        // after each command; default 300
    void SetChannelVolts(int channel, double volts); // channel 0..3 = commands "0","1","3","4"
    void SetBusVolts(double volts);                  // default 5.0
    void SetRiseTop(int level);                      // "C" rises to this; default 250
    void SetGpsPosition(double latitude, double longitude);
    void SetGpsFix(bool valid);
    void SetGpsTime(time_t utcSeconds);
    // The GPS time of each new second from this clock (UTC seconds) instead of counting on.
    void SetGpsClock(std::function<time_t()> clock);
    void SetSequence(uint16_t next); // sequence number of the next audio packet
    // Who hears of the pass about to be received (the source that plays it), on the caller's thread.
    void SetPassAhead(std::function<void(const std::string&)> listener);

    // Faults (any thread; they act from the next frame on).
    void DropPackets(int count);             // made but lost on the way: the sequence jumps
    void ZeroPackets(int count);             // frames that carry no packet at all
    void ShortPackets(int count, int bytes); // packets cut to `bytes` bytes
    void HoldCompletions(int ms);            // a late host: completions held, then all at once
    void Unplug();                           // removal at once, pending reads fail
    void Replug();                           // the boot loader arrives after the delay
    void SetStall(int pipe, bool stalled);   // until cleared by the host
    // While enumerated as `product` (boot loader or running unit) the unit describes itself as
    // `described`: another vendor, product or release than the one it answers to.
    void DescribeAs(uint16_t product, UsbDeviceId described);

    // What happened.
    std::vector<Command> Commands() const;
    uint64_t ReadsCompleted() const;
    bool Present() const;
    uint16_t Product() const;
    bool Programmed() const;

private:
    friend class SimulatedDevice;
    enum class Mode { Idle, Gps, Audio, LevelA, LevelB, LevelC, Stopped };
    struct Watcher {
        uint16_t vendor, product;
        DeviceEvent arrived, removed;
    };
    struct PendingRead {
        uint64_t start;
        uint64_t generation;
        uint8_t* buffer;
        UsbIsoPacket* packets;
        int count;
        UsbDevice::ReadDone done;
    };

    void Post(std::function<void()> job);
    void Step(uint64_t target);
    void Schedule(uint64_t due, std::function<void()> fn); // under lock
    void FailPendingReads(int status);                     // under lock
    void Arrive(uint16_t product); // under lock: new device object, callbacks scheduled now
    void Depart();                 // under lock
    void GeneratePacket(uint8_t* out, UsbIsoPacket& packet);
    void MakeSamplePacket(uint8_t* out);
    int16_t LevelSample(int level) const;

    // Device requests, from SimulatedDevice (any thread, usually the run loop).
    int DeviceControlWrite(uint64_t generation, uint8_t requestType, uint8_t request, uint16_t value,
                           const uint8_t* data, uint16_t length);
    int DeviceRead(uint64_t generation, int pipe, uint8_t* buffer, UsbIsoPacket* packets, int count,
                   UsbDevice::ReadDone done);
    int DeviceWrite(uint64_t generation, int pipe, uint8_t byte, UsbDevice::WriteDone done);
    int DeviceClearStall(uint64_t generation, int pipe);
    int DeviceSetAlternate(uint64_t generation, int alternate);
    int DeviceAlternate(uint64_t generation) const;
    bool Current(uint64_t generation) const;
    UsbDeviceId Described(uint16_t product) const;

    const Clock clock;
    mutable std::mutex lock;
    std::condition_variable wake;
    std::deque<std::function<void()>> jobs;
    bool stopping = false;
    bool runEnded = false;
    bool shuttingDown = false;
    std::thread::id runThread;
    std::thread timer;

    uint64_t now = 0;
    uint64_t sequenceOfEvents = 0;
    std::multimap<std::pair<uint64_t, uint64_t>, std::function<void()>> events; // (due, order)
    std::deque<PendingRead> reads;
    uint64_t lastReadEnd = 0;
    uint64_t readsCompleted = 0;
    std::vector<Watcher> watchers;

    // The unit.
    bool present = true;
    uint16_t product = kReceiverBootProduct;
    uint64_t generation = 1;
    std::shared_ptr<SimulatedDevice> device;
    std::vector<uint8_t> ram;
    bool cpuHeld = false;
    int alternate = 0;
    bool stalled[3] = {false, false, false};
    int reenumerateMs = 1500;

    // The stream.
    Mode mode = Mode::Idle;
    int channel = 0;
    uint16_t sequence = 1;
    uint64_t packetIndex = 0;
    int gapSamples = 0;
    int quietGapMs = 300;
    double channelVolts[4] = {0.0, 10.76, 3.58, 7.18};
    double busVolts = 5.0;
    int riseTop = 250;
    int riseSamples = 0;
    std::shared_ptr<apt::SampleSource> source;
    NmeaGenerator gps;
    std::function<time_t()> gpsClock;
    std::function<void(const std::string&)> passAhead;
    std::string gpsQueue;
    int gpsCredit = 0; // characters a thousand
    int gpsMs = 0;
    int dropCount = 0, zeroCount = 0, shortCount = 0, shortBytes = 0;
    uint64_t holdUntil = 0;
    std::vector<Command> commands;
    std::map<uint16_t, UsbDeviceId> describedAs; // by the product the unit enumerates as
};

// How the receiver is chosen at run time: the environment variable NIMBRA_RECEIVER.
//   unset, empty or "usb"          the real receiver through libusb-1.0
//   "simulator"                    the simulated receiver in real time playing a synthetic pass
//   "simulator:<file.wav>"         the same, the audio from a WAV file (mono, 16-bit, any rate)
struct ReceiverSelection {
    bool simulator = false;
    wxString wavFile;
    bool valid = true; // false for an unknown value (the real receiver is then used)
};
ReceiverSelection ParseReceiverSelection(const char* value);
ReceiverSelection ReceiverSelectionFromEnvironment();
