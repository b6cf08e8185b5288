#pragma once
// The capture thread: during a pass it takes the receiver's blocks every 5 ms and moves the
// sample bytes of their packets, in packet order, into a capture sink.
//
// Sample packet (128 bytes): bytes 0-1 sequence number (big-endian), byte 2 the payload count n,
// then n sample bytes, of which at most 98 are taken, and never more than the packet brought
// (CaptureBuffers::PacketPayload).
#include "passes/apt/CaptureBuffers.h"
#include "passes/usb/ReceiverLink.h"

#include <wx/string.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <thread>

constexpr int kDroppedPolls = 20; // the first 100 ms of a pass are dropped
constexpr int kPollMs = 5;

// Where the capture thread delivers. Both calls come from the capture thread.
class CaptureSink {
public:
    virtual ~CaptureSink() = default;
    // The next sample bytes of the pass, in order.
    virtual void Append(const uint8_t* bytes, size_t count) = 0;
    // A line about lost or corrupt packets, ending with "\r\n", for the pass log.
    virtual void PacketLog(const wxString& line) = 0;
};

// The pass's capture buffers as the capture thread's sink; the packet log is read once the thread
// has stopped.
class CaptureBuffersSink : public CaptureSink {
public:
    explicit CaptureBuffersSink(CaptureBuffers& theBuffers) : buffers(theBuffers) {}
    void Append(const uint8_t* bytes, size_t count) override;
    void PacketLog(const wxString& line) override { packetLog += line; }

    wxString packetLog;

private:
    CaptureBuffers& buffers;
};

// Reads the sample packets of one block: loss and corruption checks, then the payload.
class PacketReader {
public:
    explicit PacketReader(CaptureSink& theSink, std::function<void(const wxString&)> theConsole = {})
        : sink(theSink), console(std::move(theConsole))
    {
    }
    // `packetLength` (may be null: all complete) gives the bytes really received in each packet.
    void Block(const unsigned char* block, int packets, const uint8_t* packetLength);
    int PreviousSequence() const { return previousSeq; }

private:
    CaptureSink& sink;
    std::function<void(const wxString&)> console;
    int previousSeq = 0; // 0 before the first packet of the pass
};

class CComWatch {
public:
    CComWatch(CUSb& usb, CaptureSink& sink);
    ~CComWatch() { Stop(); }
    CComWatch(const CComWatch&) = delete;
    CComWatch& operator=(const CComWatch&) = delete;

    // Sets captureRunning and starts the thread; false, with nothing running, when it cannot start.
    bool Start();
    // Clears captureRunning and waits for the thread to end (within one poll). Safe to repeat.
    void Stop();

    // The thread body: Poll every 5 ms while captureRunning; returns 0.
    int Entry();
    // One poll of the pass: takes the finished blocks, if any, oldest first, and reads their packets
    // (the first 20 polls drop the one block each takes). The thread's loop, or a caller that keeps
    // time itself.
    void Poll();

    std::atomic<bool> captureRunning{false}; // the thread must keep running
    std::atomic<bool> captureActive{false};  // the thread is streaming
    std::atomic<long> polls{0};

private:
    CUSb& usb;
    PacketReader reader;
    std::thread thread;
};
