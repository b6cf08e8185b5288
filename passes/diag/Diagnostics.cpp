/*
 * Moves captured bytes into a wrapping sample store and measures them as 16-bit samples in blocks
 * of 138. Each block gives a mean level for the scope and, during the self test, a level and an
 * activity code for the record that Report reads back. Diagnose is the per-tick entry: it first
 * enforces the byte limit, then takes at most one full capture buffer, and otherwise decodes until
 * processing catches up with reading. SelfTest advances one step per tick and issues the scripted
 * commands; the tick after kLastStep stops the reception and runs Report. BeginReception must come
 * before Diagnose, which returns false while no reception runs.
 */
#include "passes/diag/Diagnostics.h"

#include "passes/usb/ReceiverCommands.h"
#include "platform/CLocale.h"
#include "platform/FileBytes.h"
#include "platform/Messages.h"
#include "platform/Time.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

namespace {

// These convert A/D levels to volts: a level of 250.5 gives 250.5 × 0.047852 = 11.987 V on a
// channel, and a bus level of 159 gives 4.658 V.
constexpr double kChannelVoltsPerLevel = 0.047852;
constexpr double kBusVoltsPerLevel = 0.029297;

} // namespace

// The trailing () zero-fills the record.
CReceiverDiagnostics::CReceiverDiagnostics() : selfTestLevels(new float[kMaxRecord]())
{
}

wxDateTime CReceiverDiagnostics::Now() const
{
    return hooks.now ? hooks.now() : NowInstant();
}

void CReceiverDiagnostics::BeginReception()
{
    // The store is allocated once and reused, and every position and counter restarts, so a new
    // reception never continues an old one's positions.
    if (!store)
        store.reset(new uint8_t[kStoreBytes]());
    storeWritePos = 0;
    storeReadPos = 0;
    storeWriteCount = 0;
    storeReadCount = 0;
    bytesRead = 0;
    bytesProcessed = 0;
    blockFill = 0;
    receiving = true;
}

void CReceiverDiagnostics::StartSelfTest()
{
    diagMode = true;
    selfTestRunning = true;
    selfTestStep = 0;
    selfTestCount = 0;
    selfTestActivity.clear();
    // Tick timing in NextSelfTestTickMs is measured from this instant, which is taken before any
    // command is issued.
    selfTestStartMs = ClockMs();
    if (hooks.command)
        hooks.command(rx::Text(rx::CHANNEL_1));
    if (hooks.startReception)
        hooks.startReception();
    if (hooks.command)
        hooks.command("4");
}

int64_t CReceiverDiagnostics::ClockMs() const
{
    if (hooks.clockMs)
        return hooks.clockMs();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

int CReceiverDiagnostics::NextSelfTestTickMs() const
{
    // For example, with a start at 0 and step 2, the tick is due at 3,000 ms; at a clock of 2,700
    // the wait is 300 ms. A late tick gets 1 ms, never zero or a negative wait.
    const int64_t due = selfTestStartMs + int64_t(selfTestStep + 1) * 1000;
    return static_cast<int>(std::clamp<int64_t>(due - ClockMs(), 1, 1000));
}

wxString CReceiverDiagnostics::StatusText() const
{
    return CFormat(remoteTest ? "Read: %li Processed %li, Power on SELF TEST  "
                              : "Read: %li Processed %li, DIAGNOSTIC MODE  ",
                   bytesRead, bytesProcessed);
}

void CReceiverDiagnostics::AppendToStore(const uint8_t* bytes, size_t count)
{
    // Bytes may be appended before BeginReception has run, so the store is allocated here as well.
    if (!store)
        store.reset(new uint8_t[kStoreBytes]());
    for (size_t i = 0; i < count; ++i) {
        store[storeWritePos++] = bytes[i];
        ++bytesRead;
        // Once 4,900,002 bytes have been written in a cycle, writing restarts at index 1, so index
        // 0 is filled only in the first cycle.
        if (++storeWriteCount > kWrapCount) {
            storeWriteCount = 0;
            storeWritePos = 1;
        }
    }
}

bool CReceiverDiagnostics::Diagnose(CaptureBuffers& buffers)
{
    if (!receiving)
        return false;
    if (!remoteTest)
        showScope = true;
    for (;;) {
        // The limit is checked before anything else. Past it, the reception stops and true is
        // returned; later calls return false because receiving is cleared.
        if (bytesRead > kMaxBytesRead) {
            if (hooks.stopReception)
                hooks.stopReception();
            receiving = false;
            return true;
        }
        // At most one buffer is taken per tick, and returning false leaves its measurement to the
        // next tick.
        if (const unsigned char* full = buffers.FullBuffer()) {
            AppendToStore(full, CaptureBuffers::FULL_BYTES);
            buffers.ReleaseFull();
            return false;
        }
        if (bytesProcessed >= bytesRead)
            return true;
        // The pass is read in big-endian pairs from its second byte on; the wrap keeps the
        // positions inside the first 4,900,003 bytes of the store.
        const unsigned b0 = store[++storeReadPos];
        const unsigned b1 = store[++storeReadPos];
        const unsigned v = b0 * 256 + b1;
        // This flips the top bit, mapping signed 16-bit values to 0 to 65535: bytes 0x00,0x00 give
        // 32768 (level 128, mid-scale), and 0x80,0x00 give 0.
        blockSamples[blockFill++] = v <= 32767 ? v + 32768.0 : v - 32768.0;
        // When the 138th sample arrives, the block is evaluated; EvaluateBlock resets blockFill to
        // 0.
        if (blockFill > kBlockSamples - 1)
            EvaluateBlock();
        storeReadCount += 2;
        if (storeReadCount > kWrapCount) {
            storeReadCount = 0;
            storeReadPos = 1;
        }
        bytesProcessed += 2;
    }
}

void CReceiverDiagnostics::EvaluateBlock()
{
    double activity = 0, sum = 0, prev = 128;
    // Only the first 137 of the 138 samples are used. Activity sums the whole-number steps,
    // starting from level 128. For samples alternating 128 and 130, the 136 steps of 2 give 272 /
    // 137 = 1.98, so the code is 1 + 1 = 2.
    for (int j = 0; j < kBlockSamples - 1; ++j) {
        const double x = blockSamples[j] / 256.0;
        activity += std::fabs(std::trunc(x - prev));
        prev = std::trunc(x);
        sum += x;
    }
    const double mean = sum / (kBlockSamples - 1);
    // A negative mean is stored as 0; scopeX runs from 0 to 400, which fits the 401 entries of
    // scopeLevel.
    scopeLevel[scopeX] = mean < 0 ? 0 : static_cast<int>(mean);
    // The record ends with the last step: what streams on until the stop is not part of the test.
    if (selfTestRunning && selfTestStep < kLastStep && selfTestCount < kMaxRecord) {
        selfTestLevels[selfTestCount++] = static_cast<float>(mean);
        // A block that swings full scale at every sample stays loud (no wrap to code 0).
        const int code = std::min(255, static_cast<int>(activity / (kBlockSamples - 1)) + 1);
        selfTestActivity += static_cast<char>(code);
    }
    blockFill = 0;
    // The hook is called after scopeLevel[scopeX] is set and before scopeX advances, so it sees
    // this block's point.
    if (hooks.scopeBlock)
        hooks.scopeBlock(scopeX);
    if (++scopeX > kScopeWidth)
        scopeX = 0;
}

namespace {
// The self test's script: at these steps, the command that selects what the unit streams next
// (each channel's audio, the channels' control voltages through the multiplexer, the bus level,
// the tristate rise).
struct SelfTestCommand {
    int step;
    char command;
};
constexpr SelfTestCommand SELFTEST_SCRIPT[] = {
    {4, rx::CHANNEL_4},  {6, rx::CHANNEL_3},  {8, rx::CHANNEL_2}, {10, rx::CHANNEL_1}, {12, rx::MUX_B},
    {14, rx::CHANNEL_2}, {16, rx::MUX_B},     {18, rx::CHANNEL_3}, {20, rx::MUX_B},    {22, rx::CHANNEL_4},
    {24, rx::MUX_B},     {26, rx::MUX_A},     {28, rx::MUX_BOTH},
};
} // namespace

void CReceiverDiagnostics::SelfTest()
{
    ++selfTestStep;
    // After the last step the unit streams a second more before the stop: the heartbeat comes
    // back for the stop a second later instead of sleeping in its tick.
    if (selfTestStep == kLastStep)
        return;
    if (selfTestStep > kLastStep) {
        if (hooks.stopReception)
            hooks.stopReception();
        receiving = false;
        diagMode = false;
        selfTestRunning = false;
        // Report runs before remoteTest is cleared, so the report still follows this test's remote
        // setting.
        Report();
        remoteTest = false;
        return;
    }
    // Only steps listed in the script send a command; all other ticks only advance the step.
    for (const SelfTestCommand& scripted : SELFTEST_SCRIPT)
        if (scripted.step == selfTestStep && hooks.command)
            hooks.command(rx::Text(scripted.command));
}

bool CReceiverDiagnostics::WriteDump(const wxString& path) const
{
    std::string bytes;
    // The dump holds storeReadCount − 1 bytes starting at index 1: a count of 830 writes indices 1
    // to 829. With fewer than two bytes read, an empty file is written.
    if (store && storeReadCount > 1)
        bytes.assign(reinterpret_cast<const char*>(store.get() + 1), static_cast<size_t>(storeReadCount - 1));
    return WriteWholeFile(path, bytes) == FileWriteProblem::None;
}

float CReceiverDiagnostics::Level(long n) const
{
    // Only what this test recorded: nothing before its start, nothing left from an earlier test.
    if (n < 0 || n >= selfTestCount)
        return 0;
    return selfTestLevels[n];
}

void CReceiverDiagnostics::Report()
{
    const long n = selfTestCount;
    auto code = [&](long k) -> int {
        return k >= 0 && k < static_cast<long>(selfTestActivity.size())
                   ? static_cast<unsigned char>(selfTestActivity[k])
                   : 0;
    };

    long sum = 0;
    // Every recorded block has code 1 or more, and missing blocks count 0. So 161 quiet blocks
    // plus 39 at code 2 sum to 239 and raise the alarm, while 160 plus 40 sum to 240 and do not.
    for (long k = 0; k < 200; ++k)
        sum += code(k);
    if (sum <= 239)
        ShowMessage("Critical Error - No Audio. Check Antenna Connection.", "Message", wxOK);

    double midScale = 0;
    // This averages entries 170 to 229; entries the test did not record read as 0.
    for (long k = 170; k < 230; ++k)
        midScale += Level(k);
    midScale /= 60;

    // Quiet runs after each channel change, in the order the test switched: CH4, CH3, CH2, CH1.
    long gaps[4] = {0, 0, 0, 0};
    const long total = static_cast<long>(selfTestActivity.size());
    long p = 0;
    // Each gap skips blocks with code above 9, then counts the run of consecutive blocks with code
    // 9 or less; gaps not found stay 0.
    for (long& g : gaps) {
        while (p < total && code(p) > 9)
            ++p;
        while (p < total && code(p) <= 9)
            ++g, ++p;
    }
    // One block lasts 1/160 s, so a gap of 16 blocks is 100 ms.
    auto ms = [](long g) { return g / 160.0 * 1000.0; };

    // The rise result l0 is taken 30 entries before the end. The backward walk stops at the first
    // level of 160 or less (entry s), looking back at most 1,500 entries. After the 20 rise
    // checks, i ends at s − 10, so the readings fall at s − 210, s − 510, s − 1110, s − 1710 and s
    // − 2310.
    long i = n - 30;
    const double l0 = Level(i);
    while (i > n - 1500 && Level(i) > 160)
        --i;
    i += 10;
    int rises = 0;
    for (int s = 0; s < 20; ++s, --i)
        if (Level(i) - Level(i - 1) > 10)
            ++rises;
    const double l1 = Level(i - 200), l2 = Level(i - 500), l3 = Level(i - 1100), l4 = Level(i - 1700),
                 l5 = Level(i - 2300);

    const double receiver = l0 * kChannelVoltsPerLevel;
    const double v[4] = {l5 * kChannelVoltsPerLevel, l4 * kChannelVoltsPerLevel, l3 * kChannelVoltsPerLevel,
                         l2 * kChannelVoltsPerLevel};
    const double bus = l1 * kBusVoltsPerLevel;
    // No prediction is made for Ch1, so its difference is its voltage itself.
    const double e[4] = {0, receiver * 0.948568 - 0.58316, receiver * 0.3356198 - 0.43237,
                         receiver * 0.643107 - 0.50801};
    const double diff[4] = {v[0] - e[0], v[1] - e[1], v[2] - e[2], v[3] - e[3]};

    ReportInfo info;
    // Without the hook, the defaults are used: all four slots active, the default names, empty
    // codes and an empty picture folder.
    if (hooks.reportInfo)
        info = hooks.reportInfo();

    wxString r = "Quilmar/Nimbra System Diagnostics Serial Number " + info.serialText +
                 "\r\nTest performed: " + FormatLocal(Now(), "%Y/%m/%d %H:%M:%S") +
                 "\r\n==========================================\r\n\r\nTimings\r\n";
    r += CFormat("Ch1 (137.5) %3.2fms, Ch2 (137.62) %3.2fms, Ch3 (137.1) %3.2fms, Ch4 (137.9125) %3.2fms\r\n",
                 ms(gaps[3]), ms(gaps[2]), ms(gaps[1]), ms(gaps[0]));
    r += CFormat("Voltages: \r\nCh1 (137.5) %3.2fV, Ch2 (137.62) %3.2fV, Ch3 (137.1) %3.2fV, Ch4 (137.9125) "
                 "%3.2fV\r\n",
                 v[0], v[1], v[2], v[3]);
    r += CFormat(
        "DIFF: \r\nCh1 (137.5) %3.3fV, Ch2 (137.62) %3.3fV, Ch3 (137.1) %3.3fV, Ch4 (137.9125) %3.3fV\r\n",
        diff[0], diff[1], diff[2], diff[3]);
    r += CFormat(
        "A/D: \r\nCh1 (137.5) %3.3f, Ch2 (137.62) %3.3f, Ch3 (137.1) %3.3f, Ch4 (137.9125) %3.3f\r\n\r\n", l5,
        l4, l3, l2);
    r += CFormat("BUS VOLTAGE: %3.3fV %3.3f (a/d counts) ", bus, l1);
    bool outOfSpecs = false;
    for (double d : diff)
        outOfSpecs = outOfSpecs || std::fabs(d) > 0.5;
    if (outOfSpecs && !remoteTest)
        r += "Receiver control Voltage out of specs.\r\n";
    // For example, a bus level of 158.5 gives 4.644 V, below the threshold, while 159 gives 4.658
    // V.
    if (bus < 4.65) {
        if (!remoteTest)
            r += "USB Voltage less than USB Specs Nimbra may not work properly.\r\n";
    } else {
        r += "USB Voltage equals or exceeds USB Specs.\r\n";
    }
    r += CFormat("Receiver Voltage %3.3f\r\n", receiver);
    // A pass needs two or more rises and an l0 above 230; a plateau of 230 fails.
    if (rises > 1 && l0 > 230)
        r += "A/D Tristate Rise test PASS\r\n";
    else if (!remoteTest)
        r += "A/D Tristate Rise test FAIL\r\n";
    r += CFormat("A/D Rise result %3.3f\r\n", l0);
    r += CFormat("MidScale Audio result %3.3f\r\n", midScale);
    r +=
        CFormat("Min SatElevation = %i Degrees  Element Age = %i Days\r\nSatellites Used=", info.minElevation,
                info.elementAgeDays);
    static const char* const colours[4] = {"Blue", "Yellow", "Green", "Red"};
    for (int s = 0; s < 4; ++s)
        if (info.active[s])
            r += " " + info.names[s] + " (" + colours[s] + ") CH=" + info.codes[s];
    r += "\r\n";
    diagReport = r;

    if (!remoteTest && hooks.showReport)
        hooks.showReport(diagReport);
    mapMessage.clear();

    const wxString path = info.pictureFolder + "diag.txt";
    // The file is written as ISO-8859-1. If the write fails, a message with the cause is shown,
    // and the report still stays in diagReport.
    const wxScopedCharBuffer bytes = diagReport.mb_str(wxConvISO8859_1);
    wxString whyNot;
    if (WriteWholeFile(path, std::string(bytes.data(), bytes.length()), &whyNot) != FileWriteProblem::None)
        ShowMessage(MessageWithCause(" No Open out", path + ": " + whyNot), "Message", wxOK);
}
