#include "corvane/XCorvaneView.h"

#include "corvane/CorvaneServices.h"
#include "corvane/MyCanvas.h"
#include "corvane/XCorvaneDoc.h"
#include "corvane/XCorvaneFrame.h"

wxIMPLEMENT_DYNAMIC_CLASS(XCorvaneView, wxView);

wxBEGIN_EVENT_TABLE(XCorvaneView, wxView)
    EVT_DROP_FILES(XCorvaneView::Drop)
wxEND_EVENT_TABLE()

bool XCorvaneView::OnCreate(wxDocument*, long)
{
    if (XCorvaneFrame* frame = MainFrame()) {
        SetFrame(frame);
        canvas = frame->canvas;
        if (canvas)
            canvas->view = this;
    }
    Activate(true);
    return true;
}

bool XCorvaneView::OnClose(bool deleteWindow)
{
    if (!wxView::OnClose(deleteWindow))
        return false;
    if (canvas) {
        canvas->view = nullptr;
        canvas = nullptr;
    }
    Activate(false);
    // The main frame is the program's, not this view's: it must not go with the view.
    SetFrame(nullptr);
    return true;
}

void XCorvaneView::OnDraw(wxDC*)
{
}

void XCorvaneView::OnUpdate(wxView*, wxObject*)
{
    if (canvas)
        canvas->Refresh();
}

void XCorvaneView::OnLButtonUp(int, const wxPoint&)
{
}
void XCorvaneView::OnLButtonDown(int, const wxPoint&)
{
}
void XCorvaneView::OnLButtonDblClk(int, const wxPoint&)
{
}
void XCorvaneView::OnMouseMove(int, const wxPoint&)
{
}

void XCorvaneView::Drop(wxDropFilesEvent& event)
{
    if (event.GetNumberOfFiles() < 1)
        return;
    if (XCorvaneDoc* doc = Doc())
        doc->DropElementFile(event.GetFiles()[0]);
}

XCorvaneDoc* XCorvaneView::Doc() const
{
    return wxDynamicCast(GetDocument(), XCorvaneDoc);
}
