#pragma once
// A checksum of a picture: its size, its pixels and its mask colour (FNV-1a, 64 bits). Tests hold
// drawn pictures byte-identical with it while the drawing code is changed.
#include <wx/image.h>

#include <cstdint>

inline std::uint64_t PictureChecksum(const wxImage& image)
{
    std::uint64_t hash = 14695981039346656037ull;
    auto add = [&](unsigned value) {
        hash ^= value;
        hash *= 1099511628211ull;
    };
    add(unsigned(image.GetWidth()));
    add(unsigned(image.GetHeight()));
    const unsigned char* data = image.GetData();
    for (long i = 0; i < long(image.GetWidth()) * image.GetHeight() * 3; ++i)
        add(data[i]);
    add(image.HasMask());
    if (image.HasMask()) {
        add(image.GetMaskRed());
        add(image.GetMaskGreen());
        add(image.GetMaskBlue());
    }
    return hash;
}
