/*
 * Checks PacketReader on hand-built blocks: each case builds a TestBlock from packet headers and
 * received lengths, feeds it to a fresh reader writing into a ByteSink, and compares the bytes
 * taken and the log lines with what the case expects. A second test keeps one reader across
 * several blocks, where the last sequence number must carry over from block to block.
 */
#include "passes/usb/ComWatch.h"

#include "passes/usb/UsbTestSupport_testutil.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

struct Packet {
    int seq;
    // Header payload count written to byte 2; the reader takes at most 98 of these and never more
    // than received minus the 3 header bytes.
    int n;
    int received = 128; // bytes that really arrived
};

// A block of sample packets; payload byte k of packet i is (i * 7 + k) & 0xFF.
struct TestBlock {
    unsigned char data[kBlockBytes] = {};
    uint8_t length[kPacketsPerBlock] = {};
    int packets = 0;
    void Add(const Packet& p)
    {
        unsigned char* at = data + 128 * packets;
        at[0] = static_cast<unsigned char>(p.seq >> 8);
        at[1] = static_cast<unsigned char>(p.seq & 0xFF);
        at[2] = static_cast<unsigned char>(p.n);
        for (int k = 3; k < 128; ++k)
            at[k] = static_cast<unsigned char>((packets * 7 + k - 3) & 0xFF);
        // Becomes Block's packetLength; below 3 the reader skips the packet whole, leaving its
        // sequence number unchecked and previousSeq unchanged.
        length[packets] = static_cast<uint8_t>(p.received);
        ++packets;
    }
};

struct Case {
    const char* name;
    std::vector<Packet> packets;
    // Expected count of bytes taken, e.g. "short packet": 20 received less 3 header bytes gives
    // 17, plus 44 from the full packet.
    size_t bytes;
    std::vector<wxString> log;
};

TEST(PacketReader, SequenceChecksAndPayload)
{
    const Case cases[] = {
        {"in order", {{1, 44}, {2, 44}, {3, 46}}, 134, {}},
        {"n above 98 gives 98", {{1, 125}, {2, 99}, {3, 98}}, 294, {}},
        {"jump logged once, next compared with the new number",
         {{10, 44}, {11, 44}, {15, 44}, {16, 44}},
         176,
         {"Packet Loss 15, 11 pck+ 4\r\n"}},
        {"wrap 65535 to 0 is silent", {{65534, 44}, {65535, 44}, {0, 44}, {1, 44}}, 176, {}},
        {"two zero numbers are corruption",
         {{0, 44}, {0, 44}},
         88,
         {"Packet Corruption 0 pck+ 0\r\n", "Packet Corruption 0 pck+ 0\r\n"}},
        {"backwards is a loss too", {{20, 2}, {5, 2}}, 4, {"Packet Loss 5, 20 pck+ 2\r\n"}},
        {"short packet gives what arrived", {{1, 44, 20}, {2, 44}}, 17 + 44, {}},
        {"missing packet is no packet", {{1, 44}, {0, 0, 0}, {2, 44}}, 88, {}},
        {"packet of 2 bytes is no packet", {{1, 44}, {9, 44, 2}, {2, 44}}, 88, {}},
        {"lost packet between missing ones",
         {{1, 44}, {0, 0, 0}, {3, 44}},
         88,
         {"Packet Loss 3, 1 pck+ 3\r\n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestBlock block;
        for (const Packet& p : c.packets)
            block.Add(p);
        ByteSink sink;
        // A fresh reader per case starts previousSeq at 0, so no case inherits another's last
        // number.
        PacketReader reader(sink);
        reader.Block(block.data, block.packets, block.length);
        EXPECT_EQ(c.bytes, sink.Bytes().size());
        EXPECT_EQ(c.log, sink.Log());
    }
}

TEST(PacketReader, PayloadInPacketOrderAcrossBlocks)
{
    TestBlock first, second;
    first.Add({100, 4});
    second.Add({101, 2});
    // An n of 0 takes no bytes, but its number still counts: the jump from 101 is logged with this
    // block's 2 packets.
    second.Add({200, 0});
    ByteSink sink;
    PacketReader reader(sink);
    reader.Block(first.data, first.packets, first.length);
    reader.Block(second.data, second.packets, nullptr);
    const std::vector<uint8_t> expected = {0, 1, 2, 3, 0, 1};
    EXPECT_EQ(expected, sink.Bytes());
    ASSERT_EQ(1u, sink.Log().size()); // the block boundary keeps the previous number
    EXPECT_EQ("Packet Loss 200, 101 pck+ 2\r\n", sink.Log()[0]);
    // A null block returns at once, so previousSeq stays at 200.
    reader.Block(nullptr, 32, nullptr); // nothing taken yet
    EXPECT_EQ(200, reader.PreviousSequence());
}

} // namespace
