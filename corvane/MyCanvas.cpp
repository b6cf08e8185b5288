#include "corvane/MyCanvas.h"

#include "corvane/CorvaneServices.h"
#include "corvane/MyMenuBarFunc.h"
#include "corvane/XCorvaneFrame.h"
#include "corvane/XCorvaneView.h"

#include <wx/dcclient.h>

#include <memory>

MyCanvas::MyCanvas(XCorvaneView* view, wxFrame* frame, const wxPoint& pos, const wxSize& size, long style)
    : MyCanvasBase(frame, wxID_ANY, pos, size, style, "panel"), frame(frame), view(view),
      mainFrame(MainFrame())
{
    SetHelpText(
        _("This screen is a world wide plotting sheet. Double click to set your position.\n\nYou can drop "
          "Grib or BZ2 files directly here\nTo review other functions, rest mouse over the toolbar button "
          "and read the description on the bottom Status bar.\nSelect help menu Contents for detailed "
          "help"));
}

void MyCanvas::OnDraw(wxDC& dc)
{
    if (view)
        view->OnDraw(&dc);
}

void MyCanvas::OnMouseEvent(wxMouseEvent& event)
{
    wxClientDC dc(this);
    PrepareDC(dc);
    const wxPoint point = event.GetLogicalPosition(dc);
    if (event.LeftUp() && view)
        view->OnLButtonUp(0, point);
    if (event.RightUp())
        ShowDContextMenu(point);
    if (event.LeftDClick() && view)
        view->OnLButtonDblClk(0, point);
    if (event.Moving() && view)
        view->OnMouseMove(0, point);
    if (event.LeftDown() && view)
        view->OnLButtonDown(0, point);
}

void MyCanvas::ShowDContextMenu(const wxPoint& point)
{
    std::unique_ptr<wxMenu> menu(SatellitePopupMenu());
    PopupMenu(menu.get(), point);
}
