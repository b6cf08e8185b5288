// The GPS sentence reader on any bytes: no crash, no read or write outside its fields.
#include "corvane/gps/GPSx.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CGPSx gps;
    gps.ReadGps(wxString::From8BitData(reinterpret_cast<const char*>(data), size));
    CGPSx::CheckSum(wxString::From8BitData(reinterpret_cast<const char*>(data), size));
    return 0;
}
