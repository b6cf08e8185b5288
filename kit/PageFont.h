#pragma once
// Texts on a page that is drawn in screen pixels: the page's context maps the screen's pixels onto
// the page with a user scale, but renders a font at its size in points, at the page's own
// resolution (a printer's dots, or the preview's picture of the page, which has fewer pixels than
// the screen). Either way a text would take more or fewer of the screen's pixels than on the
// screen, and run into the texts beside it.
#include <wx/font.h>

class wxDC;

// The font resized so that a text takes as many logical units across on the page, at the page's
// present scale, as it takes pixels on the screen. The font as it is when either cannot measure.
wxFont ScreenSizedFont(const wxFont& font, wxDC& page);
