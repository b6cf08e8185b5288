/*
 * Turns a height in metres into red, green and blue through a depth palette owned by a unique
 * pointer.
 */
#include "nimbra/picture/ElevationColours.h"

#include "core/DepthPalette.h"

CElevationColours::CElevationColours() : palette(std::make_unique<CDepthPalette>())
{
}

CElevationColours::~CElevationColours() = default;

ElevationRGB CElevationColours::Colour(int metres) const
{
    const PaletteColour c = palette->Colour(metres);
    return ElevationRGB{c.red, c.green, c.blue};
}
