#include "nav/Track.h"

#include "nav/Email.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {
constexpr int StaticTextId = 10002;
constexpr int DurationId = 10004;
constexpr int EmailId = 10005;
constexpr int SmtpId = 10006;
constexpr int PortId = 10007;
constexpr int UsernameId = 10008;
constexpr int PassId = 10009;
constexpr int LocalHostId = 10010;
constexpr int FleetId = 10021;
constexpr int PasswordId = 10022;
constexpr int LineId = 10023;

wxStaticText* Label(wxWindow* parent, const wxString& text)
{
    return new wxStaticText(parent, StaticTextId, text);
}
} // namespace

wxBEGIN_EVENT_TABLE(CTrack, wxDialog)
    EVT_BUTTON(wxID_OK, CTrack::OnOk)
    EVT_BUTTON(wxID_CANCEL, CTrack::OnCancel)
    EVT_BUTTON(LocalHostId, CTrack::OnLocalHost)
wxEND_EVENT_TABLE()

wxSizer* RequestTrack(wxWindow* parent, bool callFit, bool setSizer)
{
    const int flags = wxALIGN_CENTER | wxALL;
    // Toolkit 3.2 rejects alignment along a box's own direction and alignment with wxEXPAND, so
    // rows are given only the flags that take effect in the vertical top sizer.
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(
        Label(parent, "This form will send a request over the Internet. The reply will be Emailed to you."),
        0, flags, 5);

    auto* fleetRow = new wxBoxSizer(wxHORIZONTAL);
    fleetRow->Add(Label(parent, "1: Fleet Name"), 0, flags, 5);
    fleetRow->Add(new wxTextCtrl(parent, FleetId, wxEmptyString, wxDefaultPosition, wxSize(80, -1)), 0, flags,
                  5);
    fleetRow->Add(Label(parent, "Password"), 0, flags, 5);
    fleetRow->Add(
        new wxTextCtrl(parent, PasswordId, wxEmptyString, wxDefaultPosition, wxSize(80, -1), wxTE_PASSWORD),
        0, flags, 5);
    auto* submit = new wxButton(parent, wxID_OK, "SUBMIT");
    submit->SetDefault();
    fleetRow->Add(submit, 0, flags, 5);
    top->Add(fleetRow, 0, wxEXPAND | wxALL, 5);

    auto* periodRow = new wxBoxSizer(wxHORIZONTAL);
    periodRow->Add(Label(parent, "2: Select Time  "), 0, flags, 5);
    periodRow->Add(20, 20, 0, flags, 5);
    periodRow->Add(20, 20, 0, flags, 5);
    const wxString periods[] = {"Last Day", "Last 3 days", "Last Week", "Last Month"};
    periodRow->Add(
        new wxChoice(parent, DurationId, wxDefaultPosition, wxSize(100, -1), WXSIZEOF(periods), periods), 0,
        flags, 5);
    periodRow->Add(37, 20, 0, flags, 5);
    periodRow->Add(new wxStaticLine(parent, LineId, wxDefaultPosition, wxSize(-1, 20), wxLI_VERTICAL), 0,
                   flags, 5);
    periodRow->Add(new wxButton(parent, wxID_CANCEL, "Cancel"), 0, flags, 5);
    top->Add(periodRow, 0, wxEXPAND | wxALL, 5);

    auto* addressRow = new wxBoxSizer(wxHORIZONTAL);
    addressRow->Add(Label(parent, "3: Where would you like this emailed to ?"), 0, flags, 5);
    addressRow->Add(new wxTextCtrl(parent, EmailId, wxEmptyString, wxDefaultPosition, wxSize(170, -1)), 0,
                    flags, 5);
    top->Add(addressRow, 0, wxALL, 5);

    top->Add(RequestSmtpGroup(parent), 0, wxALL, 5);

    if (setSizer) {
        parent->SetSizer(top);
        if (callFit)
            top->SetSizeHints(parent);
    }
    return top;
}

CTrack::CTrack(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos, const wxSize& size,
               long style)
    : wxDialog(parent, id, title, pos, size, style, "dialog")
{
    RequestTrack(this, true, true);
}

wxTextCtrl* CTrack::GetPass()
{
    return static_cast<wxTextCtrl*>(FindWindow(PassId));
}

wxTextCtrl* CTrack::GetUsername()
{
    return static_cast<wxTextCtrl*>(FindWindow(UsernameId));
}

wxTextCtrl* CTrack::GetPassword()
{
    return static_cast<wxTextCtrl*>(FindWindow(PasswordId));
}

wxTextCtrl* CTrack::GetFleet()
{
    return static_cast<wxTextCtrl*>(FindWindow(FleetId));
}

wxChoice* CTrack::GetRadius()
{
    return static_cast<wxChoice*>(FindWindow(DurationId));
}

wxTextCtrl* CTrack::GetSmtp()
{
    return static_cast<wxTextCtrl*>(FindWindow(SmtpId));
}

wxTextCtrl* CTrack::GetEmail()
{
    return static_cast<wxTextCtrl*>(FindWindow(EmailId));
}

wxTextCtrl* CTrack::GetPort()
{
    return static_cast<wxTextCtrl*>(FindWindow(PortId));
}

bool CTrack::TransferDataToWindow()
{
    GetUsername()->SetValue(username);
    GetPass()->SetValue(pass);
    GetPort()->SetValue(port);
    GetSmtp()->SetValue(smtp);
    GetEmail()->SetValue(email);
    GetPassword()->SetValue(password);
    GetFleet()->SetValue(fleet);
    SelectEntryIgnoringCase(GetRadius(), duration);
    return true;
}

bool CTrack::TransferDataFromWindow()
{
    pass = GetPass()->GetValue();
    username = GetUsername()->GetValue();
    password = GetPassword()->GetValue();
    fleet = GetFleet()->GetValue();
    duration = GetRadius()->GetStringSelection();
    smtp = GetSmtp()->GetValue();
    email = GetEmail()->GetValue();
    port = GetPort()->GetValue();
    return true;
}

void CTrack::OnOk(wxCommandEvent& event)
{
    event.Skip(); // the dialog's own handling: validate, transfer, end with 5100
}

void CTrack::OnCancel(wxCommandEvent& event)
{
    event.Skip(); // ends with 5101, the members as they were
}

void CTrack::OnLocalHost(wxCommandEvent&)
{
    smtp = "localhost";
    GetSmtp()->SetValue(smtp);
}
