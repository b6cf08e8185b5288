#pragma once
// Two drawings of one chart compared as a person sees them, not byte by byte: a pixel of one
// picture passes when each of its channels lies within the range (lowest to highest, widened by
// kNeighbourhoodWidening levels) of the same channel over the 3 by 3 pixels around the same place
// in the other picture. The comparison runs both ways, and at most kMaxFailingShare of the pixels
// may fail in either. An edge shaded differently or a line moved by less than a pixel passes; a
// line, arrow, label, colour band or key entry missing, added or shifted fails.
// Used by the C++ drawing tests and, through nimbra-compare-pictures, by the window tests.
#include <wx/image.h>

#include <algorithm>

constexpr int kNeighbourhoodWidening = 16;
constexpr double kMaxFailingShare = 0.002;

// Pixels of rgb (three bytes a pixel, rows of width) outside the neighbourhoods of around, a
// picture of the same size. The neighbourhood of an edge pixel is the part inside the picture.
inline long PixelsOutsideNeighbourhoods(const unsigned char* rgb, const unsigned char* around, int width,
                                        int height)
{
    long outside = 0;
    for (int y = 0; y < height; ++y) {
        const int y0 = std::max(y - 1, 0);
        const int y1 = std::min(y + 1, height - 1);
        for (int x = 0; x < width; ++x) {
            const int x0 = std::max(x - 1, 0);
            const int x1 = std::min(x + 1, width - 1);
            const unsigned char* pixel = rgb + (static_cast<long>(y) * width + x) * 3;
            bool passes = true;
            for (int c = 0; c < 3 && passes; ++c) {
                int low = 255;
                int high = 0;
                for (int ny = y0; ny <= y1; ++ny)
                    for (int nx = x0; nx <= x1; ++nx) {
                        const int v = around[(static_cast<long>(ny) * width + nx) * 3 + c];
                        low = std::min(low, v);
                        high = std::max(high, v);
                    }
                passes =
                    pixel[c] >= low - kNeighbourhoodWidening && pixel[c] <= high + kNeighbourhoodWidening;
            }
            if (!passes)
                ++outside;
        }
    }
    return outside;
}

struct NeighbourhoodComparison {
    long pixels = 0;
    long drawingOutside = 0;   // pixels of the drawing outside the reference's neighbourhoods
    long referenceOutside = 0; // pixels of the reference outside the drawing's
    bool sameSize = false;

    bool Passes() const
    {
        const double allowed = pixels * kMaxFailingShare;
        return sameSize && drawingOutside <= allowed && referenceOutside <= allowed;
    }
};

inline NeighbourhoodComparison CompareNeighbourhoods(const wxImage& drawing, const wxImage& reference)
{
    NeighbourhoodComparison result;
    result.sameSize = drawing.IsOk() && reference.IsOk() && drawing.GetWidth() == reference.GetWidth() &&
                      drawing.GetHeight() == reference.GetHeight();
    if (!result.sameSize)
        return result;
    const int width = drawing.GetWidth();
    const int height = drawing.GetHeight();
    result.pixels = static_cast<long>(width) * height;
    result.drawingOutside =
        PixelsOutsideNeighbourhoods(drawing.GetData(), reference.GetData(), width, height);
    result.referenceOutside =
        PixelsOutsideNeighbourhoods(reference.GetData(), drawing.GetData(), width, height);
    return result;
}
