#include "passes/usb/ReceiverLink.h"

#include "passes/usb/ComWatch.h"
#include "passes/usb/SimulatedReceiver.h"
#include "passes/usb/UsbTestSupport_testutil.h"
#include "platform/Messages.h"
#include "platform/TestChild.h"
#include "platform/testing/MessageRecorder.h"

#include <gtest/gtest.h>
#include <wx/ffile.h>
#include <wx/filename.h>

#include <cstring>

namespace {

constexpr int kDelay = 100; // re-enumeration, virtual ms

// The link over the simulator in virtual time: every Advance runs what falls due on the link's
// own driver thread and returns when it has.
class Link : public ::testing::Test {
protected:
    void SetUp() override
    {
        sim->SetReenumerateDelay(kDelay);
        sim->SetQuietGap(0);
    }
    void TearDown() override { usb.reset(); }
    void Start(std::vector<wxString> folders = {SimulatorFirmwareFolder()})
    {
        usb = std::make_unique<CUSb>(sim);
        usb->SetConsole(console.Fn());
        usb->SetFirmwareFolders(std::move(folders));
        ASSERT_EQ(1, usb->InitUSB());
    }
    // Firmware loaded, re-enumerated and streaming, the first block (still empty) taken.
    void StartStreaming()
    {
        Start();
        ASSERT_TRUE(sim->Advance(kDelay));
        ASSERT_TRUE(sim->Programmed());
        ASSERT_TRUE(sim->Advance(32));
        ASSERT_EQ(1, usb->ReadISO());
        ASSERT_EQ(32, usb->packetCount);
    }
    // One block period, then the block it finished.
    void NextBlock()
    {
        ASSERT_TRUE(sim->Advance(32));
        usb->ReadISO();
        ASSERT_EQ(32, usb->packetCount);
    }
    wxString WriteHex(const wxString& name, const std::string& text)
    {
        const wxString dir = folder.Path() + "/link_hex_" + name + "/";
        wxFileName::Mkdir(dir, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        wxFFile f(dir + "12750080.HEX", "wb");
        f.Write(text.data(), text.size());
        return dir;
    }
    std::string Commands()
    {
        std::string s;
        for (const auto& c : sim->Commands())
            s += c.byte;
        return s;
    }

    TestTempDir folder;
    std::shared_ptr<SimulatedReceiver> sim = std::make_shared<SimulatedReceiver>();
    ConsoleLog console;
    std::unique_ptr<CUSb> usb;
};

TEST_F(Link, FirmwareDownloadReenumerationAndGpsStream)
{
    sim->SetGpsTime(1700000000);
    Start();
    ASSERT_TRUE(sim->Advance(kDelay));
    EXPECT_TRUE(console.Contains("From directory " + SimulatorFirmwareFolder()));
    EXPECT_TRUE(sim->Programmed());
    EXPECT_TRUE(console.Contains("Raw device removed."));
    EXPECT_TRUE(console.Contains("Bulk test device added."));
    EXPECT_TRUE(console.Contains("Found our pipe: 1"));
    EXPECT_TRUE(console.Contains("MaxPac 128"));
    EXPECT_EQ("", Commands()); // "2" waits for the first completion
    wxString text;
    for (int i = 0; i < 70; ++i) {
        ASSERT_TRUE(sim->Advance(32));
        usb->ReadISO();
        ASSERT_EQ(32, usb->packetCount);
        text += usb->text;
    }
    ASSERT_EQ(1u, sim->Commands().size());
    EXPECT_EQ('2', sim->Commands()[0].byte);
    EXPECT_EQ(1u, sim->Commands()[0].readCount);
    EXPECT_TRUE(text.Contains("$GPRMC,221320.00,A,")) << text;
    EXPECT_TRUE(text.Contains("$GPRMC,221321.00,A,"));
    usb->ReadISO();
    EXPECT_EQ(0, usb->packetCount); // nothing new until the next period
}

TEST_F(Link, CommandsOnePerCompletionTheLastOneWins)
{
    StartStreaming();
    usb->WriteBulk(1, "0");
    usb->WriteBulk(1, "4");
    NextBlock();
    usb->WriteBulk(1, "B and more");
    NextBlock();
    NextBlock();
    EXPECT_EQ("24B", Commands());
}

// A missing firmware file is the user's to hear of: the link keeps the text for the window's
// thread and shows nothing from its driver thread.
TEST_F(Link, FirmwareRefusedLeavesTheBootLoader)
{
    ASSERT_FALSE(folder.Path().empty());
    const wxString none = folder.Path() + "/link_hex_none/";
    struct Case {
        const char* name;
        std::string hex;
        const char* line;
        wxString problem;
    } cases[] = {
        {"no_file", "", "File open failed",
         "The receiver's firmware 12750080.HEX was not found (or could not be read). Looked in:\n" + none},
        {"bad_checksum", ":03000000020120DB\r\n:00000001FF\r\n", "Checksum wrong", ""},
        {"no_end", ":03000000020120DA\r\n", "Line does not start with colon (-1)", ""},
        {"too_long", ":1100000000000000000000000000000000000000EF\r\n:00000001FF\r\n",
         "length is more than can fit 17, 16", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MessageRecorder messages;
        sim = std::make_shared<SimulatedReceiver>();
        console.Clear();
        const wxString folder = c.hex.empty() ? none : WriteHex(c.name, c.hex);
        Start({folder});
        ASSERT_TRUE(sim->Advance(2000));
        EXPECT_TRUE(console.Contains(c.line)) << console.All();
        EXPECT_TRUE(console.Contains("unable to download to device"));
        EXPECT_TRUE(sim->Present());
        EXPECT_FALSE(sim->Programmed());
        EXPECT_EQ(usb->TakeDriverProblem(), c.problem);
        EXPECT_EQ(usb->TakeDriverProblem(), "") << "handed over once";
        usb.reset();
        EXPECT_EQ(messages.Count(), 0u);
    }
}

// A device that describes itself with another vendor, product or release than the receiver's is
// left alone: a boot loader gets no firmware, a running unit is not opened and streams nothing.
TEST_F(Link, DeviceOfAnotherVendorProductOrReleaseIsRefused)
{
    struct Case {
        const char* name;
        uint16_t enumeratedAs;
        UsbDeviceId described;
        const char* line;
        bool programmed;
    } cases[] = {
        // clang-format off
        {"boot loader, other vendor", kReceiverBootProduct, {0x1276, 0x0080, 0x0001},
         "found device i didn't want (vendor = 4726, product = 128)", false},
        {"boot loader, other product", kReceiverBootProduct, {0x1275, 0x0082, 0x0001},
         "found device i didn't want (vendor = 4725, product = 130)", false},
        {"boot loader, other release", kReceiverBootProduct, {0x1275, 0x0080, 0x0002},
         "found device i didn't want (vendor = 4725, product = 128)", false},
        {"running unit, other release", kReceiverRunningProduct, {0x1275, 0x0081, 0x0000},
         "found device i didn't want (vendor = 4725, product = 129)", true},
        {"running unit, boot product", kReceiverRunningProduct, {0x1275, 0x0080, 0x0001},
         "found device i didn't want (vendor = 4725, product = 128)", true},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim = std::make_shared<SimulatedReceiver>();
        sim->SetReenumerateDelay(kDelay);
        sim->DescribeAs(c.enumeratedAs, c.described);
        console.Clear();
        Start();
        ASSERT_TRUE(sim->Advance(2000));
        EXPECT_TRUE(console.Contains(c.line)) << console.All();
        EXPECT_EQ(sim->Programmed(), c.programmed);
        EXPECT_FALSE(console.Contains("Found our pipe")) << console.All();
        for (int i = 0; i < 5; ++i) {
            ASSERT_TRUE(sim->Advance(32));
            usb->ReadISO();
            EXPECT_EQ(0, usb->packetCount);
        }
        EXPECT_EQ("", Commands());
        usb.reset();
    }
}

TEST_F(Link, NoReceiverNothingSent)
{
    sim->Unplug();
    Start();
    EXPECT_TRUE(sim->Advance(1000));
    usb->ReadISO();
    EXPECT_EQ(0, usb->packetCount);
    EXPECT_EQ(nullptr, usb->blockData);
    EXPECT_EQ('2', usb->transfer->control.load()); // still pending
    EXPECT_TRUE(usb->DriverRunning());
    usb.reset(); // joins a driver thread that never saw a receiver
}

// The text rules, on blocks laid into the transfer block by hand.
class ReadIsoText : public Link {
protected:
    void SetUp() override
    {
        sim->Unplug(); // no driver activity on the blocks
        Start();
    }
    // Block b, finished as the order-th.
    unsigned char* Block(int b, uint64_t order = 0)
    {
        std::memset(usb->transfer->master[b], 0, kBlockBytes);
        for (int p = 0; p < kPacketsPerBlock; ++p)
            usb->transfer->master[b][p * 128 + 1] = 0xFF;
        usb->transfer->blockOrder[b] = order;
        usb->transfer->blockReady[b] = true;
        return usb->transfer->master[b];
    }
    static void Put(unsigned char* block, int at, const char* s)
    {
        std::memcpy(block + at, s, std::strlen(s));
    }
};

// The oldest finished block first, wherever it lies in the queue.
TEST_F(ReadIsoText, OldestBlockFirst)
{
    unsigned char* b0 = Block(0, 7);
    unsigned char* b1 = Block(kQueuedBlocks - 1, 6);
    b0[1] = 0, b0[2] = 3, Put(b0, 3, "abc");
    b1[1] = 0, b1[2] = 3, Put(b1, 3, "xyz");
    usb->ReadISO();
    EXPECT_EQ("xyz", usb->text);
    EXPECT_TRUE(usb->transfer->blockReady[0]);
    usb->ReadISO();
    EXPECT_EQ("abc", usb->text);
    usb->ReadISO();
    EXPECT_EQ(0, usb->packetCount);
    EXPECT_EQ("abc", usb->text); // kept when no block is ready
}

TEST_F(ReadIsoText, MarkersLengthsAndEdges)
{
    struct Case {
        const char* name;
        std::function<void(unsigned char*)> lay;
        wxString text;
    } cases[] = {
        {"marker 8 gives no text", [](unsigned char* b) { b[1] = 8, b[2] = 3, Put(b, 3, "abc"); }, ""},
        {"marker 7 gives text", [](unsigned char* b) { b[1] = 7, b[2] = 3, Put(b, 3, "abc"); }, "abc"},
        {"all zero gives none", [](unsigned char* b) { b[1] = 0; }, ""},
        {"zeros and high bytes skipped",
         [](unsigned char* b) { b[1] = 0, b[2] = 0, b[3] = 200, b[4] = 2, Put(b, 5, "$G"); }, "$G"},
        {"length found at byte 63", [](unsigned char* b) { b[1] = 0, b[63] = 1, b[64] = 'Q'; }, "Q"},
        {"byte 64 is no length", [](unsigned char* b) { b[1] = 0, b[64] = 1, b[65] = 'Q'; }, ""},
        {"text runs into the next packet",
         [](unsigned char* b) {
             b[1] = 0, b[2] = 127;
             std::memset(b + 3, 'a', 125);
             b[128] = 'b', b[129] = 'c';
         },
         wxString(125, 'a') + "bc"},
        {"text never runs past the block",
         [](unsigned char* b) {
             unsigned char* last = b + 31 * 128;
             last[1] = 0, last[63] = 100;
             std::memset(last + 64, 'z', 64);
         },
         wxString(64, 'z')},
        {"Latin-1 bytes", [](unsigned char* b) { b[1] = 0, b[2] = 2, b[3] = 0xB0, b[4] = 'N'; },
         wxString::FromUTF8("\xC2\xB0N")},
        {"two packets in order",
         [](unsigned char* b) {
             b[1] = 0, b[2] = 2, Put(b, 3, "ab");
             b[5 * 128 + 1] = 3, b[5 * 128 + 10] = 2, Put(b, 5 * 128 + 11, "cd");
         },
         "abcd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.lay(Block(0));
        usb->ReadISO();
        EXPECT_EQ(32, usb->packetCount);
        EXPECT_EQ(c.text, usb->text);
    }
}

// The capture's reading of the stream, block by block as the capture thread takes them.
class Capture : public Link {
protected:
    void SetUp() override
    {
        Link::SetUp();
        sim->SetAudioSource(source);
        StartStreaming();
        usb->WriteBulk(1, "0");
        for (int i = 0; i < 3; ++i) // the command goes out; GPS blocks pass
            NextBlock();
    }
    void Take(int blocks)
    {
        for (int i = 0; i < blocks; ++i) {
            ASSERT_TRUE(sim->Advance(32));
            usb->ReadISO();
            reader.Block(usb->blockData, usb->packetCount, usb->blockPacketLength);
        }
    }
    std::shared_ptr<RecordingSource> source = std::make_shared<RecordingSource>();
    ByteSink sink;
    PacketReader reader{sink, console.Fn()};
};

TEST_F(Capture, BytesAreTheSourceSamplesLittleEndian)
{
    Take(100);
    const std::vector<uint8_t> got = sink.Bytes();
    const std::vector<uint8_t> made = source->Bytes();
    ASSERT_EQ(0u, got.size() % 2);
    ASSERT_GT(got.size(), 100u * 32 * 44);
    // The capture starts with the first whole block of audio; from there every byte is the source's.
    const long at = FindBytes(made, std::vector<uint8_t>(got.begin(), got.begin() + 44));
    ASSERT_GE(at, 0);
    EXPECT_EQ(0, at % 2);
    ASSERT_LE(at + got.size(), made.size());
    EXPECT_TRUE(std::equal(got.begin(), got.end(), made.begin() + at));
    EXPECT_EQ(100u * 32 * 44 + 100u * 32 / 20 * 2, got.size()); // 882 bytes each 20 packets
    EXPECT_TRUE(sink.Log().empty());
}

TEST_F(Capture, MissingAndShortPacketsNeverReplayOldAudio)
{
    Take(5);
    // Every read reuses its buffer: a frame without a packet would show what that buffer held a
    // read earlier.
    sim->ZeroPackets(40);
    sim->ShortPackets(2, 23); // 20 of 44 sample bytes arrive
    Take(10);
    const std::vector<uint8_t> got = sink.Bytes();
    const std::vector<uint8_t> made = source->Bytes();
    const long at = FindBytes(made, std::vector<uint8_t>(got.begin(), got.begin() + 44));
    ASSERT_GE(at, 0);
    // The stream is the source's, short packets cut to what arrived, nothing repeated.
    size_t g = 0, m = static_cast<size_t>(at);
    int gaps = 0;
    while (g < got.size()) {
        ASSERT_LT(m, made.size());
        if (got[g] == made[m]) {
            ++g, ++m;
            continue;
        }
        // Skip what the two short packets lost: 24 or 26 bytes each.
        ++gaps;
        ASSERT_LE(gaps, 2);
        const std::vector<uint8_t> next(got.begin() + static_cast<long>(g),
                                        got.begin() + static_cast<long>(g) + 8);
        const long skip = FindBytes(std::vector<uint8_t>(made.begin() + static_cast<long>(m),
                                                         made.begin() + static_cast<long>(m) + 64),
                                    next);
        ASSERT_TRUE(skip == 24 || skip == 26) << skip;
        m += static_cast<size_t>(skip);
    }
    EXPECT_EQ(2, gaps);
    EXPECT_TRUE(sink.Log().empty()); // frames without a packet lose no number
}

TEST_F(Capture, DroppedPacketLoggedOnce)
{
    Take(3);
    sim->DropPackets(1);
    Take(3);
    const std::vector<wxString> log = sink.Log();
    ASSERT_EQ(1u, log.size());
    EXPECT_TRUE(log[0].StartsWith("Packet Loss ")) << log[0];
    EXPECT_TRUE(log[0].EndsWith(" pck+ 32\r\n")) << log[0];
    EXPECT_EQ(1u, console.Count("Packet loss "));
}

TEST_F(Capture, SequenceWrapIsSilent)
{
    sim->SetSequence(65500);
    Take(4);
    EXPECT_TRUE(sink.Log().empty());
    EXPECT_LT(reader.PreviousSequence(), 200);
}

TEST_F(Capture, LateReaderGetsWholeBlocksOnly)
{
    Take(2);
    // One block more than the queue holds, nobody took them: the oldest is dropped.
    ASSERT_TRUE(sim->Advance(32 * (kQueuedBlocks + 1)));
    for (int taken = 0; taken < kQueuedBlocks; ++taken) {
        usb->ReadISO();
        ASSERT_EQ(32, usb->packetCount);
        // Never half overwritten: the numbers run on through the whole block.
        for (int p = 1; p < 32; ++p) {
            const unsigned char* a = usb->blockData + 128 * (p - 1);
            const unsigned char* b = usb->blockData + 128 * p;
            EXPECT_EQ((a[0] * 256 + a[1] + 1) % 65536, b[0] * 256 + b[1]);
        }
        reader.Block(usb->blockData, usb->packetCount, usb->blockPacketLength);
    }
    usb->ReadISO();
    EXPECT_EQ(0, usb->packetCount);
    EXPECT_EQ(sink.Log().size(), 1u); // the lost block shows as one jump; the rest kept their order
}

TEST_F(Capture, StalledCommandPipeLosesTheCommandNotTheStream)
{
    sim->SetStall(2, true);
    usb->WriteBulk(1, "1");
    Take(3);
    EXPECT_EQ("20", Commands());
    EXPECT_TRUE(
        console.Contains(wxString::Format("Bulk Write--->(%08x)", static_cast<unsigned>(kUsbErrorPipe))));
    EXPECT_GT(sink.Bytes().size(), 3u * 32 * 40);
}

TEST_F(Capture, UnplugAndReplugStreamIntoTheSameBlocks)
{
    Take(2);
    TransferBlock* block = usb->transfer;
    sim->Unplug();
    ASSERT_TRUE(sim->Advance(1));
    EXPECT_TRUE(console.Contains("Bulk test device removed."));
    sim->Replug();
    ASSERT_TRUE(sim->Advance(kDelay)); // the boot loader is back and gets the firmware again
    ASSERT_TRUE(sim->Advance(kDelay));
    EXPECT_TRUE(sim->Programmed());
    EXPECT_EQ(2u, console.Count("Bulk test device added."));
    usb->WriteBulk(1, "2");
    wxString text;
    for (int i = 0; i < 40; ++i) {
        ASSERT_TRUE(sim->Advance(32));
        usb->ReadISO();
        text += usb->text;
    }
    EXPECT_EQ(block, usb->transfer);
    EXPECT_TRUE(text.Contains("$GPRMC,"));
    EXPECT_EQ("202", Commands());
}

} // namespace

namespace {

// The capture poll, as the capture thread runs it every 5 ms, into the pass's capture buffers.
TEST_F(Link, CapturePollFillsTheCaptureBuffers)
{
    auto source = std::make_shared<RecordingSource>();
    sim->SetAudioSource(source);
    StartStreaming();
    usb->WriteBulk(1, "0");
    for (int i = 0; i < 3; ++i)
        NextBlock();
    CaptureBuffers buffers;
    buffers.Allocate();
    CaptureBuffersSink sink(buffers);
    CComWatch capture(*usb, sink);
    auto poll = [&](int times) {
        for (int i = 0; i < times; ++i) {
            ASSERT_TRUE(sim->Advance(kPollMs));
            capture.Poll();
        }
    };
    poll(kDroppedPolls); // the first 100 ms of the pass are dropped
    EXPECT_EQ(0, buffers.sampleCount[0]);
    EXPECT_EQ(nullptr, buffers.FullBuffer());

    // About 2.5 s fill the first buffer, handed over whole; the second one is being filled.
    poll(520);
    const unsigned char* full = buffers.FullBuffer();
    ASSERT_NE(nullptr, full);
    const std::vector<uint8_t> made = source->Bytes();
    const long at = FindBytes(made, std::vector<uint8_t>(full, full + 44));
    ASSERT_GE(at, 0);
    ASSERT_LE(at + CaptureBuffers::FULL_BYTES, static_cast<long>(made.size()));
    EXPECT_TRUE(std::equal(full, full + CaptureBuffers::FULL_BYTES, made.begin() + at));
    EXPECT_GT(buffers.sampleCount[1], 0);
    EXPECT_TRUE(sink.packetLog.empty()) << sink.packetLog;

    // A lost packet: one line in the pass's packet log and one on the console.
    sim->DropPackets(1);
    poll(40);
    EXPECT_EQ(1u, sink.packetLog.Freq('\n')) << sink.packetLog;
    EXPECT_TRUE(sink.packetLog.StartsWith("Packet Loss ")) << sink.packetLog;
    EXPECT_EQ(1u, console.Count("Packet loss "));
}

// A capture thread held up for 1.5 s and then polling more slowly than blocks arrive (every
// 40 ms, as on a loaded machine) still takes every packet: each poll takes all that is waiting.
TEST_F(Link, HeldUpCapturePollCatchesUpWithoutLoss)
{
    auto source = std::make_shared<RecordingSource>();
    sim->SetAudioSource(source);
    StartStreaming();
    usb->WriteBulk(1, "0");
    NextBlock();
    CaptureBuffers buffers;
    buffers.Allocate();
    CaptureBuffersSink sink(buffers);
    CComWatch capture(*usb, sink);
    for (int i = 0; i < kDroppedPolls; ++i) {
        ASSERT_TRUE(sim->Advance(kPollMs));
        capture.Poll();
    }
    ASSERT_TRUE(sim->Advance(1500));
    for (int i = 0; i < 75; ++i) {
        ASSERT_TRUE(sim->Advance(40));
        capture.Poll();
    }
    EXPECT_TRUE(sink.packetLog.empty()) << sink.packetLog;
    EXPECT_EQ(0u, console.Count("Packet loss "));
    EXPECT_FALSE(usb->transfer->AnyBlockReady()); // nothing left behind
    ASSERT_NE(nullptr, buffers.FullBuffer());     // over 4.5 s of samples: one buffer full
}

} // namespace
