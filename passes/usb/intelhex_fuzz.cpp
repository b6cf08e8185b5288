// Any text as a firmware file: the reader must end, never read out of bounds, and refuse what
// it cannot read.
#include "passes/usb/IntelHex.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    HexReader reader(std::string(reinterpret_cast<const char*>(data), size));
    _INTEL_HEX_RECORD record;
    for (int i = 0; i < 100000 && reader.hexRead(record) == 0; ++i) {
        if (record.Length > kHexMaxRecordLength)
            __builtin_trap();
    }
    return 0;
}
