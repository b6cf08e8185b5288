#pragma once
// The two capture buffers between the capture thread (writer) and the demodulator (reader). No
// lock: a buffer belongs to the demodulator once its count reads FULL_BYTES, and the capture
// thread publishes that count only after the last byte and after it has emptied the buffer it
// fills next, so a buffer the demodulator has already taken is never offered again.
#include <atomic>
#include <memory>

struct CaptureBuffers {
    static constexpr int ALLOCATED_BYTES = 110250; // per buffer
    static constexpr int FULL_BYTES = 110240;      // bytes used; a count of this marks a full buffer
    static constexpr int PACKET_BYTES = 128;       // one receiver packet
    static constexpr int PACKET_HEADER_BYTES = 3;  // sequence number (2), payload count (1)
    static constexpr int MAX_PACKET_PAYLOAD = 98;  // sample bytes taken from one packet at most

    std::unique_ptr<unsigned char[]> sampleBuffer[2];
    std::atomic<int> sampleCount[2] = {{0}, {0}}; // bytes in each buffer; written by the capture thread
    std::atomic<int> fillIndex{0};                // buffer being filled; capture thread only
    std::atomic<int> drainIndex{0};               // buffer the demodulator takes next; demodulator only

    // Start of a pass: both buffers allocated and zeroed, counts and indices 0.
    void Allocate();
    void Free();
    bool Allocated() const { return sampleBuffer[0] && sampleBuffer[1]; }

    // Capture thread: appends sample bytes, handing over each buffer as it fills. Returns the number
    // of buffers completed by this call.
    int Append(const unsigned char* bytes, int count);

    // The payload bytes of a packet of which `received` bytes arrived: its count n, at most 98, and
    // never more than arrived after the header (0 for a packet without a whole header).
    static int PacketPayload(const unsigned char* packet, int received);

    // Capture thread: appends the payload of one packet of which `received` bytes arrived (a short
    // or missing packet gives only what arrived, never bytes left over from an earlier one).
    // Returns the payload byte count taken.
    int AppendPacket(const unsigned char* packet, int received);

    // Demodulator: the full buffer due next, or null when it is not full yet.
    const unsigned char* FullBuffer() const;
    // Demodulator: done with the full buffer; the next one is due.
    void ReleaseFull();
};
