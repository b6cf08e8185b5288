// Track-file parser on arbitrary bytes: no crash, no hang, no read out of bounds.
#include "nav/reports/Yotreps.h"

#include <cstddef>
#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static auto reports = std::make_unique<CYotreps>();
    reports->count = 0;
    reports->ParseData(wxString::From8BitData(reinterpret_cast<const char*>(data), size));
    if (reports->count < 0 || reports->count > CYotreps::maxRows)
        __builtin_trap();
    return 0;
}
