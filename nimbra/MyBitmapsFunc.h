#pragma once
// The image viewer's tool, About-box and colour-button pictures, handed out by index: 0 is 23 by
// 23, 24 (and its other name 10128) the 64 by 64 About picture, the rest 24 by 24. Each picture
// is either raw RGB bytes or XPM text; all are fully opaque.
#include <wx/bitmap.h>
#include <wx/image.h>

// Indexes 0 to 36 hold a picture.
constexpr unsigned long NIMBRA_PICTURE_COUNT = 37;

// Whether the picture of that index is kept as XPM text (else as raw RGB bytes).
bool IsXpmPicture(unsigned long index);

// The picture as an image of its own (needs no display); an invalid image for an unknown index.
wxImage MyBitmapImage(unsigned long index);

// The picture as a bitmap of the screen's depth, without a mask; the null bitmap for an unknown
// index.
wxBitmap MyBitmapsFunc(unsigned long index);
