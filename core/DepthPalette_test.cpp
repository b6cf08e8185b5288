/*
 * Checks CDepthPalette::Colour at the ends of both ramps, just below and at sea level, at land's
 * white point, and for elevations far outside the palette, down to INT_MIN and up to INT_MAX,
 * which must clamp to black and white.
 */
#include "core/DepthPalette.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <ostream>

// Lets gtest print a mismatched colour as three numbers.
static std::ostream& operator<<(std::ostream& out, const PaletteColour& c)
{
    return out << int(c.red) << "," << int(c.green) << "," << int(c.blue);
}

namespace {

PaletteColour Rgb(int r, int g, int b)
{
    return PaletteColour{(unsigned char)r, (unsigned char)g, (unsigned char)b};
}

TEST(DepthPalette, RampsAndEnds)
{
    // The palette's three 20000-entry arrays are held on the heap.
    const auto palette = std::make_unique<CDepthPalette>();
    struct Case {
        int metres;
        PaletteColour colour;
    } cases[] = {
        {-10000, Rgb(0, 0, 0)},     {-9000, Rgb(17, 12, 136)},   {-1, Rgb(254, 254, 254)},
        {0, Rgb(20, 252, 32)},      {9999, Rgb(255, 255, 255)},  {5599, Rgb(254, 254, 254)},
        {5600, Rgb(255, 255, 255)}, {-10001, Rgb(0, 0, 0)},      {-32768, Rgb(0, 0, 0)},
        {INT_MIN, Rgb(0, 0, 0)},    {10000, Rgb(255, 255, 255)}, {INT_MAX, Rgb(255, 255, 255)},
    };
    // At -9000 m (index 1000), truncating the summed float steps gives 17 and 12, one below the
    // stop's red and green.
    for (const Case& c : cases)
        EXPECT_EQ(palette->Colour(c.metres), c.colour) << c.metres;
}

} // namespace
