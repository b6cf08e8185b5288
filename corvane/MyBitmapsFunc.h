#pragma once
// The tracker's pictures: tools 0 to 10 (25 by 25) and the About picture 24 (also 10110, 32 by
// 32), each an XPM picture on the light grey #C0C0C0 background. Any other index gives the null
// bitmap.
#include <wx/bitmap.h>

wxBitmap MyBitmapsFunc(int index);
