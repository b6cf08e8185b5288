#include "nimbra/MyCanvas.h"

#include "kit/WindowFit.h"
#include "nimbra/xnimbraView.h"

#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/statusbr.h>

#include <memory>
#include <vector>

namespace {
const std::vector<int> STATUS_WIDTHS = {-1, 36, 36, 54, 54, 64, 54, 54, 64, 54, 120};
// The widest text of each read-out field: channel, pixel column and row, grey value, temperature,
// latitude, longitude, depth in feet, range in kilometres and azimuth.
const std::vector<wxString> WIDEST_READOUTS = {
    "",         "Ch 3b",   "Ch 3b",    "X=1799",    "Y=2399",           "VAL=255",
    "-199.9 F", "89:59 N", "179:59 W", "-36089 ft", "Ra 19998Km Az 360"};
} // namespace

void SetPictureStatusWidths(wxStatusBar* status)
{
    SetFittingStatusWidths(status, STATUS_WIDTHS, WIDEST_READOUTS);
}

MyCanvas::MyCanvas(xnimbraView* theView, wxWindow* parent, const wxPoint& pos, const wxSize& size, long style)
    : MyCanvasBase(parent, wxID_ANY, pos, size, style, "panel"), view(theView)
{
    SetBackgroundColour(*wxWHITE);
    Bind(wxEVT_CHAR, &MyCanvas::OnChar, this);
    SetHelpText(_("The main area of the Satellite Image Viewer window displays any satellite image you\n"
                  "choose to open. The main area is blank when no image is open.\n"
                  "The status bar at the bottom of the window shows information about the image on display\n"
                  "and the commands you select. Information in the status bar changes dynamically while you\n"
                  "work with the open image. The following information is presented from left to right:\n"
                  "\u00b7 satellite channel number for the left hand channel\n"
                  "\u00b7 satellite channel number for the right hand channel\n"
                  "\u00b7 X-coordinate for the current cursor position\n"
                  "\u00b7 Y-coordinate for the current cursor position\n"
                  "\u00b7 pixel value for the current cursor position\n"
                  "\u00b7 temperature reading for the current cursor position if the cursor is over an "
                  "infrared image,\n"
                  "or the word 'Visible' if the cursor is over a visible light image\n"
                  "when reading temperatures, remember that satellite images show relative temperatures\n"
                  "and not absolute temperatures, because satellite measurements are affected by variable\n"
                  "amounts of water vapor in the atmosphere"));
    // The picture window made its 11-field status bar already; a plain frame gets one here.
    if (auto* frame = wxDynamicCast(parent, wxFrame)) {
        wxStatusBar* status = frame->GetStatusBar();
        if (!status)
            status = frame->CreateStatusBar(11, wxSTB_SIZEGRIP | wxFULL_REPAINT_ON_RESIZE, 0);
        if (status->GetFieldsCount() == 11)
            SetPictureStatusWidths(status);
        status->SetStatusText(_("Ready"), 0);
    }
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

void MyCanvas::OnPointer(Pointer action, const wxPoint& p, wxMouseEvent&)
{
    if (!view)
        return;
    switch (action) {
    case Pointer::LeftDown:
        // A click on the picture gives it the keyboard (the arrow keys step the read-out).
        SetFocus();
        view->OnLButtonDown(0, p);
        break;
    case Pointer::LeftUp: view->OnLButtonUp(0, p); break;
    case Pointer::LeftDoubleClick: view->OnLButtonDblClk(0, p); break;
    case Pointer::Move: view->OnMouseMove(0, p); break;
    case Pointer::RightUp: ShowDContextMenu(p); break;
    }
}

void MyCanvas::OnChar(wxKeyEvent& event)
{
    if (!view)
        return;
    wxCommandEvent command;
    switch (event.GetKeyCode()) {
    case WXK_LEFT: view->OnImageMouseleft(command); break;
    case WXK_UP: view->OnImageMouseup(command); break;
    case WXK_DOWN: view->OnImageMousedown(command); break;
    case WXK_RIGHT: view->OnImageMouseright(command); break;
    default:
        // Other keys go on: on GTK the menu shortcuts (Ctrl-Z, Shift-U, ...) are found only for
        // characters the canvas leaves unhandled.
        event.Skip();
        break;
    }
}

void MyCanvas::ShowDContextMenu(const wxPoint& point)
{
    const std::unique_ptr<wxMenu> menu(xnimbraView::MakeCanvasMenu());
    // Back from the logical point to where it stands in the window.
    PopupMenu(menu.get(), CalcScrolledPosition(point));
}
