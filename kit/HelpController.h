#pragma once
// The toolkit's HTML help, with its window laid out before it is first shown. The toolkit shows the
// window with the controls of its tabs still at the small sizes they were made with (a filled
// index list 42 pixels wide, a toolbar in a 20 x 20 window), and, under a window manager, lays it
// out once more in the client area of a pixel or two it reports before the frame's extents are
// known; GTK, given such sizes to allocate, complains of scrollbars and toolbars squeezed below
// their least size.
#include <wx/html/helpctrl.h>

class HelpController : public wxHtmlHelpController {
public:
    using wxHtmlHelpController::wxHtmlHelpController;

protected:
    wxHtmlHelpFrame* CreateHelpFrame(wxHtmlHelpData* data) override;
};

// Lays out a frame not shown yet at its own size, and the pages of its notebooks at their page
// area, and leaves it as it is while its client area is unsettled: what GTK allocates is then
// never less than the controls need.
void LayOutBeforeShow(wxTopLevelWindow* window);
