// Palette application and the enhancement ramps of the Channel menu.
#include "nimbra/picture/PictureModel.h"

#include "platform/Settings.h"

#include <algorithm>

namespace {

enum RampIndex { StartRed, StartBlue, StartGreen, MidRed, MidBlue, MidGreen, EndRed, EndBlue, EndGreen };

unsigned char Low8(int v)
{
    return static_cast<unsigned char>(v & 0xFF);
}

// One component's step from one ramp colour toward the next over `steps` entries.
int Step(int from, int to, int steps)
{
    return from > to ? -((from - to) / steps) : (to - from) / steps;
}

// The start-mid-end ramp of 2 x halfWidth entries centred on c; entries past 255 are dropped.
void BuildRamp(Palette& p, const std::array<int, 9>& ramp, int c, int halfWidth)
{
    int r = ramp[StartRed], g = ramp[StartGreen], b = ramp[StartBlue];
    const int lowR = Step(ramp[StartRed], ramp[MidRed], halfWidth);
    const int lowG = Step(ramp[StartGreen], ramp[MidGreen], halfWidth);
    const int lowB = Step(ramp[StartBlue], ramp[MidBlue], halfWidth);
    for (int i = c - halfWidth; i < c; ++i) {
        p[i] = {Low8(r), Low8(g), Low8(b)};
        r += lowR;
        g += lowG;
        b += lowB;
    }
    // The upper half goes on from where the lower half ended, not from the mid colour.
    const int highR = Step(ramp[MidRed], ramp[EndRed], halfWidth);
    const int highG = Step(ramp[MidGreen], ramp[EndGreen], halfWidth);
    const int highB = Step(ramp[MidBlue], ramp[EndBlue], halfWidth);
    for (int i = c; i < c + halfWidth && i <= 255; ++i) {
        p[i] = {Low8(r), Low8(g), Low8(b)};
        r += highR;
        g += highG;
        b += highB;
    }
}

} // namespace

void CPictureModel::PunchPalette(const Palette& colours, Enhancement kind)
{
    if (paintPaletteStrip)
        paintPaletteStrip(colours);
    appliedPalette = colours;
    enhancement = kind;
    const size_t pixels = std::min(monoPlane.size(), picture.size() / 3);
    unsigned char* out = picture.data();
    for (size_t i = 0; i < pixels; ++i, out += 3) {
        const PictureColour& c = colours[monoPlane[i]];
        out[0] = c.red;
        out[1] = c.green;
        out[2] = c.blue;
    }
    UpdateAllViews();
}

void CPictureModel::ReadRampColours()
{
    static const char* const keys[9] = {"startRed", "startBlue", "startGreen", "midRed",  "midBlue",
                                        "midGreen", "endRed",    "endBlue",    "endGreen"};
    static const int defaults[9] = {255, 0, 0, 0, 0, 255, 0, 255, 0};
    wxConfigBase* config = SettingsStore(SharedSettingsName);
    for (int i = 0; i < 9; ++i)
        rampColours[i] = static_cast<int>(config->ReadLong(keys[i], defaults[i]));
}

void CPictureModel::OnNoaaEnhance()
{
    SaveBuffer();
    ReadRampColours();
    enhancePalette = GreyPalette();
    if (enhanceCentre <= 31)
        enhanceCentre = 32;
    else if (enhanceCentre > 233)
        enhanceCentre = 233;
    BuildRamp(enhancePalette, rampColours, enhanceCentre, 32);
    PunchPalette(enhancePalette, Enhancement::ramp);
}

void CPictureModel::OnNoaaNarrowenhance()
{
    SaveBuffer();
    ReadRampColours();
    enhancePalette = GreyPalette();
    if (enhanceCentre <= 15)
        enhanceCentre = 16;
    else if (enhanceCentre > 239)
        enhanceCentre = 239;
    if (showNarrowCentre)
        showNarrowCentre(enhanceCentre, PixToTempS(enhanceCentre));
    BuildRamp(enhancePalette, rampColours, enhanceCentre, 8);
    PunchPalette(enhancePalette, Enhancement::ramp);
}

void CPictureModel::OnShortSliding(int sliderValue)
{
    enhanceCentre = static_cast<unsigned char>(sliderValue & 0xFF);
    OnNoaaNarrowenhance();
}

void CPictureModel::OnNoaaVisibleenhance()
{
    SaveBuffer();
    enhancePalette = GreyPalette();
    auto grey = [](int v) {
        const unsigned char b = static_cast<unsigned char>(v);
        return PictureColour{b, b, b};
    };
    for (int i = 0; i <= 29; ++i)
        enhancePalette[i] = grey(i + 1);
    for (int i = 31; i <= 99; ++i)
        enhancePalette[i] = grey(30 + 3 * (i - 31));
    for (int i = 101; i <= 109; ++i)
        enhancePalette[i] = grey(237 + 2 * (i - 101));
    for (int i = 110; i <= 255; ++i)
        enhancePalette[i] = grey(255);
    PunchPalette(enhancePalette, Enhancement::ramp);
}

void CPictureModel::OnNoaaIrloenhance()
{
    SaveBuffer();
    // Entry 255 keeps whatever the last enhancement left there.
    for (int i = 0; i <= 59; ++i)
        enhancePalette[i] = {};
    for (int i = 60; i <= 254; ++i) {
        const unsigned char v = static_cast<unsigned char>(std::min(254, 2 * (i - 59)));
        enhancePalette[i] = {v, v, v};
    }
    PunchPalette(enhancePalette, Enhancement::ramp);
}

void CPictureModel::OnNoaaIrhienhance()
{
    SaveBuffer();
    for (int i = 0; i <= 127; ++i)
        enhancePalette[i] = {};
    for (int i = 128; i <= 254; ++i) {
        const unsigned char v = static_cast<unsigned char>(2 * (i - 127));
        enhancePalette[i] = {v, v, v};
    }
    PunchPalette(enhancePalette, Enhancement::ramp);
}
