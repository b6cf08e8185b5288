#include "kit/PageFont.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>

wxFont ScreenSizedFont(const wxFont& font, wxDC& page)
{
    if (!font.IsOk() || !page.IsOk())
        return font;
    // Long enough that whole units of measure leave the size exact to a fraction of a percent.
    const wxString sample = "0123456789 ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz";
    // A picture in memory measures texts as the screen's window does.
    wxBitmap bitmap(1, 1);
    wxMemoryDC screen(bitmap);
    wxCoord onScreen = 0;
    wxCoord onPage = 0;
    screen.GetTextExtent(sample, &onScreen, nullptr, nullptr, nullptr, &font);
    page.GetTextExtent(sample, &onPage, nullptr, nullptr, nullptr, &font);
    if (onScreen <= 0 || onPage <= 0)
        return font;
    wxFont sized(font);
    sized.SetFractionalPointSize(font.GetFractionalPointSize() * onScreen / onPage);
    return sized;
}
