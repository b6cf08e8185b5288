#pragma once
// The colours of the depth and elevation map: the core's hypsometric palette, one entry per metre
// from -10000 to +9999 m, built afresh for every map.
#include <memory>

class CDepthPalette;

struct ElevationRGB {
    unsigned char red = 0;
    unsigned char green = 0;
    unsigned char blue = 0;
};

class CElevationColours {
public:
    CElevationColours();
    ~CElevationColours();
    // Elevations beyond the table take its ends: deeper than -10000 m black, above 9999 m white.
    ElevationRGB Colour(int metres) const;

private:
    std::unique_ptr<CDepthPalette> palette;
};
