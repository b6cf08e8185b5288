// The left channel as a colour mix of both channels' grey values.
#include "nimbra/picture/BlendFile.h"
#include "nimbra/picture/PictureModel.h"

namespace {

// Clamps a mixed value to 0..255; the cast truncates, so 108.8 gives 108.
unsigned char Component(float sum)
{
    if (sum > 255.0f)
        return 255;
    if (sum < 0.0f)
        return 0;
    return static_cast<unsigned char>(sum);
}

} // namespace

// Rewrites each left-half pixel as a gain-weighted sum of its own components and those of the
// pixel half a row to its right, while the right half stays grey. Starting from RestoreBitmap
// makes repeated calls give the same picture, and no undo copy is taken here.
void CPictureModel::Blend()
{
    // Always from the plain grey picture, so applying twice is applying once.
    RestoreBitmap();
    const BlendGains g = ReadBlendSettings();
    // Gains are in fiftieths: 50 keeps a value as it is and 0 removes it; a gain of 163 turns a
    // right grey of 20 into 65.2.
    const float lRed = g.lRed / 50.0f, lGreen = g.lGreen / 50.0f, lBlue = g.lBlue / 50.0f;
    const float rRed = g.rRed / 50.0f, rGreen = g.rGreen / 50.0f, rBlue = g.rBlue / 50.0f;
    const int half = pictureWidth / 2;
    const size_t stride = static_cast<size_t>(pictureWidth) * 3;
    // A short buffer returns after the restore, leaving the grey picture and the enhancement
    // unchanged.
    if (picture.size() < stride * pictureHeight)
        return;
    for (int y = 0; y < pictureHeight; ++y) {
        unsigned char* row = &picture[y * stride];
        for (int x = 0; x < half; ++x) {
            unsigned char* left = row + x * 3;
            const unsigned char* right = row + (x + half) * 3;
            const float lr = left[0], lg = left[1], lb = left[2];
            left[0] = Component(lr * lRed + right[0] * rRed);
            left[1] = Component(lg * lGreen + right[1] * rGreen);
            left[2] = Component(lb * lBlue + right[2] * rBlue);
        }
    }
    enhancement = Enhancement::blend;
    UpdateAllViews();
}
