#pragma once
// The two capture buffers between the capture thread and the GUI thread during a reception.
// The capture thread fills one buffer; when it holds 110,240 bytes it is full, belongs to the
// GUI thread, and the capture thread goes on with the other one, whose count it sets to 0 as it
// starts. The count is the hand-over: it is published after the last byte.
#include "passes/usb/ComWatch.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

class CaptureBuffers : public CaptureSink {
public:
    static constexpr int kBufferBytes = 110240;

    CaptureBuffers();

    // Both buffers empty, filling and draining at buffer 0 (at the start of a reception).
    void Reset();

    // CaptureSink (the capture thread).
    void Append(const uint8_t* bytes, size_t count) override;
    void PacketLog(const wxString& line) override {}

    // The GUI side: whether buffer `index` is full, and its bytes.
    bool Full(int index) const { return count[index & 1].load(std::memory_order_acquire) >= kBufferBytes; }
    const uint8_t* Data(int index) const { return buffer[index & 1].get(); }

    int drainIndex = 0; // GUI thread only

private:
    std::unique_ptr<uint8_t[]> buffer[2];
    std::atomic<int> count[2];
    int fillIndex = 0; // capture thread only
};
