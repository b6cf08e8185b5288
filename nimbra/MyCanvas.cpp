#include "nimbra/MyCanvas.h"

#include "nimbra/xnimbraView.h"

#include <wx/dcclient.h>

MyCanvas::MyCanvas(xnimbraView* view, wxWindow* parent, const wxPoint& pos, const wxSize& size, long style)
    : MyCanvasBase(parent, wxID_ANY, pos, size, style), view(view)
{
    SetBackgroundColour(*wxWHITE);
    Bind(wxEVT_CHAR, &MyCanvas::OnChar, this);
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

void MyCanvas::OnMouseEvent(wxMouseEvent& event)
{
    if (!view)
        return;
    wxClientDC dc(this);
    PrepareDC(dc);
    const wxPoint p = event.GetLogicalPosition(dc);
    // The release first, a motion before a press; a double-click runs only its own handler.
    if (event.LeftUp())
        view->OnLButtonUp(0, p);
    else if (event.RightUp())
        return; // the pop-up menu
    else if (event.LeftDClick())
        view->OnLButtonDblClk(0, p);
    else if (event.Moving() || event.Dragging())
        view->OnMouseMove(0, p);
    else if (event.LeftDown())
        view->OnLButtonDown(0, p);
}

void MyCanvas::OnChar(wxKeyEvent& event)
{
    if (!view)
        return;
    wxCommandEvent command;
    switch (event.GetKeyCode()) {
    case WXK_LEFT:
        view->OnImageMouseleft(command);
        break;
    case WXK_UP:
        view->OnImageMouseup(command);
        break;
    case WXK_DOWN:
        view->OnImageMousedown(command);
        break;
    case WXK_RIGHT:
        view->OnImageMouseright(command);
        break;
    default:
        break; // every other key is swallowed
    }
}
