/*
 * Lets the capture thread fill two fixed byte buffers in turn. When a buffer reaches kBufferBytes,
 * its count is published, and the thread switches to the other buffer and restarts it at zero.
 * Reset empties both buffers and sets both indices back to buffer 0.
 */
#include "passes/diag/CaptureBuffers.h"

CaptureBuffers::CaptureBuffers()
{
    // 110,250 bytes each, of which 110,240 are used.
    buffer[0] = std::make_unique<uint8_t[]>(110250);
    buffer[1] = std::make_unique<uint8_t[]>(110250);
    count[0] = 0;
    count[1] = 0;
}

void CaptureBuffers::Reset()
{
    count[0] = 0;
    count[1] = 0;
    fillIndex = 0;
    drainIndex = 0;
}

void CaptureBuffers::Append(const uint8_t* bytes, size_t n)
{
    int have = count[fillIndex].load(std::memory_order_relaxed);
    for (size_t i = 0; i < n; ++i) {
        buffer[fillIndex][have++] = bytes[i];
        if (have >= kBufferBytes) {
            // The release store comes after the last byte, so a reader that acquires this count in
            // Full also sees every byte.
            count[fillIndex].store(kBufferBytes, std::memory_order_release);
            fillIndex ^= 1;
            count[fillIndex].store(0, std::memory_order_relaxed);
            have = 0;
        }
    }
    count[fillIndex].store(have, std::memory_order_release);
}
