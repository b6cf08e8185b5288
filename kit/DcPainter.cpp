/*
 * Draws chart primitives on a wx device context and holds some of them back so they go out in
 * fewer requests. Lines joined end to start become one polyline, and unit-scale opaque points of
 * one colour become one cairo fill; with a batch set and unit scale, both go to the batch instead.
 * Other drawing and changes of font, layout or origin call Flush first, which sends points, then
 * the polyline, then the batch, so drawing order is kept. The visible area and the user-space size
 * of one device pixel are read at construction and after each change of scale or origin.
 */
#include "kit/DcPainter.h"

#include <wx/bitmap.h>
#include <wx/brush.h>
#include <wx/dc.h>
#include <wx/graphics.h>
#include <wx/image.h>

#include <cairo.h>

#include <algorithm>

namespace {
cairo_t* CairoOf(wxGraphicsContext* gc)
{
    // Null when there is no graphics context; otherwise its native handle is used as a cairo
    // context.
    return gc ? static_cast<cairo_t*>(gc->GetNativeContext()) : nullptr;
}
} // namespace

CDcPainter::CDcPainter(wxDC& theDc, const wxFont* normal, const wxFont* small, const wxFont* label)
    : dc(theDc), normalFont(normal), smallFont(small), labelFont(label)
{
    theDc.SetTextForeground(*wxBLACK);
    if (theDc.IsOk())
        gc = theDc.GetGraphicsContext();
    NoteVisibleArea();
}

CDcPainter::~CDcPainter()
{
    Flush();
}

void CDcPainter::EndPoints()
{
    if (!pointRun.empty()) {
        // One fill for the run: whole-pixel squares in one opaque colour come out the same
        // filled together or one by one, and a window gets one request instead of many.
        cairo_t* cr = CairoOf(gc);
        // Save and restore keep this colour and fill rule from reaching later drawing on the
        // context.
        cairo_save(cr);
        cairo_new_path(cr);
        cairo_set_source_rgb(cr, pointColour.red / 255.0, pointColour.green / 255.0,
                             pointColour.blue / 255.0);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
        for (const wxPoint& p : pointRun)
            cairo_rectangle(cr, p.x, p.y, 1, 1);
        cairo_fill(cr);
        cairo_restore(cr);
        pointRun.clear();
    }
    // inPoints is set only by the non-unit-scale path in DrawPoint, which replaced the context's
    // pen and brush.
    if (!inPoints)
        return;
    // The context draws with the device context's pen and brush again.
    gc->SetPen(dc.GetPen());
    gc->SetBrush(dc.GetBrush());
    inPoints = false;
}

void CDcPainter::EndPolyline()
{
    if (polyline.empty())
        return;
    // A polyline held for an invalid context is dropped rather than drawn.
    if (!dc.IsOk()) {
        polyline.clear();
        return;
    }
    // penMade is required because the batch needs penColour, which is known only after SetPen.
    if (Batching() && penMade) {
        batch->AddPolyline(penColour, polyline.data(), polyline.size());
        polyline.clear();
        return;
    }
    if (polyline.size() == 2)
        dc.DrawLine(polyline[0], polyline[1]);
    else
        dc.DrawLines(static_cast<int>(polyline.size()), polyline.data());
    polyline.clear();
}

void CDcPainter::Flush()
{
    // At most one of the point run and the polyline is open; the batch goes last because
    // EndPolyline may add to it.
    EndPoints();
    EndPolyline();
    PaintBatch();
}

bool CDcPainter::Batching() const
{
    // The batch strokes one-pixel lines half a pixel off in user space as the context does,
    // which is half a device pixel only at unit scale.
    return batch && CairoOf(gc) && pointWidth == 1 && pointHeight == 1;
}

void CDcPainter::SetBatch(CPaintBatch* newBatch)
{
    // Held work goes to the old batch before the new one takes over.
    Flush();
    batch = newBatch;
}

void CDcPainter::PaintBatch()
{
    if (batch && !batch->Empty()) {
        if (cairo_t* cr = CairoOf(gc))
            batch->PaintOnto(cr);
        else
            batch->Clear();
    }
}

void CDcPainter::NoteVisibleArea()
{
    int width = 0;
    int height = 0;
    dc.GetSize(&width, &height);
    // A margin for the pen's width.
    constexpr int kMargin = 4;
    const int x1 = dc.DeviceToLogicalX(0);
    const int x2 = dc.DeviceToLogicalX(width);
    const int y1 = dc.DeviceToLogicalY(0);
    const int y2 = dc.DeviceToLogicalY(height);
    // min and max keep the bounds ordered when a scale is negative; for an 800-pixel width at user
    // scale 2, x runs 0..400, giving -4..404.
    visibleLeft = std::min(x1, x2) - kMargin;
    visibleRight = std::max(x1, x2) + kMargin;
    visibleTop = std::min(y1, y2) - kMargin;
    visibleBottom = std::max(y1, y2) + kMargin;
    double userX = 1;
    double userY = 1;
    double logicalX = 1;
    double logicalY = 1;
    dc.GetUserScale(&userX, &userY);
    dc.GetLogicalScale(&logicalX, &logicalY);
    // One device pixel in user units: at user scale 0.5, a point is a 2 by 2 square.
    pointWidth = 1 / (userX * logicalX);
    pointHeight = 1 / (userY * logicalY);
}

bool CDcPainter::Outside(int x1, int y1, int x2, int y2) const
{
    // A line is dropped only when both ends lie beyond the same edge; one crossing the area from
    // one side to another is kept.
    return (x1 < visibleLeft && x2 < visibleLeft) || (x1 > visibleRight && x2 > visibleRight) ||
           (y1 < visibleTop && y2 < visibleTop) || (y1 > visibleBottom && y2 > visibleBottom);
}

void CDcPainter::SetLayout(const ChartLayout& layout)
{
    // Held lines are in the old coordinates, so they are drawn before the scale and origin change.
    Flush();
    dc.SetUserScale(layout.userScaleX, layout.userScaleY);
    dc.SetDeviceOrigin(layout.originX, layout.originY);
    NoteVisibleArea();
}

void CDcPainter::ResetOrigin()
{
    Flush();
    dc.SetDeviceOrigin(0, 0);
    NoteVisibleArea();
}

void CDcPainter::SetPen(ChartRGB colour)
{
    // The coastline selects its pen at every point; a new pen only when the colour changes.
    if (penMade && colour == penColour)
        return;
    // A colour change ends the open polyline and point run, which were drawn in the old colour.
    EndPoints();
    EndPolyline();
    dc.SetPen(wxPen(wxColour(colour.red, colour.green, colour.blue), 1, wxPENSTYLE_SOLID));
    penColour = colour;
    penMade = true;
}

void CDcPainter::SetFont(ChartFont font)
{
    Flush();
    const wxFont* chosen = font == ChartFont::Small   ? smallFont
                           : font == ChartFont::Label ? labelFont
                                                      : normalFont;
    // A null or invalid font leaves the context's current font in place.
    if (chosen && chosen->IsOk())
        dc.SetFont(*chosen);
}

void CDcPainter::SetWhiteBackground()
{
    Flush();
    dc.SetBackground(*wxWHITE_BRUSH);
}

void CDcPainter::DrawLine(int x1, int y1, int x2, int y2)
{
    // Ending the polyline here keeps a later line from being joined across the dropped one.
    if (Outside(x1, y1, x2, y2)) {
        EndPoints();
        EndPolyline();
        return;
    }
    // A line extends the polyline only when it starts exactly where the last one ended.
    if (!polyline.empty() && polyline.back() == wxPoint(x1, y1)) {
        polyline.emplace_back(x2, y2);
        return;
    }
    EndPoints();
    EndPolyline();
    polyline.emplace_back(x1, y1);
    polyline.emplace_back(x2, y2);
}

void CDcPainter::DrawPoint(int x, int y)
{
    if (!polyline.empty())
        EndPolyline();
    if (Outside(x, y, x, y))
        return;
    if (Batching() && penMade) {
        batch->AddPoint(penColour, x, y);
        return;
    }
    const wxPen& pen = dc.GetPen();
    // With no graphics context, or an invalid or transparent pen, the device context draws the
    // point itself.
    if (!gc || !pen.IsOk() || pen.GetStyle() == wxPENSTYLE_TRANSPARENT) {
        dc.DrawPoint(x, y);
        return;
    }
    if (pointWidth == 1 && pointHeight == 1 && CairoOf(gc) && pen.GetColour().Alpha() == wxALPHA_OPAQUE) {
        const wxColour c = pen.GetColour();
        const ChartRGB colour{c.Red(), c.Green(), c.Blue()};
        // A new colour sends the run, so each fill has a single colour.
        if (!pointRun.empty() && colour != pointColour)
            EndPoints();
        pointColour = colour;
        pointRun.emplace_back(x, y);
        return;
    }
    if (!inPoints) {
        // The brush and the transparent pen are set once per run, and EndPoints puts the device
        // context's back.
        gc->SetBrush(wxBrush(pen.GetColour()));
        gc->SetPen(*wxTRANSPARENT_PEN);
        inPoints = true;
    }
    gc->DrawRectangle(x, y, pointWidth, pointHeight);
}

void CDcPainter::DrawRectangle(int x, int y, int width, int height)
{
    Flush();
    dc.DrawRectangle(x, y, width, height);
}

void CDcPainter::FillRectangle(int x, int y, int width, int height, ChartRGB fill)
{
    Flush();
    dc.SetBrush(wxBrush(wxColour(fill.red, fill.green, fill.blue), wxBRUSHSTYLE_SOLID));
    dc.DrawRectangle(x, y, width, height);
    // The brush is left white afterwards, not restored to the one set before.
    dc.SetBrush(*wxWHITE_BRUSH);
}

void CDcPainter::DrawIcon(const wxImage* image, int x, int y, int width, int height)
{
    Flush();
    if (!image || !image->IsOk())
        return;
    // The caller's image is copied, then rescaled only when its size differs from the requested
    // one.
    wxImage copy = *image;
    if (copy.GetWidth() != width || copy.GetHeight() != height)
        copy.Rescale(width, height);
    dc.DrawBitmap(wxBitmap(copy), x, y, true);
}

void CDcPainter::DrawEllipse(int x, int y, int width, int height)
{
    Flush();
    dc.DrawEllipse(x, y, width, height);
}

void CDcPainter::DrawText(const wxString& text, int x, int y)
{
    Flush();
    dc.DrawText(text, x, y);
}

wxSize CDcPainter::TextExtent(const wxString& text) const
{
    return dc.GetTextExtent(text);
}

void CDcPainter::DrawImage(const wxImage* image, const wxRect& source, const wxRect& dest)
{
    Flush();
    if (!image || !image->IsOk() || dest.width <= 0 || dest.height <= 0)
        return;
    const wxRect whole(0, 0, image->GetWidth(), image->GetHeight());
    // The source is clipped to the image: (-10, 0, 50, 50) on a 40 by 40 image gives (0, 0, 40,
    // 40).
    const wxRect part = source.Intersect(whole);
    if (part.width <= 0 || part.height <= 0)
        return;
    // When the batch cannot copy onto this target, the image is drawn here instead.
    if (Batching() && batch->CopyImage(CairoOf(gc), *image, part, dest))
        return;
    wxImage copy = part == whole ? *image : image->GetSubImage(part);
    if (copy.GetWidth() != dest.width || copy.GetHeight() != dest.height)
        copy.Rescale(dest.width, dest.height);
    dc.DrawBitmap(wxBitmap(copy), dest.x, dest.y, false);
}
