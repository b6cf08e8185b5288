// WAV source on arbitrary bytes: never crashes or reads outside the input.
#include "passes/apt/AptSynth.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    apt::WavSource src;
    std::string error;
    if (src.Load(data, size, &error)) {
        int16_t out[256];
        for (int i = 0; i < 64 && src.Fill(out, 256) > 0; ++i) {
        }
    }
    return 0;
}
