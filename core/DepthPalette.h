#pragma once
// The hypsometric palette of the depth and elevation maps: one entry per metre from -10000 to
// +9999 m, sea ramps up to white at sea level, land from green to white at 5600 m.

// An RGB colour of a palette.
struct PaletteColour {
    unsigned char red = 255;
    unsigned char green = 255;
    unsigned char blue = 255;
    bool operator==(const PaletteColour& o) const
    {
        return red == o.red && green == o.green && blue == o.blue;
    }
    bool operator!=(const PaletteColour& o) const { return !(*this == o); }
};

// A running colour component as a palette byte: truncated toward zero and held to 0..255; a
// value that is not a number gives 0.
unsigned char ColourByte(float value);

class CDepthPalette {
public:
    static constexpr int kSize = 20000;
    static constexpr int kSeaLevelIndex = 10000;

    CDepthPalette() { Build(); }
    void Build();
    // Colour of an elevation in metres (negative below sea level). Elevations beyond the
    // palette take its end colours: deeper than -10000 m black, higher than 9999 m white.
    PaletteColour Colour(int metres) const;

    unsigned char red[kSize];
    unsigned char green[kSize];
    unsigned char blue[kSize];
};
