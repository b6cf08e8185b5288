/*
 * Tests for the simulated receiver, driven as the link would drive it, and for the pieces it rests
 * on. The fixture runs the simulator's run loop on a thread of its own. It keeps the devices
 * reported by the two watches and moves the virtual clock with Advance. The tests program the boot
 * loader, wait for the running unit to arrive and open it. They then send command bytes on pipe 2
 * and read 32-packet isochronous transfers on pipe 1, checking headers, payloads and faults.
 * Separate tests cover the NMEA checksums and the parsing of the receiver selection.
 */
#include "passes/usb/SimulatedReceiver.h"

#include "passes/Passes.h"
#include "passes/usb/ReceiverLink.h"
#include "passes/usb/UsbTestSupport_testutil.h"
#include "platform/TestOutput_testutil.h"
#include "platform/Time.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cstring>
#include <thread>
#include <vector>

namespace {

// The simulator with a run loop of its own, as the link's driver thread would run it.
class Simulator : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A 50 ms delay before the running unit arrives, so the tests below step to it with
        // Advance(50) instead of the default 1500 ms.
        sim.SetReenumerateDelay(50);
        sim.Init();
        // The arrival callbacks keep the device so the tests can use it; the removal callbacks
        // only raise a flag. Both are called on the run-loop thread.
        sim.Watch(
            kReceiverVendor, kReceiverBootProduct, [this](auto d) { boot = d; },
            [this](auto) { bootGone = true; });
        sim.Watch(
            kReceiverVendor, kReceiverRunningProduct, [this](auto d) { running = d; },
            [this](auto) { runningGone = true; });
        // Advance hands each step to this thread and waits for it, so the callbacks have run when
        // Advance returns.
        loop = std::thread([this] { sim.Run(); });
    }
    void TearDown() override
    {
        // Stop ends Run so the join can return; Shutdown comes only after the loop is gone.
        sim.Stop();
        loop.join();
        sim.Shutdown();
    }
    // Writes an image the way the link does: hold the CPU, the bytes, release it.
    void Load(const char* signature)
    {
        ASSERT_TRUE(boot);
        ASSERT_EQ(0, boot->Open());
        // Request type 0x40 (vendor, host to device), request 0xA0. A 1 at the CPU reset register
        // holds the CPU and a 0 releases it. Releasing is what makes the simulator check the
        // signature.
        const uint8_t hold = 1, run = 0;
        ASSERT_EQ(0, boot->ControlWrite(0x40, 0xA0, kCpuResetRegister, 0, &hold, 1));
        ASSERT_EQ(0, boot->ControlWrite(0x40, 0xA0, kSimulatorSignatureAddress, 0,
                                        reinterpret_cast<const uint8_t*>(signature),
                                        static_cast<uint16_t>(std::strlen(signature))));
        ASSERT_EQ(0, boot->ControlWrite(0x40, 0xA0, kCpuResetRegister, 0, &run, 1));
    }
    void OpenRunning()
    {
        ASSERT_TRUE(running);
        ASSERT_EQ(0, running->Open());
        int cls = 0, sub = 0;
        ASSERT_EQ(0, running->OpenFirstInterface(cls, sub));
        // Alternate setting 1 gives pipe 1 its 128-byte packets; in setting 0 an isochronous read
        // is refused.
        ASSERT_EQ(0, running->SetAlternateSetting(1));
    }
    // One read of 32 packets, completed by advancing the clock.
    void ReadOnce(uint8_t* buffer, UsbIsoPacket* packets)
    {
        for (int i = 0; i < 32; ++i)
            packets[i] = {-1, 128, 0};
        bool done = false;
        ASSERT_EQ(0, running->ReadIsoAsync(1, buffer, packets, 32, [&](int) { done = true; }));
        // One packet a 1 ms frame, so 32 ms completes exactly this 32-packet read.
        ASSERT_TRUE(sim.Advance(32));
        ASSERT_TRUE(done);
    }
    void Command(char c)
    {
        // Sent and not waited for; the completion status is ignored.
        ASSERT_EQ(0, running->WriteByteAsync(2, static_cast<uint8_t>(c), [](int) {}));
    }
    // The samples of this many reads, as the unit sends them (little-endian).
    std::vector<int16_t> Samples(int reads)
    {
        // A packet is two sequence bytes, a length byte, then the data, 128 bytes a packet in the
        // buffer.
        std::vector<int16_t> samples;
        for (int r = 0; r < reads; ++r) {
            uint8_t buffer[4096] = {};
            UsbIsoPacket packets[32];
            ReadOnce(buffer, packets);
            for (int i = 0; i < 32; ++i) {
                // Whole samples of what the packet holds, never past it.
                const int held = packets[i].actual >= 3 ? static_cast<int>(packets[i].actual) - 3 : 0;
                // The length byte is trusted only up to what actually arrived. A 20-byte short
                // packet holds 17 data bytes, so n is at most 17 and the pair loop takes 8
                // samples.
                const int n = std::min<int>(buffer[128 * i + 2], held);
                // k + 1 < n drops an odd last byte instead of reading the next packet's header.
                for (int k = 0; k + 1 < n; k += 2)
                    samples.push_back(static_cast<int16_t>(buffer[128 * i + 3 + k] | buffer[128 * i + 4 + k] << 8));
            }
        }
        return samples;
    }

    SimulatedReceiver sim;
    std::thread loop;
    std::shared_ptr<UsbDevice> boot, running;
    bool bootGone = false, runningGone = false;
};

TEST_F(Simulator, BootLoaderReenumeratesOnlyWithOurFirmware)
{
    ASSERT_TRUE(boot);
    EXPECT_EQ(kReceiverBootProduct, boot->Id().product);
    EXPECT_EQ(kReceiverRelease, boot->Id().release);
    Load("SOMEBODY ELSE'S FIRMWARE");
    // 200 ms is well past the 50 ms delay, so staying in the boot loader is not just lateness.
    ASSERT_TRUE(sim.Advance(200));
    EXPECT_FALSE(bootGone);
    EXPECT_FALSE(running);

    Load(kSimulatorSignature);
    // The unit leaves the bus on the step that releases the CPU; the running product follows 50 ms
    // later (1 + 49).
    ASSERT_TRUE(sim.Advance(1));
    EXPECT_TRUE(bootGone);
    EXPECT_FALSE(running); // the set delay
    // The boot device object outlives the departure, but its requests now fail with no device.
    EXPECT_EQ(kUsbErrorNoDevice,
              boot->ControlWrite(0x40, 0xA0, 0, 0, reinterpret_cast<const uint8_t*>("x"), 1));
    ASSERT_TRUE(sim.Advance(49));
    ASSERT_TRUE(running);
    EXPECT_EQ(kReceiverRunningProduct, running->Id().product);
    // The running firmware takes no loader requests.
    ASSERT_EQ(0, running->Open());
    EXPECT_EQ(kUsbErrorPipe,
              running->ControlWrite(0x40, 0xA0, 0, 0, reinterpret_cast<const uint8_t*>("x"), 1));
}

TEST_F(Simulator, RunningUnitInterfaceAndPipes)
{
    Load(kSimulatorSignature);
    ASSERT_TRUE(sim.Advance(50));
    ASSERT_TRUE(running);
    ASSERT_EQ(0, running->Open());
    EXPECT_EQ(1, running->ConfigurationCount());
    int value = 0;
    ASSERT_EQ(0, running->ConfigurationValue(0, value));
    EXPECT_EQ(0, running->SetConfiguration(value));
    int cls = 0, sub = 0;
    ASSERT_EQ(0, running->OpenFirstInterface(cls, sub));
    int pipes = 0;
    ASSERT_EQ(0, running->PipeCount(pipes));
    EXPECT_EQ(2, pipes);
    UsbPipeInfo in, out;
    ASSERT_EQ(0, running->PipeProperties(1, in));
    EXPECT_EQ(kUsbIn, in.direction);
    EXPECT_EQ(kUsbIsochronous, in.transferType);
    EXPECT_EQ(0, in.maxPacketSize); // alternate setting 0
    ASSERT_EQ(0, running->PipeProperties(2, out));
    EXPECT_EQ(kUsbOut, out.direction);
    EXPECT_EQ(kUsbBulk, out.transferType);
    EXPECT_EQ(kUsbErrorNotFound, running->PipeProperties(3, out));
    uint8_t buffer[4096];
    UsbIsoPacket packets[32];
    for (auto& p : packets)
        p = {-1, 128, 0};
    // Maximum packet size 0 in setting 0, so the read is refused with a nonzero status.
    EXPECT_NE(0, running->ReadIsoAsync(1, buffer, packets, 32, [](int) {}));
    ASSERT_EQ(0, running->SetAlternateSetting(1));
    ASSERT_EQ(0, running->PipeProperties(1, in));
    EXPECT_EQ(128, in.maxPacketSize);
}

TEST_F(Simulator, AudioPacketsAfterAChannelCommand)
{
    auto source = std::make_shared<RecordingSource>();
    sim.SetAudioSource(source);
    sim.SetQuietGap(0);
    // Starts 5 below 65535, so the 64 packets of two reads cross the wrap to 0.
    sim.SetSequence(65530);
    Load(kSimulatorSignature);
    ASSERT_TRUE(sim.Advance(50));
    OpenRunning();
    Command('3');
    std::vector<uint8_t> payload;
    std::vector<int> sizes;
    int expectSeq = 65530;
    for (int r = 0; r < 2; ++r) {
        uint8_t buffer[4096];
        UsbIsoPacket packets[32];
        ReadOnce(buffer, packets);
        for (int i = 0; i < 32; ++i) {
            const uint8_t* p = buffer + 128 * i;
            ASSERT_EQ(128u, packets[i].actual);
            // First the sequence bytes, high byte first.
            EXPECT_EQ(expectSeq, p[0] * 256 + p[1]); // big-endian, 65535 wraps to 0
            expectSeq = (expectSeq + 1) % 65536;
            sizes.push_back(p[2]);
            payload.insert(payload.end(), p + 3, p + 3 + p[2]);
        }
    }
    // 44 bytes in 19 packets, 46 in every 20th: 882 bytes each 20 ms.
    for (size_t i = 0; i < sizes.size(); ++i)
        EXPECT_EQ(i % 20 == 19 ? 46 : 44, sizes[i]) << i;
    EXPECT_EQ(source->Bytes(), payload); // little-endian samples, exactly the source's
    ASSERT_EQ(1u, sim.Commands().size());
    EXPECT_EQ('3', sim.Commands()[0].byte);
    // The command came before any read completed, so its read count is 0.
    EXPECT_EQ(0u, sim.Commands()[0].readCount);
}

// The tracker's simulator plays the test picture until it hears of a pass, then the Earth under it.
TEST_F(Simulator, PlaysTheEarthOfThePassItIsTold)
{
    // Sets the simulator to play the test picture until a pass is announced.
    PlayEarthOnSimulator(sim);
    sim.SetQuietGap(0);
    Load(kSimulatorSignature);
    ASSERT_TRUE(sim.Advance(50));
    OpenRunning();
    Command('4');
    // One pattern object filled twice: the second fill continues where the first ended, in step
    // with what the unit would have played had nothing changed.
    auto pattern = SimulatorSignal();
    auto expected = [&](size_t count) {
        std::vector<int16_t> samples(count);
        pattern->Fill(samples.data(), static_cast<int>(count));
        return samples;
    };
    // 40 reads of 32 ms is 1.28 s. With no quiet gap the samples start at the pattern's start.
    const std::vector<int16_t> before = Samples(40); // over a second
    EXPECT_EQ(before, expected(before.size()));

    CElements elements;
    elements.ScanElements(FileContents(std::string(TEST_SOURCE_DIR) + "/../testdata/noaa.txt"));
    const wxDateTime now = NowInstant();
    // After this the audio should mostly depart from the continuing pattern. Only more than half
    // of the samples differing is required, not a particular picture.
    sim.PassAhead(PassText(55.5, 10.25, elements.elements[2], now, now));
    const std::vector<int16_t> after = Samples(40);
    const std::vector<int16_t> patternAfter = expected(after.size());
    size_t differing = 0;
    for (size_t i = 0; i < after.size(); ++i)
        differing += after[i] != patternAfter[i];
    EXPECT_GT(differing, after.size() / 2);
}

TEST_F(Simulator, GpsTextAfterCommand2)
{
    sim.SetGpsTime(1700000000); // 2023-11-14 22:13:20 UTC
    sim.SetGpsPosition(-33.5, -70.75);
    Load(kSimulatorSignature);
    ASSERT_TRUE(sim.Advance(50));
    OpenRunning();
    Command('2');
    std::string text;
    int withText = 0;
    for (int r = 0; r < 94; ++r) { // 3 s
        uint8_t buffer[4096];
        UsbIsoPacket packets[32];
        ReadOnce(buffer, packets);
        for (int i = 0; i < 32; ++i) {
            const uint8_t* p = buffer + 128 * i;
            // GPS packets carry 0 as the first header byte. A second byte of 0xFF marks a frame
            // without text, 0 a frame with it.
            EXPECT_EQ(0, p[0]);
            if (p[1] == 0xFF)
                continue;
            ASSERT_EQ(0, p[1]);
            ASSERT_GE(p[2], 1);
            // Each packet carries 1 to 60 characters.
            ASSERT_LE(p[2], 60);
            text.append(reinterpret_cast<const char*>(p + 3), p[2]);
            ++withText;
        }
    }
    // Every sentence of the generator, in order, no faster than 480 characters a second.
    NmeaGenerator g;
    g.SetTime(1700000000);
    g.SetPosition(-33.5, -70.75);
    std::string expected;
    // Four seconds of sentences. 94 reads are 3008 ms, so the text can just reach into a fourth
    // second.
    for (int s = 0; s < 4; ++s)
        expected += g.NextSecond();
    // At 480 characters a second, 3 s allow at most 1440.
    EXPECT_LE(text.size(), 480u * 3);
    EXPECT_GT(text.size(), expected.size() / 2);
    EXPECT_EQ(expected.substr(0, text.size()), text);
    EXPECT_GT(withText, 30);
    const std::string rmc = "$GPRMC,221320.00,A,3330.0000,S,07045.0000,W,000.0,000.0,141123,,,A*";
    // Time 1700000000 is 22:13:20 on 14 November 2023. -33.5 becomes 33 degrees 30.0000 minutes
    // south, -70.75 becomes 070 degrees 45.0000 minutes west.
    EXPECT_EQ(0u, text.find(rmc)) << text;
    // The fix sentence of the next second carries 22:13:21, so the time counts on by itself.
    EXPECT_NE(std::string::npos, text.find("$GPGGA,221321.00,3330.0000,S,07045.0000,W,1,08"));
    EXPECT_NE(std::string::npos, text.find("$GPGSV,3,3,08"));
}

// With a clock the GPS tells its time at every second, as a receiver on the program's own clock.
TEST_F(Simulator, GpsTimeFromAClock)
{
    time_t clock = 1716292800; // 2024-05-21 12:00:00 UTC
    // Each call moves the clock 100 s on. The first second reports 12:01:40, the second 12:03:20,
    // so the clock is asked once for each new second.
    sim.SetGpsClock([&clock] { return clock += 100; });
    Load(kSimulatorSignature);
    ASSERT_TRUE(sim.Advance(50));
    OpenRunning();
    Command('2');
    std::string text;
    for (int r = 0; r < 94; ++r) { // 3 s
        uint8_t buffer[4096];
        UsbIsoPacket packets[32];
        ReadOnce(buffer, packets);
        for (int i = 0; i < 32; ++i) {
            const uint8_t* p = buffer + 128 * i;
            if (p[1] == 0)
                text.append(reinterpret_cast<const char*>(p + 3), p[2]);
        }
    }
    EXPECT_EQ(0u, text.find("$GPRMC,120140.00,A,")) << text;
    EXPECT_NE(std::string::npos, text.find("$GPRMC,120320.00,A,")) << text;
}

TEST(NmeaGenerator, SentencesCarryTheirChecksum)
{
    NmeaGenerator g;
    g.SetFix(false);
    // The rounding carries into the degrees: 0.99999999 is written 0100.0000 and 179.9999999 is
    // written 18000.0000.
    g.SetPosition(0.99999999, 179.9999999);
    g.SetTime(0);
    const std::string s = g.NextSecond();
    EXPECT_EQ(0, s.find("$GPRMC,000000.00,V,0100.0000,N,18000.0000,E,"));
    size_t start = 0;
    int sentences = 0;
    while ((start = s.find('$', start)) != std::string::npos) {
        const size_t star = s.find('*', start);
        ASSERT_NE(std::string::npos, star);
        // Checksum covers what lies between '$' and '*'. Its result is compared with three
        // characters starting at the '*'.
        EXPECT_EQ(NmeaGenerator::Checksum(s.substr(start + 1, star - start - 1)), s.substr(star, 3));
        EXPECT_EQ("\r\n", s.substr(star + 3, 2));
        // The search goes on from the '*', so the next '$' found starts the next sentence.
        start = star;
        ++sentences;
    }
    // Five sentences for one second, and the generator's time then counts on by one.
    EXPECT_EQ(5, sentences);
    EXPECT_EQ(1, g.Time());
}

// Level l of the diagnostics is (sample + 32768) / 256.
int Level(int16_t sample)
{
    // -32768 maps to 0, 0 to 128 and 32767 to 255.
    return (sample + 32768) / 256;
}

TEST_F(Simulator, SelfTestLevels)
{
    sim.SetQuietGap(10);
    // Channel index 1 is command "1".
    sim.SetChannelVolts(1, 9.57); // level 200
    sim.SetBusVolts(5.0);         // level 171
    sim.SetRiseTop(245);
    Load(kSimulatorSignature);
    ASSERT_TRUE(sim.Advance(50));
    OpenRunning();
    auto levels = [&](char command, int reads) {
        Command(command);
        std::vector<int> out;
        for (int16_t sample : Samples(reads))
            out.push_back(Level(sample));
        return out;
    };
    // Selects channel 1 for "B" to report; its own samples are not checked.
    levels('1', 1); // channel 2
    std::vector<int> b = levels('B', 2);
    ASSERT_GT(b.size(), 300u);
    // 10 ms of quiet (level 128), then the channel's level.
    EXPECT_EQ(128, b[0]);
    // At 22050 samples a second a 10 ms gap is 220.5 samples, so 219 is still quiet and 221
    // already at the level.
    EXPECT_EQ(128, b[219]);
    EXPECT_EQ(200, b[221]);
    EXPECT_EQ(200, b.back());
    std::vector<int> a = levels('A', 2);
    EXPECT_EQ(171, a.back());
    // "C" starts at the level of "A" after the quiet, and ends at the rise's top.
    std::vector<int> c = levels('C', 3);
    EXPECT_EQ(171, c[221]);
    EXPECT_EQ(245, c.back());
    int climbs = 0;
    // Samples 138 apart should show at least two steps of more than 10 levels on the way up.
    for (size_t i = 221 + 138; i < c.size(); i += 138)
        climbs += c[i] - c[i - 138] > 10;
    EXPECT_GE(climbs, 2);
    // Noise after a channel command.
    std::vector<int> noise = levels('4', 2);
    // Skips the 10 ms quiet at the start and measures the spread of the noise after it.
    int spread = *std::max_element(noise.begin() + 230, noise.end()) -
                 *std::min_element(noise.begin() + 230, noise.end());
    EXPECT_GT(spread, 40);
    levels('9', 1);
    uint8_t buffer[4096];
    UsbIsoPacket packets[32];
    ReadOnce(buffer, packets);
    for (auto& p : packets)
        EXPECT_EQ(0u, p.actual); // nothing after "9"
}

TEST_F(Simulator, FaultsOnTheWire)
{
    sim.SetQuietGap(0);
    Load(kSimulatorSignature);
    ASSERT_TRUE(sim.Advance(50));
    OpenRunning();
    Command('0');
    uint8_t buffer[4096];
    UsbIsoPacket packets[32];
    ReadOnce(buffer, packets);
    int last = buffer[128 * 31] * 256 + buffer[128 * 31 + 1];

    sim.DropPackets(1);
    ReadOnce(buffer, packets);
    // One packet is made and lost, so the next number is last + 2.
    EXPECT_EQ(last + 2, buffer[0] * 256 + buffer[1]); // the sequence jumps
    last = buffer[128 * 31] * 256 + buffer[128 * 31 + 1];

    sim.ZeroPackets(3);
    sim.ShortPackets(1, 20);
    ReadOnce(buffer, packets);
    EXPECT_EQ(0u, packets[0].actual);
    EXPECT_EQ(0u, packets[2].actual);
    EXPECT_EQ(20u, packets[3].actual);
    EXPECT_EQ(128u, packets[4].actual);
    // Three empty frames and a 20-byte packet follow. The packet's number is last + 1 because
    // empty frames use no sequence number.
    EXPECT_EQ(last + 1, buffer[128 * 3] * 256 + buffer[128 * 3 + 1]); // frames without a packet use no number

    sim.SetStall(1, true);
    ReadOnce(buffer, packets);
    // While stalled every packet of the read fails; packet 0 is checked as an example.
    EXPECT_EQ(kUsbErrorPipe, packets[0].status);
    EXPECT_EQ(0u, packets[0].actual);
    ASSERT_EQ(0, running->ClearStall(1));
    ReadOnce(buffer, packets);
    EXPECT_EQ(128u, packets[0].actual);

    // A late host: nothing completes for a while, then everything due at once.
    for (auto& p : packets)
        p = {-1, 128, 0};
    int done = 0;
    uint8_t b2[4096];
    UsbIsoPacket p2[32];
    for (auto& p : p2)
        p = {-1, 128, 0};
    sim.HoldCompletions(100);
    ASSERT_EQ(0, running->ReadIsoAsync(1, buffer, packets, 32, [&](int) { ++done; }));
    ASSERT_EQ(0, running->ReadIsoAsync(1, b2, p2, 32, [&](int) { ++done; }));
    // Two reads are queued one after the other. Both would be due by 64 ms, but no completion
    // comes until the 100 ms hold ends, and then both come together.
    ASSERT_TRUE(sim.Advance(99));
    EXPECT_EQ(0, done);
    ASSERT_TRUE(sim.Advance(1));
    EXPECT_EQ(2, done);

    // Unplugged: a pending read fails, the device goes, and the boot loader comes back.
    bool failed = false;
    ASSERT_EQ(0,
              running->ReadIsoAsync(1, buffer, packets, 32, [&](int s) { failed = s == kUsbErrorNoDevice; }));
    sim.Unplug();
    // Cleared so that the later check proves a fresh boot-loader arrival, not the old pointer.
    boot.reset();
    ASSERT_TRUE(sim.Advance(1));
    EXPECT_TRUE(failed);
    EXPECT_TRUE(runningGone);
    // The old running device object refuses requests after the removal.
    EXPECT_EQ(kUsbErrorNoDevice, running->WriteByteAsync(2, '2', [](int) {}));
    sim.Replug();
    ASSERT_TRUE(sim.Advance(50));
    ASSERT_TRUE(boot);
    EXPECT_EQ(kReceiverBootProduct, boot->Id().product);
    // The replugged unit comes back unprogrammed, in its boot loader.
    EXPECT_FALSE(sim.Programmed());
}

TEST(ReceiverSelection, FromTheSetting)
{
    struct Case {
        const char* value;
        bool simulator;
        const char* wav;
        bool valid;
    } cases[] = {
        {nullptr, false, "", true},
        {"", false, "", true},
        {"usb", false, "", true},
        {"simulator", true, "", true},
        {"simulator:/tmp/pass one.wav", true, "/tmp/pass one.wav", true},
        {"simulator:", false, "", false},
        {"sim", false, "", false},
    };
    for (const Case& c : cases) {
        const ReceiverSelection s = ParseReceiverSelection(c.value);
        EXPECT_EQ(c.simulator, s.simulator) << (c.value ? c.value : "(unset)");
        EXPECT_EQ(c.wav, s.wavFile);
        EXPECT_EQ(c.valid, s.valid);
    }
}

} // namespace
