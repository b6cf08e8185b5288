#include "passes/diag/Diagnostics.h"

#include "passes/usb/ComWatch.h"
#include "passes/usb/SimulatedReceiver.h"
#include "passes/usb/UsbTestSupport_testutil.h"
#include "platform/Messages.h"
#include "platform/testing/MessageRecorder.h"
#include "platform/TestChild.h"
#include "platform/TestOutput_testutil.h"
#include "platform/Time.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

// Store bytes for blocks of levels x (0 to 255.99, as the diagnostics read them): one leading
// byte (the pass is read from its second byte on), then 138 big-endian samples a block.
std::vector<uint8_t> StoreBytes(const std::vector<std::vector<double>>& blocks)
{
    std::vector<uint8_t> out{0};
    for (const auto& block : blocks) {
        for (int s = 0; s < CReceiverDiagnostics::kBlockSamples; ++s) {
            const double x = block[static_cast<size_t>(s) % block.size()];
            const unsigned offset = static_cast<unsigned>(std::lround(x * 256));
            const unsigned v = offset >= 32768 ? offset - 32768 : offset + 32768;
            out.push_back(static_cast<uint8_t>(v >> 8));
            out.push_back(static_cast<uint8_t>(v & 0xFF));
        }
    }
    return out;
}

std::vector<std::vector<double>> Repeat(const std::vector<double>& block, int count)
{
    return std::vector<std::vector<double>>(static_cast<size_t>(count), block);
}

// Measures the bytes as one reception of the running self test would.
void Measure(CReceiverDiagnostics& d, const std::vector<uint8_t>& bytes)
{
    CaptureBuffers none;
    d.BeginReception();
    d.AppendToStore(bytes.data(), bytes.size());
    EXPECT_TRUE(d.Diagnose(none));
}

} // namespace

TEST(Diagnose, ActivityCodesAndLevels)
{
    CReceiverDiagnostics d;
    d.StartSelfTest();
    // Mid value: code 1. A swing of 2 levels a sample: code 2. Steps of 20 a sample: code 21.
    std::vector<std::vector<double>> blocks = Repeat({128}, 5);
    blocks.push_back({128, 130});
    blocks.push_back({108, 128, 148, 128});
    blocks.push_back({200.5});
    Measure(d, StoreBytes(blocks));
    ASSERT_EQ(d.selfTestCount, 8);
    ASSERT_EQ(d.selfTestActivity.size(), 8u);
    int sum = 0;
    for (int i = 0; i < 5; ++i)
        sum += static_cast<unsigned char>(d.selfTestActivity[static_cast<size_t>(i)]);
    EXPECT_EQ(sum, 5);
    EXPECT_EQ(d.selfTestActivity[5], 2);
    EXPECT_EQ(d.selfTestActivity[6], 21);
    EXPECT_FLOAT_EQ(d.Level(0), 128);
    EXPECT_NEAR(d.Level(7), 200.5, 1e-3);
    EXPECT_EQ(d.Level(8), 0) << "nothing recorded there";
    EXPECT_EQ(d.Level(-1), 0);
    EXPECT_EQ(d.scopeLevel[7], 200);
    EXPECT_EQ(d.scopeX, 8);
}

TEST(Diagnose, TakesAFullBufferPerTickAndMeasuresItOnTheNext)
{
    CReceiverDiagnostics d;
    d.remoteTest = false;
    CaptureBuffers buffers;
    buffers.Allocate();
    EXPECT_FALSE(d.Diagnose(buffers)) << "nothing while no reception runs";
    d.BeginReception();
    std::vector<uint8_t> bytes(CaptureBuffers::FULL_BYTES + 100, 0);
    buffers.Append(bytes.data(), static_cast<int>(bytes.size()));
    EXPECT_FALSE(d.Diagnose(buffers));
    EXPECT_EQ(d.bytesRead, CaptureBuffers::FULL_BYTES);
    EXPECT_EQ(d.bytesProcessed, 0);
    EXPECT_EQ(buffers.drainIndex.load(), 1);
    EXPECT_TRUE(d.showScope);
    EXPECT_TRUE(d.Diagnose(buffers));
    EXPECT_EQ(d.bytesProcessed, CaptureBuffers::FULL_BYTES);
    EXPECT_EQ(d.StatusText(), "Read: 110240 Processed 110240, DIAGNOSTIC MODE  ");
    d.remoteTest = true;
    EXPECT_EQ(d.StatusText(), "Read: 110240 Processed 110240, Power on SELF TEST  ");
}

TEST(Diagnose, StopsTheReceptionBeyondFortyMillionBytes)
{
    CReceiverDiagnostics d;
    int stops = 0;
    d.hooks.stopReception = [&] { ++stops; };
    d.BeginReception();
    std::vector<uint8_t> bytes(CaptureBuffers::FULL_BYTES, 0);
    CaptureBuffers none;
    // Measured past the store's wrap: the positions stay inside the store (the sanitizer watches).
    while (d.bytesRead <= CReceiverDiagnostics::kWrapCount + 400000) {
        d.AppendToStore(bytes.data(), bytes.size());
        EXPECT_TRUE(d.Diagnose(none));
    }
    EXPECT_EQ(d.bytesProcessed, d.bytesRead);
    // Then taken but not measured, up to the limit.
    while (d.bytesRead <= CReceiverDiagnostics::kMaxBytesRead)
        d.AppendToStore(bytes.data(), bytes.size());
    EXPECT_EQ(stops, 0);
    EXPECT_TRUE(d.Diagnose(none));
    EXPECT_EQ(stops, 1);
    EXPECT_FALSE(d.Receiving());
    EXPECT_FALSE(d.Diagnose(none));
}

// Reports made from records the tests lay down block by block.
class ReportFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        d.remoteTest = false;
        d.hooks.showReport = [this](const wxString& r) { shown.push_back(r); };
        d.hooks.reportInfo = [this] { return info; };
        d.hooks.now = [] { return UtcInstant(2026, 12, 14, 20, 30, 0); };
        info.serialText = "SN0042";
        info.minElevation = 15;
        info.elementAgeDays = 3;
        info.codes = {"0", "1", "4", "3"};
        info.pictureFolder = wxString(dir.Path()) + "/";
    }
    wxString Line(const wxString& start) const
    {
        const int at = d.diagReport.Find(start);
        if (at == wxNOT_FOUND)
            return "(missing)";
        return d.diagReport.Mid(static_cast<size_t>(at)).BeforeFirst('\r');
    }
    CReceiverDiagnostics d;
    CReceiverDiagnostics::ReportInfo info;
    TestTempDir dir;
    MessageRecorder messages;
    std::vector<wxString> shown;
};

TEST_F(ReportFixture, ReadsOnlyWhatThisTestRecorded)
{
    // A long first test at level 200.5, then a short one at 100.5: nothing of the first may show.
    d.StartSelfTest();
    Measure(d, StoreBytes(Repeat({200.5}, 3000)));
    d.Report();
    EXPECT_EQ(Line("MidScale"), "MidScale Audio result 200.500");
    d.StartSelfTest();
    Measure(d, StoreBytes(Repeat({100.5}, 100)));
    ASSERT_EQ(d.selfTestCount, 100);
    d.Report();
    EXPECT_EQ(Line("MidScale"), "MidScale Audio result 0.000")
        << "entries 170-229 were not recorded by this test";
    EXPECT_EQ(Line("A/D Rise"), "A/D Rise result 100.500");
    // The anchor lies at entry 60; every voltage entry falls before the record: read as 0.
    EXPECT_EQ(d.diagReport.Find(
                  "A/D: \r\nCh1 (137.5) 0.000, Ch2 (137.62) 0.000, Ch3 (137.1) 0.000, Ch4 (137.9125) 0.000"),
              d.diagReport.Find("A/D: "));
    EXPECT_EQ(Line("BUS VOLTAGE"),
              "BUS VOLTAGE: 0.000V 0.000 (a/d counts) Receiver control Voltage out of specs.");
}

// The record ends with the last step: what the tick a second later measures before the stop is
// not part of the test, as when that second was slept away in the last step's tick.
TEST_F(ReportFixture, TheSecondBeforeTheStopIsNotRecorded)
{
    d.StartSelfTest();
    Measure(d, StoreBytes(Repeat({150.5}, 100)));
    while (d.selfTestStep < CReceiverDiagnostics::kLastStep)
        d.SelfTest();
    ASSERT_TRUE(d.selfTestRunning);
    const std::vector<uint8_t> more = StoreBytes(Repeat({250.5}, 160)); // a second of blocks
    d.AppendToStore(more.data() + 1, more.size() - 1); // its leading byte starts a store only
    CaptureBuffers none;
    EXPECT_TRUE(d.Diagnose(none));
    EXPECT_EQ(d.selfTestCount, 100);
}

TEST_F(ReportFixture, NoAudioThresholdAndRemoteTestLines)
{
    struct Case {
        int quietBlocks; // code 1
        int busyBlocks;  // code 2
        bool noAudio;
    } cases[] = {{161, 39, true}, {160, 40, false}, {0, 0, true}};
    for (const Case& c : cases) {
        messages.Clear();
        d.StartSelfTest();
        auto blocks = Repeat({128}, c.quietBlocks);
        auto busy = Repeat({128, 130}, c.busyBlocks);
        blocks.insert(blocks.end(), busy.begin(), busy.end());
        if (!blocks.empty())
            Measure(d, StoreBytes(blocks));
        d.Report();
        ASSERT_EQ(messages.Count(), c.noAudio ? 1u : 0u) << c.quietBlocks;
        if (c.noAudio)
            EXPECT_EQ(messages.Messages()[0].text, "Critical Error - No Audio. Check Antenna Connection.");
    }
    // Remote: no dialog, no FAIL or out-of-specs lines, the no-audio message all the same.
    shown.clear();
    messages.Clear();
    d.remoteTest = true;
    d.Report();
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(messages.Count(), 1u);
    EXPECT_EQ(d.diagReport.Find("FAIL"), wxNOT_FOUND);
    EXPECT_EQ(d.diagReport.Find("out of specs"), wxNOT_FOUND);
    EXPECT_EQ(d.diagReport.Find("less than USB"), wxNOT_FOUND);
}

TEST_F(ReportFixture, SatellitesUsedAndTheReportFile)
{
    info.active = {true, false, true, false};
    d.Report();
    EXPECT_EQ(Line("Min SatElevation"), "Min SatElevation = 15 Degrees  Element Age = 3 Days");
    EXPECT_TRUE(d.diagReport.EndsWith("Satellites Used= NOAA 15 (Blue) CH=0 NOAA 18 (Green) CH=4\r\n"));
    EXPECT_EQ(FileContents(dir.Path() + "/diag.txt"), d.diagReport.ToStdString());
    ASSERT_EQ(shown.size(), 1u);

    info.pictureFolder = wxString(dir.Path()) + "/missing/";
    messages.Clear();
    d.Report();
    ASSERT_GE(messages.Count(), 1u);
    EXPECT_EQ(messages.Messages().back().text, " No Open out\n" + info.pictureFolder +
                                                   "diag.txt: No file can be made in its folder: No such file or "
                                                   "directory.");

    // A write that fails part-way (a full disk) leaves the last report whole.
    info.pictureFolder = wxString(dir.Path()) + "/";
    const std::string before = FileContents(dir.Path() + "/diag.txt");
    info.active = {true, true, true, true};
    messages.Clear();
    {
        TestFileSizeLimit limit(16);
        d.Report();
    }
    ASSERT_GE(messages.Count(), 1u);
    EXPECT_TRUE(messages.Messages().back().text.EndsWith("diag.txt: It cannot be written: File too large."))
        << messages.Messages().back().text;
    EXPECT_EQ(FileContents(dir.Path() + "/diag.txt"), before);
}

// The self test end to end on the simulated receiver in virtual time: the simulator's audio and
// levels go through the real byte path (packets, capture buffers, store) into the diagnostics.
class SelfTestOnSimulator : public ReportFixture {
protected:
    void SetUp() override
    {
        ReportFixture::SetUp();
        sim->SetReenumerateDelay(100);
        sim->SetQuietGap(0);
        sim->SetChannelVolts(0, 2.0); // CH1 control voltage
        sim->SetChannelVolts(1, 9.0); // CH2
        sim->SetChannelVolts(2, 3.5); // CH3
        sim->SetChannelVolts(3, 6.0); // CH4
        usb = std::make_unique<CUSb>(sim);
        usb->SetConsole(console.Fn());
        usb->SetFirmwareFolders({SimulatorFirmwareFolder()});
        ASSERT_EQ(1, usb->InitUSB());
        ASSERT_TRUE(sim->Advance(100));
        ASSERT_TRUE(sim->Programmed());
        ASSERT_TRUE(sim->Advance(32));
        usb->ReadISO();

        d.hooks.command = [this](const wxString& c) { usb->WriteBulk(1, c); };
        d.hooks.startReception = [this] {
            buffers.Allocate();
            d.BeginReception();
            dropBlocks = 3; // the capture thread drops its first 100 ms
            capturing = true;
        };
        d.hooks.stopReception = [this] {
            capturing = false;
            d.EndReception();
        };
    }
    void TearDown() override { usb.reset(); }

    // One heartbeat tick of about a second: 31 blocks through the capture, then the tick's work.
    void Tick()
    {
        for (int b = 0; b < 31; ++b) {
            ASSERT_TRUE(sim->Advance(32));
            usb->ReadISO();
            if (capturing && usb->packetCount > 0 && dropBlocks-- <= 0)
                reader.Block(usb->blockData, usb->packetCount, usb->blockPacketLength);
        }
        d.Diagnose(buffers);
        if (d.selfTestRunning) {
            d.SelfTest();
            // The quiet gap the unit plays after the command just left pending (PLL settling).
            const int step = d.selfTestStep;
            sim->SetQuietGap(step == 4 ? 40 : step == 6 ? 60 : step == 8 ? 80 : step == 10 ? 100 : 0);
        }
    }

    std::shared_ptr<SimulatedReceiver> sim = std::make_shared<SimulatedReceiver>();
    ConsoleLog console;
    std::unique_ptr<CUSb> usb;
    CaptureBuffers buffers;
    CaptureBuffersSink sink{buffers};
    PacketReader reader{sink};
    bool capturing = false;
    int dropBlocks = 0;
};

TEST_F(SelfTestOnSimulator, ReportWorkedOutByHand)
{
    d.StartSelfTest();
    int ticks = 0;
    int recordAtLastStep = -1;
    while (d.selfTestRunning && ticks < 40) {
        Tick();
        ++ticks;
        if (d.selfTestStep == CReceiverDiagnostics::kLastStep)
            recordAtLastStep = d.selfTestCount;
    }
    ASSERT_EQ(ticks, CReceiverDiagnostics::kLastStep + 1) << "the stop a second after the last step";
    EXPECT_EQ(d.selfTestCount, recordAtLastStep) << "the second before the stop is not recorded";
    ASSERT_FALSE(d.diagMode);
    ASSERT_FALSE(d.remoteTest);
    ASSERT_FALSE(capturing);
    std::string sent;
    for (const auto& c : sim->Commands())
        sent += c.byte;
    EXPECT_EQ(sent, "244310B1B3B4BAC") << "GPS, the start, then the script";
    EXPECT_EQ(messages.Count(), 0u) << "audio from the start: no alarm";
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(FileContents(dir.Path() + "/diag.txt"), d.diagReport.ToStdString());

    const wxString& r = d.diagReport;
    EXPECT_TRUE(r.StartsWith("Quilmar/Nimbra System Diagnostics Serial Number SN0042\r\nTest performed: " +
                             FormatLocal(UtcInstant(2026, 12, 14, 20, 30, 0), "%Y/%m/%d %H:%M:%S") +
                             "\r\n==========================================\r\n\r\nTimings\r\n"));

    // Timings: the quiet runs after the channel commands, 40, 60, 80 and 100 ms for CH4, CH3,
    // CH2 and CH1, each to within the 6.25 ms of one block.
    double t[4] = {0, 0, 0, 0};
    ASSERT_EQ(std::sscanf(Line("Ch1 (137.5) ").utf8_str(),
                          "Ch1 (137.5) %lfms, Ch2 (137.62) %lfms, Ch3 (137.1) %lfms, Ch4 (137.9125) %lfms",
                          &t[0], &t[1], &t[2], &t[3]),
              4);
    EXPECT_NEAR(t[0], 100, 6.25);
    EXPECT_NEAR(t[1], 80, 6.25);
    EXPECT_NEAR(t[2], 60, 6.25);
    EXPECT_NEAR(t[3], 40, 6.25);

    // The backward search starts in the "C" plateau (250 -> 250.5, the samples' half level),
    // walks back through the rise and through "A" (5 V: level 171 > 160) and stops at the CH4
    // control level before it (6 V: level 125). So the bus reading, 200 blocks before, is that
    // CH4 level: 125.5 x 0.029297 = 3.677 V, below the USB specs; the four channel readings
    // 500 to 2300 blocks before fall into the noise after the channel commands (mean about 128,
    // 6.13 V), far from what the receiver voltage 250.5 x 0.047852 = 11.987 V predicts.
    EXPECT_EQ(Line("BUS VOLTAGE"),
              "BUS VOLTAGE: 3.677V 125.500 (a/d counts) Receiver control Voltage out of specs.");
    EXPECT_EQ(Line("USB Voltage"), "USB Voltage less than USB Specs Nimbra may not work properly.");
    EXPECT_EQ(Line("Receiver Voltage"), "Receiver Voltage 11.987");
    EXPECT_EQ(Line("A/D Rise"), "A/D Rise result 250.500");
    double ad[4] = {0, 0, 0, 0}, volts[4] = {0, 0, 0, 0}, diff[4] = {0, 0, 0, 0};
    ASSERT_EQ(std::sscanf(r.Mid(static_cast<size_t>(r.Find("A/D: \r\n") + 7)).utf8_str(),
                          "Ch1 (137.5) %lf, Ch2 (137.62) %lf, Ch3 (137.1) %lf, Ch4 (137.9125) %lf", &ad[0],
                          &ad[1], &ad[2], &ad[3]),
              4);
    ASSERT_EQ(std::sscanf(r.Mid(static_cast<size_t>(r.Find("Voltages: \r\n") + 12)).utf8_str(),
                          "Ch1 (137.5) %lfV, Ch2 (137.62) %lfV, Ch3 (137.1) %lfV, Ch4 (137.9125) %lfV",
                          &volts[0], &volts[1], &volts[2], &volts[3]),
              4);
    ASSERT_EQ(std::sscanf(r.Mid(static_cast<size_t>(r.Find("DIFF: \r\n") + 8)).utf8_str(),
                          "Ch1 (137.5) %lfV, Ch2 (137.62) %lfV, Ch3 (137.1) %lfV, Ch4 (137.9125) %lfV",
                          &diff[0], &diff[1], &diff[2], &diff[3]),
              4);
    const double receiver = 250.5 * 0.047852;
    const double expected[4] = {0, receiver * 0.948568 - 0.58316, receiver * 0.3356198 - 0.43237,
                                receiver * 0.643107 - 0.50801};
    for (int c = 0; c < 4; ++c) {
        EXPECT_NEAR(ad[c], 128, 2.5) << c;
        EXPECT_NEAR(volts[c], ad[c] * 0.047852, 0.006) << c;
        EXPECT_NEAR(diff[c], ad[c] * 0.047852 - expected[c], 0.002) << c;
    }
    double mid = 0;
    ASSERT_EQ(std::sscanf(Line("MidScale").utf8_str(), "MidScale Audio result %lf", &mid), 1);
    EXPECT_NEAR(mid, 128, 1.0);

    // The one rise from 125.5 to 171.5 where "A" begins counts once; a second would need a
    // block straddling the change to read above 135.5 and below 161.5 at once, which this
    // script's alignment does not give (checked here): the rise test fails.
    long lastCh4 = -1;
    for (long n = d.selfTestCount - 30; n > 0 && lastCh4 < 0; --n)
        if (std::fabs(d.Level(n) - 125.5) < 1e-3)
            lastCh4 = n;
    ASSERT_GT(lastCh4, 0);
    EXPECT_NEAR(d.Level(lastCh4 + 2), 171.5, 1e-3) << "A follows within a block";
    const double straddle = d.Level(lastCh4 + 1);
    EXPECT_TRUE(straddle <= 135.5 || straddle >= 161.5) << straddle;
    EXPECT_EQ(Line("A/D Tristate"), "A/D Tristate Rise test FAIL");
    EXPECT_TRUE(r.EndsWith("Satellites Used= NOAA 15 (Blue) CH=0 NOAA 17 (Yellow) CH=1 NOAA 18 (Green) CH=4 "
                           "NOAA 19 (Red) CH=3\r\n"));
}

// A record laid out as the report reads it: the channel and bus readings at their distances
// before the last level at or below 160 (entry j), which the search backward from the plateau
// stops at; 120 then 140 then the plateau give two rises of more than 10 around j.
std::vector<std::vector<double>> ReportRecord(const double channels[4], double bus, double plateau)
{
    constexpr int j = 2410;
    std::vector<std::vector<double>> blocks;
    auto add = [&](double level, int until) {
        while (static_cast<int>(blocks.size()) < until)
            blocks.push_back({level});
    };
    add(channels[0], j - 2000); // entry j - 2310
    add(channels[1], j - 1400); // j - 1710
    add(channels[2], j - 800);  // j - 1110
    add(channels[3], j - 350);  // j - 510
    add(bus, j - 1);            // j - 210
    add(120, j);
    add(140, j + 1);
    add(plateau, j + 101); // the rise result 30 entries before the end
    return blocks;
}

// The differences from the voltages the receiver voltage predicts, the bus against 4.65 V, and
// the rise test's two conditions.
TEST_F(ReportFixture, OutOfSpecsEdgesUsbVoltageAndTheRiseTest)
{
    constexpr double k = 0.047852;
    struct Case {
        const char* what;
        std::array<double, 4> diff; // volts, Ch1 to Ch4
        double bus, plateau;
        bool outOfSpecs;
        const char *usb, *rise;
    } cases[] = {
        // clang-format off
        {"0.4 either way", {0.4, -0.4, 0.4, -0.4}, 159, 250.5, false, "USB Voltage equals or exceeds USB Specs.",
         "A/D Tristate Rise test PASS"},
        {"0.6 on Ch2", {0, 0.6, 0, 0}, 159, 250.5, true, "USB Voltage equals or exceeds USB Specs.",
         "A/D Tristate Rise test PASS"},
        {"-0.6 on Ch3", {0, 0, -0.6, 0}, 200, 231, true, "USB Voltage equals or exceeds USB Specs.",
         "A/D Tristate Rise test PASS"},
        {"0.6 on Ch1", {0.6, 0, 0, 0}, 158.5, 250.5, true,
         "USB Voltage less than USB Specs Nimbra may not work properly.", "A/D Tristate Rise test PASS"},
        {"-0.6 on Ch4, plateau 230", {0, 0, 0, -0.6}, 159, 230, true, "USB Voltage equals or exceeds USB Specs.",
         "A/D Tristate Rise test FAIL"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const double receiver = c.plateau * k;
        const double expected[4] = {0, receiver * 0.948568 - 0.58316, receiver * 0.3356198 - 0.43237,
                                    receiver * 0.643107 - 0.50801};
        double levels[4];
        for (int ch = 0; ch < 4; ++ch)
            levels[ch] = (expected[ch] + c.diff[ch]) / k;
        d.StartSelfTest();
        Measure(d, StoreBytes(ReportRecord(levels, c.bus, c.plateau)));
        d.Report();
        double diff[4];
        const wxString& r = d.diagReport;
        ASSERT_EQ(std::sscanf(r.Mid(static_cast<size_t>(r.Find("DIFF: \r\n") + 8)).utf8_str(),
                              "Ch1 (137.5) %lfV, Ch2 (137.62) %lfV, Ch3 (137.1) %lfV, Ch4 (137.9125) %lfV",
                              &diff[0], &diff[1], &diff[2], &diff[3]),
                  4);
        for (int ch = 0; ch < 4; ++ch)
            EXPECT_NEAR(diff[ch], c.diff[ch], 0.002) << ch;
        // Within specs the USB line follows on the same line.
        EXPECT_EQ(Line("BUS VOLTAGE").ToStdString(),
                  wxString::Format("BUS VOLTAGE: %.3fV %.3f (a/d counts) %s", c.bus * 0.029297, c.bus,
                                   c.outOfSpecs ? "Receiver control Voltage out of specs." : c.usb)
                      .ToStdString());
        EXPECT_EQ(Line("USB Voltage"), c.usb);
        EXPECT_EQ(Line("A/D Tristate"), c.rise);
        EXPECT_EQ(Line("A/D Rise result"), wxString::Format("A/D Rise result %.3f", c.plateau));
    }
}

// The dump of a diagnostic reception: the bytes measured, without the pass's first; a folder that
// is not there gives false.
TEST_F(ReportFixture, DumpHoldsTheMeasuredBytesWithoutTheFirst)
{
    std::vector<uint8_t> bytes = StoreBytes(Repeat({128, 140, 90.5}, 3));
    bytes.push_back(0x55); // an even count, as every capture buffer has
    Measure(d, bytes);
    const wxString path = wxString(dir.Path()) + "/samples.dmp";
    ASSERT_TRUE(d.WriteDump(path));
    const std::string dump = FileContents(path.ToStdString());
    ASSERT_EQ(dump.size(), bytes.size() - 1);
    EXPECT_EQ(dump, std::string(bytes.begin() + 1, bytes.end()));
    EXPECT_FALSE(d.WriteDump(wxString(dir.Path()) + "/missing/samples.dmp"));
}
