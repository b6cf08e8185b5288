#pragma once
// Small pictures for the tests: grey values in, RGB bytes out.
#include "nimbra/picture/PictureModel.h"

#include <ostream>
#include <vector>

// Loads a grey picture (all three bytes equal) and fills the grey plane from it.
inline void LoadGrey(CPictureModel& model, int width, int height, const std::vector<unsigned char>& grey)
{
    std::vector<unsigned char> rgb(grey.size() * 3);
    for (size_t i = 0; i < grey.size(); ++i)
        rgb[i * 3] = rgb[i * 3 + 1] = rgb[i * 3 + 2] = grey[i];
    model.SetPicture(rgb.data(), width, height);
    model.SaveTemp();
}

inline PictureColour PixelAt(const CPictureModel& model, int x, int y)
{
    const size_t i = (static_cast<size_t>(y) * model.pictureWidth + x) * 3;
    return {model.picture[i], model.picture[i + 1], model.picture[i + 2]};
}

inline PictureColour Grey(int v)
{
    const auto b = static_cast<unsigned char>(v);
    return {b, b, b};
}

inline std::ostream& operator<<(std::ostream& os, const PictureColour& c)
{
    return os << "(" << int(c.red) << ", " << int(c.green) << ", " << int(c.blue) << ")";
}
