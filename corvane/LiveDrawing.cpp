/*
 * Draws the demodulator's live output straight onto two windows through client device contexts,
 * each made on first use and kept for the object's life. Preview points go to the canvas one pixel
 * at a time. Scope calls either trace one line's levels or redraw an amplitude histogram in the
 * 450 by 64 frame, and do nothing while the scope window is hidden. Levels map into the frame as
 * (255 - value) / 4, so brighter values are drawn higher.
 */
#include "corvane/LiveDrawing.h"

#include <wx/dcclient.h>
#include <wx/window.h>

#include <array>

namespace {
constexpr int SCOPE_WIDTH = apt::PICTURE_WIDTH / 4; // 450: a line position per four pixels
constexpr int SCOPE_HEIGHT = 64;                    // a level per four grey steps
} // namespace

CLiveDrawing::CLiveDrawing(wxWindow* theCanvas, wxWindow* theScope) : canvas(theCanvas), scope(theScope)
{
}

CLiveDrawing::~CLiveDrawing() = default;

void CLiveDrawing::PreviewPoint(int x, int y, int grey)
{
    if (!canvas)
        return;
    if (!canvasDc)
        canvasDc = std::make_unique<wxClientDC>(canvas);
    // The canvas is not read back (GTK3 cannot): the point simply covers what the map had there.
    const unsigned char g = static_cast<unsigned char>(grey);
    // grey is cast to a byte, so values outside 0 to 255 wrap.
    canvasDc->SetPen(wxPen(wxColour(g, g, g)));
    canvasDc->DrawPoint(x, y);
}

void CLiveDrawing::ScopeGrid(wxClientDC& dc)
{
    dc.SetPen(*wxBLUE_PEN);
    dc.DrawLine(400, SCOPE_HEIGHT, 400, 0);
    dc.DrawLine(160, SCOPE_HEIGHT, 160, 0);
}

void CLiveDrawing::ScopeLevel(int scopeX, unsigned previous, unsigned level)
{
    if (!scope || !scope->IsShown())
        return;
    if (!scopeDc)
        scopeDc = std::make_unique<wxClientDC>(scope);
    wxClientDC& dc = *scopeDc;
    // scopeX 0 starts a line: the frame is cleared and no segment is drawn, since the line has no
    // earlier sample yet.
    if (scopeX == 0) {
        // A new line: the frame drawn afresh over the last line's trace.
        dc.SetPen(*wxBLUE_PEN);
        dc.SetBrush(*wxWHITE_BRUSH);
        dc.DrawRectangle(0, 0, SCOPE_WIDTH, SCOPE_HEIGHT);
        ScopeGrid(dc);
        dc.SetPen(*wxGREEN_PEN);
        dc.DrawLine(0, 5, SCOPE_WIDTH, 5);
        dc.DrawLine(0, 54, SCOPE_WIDTH, 54);
        return;
    }
    // Example: previous 255 maps to y 0 at the top and level 0 to y 63 at the bottom; the segment
    // runs from x (scopeX - 1) / 4 to scopeX / 4, so four samples share a pixel column.
    const int from = static_cast<int>(255 - static_cast<int>(previous)) / 4;
    const int to = static_cast<int>(255 - static_cast<int>(level)) / 4;
    dc.SetPen(*wxRED_PEN);
    dc.DrawLine((scopeX - 1) / 4, from, scopeX / 4, to);
}

void CLiveDrawing::ScopeHistogram(const apt::AmplitudeHistogram& histogram, int levelMeter)
{
    if (!scope || !scope->IsShown())
        return;
    if (!scopeDc)
        scopeDc = std::make_unique<wxClientDC>(scope);
    wxClientDC& dc = *scopeDc;
    dc.SetPen(*wxBLUE_PEN);
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.DrawRectangle(0, 0, SCOPE_WIDTH, SCOPE_HEIGHT);
    std::array<wxPoint, apt::AmplitudeHistogram::BINS + 1> points;
    // The polyline starts at (0, 255), below the 64-pixel frame, so its first segment rises from
    // beyond the bottom edge into the trace.
    points[0] = wxPoint(0, 255);
    for (int i = 0; i < apt::AmplitudeHistogram::BINS; ++i)
        points[i + 1] = wxPoint(4 * i, static_cast<int>((128 - histogram.bins[i]) / 2));
    dc.SetPen(*wxRED_PEN);
    dc.DrawLines(static_cast<int>(points.size()), points.data());
    dc.SetPen(*wxGREEN_PEN);
    dc.DrawLine(280, SCOPE_HEIGHT, 280, 0);
    dc.DrawLine(260, SCOPE_HEIGHT, 260, 0);
    ScopeGrid(dc);
    // Four one-pixel lines, y 30 to 33, draw the level meter as a bar 4 * levelMeter pixels long.
    for (int y = 30; y <= 33; ++y)
        dc.DrawLine(0, y, 4 * levelMeter, y);
}
