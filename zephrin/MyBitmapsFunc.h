#pragma once
// The chart viewer's tool and menu pictures, handed out by index. Indexes 0 to 38 are 24 by 24
// (21 is the 32 by 32 About picture; 10076 is another name for it). Indexes 29 to 38 are grey.
// Indexes 4, 7, 8 and 13 are transparent exactly where a pixel is (212, 208, 200).
#include <wx/bitmap.h>
#include <wx/image.h>

// The mask colour of the masked pictures.
constexpr unsigned char PICTURE_MASK_RED = 212, PICTURE_MASK_GREEN = 208, PICTURE_MASK_BLUE = 200;

// The picture as an image, drawn anew on every call (needs no display). An invalid image for
// an unknown index.
wxImage MyPictureImage(unsigned long index);

// The picture as a bitmap of the screen's depth; the null bitmap for an unknown index.
wxBitmap MyBitmapsFunc(unsigned long index);
