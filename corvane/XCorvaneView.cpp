#include "corvane/XCorvaneView.h"

#include "corvane/CorvaneIds.h"
#include "corvane/CorvaneServices.h"
#include "corvane/MyCanvas.h"
#include "corvane/XCorvaneDoc.h"
#include "corvane/XCorvaneFrame.h"

wxIMPLEMENT_DYNAMIC_CLASS(XCorvaneView, wxView);

wxBEGIN_EVENT_TABLE(XCorvaneView, wxView)
    EVT_DROP_FILES(XCorvaneView::Drop)
    EVT_MENU(ID_ELEVATION_0, XCorvaneView::On0)
    EVT_MENU(ID_ELEVATION_5, XCorvaneView::On5)
    EVT_MENU(ID_ELEVATION_10, XCorvaneView::On10)
    EVT_MENU(ID_ELEVATION_15, XCorvaneView::On15)
    EVT_MENU(ID_ELEVATION_20, XCorvaneView::On20)
    EVT_MENU(ID_ELEVATION_30, XCorvaneView::On30)
    EVT_UPDATE_UI(ID_ELEVATION_0, XCorvaneView::OnUpdate0)
    EVT_UPDATE_UI(ID_ELEVATION_5, XCorvaneView::OnUpdate5)
    EVT_UPDATE_UI(ID_ELEVATION_10, XCorvaneView::OnUpdate10)
    EVT_UPDATE_UI(ID_ELEVATION_15, XCorvaneView::OnUpdate15)
    EVT_UPDATE_UI(ID_ELEVATION_20, XCorvaneView::OnUpdate20)
    EVT_UPDATE_UI(ID_ELEVATION_30, XCorvaneView::OnUpdate30)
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
    // Every paint re-plans first, so a switch or elevation change shows in the next plan.
    wxCommandEvent unused;
    ActivateTimer(Services() ? Services()->directEvent : unused);
}

void XCorvaneView::ActivateTimer(wxCommandEvent&)
{
    XCorvaneDoc* doc = Doc();
    if (!doc || doc->receiving)
        return;
    PassPlan plan;
    plan.nextAos = doc->nextAos;
    plan.nextLos = doc->nextLos;
    plan.passSat = doc->passSat;
    plan.passText = doc->passText.ToStdString();
    planner.ActivateTimer(doc->Search(), doc->CorrectedNow(), plan);
    doc->nextAos = plan.nextAos;
    doc->nextLos = plan.nextLos;
    doc->passSat = plan.passSat;
    doc->passText = wxString(plan.passText);
    doc->passPlanned = plan.passPlanned;
}

void XCorvaneView::SetElevation(long degrees)
{
    if (XCorvaneDoc* doc = Doc())
        doc->SetMinimumElevation(degrees);
}

void XCorvaneView::UpdateElevation(wxUpdateUIEvent& event, long degrees)
{
    const XCorvaneDoc* doc = Doc();
    event.Enable(doc && !doc->receiving);
    event.Check(doc && doc->minElevation == degrees);
}

void XCorvaneView::On0(wxCommandEvent&)
{
    SetElevation(0);
}
void XCorvaneView::On5(wxCommandEvent&)
{
    SetElevation(5);
}
void XCorvaneView::On10(wxCommandEvent&)
{
    SetElevation(10);
}
void XCorvaneView::On15(wxCommandEvent&)
{
    SetElevation(15);
}
void XCorvaneView::On20(wxCommandEvent&)
{
    SetElevation(20);
}
void XCorvaneView::On30(wxCommandEvent&)
{
    SetElevation(30);
}
void XCorvaneView::OnUpdate0(wxUpdateUIEvent& event)
{
    UpdateElevation(event, 0);
}
void XCorvaneView::OnUpdate5(wxUpdateUIEvent& event)
{
    UpdateElevation(event, 5);
}
void XCorvaneView::OnUpdate10(wxUpdateUIEvent& event)
{
    UpdateElevation(event, 10);
}
void XCorvaneView::OnUpdate15(wxUpdateUIEvent& event)
{
    UpdateElevation(event, 15);
}
void XCorvaneView::OnUpdate20(wxUpdateUIEvent& event)
{
    UpdateElevation(event, 20);
}
void XCorvaneView::OnUpdate30(wxUpdateUIEvent& event)
{
    UpdateElevation(event, 30);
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
