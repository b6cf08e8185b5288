/*
 * Passes one chart window's painting, printing flag and pointer actions to its WXZephrinView, then
 * copies the view's texts into the child frame's status bar. Every entry point first checks that a
 * view is attached, so a canvas without one does nothing. A right-button release builds a fresh
 * pop-up from MakeCanvasMenu.
 */
#include "zephrin/MyCanvas.h"

#include "zephrin/WXZephrinView.h"
#include "zephrin/ZephrinIds.h"

#include <wx/frame.h>
#include <wx/intl.h>
#include <wx/menu.h>

#include <memory>

MyCanvas::MyCanvas(WXZephrinView* theView, wxFrame* frame, const wxPoint& pos, const wxSize& size, long style)
    : MyCanvasBase(frame, wxID_ANY, pos, size, style, "panel"), view(theView)
{
    SetHelpText(_(
        "This screen is a world wide plotting sheet. Double click to set your position.\n\nYou can drop "
        "Grib or BZ2 files directly here\nTo review other functions, rest mouse over the toolbar button and "
        "read the description on the bottom Status bar.\nSelect help menu Contents for detailed help"));
}

MyCanvas::~MyCanvas() = default;

void MyCanvas::SetStatus(const wxString& text, int field)
{
    // Text is dropped while there is no view or the view has no child frame yet, so drawing still
    // works before the frame is attached.
    if (view && view->childFrame)
        view->childFrame->SetStatusText(text, field);
}

void MyCanvas::OnDraw(wxDC& dc)
{
    if (!view)
        return;
    // The view paints first, so the status fields then show the label, speed and course of what
    // was just drawn.
    view->OnDraw(&dc);
    SetStatus(view->recordLabel, 1);
    SetStatus(view->sogText, 2);
    SetStatus(view->cogText, 3);
}

void MyCanvas::SetPrinting(bool on)
{
    if (view)
        view->printing = on;
}

void MyCanvas::OnPointer(Pointer action, const wxPoint& point, wxMouseEvent& event)
{
    if (!view)
        return;
    switch (action) {
    case Pointer::LeftDown: view->OnLButtonDown(0, point); break;
    case Pointer::LeftUp: view->OnLButtonUp(0, point, event); break;
    case Pointer::LeftDoubleClick: view->OnLButtonDblClk(0, point); break;
    case Pointer::Move:
        // The read-out is read after the move handler, so field 0 shows the value for this point.
        view->OnMouseMove(0, point, event);
        if (view)
            SetStatus(view->readout, 0);
        break;
    case Pointer::RightUp: ShowDContextMenu(point); break;
    }
}

wxMenu* MakeCanvasMenu()
{
    // Each call returns a new menu that the caller owns; the loop adds six check items, ID_ZOOM1X
    // to ID_ZOOM1X + 5, labelled "&1x" to "&6x".
    auto* menu = new wxMenu("", wxMENU_TEAROFF);
    menu->Append(ID_ZOOMIN, "Zoom &In\tShift I", "", wxITEM_NORMAL);
    menu->Append(ID_ZOOMOUT, "Zoom &Out\tShift O", "", wxITEM_NORMAL);
    menu->AppendSeparator();
    menu->Append(ID_NEXTGRIB, "&Next Grib Record", "Go forward in time", wxITEM_NORMAL);
    menu->Append(ID_PREVGRIB, "&Previous Grib Record", "Go Back in time", wxITEM_NORMAL);
    menu->Append(ID_COGSOG, "Enter &Speed and Course\tShift-C", "Enter Speed and Course", wxITEM_NORMAL);
    menu->AppendSeparator();
    menu->Append(ID_OPENGRIB, "&Read Grib\tCtrl-O", "Read a grib file", wxITEM_CHECK);
    menu->Append(wxID_NEW, "&New Sheet\tCtrl-N", "New chart", wxITEM_CHECK);
    menu->AppendSeparator();
    for (int i = 0; i < 6; ++i)
        menu->Append(ID_ZOOM1X + i, wxString::Format("&%dx", i + 1), wxString::Format("Zoom %d times", i + 1),
                     wxITEM_CHECK);
    return menu;
}

void MyCanvas::ShowDContextMenu(const wxPoint& point)
{
    // The unique_ptr frees the menu once PopupMenu, which waits for the choice, returns.
    std::unique_ptr<wxMenu> menu(MakeCanvasMenu());
    // The point is logical; the pop-up wants window coordinates.
    PopupMenu(menu.get(), CalcScrolledPosition(point));
}
