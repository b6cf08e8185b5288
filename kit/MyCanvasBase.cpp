#include "kit/MyCanvasBase.h"

wxBEGIN_EVENT_TABLE(MyCanvasBase, wxScrolledWindow)
    EVT_MOUSE_EVENTS(MyCanvasBase::OnMouseEvent)
wxEND_EVENT_TABLE()

MyCanvasBase::MyCanvasBase(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                           long style, const wxString& name)
    : wxScrolledWindow(parent, id, pos, size, style, name)
{
}

MyCanvasBase::~MyCanvasBase()
{
    // Before the window goes: a preview left open would draw a canvas that no longer exists.
    ClosePreviews();
}

void MyCanvasBase::OnMouseEvent(wxMouseEvent&)
{
}
