/*
 * Turns the canvas's mouse events into pointer actions at logical positions for the program's
 * OnPointer, which does nothing here, and keeps the canvas's keys away from GTK's input method.
 */
#include "kit/MyCanvasBase.h"

#include <wx/dcclient.h>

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

void MyCanvasBase::OnMouseEvent(wxMouseEvent& event)
{
    const bool pointer = event.LeftDown() || event.LeftUp() || event.LeftDClick() || event.Moving() ||
                         event.Dragging() || event.RightUp();
    // Wheel, entering, leaving, middle-button and right-down events stop here without being
    // skipped.
    if (!pointer)
        return;
    wxClientDC dc(this);
    // The scroll offset is applied, so a click 10 pixels down in a window scrolled 100 pixels
    // gives logical y = 110.
    PrepareDC(dc);
    const wxPoint logical = event.GetLogicalPosition(dc);
    // Motion (moving or dragging) is the only event that falls through to Move.
    const Pointer action = event.LeftDown()     ? Pointer::LeftDown
                           : event.LeftUp()     ? Pointer::LeftUp
                           : event.LeftDClick() ? Pointer::LeftDoubleClick
                           : event.RightUp()    ? Pointer::RightUp
                                                : Pointer::Move;
    OnPointer(action, logical, event);
}

void MyCanvasBase::OnPointer(Pointer, const wxPoint&, wxMouseEvent&)
{
}

#ifdef __WXGTK__
int MyCanvasBase::GTKIMFilterKeypress(GdkEventKey*) const
{
    // 0 means the input method took nothing, so the key goes on to normal key handling.
    return 0;
}
#endif
