// Placeholder bodies of the chart drawing until the drawing files land (they replace this file).
#include "zephrin/WXZephrinView.h"

#include <wx/dc.h>
#include <wx/dcmemory.h>

// The context is left untouched; only the title, record chooser, centre and record status are
// brought up to date, title and chooser before the centre as the chart pass does.
void WXZephrinView::OnDraw(wxDC*)
{
    RefreshTitleAndChooser();
    SetCentre();
    SetRecordStatus();
}
// These members ignore their arguments, and calls to them draw nothing.
void WXZephrinView::DrawCross(wxDC*, wxPoint, wxPen) {}
void WXZephrinView::DrawSmallCross(wxDC*, wxPoint, wxPen) {}
void WXZephrinView::DrawShip(wxDC*, wxPoint, wxPen, float, float, float) {}
// Every colour index gives black.
wxColour WXZephrinView::SetColour(int) { return *wxBLACK; }
void WXZephrinView::FillPalette(int, int) {}
void WXZephrinView::DrawPalette() {}
void WXZephrinView::DrawPressMap() {}
void WXZephrinView::DrawKey(wxCommandEvent&) {}
void WXZephrinView::OnKey(wxCommandEvent&) {}
void WXZephrinView::OnUpdateKey(wxUpdateUIEvent&) {}
void WXZephrinView::DrawContours(wxMemoryDC*) {}
void WXZephrinView::Contour(double (*)[120], int, int, int, int, double*, double*, int, double*, wxMemoryDC*) {}
