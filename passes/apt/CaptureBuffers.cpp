/*
 * Two fixed buffers pass sample bytes from a single writer to a single reader without a lock.
 * Append fills the buffer at fillIndex and spills any excess into the other buffer. A buffer is
 * published by storing FULL_BYTES into its count. FullBuffer and ReleaseFull walk drainIndex
 * through the buffers in the same order. The atomic counts are the only state both threads touch.
 */
#include "passes/apt/CaptureBuffers.h"

#include <algorithm>
#include <cstring>

void CaptureBuffers::Allocate()
{
    for (int i = 0; i < 2; ++i) {
        // The trailing () zero-fills all ALLOCATED_BYTES, although Append writes only the first
        // FULL_BYTES of each buffer.
        sampleBuffer[i].reset(new unsigned char[ALLOCATED_BYTES]());
        sampleCount[i].store(0);
    }
    fillIndex.store(0);
    drainIndex.store(0);
}

void CaptureBuffers::Free()
{
    for (int i = 0; i < 2; ++i) {
        sampleBuffer[i].reset();
        sampleCount[i].store(0);
    }
}

int CaptureBuffers::Append(const unsigned char* bytes, int count)
{
    if (!Allocated())
        return 0;
    int completed = 0;
    // One call can complete several buffers, e.g. 2 × FULL_BYTES bytes completes two and returns
    // 2.
    while (count > 0) {
        const int f = fillIndex.load(std::memory_order_relaxed);
        int filled = sampleCount[f].load(std::memory_order_relaxed);
        if (filled >= FULL_BYTES) // not yet emptied (cannot happen after Allocate): start it again
            filled = 0;
        const int take = std::min(count, FULL_BYTES - filled);
        std::memcpy(sampleBuffer[f].get() + filled, bytes, static_cast<size_t>(take));
        filled += take;
        bytes += take;
        count -= take;
        if (filled >= FULL_BYTES) {
            // Empty the next buffer before this one is published: the demodulator, having taken
            // this one, must find the next one not full rather than its old contents.
            const int other = 1 - f;
            sampleCount[other].store(0, std::memory_order_release);
            fillIndex.store(other, std::memory_order_relaxed);
            // This release store, read by the acquire load in FullBuffer, makes the copied bytes
            // visible before the reader sees the buffer as full.
            sampleCount[f].store(FULL_BYTES, std::memory_order_release);
            ++completed;
        } else {
            sampleCount[f].store(filled, std::memory_order_release);
        }
    }
    return completed;
}

int CaptureBuffers::PacketPayload(const unsigned char* packet, int received)
{
    received = std::min(received, PACKET_BYTES);
    if (received <= PACKET_HEADER_BYTES)
        return 0;
    // For example, a header count of 44 with 20 bytes received gives min(44, 98, 17) = 17.
    return std::min({static_cast<int>(packet[2]), MAX_PACKET_PAYLOAD, received - PACKET_HEADER_BYTES});
}

int CaptureBuffers::AppendPacket(const unsigned char* packet, int received)
{
    const int n = PacketPayload(packet, received);
    Append(packet + PACKET_HEADER_BYTES, n);
    return n;
}

const unsigned char* CaptureBuffers::FullBuffer() const
{
    if (!Allocated())
        return nullptr;
    const int d = drainIndex.load(std::memory_order_relaxed);
    if (sampleCount[d].load(std::memory_order_acquire) > FULL_BYTES - 1)
        return sampleBuffer[d].get();
    return nullptr;
}

void CaptureBuffers::ReleaseFull()
{
    // Only the index moves. The released buffer keeps its full count until Append empties it when
    // the other buffer completes, and FullBuffer does not look at it meanwhile.
    drainIndex.store(1 - drainIndex.load(std::memory_order_relaxed), std::memory_order_relaxed);
}
