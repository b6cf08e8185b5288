// The element reader on any text: no crash, no hang, no read out of bounds; whatever it accepts
// gives a position or none, never a hang in the orbit model.
#include "passes/Elements.h"
#include "passes/Passes.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const wxDateTime clock = UtcInstant(2024, 6, 1);
    CElements e;
    e.ScanElements(text, clock); // the refusal texts of any field too
    e.RateElements(clock);
    for (const keps& set : e.elements) {
        double lat, lon, altitude, elevation;
        GroundTrack(set, 50, 8, clock, &lat, &lon, &altitude, &elevation);
        ElementEpochDayEnd(set);
    }
    CElements::LooksLikeElements(text);
    return 0;
}
