#include "core/DepthPalette.h"

unsigned char ColourByte(float value)
{
    if (!(value > 0))
        return 0;
    if (value >= 255)
        return 255;
    return static_cast<unsigned char>(value);
}

namespace {

struct DepthStop {
    int index;
    float red, green, blue;
};

// Sea ramps from black at -10000 m up to just below white at sea level.
const DepthStop kSeaStops[] = {
    {1000, 18, 13, 136},   {2000, 119, 36, 121},  {3000, 118, 39, 72},   {4000, 33, 84, 78},
    {5000, 78, 81, 220},   {6000, 123, 114, 218}, {7000, 18, 186, 186},  {8000, 116, 200, 109},
    {9000, 187, 203, 147}, {9500, 187, 120, 202}, {9800, 170, 200, 255}, {10000, 255, 255, 255},
};
// Land restarts at sea level in green and reaches white at 5600 m; higher stays white.
const DepthStop kLandStart = {10000, 20, 252, 32};
const DepthStop kLandStops[] = {
    {10400, 2, 157, 10},    {10800, 247, 252, 20},  {11600, 220, 160, 20},  {12600, 146, 134, 69},
    {13600, 157, 154, 130}, {14600, 216, 217, 207}, {15600, 255, 255, 255},
};

} // namespace

void CDepthPalette::Build()
{
    for (int i = 0; i < kSize; ++i)
        red[i] = green[i] = blue[i] = 255;
    float running[3] = {0, 0, 0};
    DepthStop previous = {0, 0, 0, 0};
    auto ramp = [&](const DepthStop& stop) {
        const int length = stop.index - previous.index;
        const float step[3] = {(stop.red - previous.red) / length, (stop.green - previous.green) / length,
                               (stop.blue - previous.blue) / length};
        for (int i = previous.index; i < stop.index; ++i) {
            red[i] = ColourByte(running[0]);
            green[i] = ColourByte(running[1]);
            blue[i] = ColourByte(running[2]);
            for (int c = 0; c < 3; ++c)
                running[c] += step[c];
        }
        previous = stop;
    };
    for (const DepthStop& stop : kSeaStops)
        ramp(stop);
    previous = kLandStart;
    running[0] = kLandStart.red;
    running[1] = kLandStart.green;
    running[2] = kLandStart.blue;
    for (const DepthStop& stop : kLandStops)
        ramp(stop);
}

PaletteColour CDepthPalette::Colour(int metres) const
{
    // Elevations beyond the palette (bad cells, deeper trenches in other grids) take its ends.
    long index = static_cast<long>(metres) + kSeaLevelIndex;
    if (index < 0)
        index = 0;
    if (index > kSize - 1)
        index = kSize - 1;
    return PaletteColour{red[index], green[index], blue[index]};
}
