// The GPS diagnostics' reading of GSV and RMC text on any bytes: no crash, no read or write
// outside its fields.
#include "corvane/gps/GpsMonitor.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    GpsMonitor m;
    m.Process(wxString::From8BitData(reinterpret_cast<const char*>(data), size));
    // Below 1000 characters the table is left alone: pad so that short inputs reach it too.
    wxString padded = wxString::From8BitData(reinterpret_cast<const char*>(data), size);
    padded.Pad(1001 > padded.length() ? 1001 - padded.length() : 0, '\n');
    m.Process(padded);
    return 0;
}
