#include "zephrin/WXZephrinView.h"

#include "zephrin/MyCanvas.h"
#include "zephrin/TestHooks.h"
#include "zephrin/WXZephrinApp.h"
#include "zephrin/WXZephrinFrame.h"
#include "zephrin/ZephrinIds.h"

#include <wx/frame.h>

wxIMPLEMENT_DYNAMIC_CLASS(WXZephrinView, wxView);

wxBEGIN_EVENT_TABLE(WXZephrinView, wxView)
    EVT_UPDATE_UI(ID_TICK_VIEW, WXZephrinView::OnTimer)
wxEND_EVENT_TABLE()

bool WXZephrinView::OnCreate(wxDocument* doc, long)
{
    childFrame = wxGetApp().CreateChildFrame(doc, this, true);
    childFrame->SetTitle("DrawingView");
    canvas = wxGetApp().GetMainFrame()->CreateCanvas(this, childFrame);
    childFrame->Show(true);
    Activate(true);
    return true;
}

bool WXZephrinView::OnClose(bool deleteWindow)
{
    if (!GetDocument()->Close())
        return false;
    if (canvas)
        canvas->view = nullptr;
    canvas = nullptr;
    if (childFrame)
        childFrame->SetTitle(wxTheApp->GetAppDisplayName());
    Activate(false);
    if (deleteWindow && childFrame) {
        wxFrame* frame = childFrame;
        childFrame = nullptr;
        SetFrame(nullptr);
        frame->Destroy();
    }
    return true;
}

void WXZephrinView::OnUpdate(wxView*, wxObject*)
{
    if (canvas)
        canvas->Refresh(true);
}

void WXZephrinView::OnDraw(wxDC*) {}

void WXZephrinView::OnLButtonDblClk(unsigned int, wxPoint) {}
void WXZephrinView::OnLButtonUp(unsigned int, wxPoint, wxMouseEvent&) {}
void WXZephrinView::OnMouseMove(unsigned int, wxPoint point, wxMouseEvent&)
{
    readout = wxString::Format("%d, %d", point.x, point.y);
}
void WXZephrinView::OnLButtonDown(unsigned int, wxPoint) {}

void WXZephrinView::OnTimer(wxUpdateUIEvent&)
{
    ++viewTicks;
    TestHooks::ViewTick(*this);
}
