/*
 * Keeps the program's About layout in one file-wide pointer; each CAbout built afterwards fills
 * itself from it, if one is set, and closes on Escape.
 */
#include "kit/About.h"

namespace {
DialogLayout aboutLayout = nullptr;
}

wxBEGIN_EVENT_TABLE(CAbout, wxDialog)
wxEND_EVENT_TABLE()

CAbout::CAbout(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos, const wxSize& size,
               long style)
    : wxDialog(parent, id, title, pos, size, style, "dialog")
{
    if (aboutLayout)
        aboutLayout(this, true, true);
    CloseOnEscape(this); // a layout without buttons would leave only the close box
}

DialogLayout CAbout::SetLayout(DialogLayout layout)
{
    // The replaced layout is returned; setting null leaves later dialogs empty, since the
    // constructor then skips the layout call.
    const DialogLayout old = aboutLayout;
    aboutLayout = layout;
    return old;
}
