#include "corvane/XCorvaneDoc.h"

#include "corvane/CorvaneIds.h"
#include "corvane/CorvaneServices.h"
#include "corvane/XCorvaneFrame.h"
#include "platform/Time.h"

#include <wx/confbase.h>
#include <wx/frame.h>

wxIMPLEMENT_DYNAMIC_CLASS(XCorvaneDoc, wxDocument);

wxBEGIN_EVENT_TABLE(XCorvaneDoc, wxDocument)
    EVT_MENU(ID_TUNING_SCOPE, XCorvaneDoc::OnViewTuningscope)
    EVT_UPDATE_UI(ID_TUNING_SCOPE, XCorvaneDoc::OnUpdateViewTuningscope)
wxEND_EVENT_TABLE()

namespace {
constexpr int SCOPE_HEIGHT = 95;
}  // namespace

XCorvaneDoc::XCorvaneDoc()
{
    wxConfigBase* config = CorvaneSettings();
    pictureFolder = Services() ? Services()->pictureFolder : WorkingFolder();
    minElevation = config->ReadLong("iElevation", 5);
    comPort = config->Read("ComPort", "NONE");
    tcpPort = config->Read("TCPPort", "2111");

    scopeFrame = new wxFrame(MainFrame(), wxID_ANY, _("Tuning Scope"), wxPoint(70, 200),
                             wxSize(pictureWidth / 4, SCOPE_HEIGHT),
                             wxCAPTION | wxMINIMIZE_BOX | wxFRAME_FLOAT_ON_PARENT | wxFRAME_NO_TASKBAR, "Key");

    timeErr = config->ReadLong("TimeErr", 0);
    SetTimezone();
}

XCorvaneDoc::~XCorvaneDoc()
{
    if (scopeFrame)
        scopeFrame->Destroy();
}

bool XCorvaneDoc::OnOpenDocument(const wxString&)
{
    redraw = true;
    UpdateAllViews();
    return true;
}

void XCorvaneDoc::SetTimezone()
{
    utcOffset = int(UtcMinusLocalSeconds(NowInstant()));
}

wxDateTime XCorvaneDoc::CorrectedNow() const
{
    return NowInstant() - wxTimeSpan::Seconds(timeErr);
}

CalendarTime XCorvaneDoc::GMT(const wxDateTime& t) const
{
    return ::GMT(t, backlogSeconds);
}

void XCorvaneDoc::OnViewTuningscope(wxCommandEvent&)
{
    if (showScope) {
        showScope = false;
        if (scopeFrame)
            scopeFrame->Hide();
    } else if (receiving) {
        showScope = true;
        if (scopeFrame)
            scopeFrame->Show();
    }
}

void XCorvaneDoc::OnUpdateViewTuningscope(wxUpdateUIEvent& event)
{
    event.Check(showScope);
    event.Enable(receiving);
}
