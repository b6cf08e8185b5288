// The .ble parser on any bytes.
#include "nimbra/picture/BlendFile.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const BlendGains g = ParseBlendText(reinterpret_cast<const char*>(data), size);
    // A negative gain in either channel, from any bytes, traps, so the fuzzer records it as a
    // crash.
    if (g.lRed < 0 || g.lGreen < 0 || g.lBlue < 0 || g.rRed < 0 || g.rGreen < 0 || g.rBlue < 0)
        __builtin_trap();
    return 0;
}
