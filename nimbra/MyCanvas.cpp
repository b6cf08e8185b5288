#include "nimbra/MyCanvas.h"

#include "nimbra/xnimbraView.h"

MyCanvas::MyCanvas(xnimbraView* view, wxWindow* parent, const wxPoint& pos, const wxSize& size, long style)
    : MyCanvasBase(parent, wxID_ANY, pos, size, style), view(view)
{
    SetBackgroundColour(*wxWHITE);
}

void MyCanvas::OnDraw(wxDC& dc)
{
    if (view)
        view->OnDraw(&dc);
}

void MyCanvas::SetPrinting(bool on)
{
    if (view)
        view->printing = on;
}
