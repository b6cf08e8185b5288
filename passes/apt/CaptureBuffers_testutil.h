#pragma once
// Numbered byte streams for the capture buffer tests: a drained buffer shows where in the stream
// it starts.
#include "passes/apt/CaptureBuffers.h"

#include <algorithm>
#include <vector>

// Bytes numbered from `first` (modulo 251, so that a buffer of them is never another's copy).
inline std::vector<unsigned char> Numbered(long long first, int count)
{
    std::vector<unsigned char> v(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        v[static_cast<size_t>(i)] = static_cast<unsigned char>((first + i) % 251);
    return v;
}

// Whether a full buffer holds the stream's bytes from `first` on.
inline bool HoldsNumbered(const unsigned char* buffer, long long first)
{
    const std::vector<unsigned char> want = Numbered(first, CaptureBuffers::FULL_BYTES);
    return std::equal(want.begin(), want.end(), buffer);
}
