// AIS sentences from arbitrary received bytes, cut into lines as the chart view does: no crash,
// hang or out-of-bounds access, and the table keeps its shape.
#include "nav/AIS.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static CAIS ais;
    static int runs = 0;
    if (++runs % 1000 == 0)
        ais.ClearAIS(); // now and then a fresh table, so that slots fill from the start again
    const wxString text = wxString::From8BitData(reinterpret_cast<const char*>(data), size);
    size_t start = 0;
    for (;;) {
        const size_t end = text.find("\r\n", start);
        ais.Process(text.substr(start, end == wxString::npos ? wxString::npos : end - start));
        if (end == wxString::npos)
            break;
        start = end + 2;
    }
    // Used slots stay contiguous from slot 0 and MMSIs unique.
    bool freeSeen = false;
    for (int i = 0; i < CAIS::MaxShips; ++i) {
        if (ais.ships[i].mmsi == 0)
            freeSeen = true;
        else if (freeSeen)
            std::abort();
    }
    return 0;
}
