/*
 * Adapts chart drawing calls to one wxDC. SetLayout applies a user scale and then a device origin.
 * Pens are cached by colour, so repeated SetPen calls with the same colour cost nothing. Fonts
 * come from three pointers given at construction; a null or unusable one leaves the DC's current
 * font in place. DrawImage clips the source rectangle to the image, scales that part to the
 * destination size and draws it as a bitmap.
 */
#include "zephrin/DcPainter.h"

#include <wx/bitmap.h>
#include <wx/brush.h>
#include <wx/dc.h>
#include <wx/image.h>

CDcPainter::CDcPainter(wxDC& dc, const wxFont* normal, const wxFont* small, const wxFont* label)
    : dc(dc), normalFont(normal), smallFont(small), labelFont(label)
{
    // Set once at construction; no other method here changes the text colour.
    dc.SetTextForeground(*wxBLACK);
}

void CDcPainter::SetLayout(const ChartLayout& layout)
{
    dc.SetUserScale(layout.userScaleX, layout.userScaleY);
    dc.SetDeviceOrigin(layout.originX, layout.originY);
}

// Only the origin is cleared; the scale set by SetLayout stays in force.
void CDcPainter::ResetOrigin()
{
    dc.SetDeviceOrigin(0, 0);
}

void CDcPainter::SetPen(ChartRGB colour)
{
    // The coastline selects its pen at every point; a new pen only when the colour changes.
    if (penMade && colour == penColour)
        return;
    // The pen is always one unit wide and solid, and only its colour varies, so colour alone is
    // enough as the cache key.
    dc.SetPen(wxPen(wxColour(colour.red, colour.green, colour.blue), 1, wxPENSTYLE_SOLID));
    penColour = colour;
    penMade = true;
}

void CDcPainter::SetFont(ChartFont font)
{
    // Any ChartFont value other than Small or Label falls through to the normal font.
    const wxFont* chosen = font == ChartFont::Small ? smallFont
                           : font == ChartFont::Label ? labelFont
                                                      : normalFont;
    // A null or invalid font is skipped, and text keeps whatever font was set before.
    if (chosen && chosen->IsOk())
        dc.SetFont(*chosen);
}

void CDcPainter::SetWhiteBackground()
{
    // Only the background brush is set; nothing is cleared here.
    dc.SetBackground(*wxWHITE_BRUSH);
}

void CDcPainter::DrawLine(int x1, int y1, int x2, int y2)
{
    dc.DrawLine(x1, y1, x2, y2);
}

void CDcPainter::DrawPoint(int x, int y)
{
    dc.DrawPoint(x, y);
}

void CDcPainter::DrawRectangle(int x, int y, int width, int height)
{
    dc.DrawRectangle(x, y, width, height);
}

void CDcPainter::DrawEllipse(int x, int y, int width, int height)
{
    dc.DrawEllipse(x, y, width, height);
}

void CDcPainter::DrawText(const wxString& text, int x, int y)
{
    dc.DrawText(text, x, y);
}

void CDcPainter::DrawImage(const wxImage* image, const wxRect& source, const wxRect& dest)
{
    // A null or invalid image, or a destination with no area, draws nothing.
    if (!image || !image->IsOk() || dest.width <= 0 || dest.height <= 0)
        return;
    const wxRect whole(0, 0, image->GetWidth(), image->GetHeight());
    // Clips the requested source to the image. For example, a 100 by 50 image and a source of (80,
    // 40, 40, 20) give a part of (80, 40, 20, 10).
    const wxRect part = source.Intersect(whole);
    if (part.width <= 0 || part.height <= 0)
        return;
    // When the part covers the whole image, the image is used as it is and no sub-image is cut.
    wxImage copy = part == whole ? *image : image->GetSubImage(part);
    // Rescales only when the sizes differ; a 20 by 10 part drawn into a 40 by 20 destination is
    // doubled.
    if (copy.GetWidth() != dest.width || copy.GetHeight() != dest.height)
        copy.Rescale(dest.width, dest.height);
    // The bitmap is drawn with no mask.
    dc.DrawBitmap(wxBitmap(copy), dest.x, dest.y, false);
}
