#include "corvane/XCorvaneView.h"

#include "corvane/CorvaneIds.h"
#include "corvane/CorvaneServices.h"
#include "corvane/FrequencySel.h"
#include "corvane/GPSTest.h"
#include "corvane/MyCanvas.h"
#include "corvane/XCorvaneDoc.h"
#include "corvane/XCorvaneFrame.h"
#include "kit/Report.h"
#include "passes/diag/FrequencySettings.h"

#include <wx/combobox.h>
#include <wx/radiobox.h>
#include <wx/utils.h>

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
    EVT_MENU(ID_SET_FREQUENCY, XCorvaneView::OnSetFreq)
    EVT_MENU(ID_DIAGNOSTIC_MODE, XCorvaneView::OnDiagmode)
    EVT_UPDATE_UI(ID_DIAGNOSTIC_MODE, XCorvaneView::OnUpdateDiagmode)
    EVT_MENU(ID_DIAGNOSTIC_ROUTINE, XCorvaneView::OnAdvancedDiagRoutine)
    EVT_MENU(ID_GPS_DIAGNOSTICS, XCorvaneView::OnGpsdiag)
    EVT_UPDATE_UI(ID_GPS_DIAGNOSTICS, XCorvaneView::OnUpdateGpsdiag)
wxEND_EVENT_TABLE()

bool XCorvaneView::OnCreate(wxDocument*, long)
{
    if (XCorvaneFrame* frame = MainFrame()) {
        SetFrame(frame);
        canvas = frame->canvas;
        if (canvas)
            canvas->view = this;
    }
    gpsTest = new CGPSTest(MainFrame());
    gpsTest->GetStatus()->Clear();
    gpsDiagShown = false;
    ConnectDiagnostics();
    Activate(true);
    return true;
}

XCorvaneView::~XCorvaneView()
{
    if (gpsTest)
        gpsTest->Destroy();
}

void XCorvaneView::ConnectDiagnostics()
{
    // The receiver link and the capture are not built yet: the self test's commands and its
    // reception start and stop are left unanswered, so a self test waits for a reception.
    CReceiverDiagnostics::Hooks& hooks = diagnostics.hooks;
    hooks.wait = [](int ms) { wxMilliSleep(ms); };
    hooks.showReport = [](const wxString& text) {
        CReport report(MainFrame(), wxID_ANY, _("Nimbra Hardware Diagnostics"), wxPoint(40, 40),
                       wxSize(20, 40), wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER);
        report.text = text;
        report.ShowModal();
    };
    hooks.reportInfo = [this] {
        CReceiverDiagnostics::ReportInfo info;
        if (XCorvaneDoc* doc = Doc()) {
            info.minElevation = static_cast<int>(doc->minElevation);
            info.elementAgeDays = doc->elementSets.RateElements(doc->CorrectedNow());
            info.active = {doc->blueActive, doc->yellowActive, doc->greenActive, doc->redActive};
            info.codes = {doc->blueFreq, doc->yellowFreq, doc->greenFreq, doc->redFreq};
        }
        info.pictureFolder = Services() ? Services()->pictureFolder : WorkingFolder();
        return info;
    };
}

void XCorvaneView::OnSetFreq(wxCommandEvent&)
{
    XCorvaneDoc* doc = Doc();
    if (!doc)
        return;
    wxString* members[4] = {&doc->blueFreq, &doc->yellowFreq, &doc->greenFreq, &doc->redFreq};
    CFrequencySel dialog(MainFrame(), wxID_ANY, _("Set Satellite Frequencies"));
    for (int slot = 0; slot < 4; ++slot) {
        wxRadioBox* box = dialog.GetBox(slot);
        box->SetSelection(FrequencySelection(slot, *members[slot], box->GetSelection()));
    }
    if (dialog.ShowModal() != wxID_OK)
        return;
    std::array<int, 4> selections;
    for (int slot = 0; slot < 4; ++slot)
        selections[slot] = dialog.GetBox(slot)->GetSelection();
    SatelliteFrequencies frequencies;
    ApplyFrequencySelections(selections, frequencies, CorvaneSettings());
    for (int slot = 0; slot < 4; ++slot)
        *members[slot] = frequencies.codes[slot];
}

void XCorvaneView::OnDiagmode(wxCommandEvent&)
{
    diagnostics.diagMode = !diagnostics.diagMode;
}

void XCorvaneView::OnUpdateDiagmode(wxUpdateUIEvent& event)
{
    XCorvaneDoc* doc = Doc();
    event.Check(diagnostics.diagMode);
    event.Enable(!doc || !doc->receiving);
}

void XCorvaneView::OnAdvancedDiagRoutine(wxCommandEvent&)
{
    diagnostics.StartSelfTest();
}

void XCorvaneView::OnGpsdiag(wxCommandEvent&)
{
    if (!gpsTest)
        return;
    gpsDiagShown = true;
    gpsTest->Show();
}

void XCorvaneView::OnUpdateGpsdiag(wxUpdateUIEvent&)
{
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
