/*
 * Passes a canvas's painting and mouse actions on to the view and shows the satellite pop-up on a
 * right click. With a null view only the pop-up works.
 */
#include "corvane/MyCanvas.h"

#include "corvane/CorvaneServices.h"
#include "corvane/MyMenuBarFunc.h"
#include "corvane/XCorvaneFrame.h"
#include "corvane/XCorvaneDoc.h"
#include "corvane/XCorvaneView.h"

#include <memory>

MyCanvas::MyCanvas(XCorvaneView* theView, wxFrame* theFrame, const wxPoint& pos, const wxSize& size, long style)
    : MyCanvasBase(theFrame, wxID_ANY, pos, size, style, "panel"), frame(theFrame), view(theView),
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

void MyCanvas::OnPointer(Pointer action, const wxPoint& point, wxMouseEvent& event)
{
    // The satellite pop-up comes without a view too; a drag moves nothing on the map.
    if (action == Pointer::RightUp) {
        ShowDContextMenu(point);
        return;
    }
    if (!view)
        return;
    switch (action) {
    case Pointer::LeftDown: view->OnLButtonDown(0, point); break;
    case Pointer::LeftUp: view->OnLButtonUp(0, point); break;
    case Pointer::LeftDoubleClick: view->OnLButtonDblClk(0, point); break;
    case Pointer::Move:
        // Moving() is true only when no button is held, so drags are not passed on.
        if (event.Moving())
            view->OnMouseMove(0, point);
        break;
    case Pointer::RightUp: break;
    }
}

void MyCanvas::ShowDContextMenu(const wxPoint& point)
{
    // Null without a view or when the document is not an XCorvaneDoc; the pop-up then keeps its
    // fixed labels.
    const XCorvaneDoc* doc = view ? wxDynamicCast(view->GetDocument(), XCorvaneDoc) : nullptr;
    std::unique_ptr<wxMenu> menu(SatellitePopupMenu(doc ? doc->elements : nullptr));
    // PopupMenu returns only after the menu closes, so the menu is deleted after that.
    PopupMenu(menu.get(), point);
}
