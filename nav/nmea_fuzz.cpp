// NMEA decoding of arbitrary received bytes: no crash, hang or out-of-bounds access, and the
// decoded values stay finite.
#include "nav/Gpsi.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static CGpsi gps;
    gps.receivedText = wxString::From8BitData(reinterpret_cast<const char*>(data), size);
    gps.DecodeGPS();
    if (!std::isfinite(gps.latMinutes) || !std::isfinite(gps.lonMinutes) || !std::isfinite(gps.speed) ||
        !std::isfinite(gps.course))
        std::abort();
    return 0;
}
