#pragma once
// What the pass details dialog takes from the person: the overlay slant as typed.
#include <wx/string.h>

// The largest slant taken either way, in degrees: it turns the cross-track direction.
constexpr double kMaxOverlaySlant = 360;

// The slant in the text, a decimal number in the C locale. False, slant unchanged and whyNot
// saying why, for text that is not wholly a number ("", "abc", "3 degrees": taking it as 0 would
// turn the outline without a word) and for what would make every position on the picture
// meaningless: not a finite number ("nan", "inf", or too large for the float it is kept in) or
// beyond kMaxOverlaySlant either way.
bool SlantFromText(const wxString& text, float& slant, wxString* whyNot);
