// The palette file reader on any text: never reads outside it and never touches entry 255.
#include "nimbra/picture/SeedPalette.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > kMaxPaletteFileBytes)
        return 0;
    Palette palette = GreyPalette();
    CSeedPalette seed;
    seed.Load(std::string_view(reinterpret_cast<const char*>(data), size), palette);
    if (palette[255] != PictureColour{255, 255, 255})
        std::abort();
    return 0;
}
