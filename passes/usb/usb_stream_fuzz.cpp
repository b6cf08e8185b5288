// The receiver's stream as the tracker takes it apart: a block of 32 packets with the bytes each
// really brought, read for its GPS text (idle) and for its samples (during a pass). Any bytes give
// text and samples from inside the block only, and never more samples than a packet holds.
#include "passes/usb/ComWatch.h"
#include "passes/usb/ReceiverLink.h"

#include <wx/init.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

class CheckingSink : public CaptureSink {
public:
    void Append(const uint8_t* bytes, size_t count) override
    {
        if (count > 98 || !bytes)
            std::abort();
        taken += count;
    }
    void PacketLog(const wxString&) override {}
    size_t taken = 0;
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static wxInitializer wx;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < kPacketsPerBlock)
        return 0;
    // The packet lengths first, then the block (zeros past the input).
    std::vector<unsigned char> block(kBlockBytes);
    std::memcpy(block.data(), data + kPacketsPerBlock,
                std::min(size - kPacketsPerBlock, static_cast<size_t>(kBlockBytes)));
    TransferBlock transfer;
    transfer.master[0] = block.data();
    for (int p = 0; p < kPacketsPerBlock; ++p)
        transfer.packetLength[0][p] = std::min<uint8_t>(data[p], kPacketBytes);
    transfer.blockReady[0] = true;

    CUSb usb(nullptr);
    usb.transfer = &transfer;
    usb.ReadISO();
    if (usb.packetCount != kPacketsPerBlock || usb.text.length() > static_cast<size_t>(kBlockBytes))
        std::abort();
    CheckingSink sink;
    PacketReader reader(sink);
    reader.Block(usb.blockData, usb.packetCount, usb.blockPacketLength);
    reader.Block(usb.blockData, usb.packetCount, nullptr); // every packet whole, the sequence on
    if (sink.taken > static_cast<size_t>(2 * kPacketsPerBlock * 98))
        std::abort();
    usb.transfer = nullptr;
    return 0;
}
