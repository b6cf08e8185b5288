#include "passes/usb/ComWatch.h"

#include <algorithm>
#include <chrono>
#include <system_error>

void CaptureBuffersSink::Append(const uint8_t* bytes, size_t count)
{
    buffers.Append(bytes, static_cast<int>(count)); // at most one packet's payload
}

void PacketReader::Block(const unsigned char* block, int packets, const uint8_t* packetLength)
{
    if (!block)
        return;
    packets = std::clamp(packets, 0, kPacketsPerBlock);
    for (int i = 0; i < packets; ++i) {
        const unsigned char* packet = block + static_cast<size_t>(kPacketBytes) * i;
        const int received = packetLength ? packetLength[i] : kPacketBytes;
        if (received < 3)
            continue; // no packet in this frame: nothing to check, nothing to take
        const int seq = packet[0] * 256 + packet[1];
        if (previousSeq != 0 && seq != 0 && seq != previousSeq + 1) {
            if (console)
                console(wxString::Format("Packet loss %i pck+ %i\r\n", seq, previousSeq));
            sink.PacketLog(wxString::Format("Packet Loss %i, %i pck+ %i", seq, previousSeq, packets) +
                           "\r\n");
        }
        if (previousSeq == 0 && seq == 0)
            sink.PacketLog(wxString::Format("Packet Corruption %i pck+ %i", seq, previousSeq) + "\r\n");
        previousSeq = seq; // a wrap from 65535 to 0 passes both checks silently
        const int take = CaptureBuffers::PacketPayload(packet, received);
        if (take > 0)
            sink.Append(packet + 3, static_cast<size_t>(take));
    }
}

CComWatch::CComWatch(CUSb& theUsb, CaptureSink& sink)
    : usb(theUsb), reader(sink, [this](const wxString& line) { this->usb.Console(line); })
{
}

bool CComWatch::Start()
{
    if (thread.joinable())
        return captureRunning.load();
    captureRunning = true;
    try {
        thread = std::thread([this] { Entry(); });
    } catch (const std::system_error& e) {
        captureRunning = false;
        usb.Console(wxString::Format("Cannot start the capture thread: %s\n", e.what()));
        return false;
    }
    return true;
}

void CComWatch::Stop()
{
    captureRunning = false;
    if (thread.joinable() && thread.get_id() != std::this_thread::get_id())
        thread.join();
}

int CComWatch::Entry()
{
    captureActive = true;
    while (captureRunning) {
        std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
        Poll();
    }
    captureActive = false;
    return 0;
}

void CComWatch::Poll()
{
    usb.ReadISO();
    if (++polls <= kDroppedPolls)
        return;
    // Every block that is waiting, oldest first: a poll that comes late (a loaded machine can
    // stretch the 5 ms sleep past a block's 32 ms) catches up instead of falling further behind
    // until the link's queue overflows. The queue bounds the loop.
    reader.Block(usb.blockData, usb.packetCount, usb.blockPacketLength);
    for (int taken = 1; usb.packetCount > 0 && taken < kQueuedBlocks; ++taken) {
        usb.ReadISO();
        reader.Block(usb.blockData, usb.packetCount, usb.blockPacketLength);
    }
}
