// Pixel zoom and zoom in: the document's two magnifier windows and the mouse modes that use them.
#include "nimbra/xnimbraDoc.h"

#include "nimbra/MyCanvas.h"
#include "nimbra/NimbraIds.h"
#include "nimbra/NimbraServices.h"
#include "nimbra/xnimbraFrame.h"
#include "nimbra/xnimbraView.h"

namespace {

// Caption, stays on top, minimise box, not in the task bar, no close box.
constexpr long kMagnifierStyle = wxCAPTION | wxSTAY_ON_TOP | wxMINIMIZE_BOX | wxFRAME_NO_TASKBAR;

bool Alive(const wxWeakRef<wxFrame>& window)
{
    return window && !window->IsBeingDeleted();
}

wxFrame* MakeMagnifier(const char* title, wxPoint position, wxSize size)
{
    return new wxFrame(MainFrame(), wxID_ANY, title, position, size, kMagnifierStyle, title);
}

} // namespace

xnimbraDoc::~xnimbraDoc()
{
    if (Alive(zoomMapWindow))
        zoomMapWindow->Destroy();
    if (Alive(pixelMapWindow))
        pixelMapWindow->Destroy();
}

bool xnimbraDoc::MagnifiersExist() const
{
    return Alive(zoomMapWindow) && Alive(pixelMapWindow);
}

void xnimbraDoc::RecreateZoom()
{
    // Each document looks after its own pair: a window the window manager closed is gone from its
    // weak reference and is made again here, hidden.
    if (!Alive(zoomMapWindow))
        zoomMapWindow = MakeMagnifier("Zoom Map", wxPoint(50, 50), wxSize(306, 320));
    if (!Alive(pixelMapWindow))
        pixelMapWindow = MakeMagnifier("Pixel Map", wxPoint(360, 50), wxSize(100, 106));
}

void xnimbraDoc::OnPicturePixelzoom(wxCommandEvent&)
{
    if (!MagnifiersExist()) {
        pixelZoom = false;
        RecreateZoom();
        UpdateAllViews();
        return;
    }
    if (pixelZoom) {
        pixelZoom = false;
        zoomMapWindow->Hide();
        pixelMapWindow->Hide();
        model.mouseMode = 0;
        pictureCursor = wxCursor(wxCURSOR_HAND);
    } else {
        pixelZoom = true;
        zoomMapWindow->Show();
        pixelMapWindow->Show();
        model.mouseMode = 2;
        pictureCursor = wxCursor(wxCURSOR_BULLSEYE);
    }
    if (auto* view = wxDynamicCast(GetFirstView(), xnimbraView); view && view->canvas)
        view->canvas->SetFocus();
}

void xnimbraDoc::OnUpdatePicturePixelzoom(wxUpdateUIEvent& event)
{
    event.Check(pixelZoom);
}

void xnimbraDoc::OnPictureCustomzoom(wxCommandEvent&)
{
    model.mouseMode = 1;
    pictureCursor = wxCursor(wxCURSOR_MAGNIFIER);
}

void xnimbraDoc::OnUpdatePictureCustomzoom(wxUpdateUIEvent& event)
{
    event.Check(model.mouseMode == 1);
}
