#pragma once
// What the pass details dialog takes from the person: the overlay slant as typed.
#include <wx/string.h>

// The largest slant taken either way, in degrees: it turns the cross-track direction.
constexpr double kMaxOverlaySlant = 360;

// The slant in the text, read as C's atof reads it in the C locale (text that is no number gives
// 0). False, slant unchanged and whyNot saying why, for what would make every position on the
// picture meaningless: not a finite number ("nan", "inf", or too large for the float it is kept
// in) or beyond kMaxOverlaySlant either way.
bool SlantFromText(const wxString& text, float& slant, wxString* whyNot);
