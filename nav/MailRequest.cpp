/*
 * Builds the parts that every mail request form shares (labels, the SUBMIT button, the SMTP server
 * group and the whole layout around a form's own rows) and a dialog base that holds the return
 * address and SMTP account. Layout creates each control with a fixed id under the given parent.
 * The dialog later finds those controls by id, so the layout must already have been built inside
 * the dialog before any getter or transfer runs. The Local Host button and the two transfer
 * methods are the only places where members and controls are synchronised.
 */
#include "nav/MailRequest.h"

#include "kit/DialogLayout.h"
#include "nav/Email.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {
// Every label shares this one id, so looking a window up by it cannot single out one particular
// label.
constexpr int StaticTextId = 10002;
constexpr int EmailId = 10005;
constexpr int SmtpId = 10006;
constexpr int PortId = 10007;
constexpr int UsernameId = 10008;
constexpr int PassId = 10009;
constexpr int LocalHostId = 10010;
} // namespace

// As with any wx control, the parent window owns the new label and deletes it, so the caller never
// does.
wxStaticText* MailRequestLabel(wxWindow* parent, const wxString& text)
{
    return new wxStaticText(parent, StaticTextId, text);
}

wxButton* MailRequestSubmit(wxWindow* parent)
{
    // Using wxID_OK routes the click to OnOk through the event table and to wxDialog's own OK
    // handling, and SetDefault lets the Enter key press it.
    auto* submit = new wxButton(parent, wxID_OK, "SUBMIT");
    submit->SetDefault();
    return submit;
}

// The controls belong to parent, but the returned sizer belongs to no one until it is added to
// another sizer. The host field starts as DefaultGribSmtpServer and the port field starts as "25".
wxSizer* RequestSmtpGroup(wxWindow* parent)
{
    const int flags = wxALIGN_CENTER | wxALL;
    auto* group = new wxStaticBoxSizer(
        new wxStaticBox(parent, wxID_ANY, "SMTP Server information. Do not alter if this setting works."),
        wxVERTICAL);
    group->Add(new wxTextCtrl(parent, SmtpId, DefaultGribSmtpServer, wxDefaultPosition, wxSize(370, -1)), 0,
               flags, 5);

    // The authentication box is nested inside this row, so the name and password fields sit to the
    // right of the port field.
    auto* portRow = new wxBoxSizer(wxHORIZONTAL);
    portRow->Add(MailRequestLabel(parent, "SMTP Port"), 0, flags, 5);
    portRow->Add(new wxTextCtrl(parent, PortId, "25", wxDefaultPosition, wxSize(80, -1)), 0, flags, 5);
    auto* login =
        new wxStaticBoxSizer(new wxStaticBox(parent, wxID_ANY, "Authentication (optional)"), wxHORIZONTAL);
    login->Add(MailRequestLabel(parent, "Name"), 0, flags, 5);
    login->Add(new wxTextCtrl(parent, UsernameId, wxEmptyString, wxDefaultPosition, wxSize(80, -1)), 0, flags,
               5);
    login->Add(MailRequestLabel(parent, "Passwd"), 0, flags, 5);
    login->Add(
        new wxTextCtrl(parent, PassId, wxEmptyString, wxDefaultPosition, wxSize(80, -1), wxTE_PASSWORD), 0,
        flags, 5);
    portRow->Add(login, 0, flags, 5);
    group->Add(portRow, 0, flags, 5);

    group->Add(
        MailRequestLabel(
            parent,
            "The SMTP server is the name of the outgoing EMAIL server.\nLarger Internet service providers "
            "block outgoing traffic that does not use thier server.\n\nIf you have problems sending the GRIB "
            "request, read this message to your \nInternet provider help desk.\n\nFor TALMOR and other local "
            "mail servers use local host."),
        0, flags, 5);
    // This id is what the event table maps to OnLocalHost.
    group->Add(new wxButton(parent, LocalHostId, "Local Host (KVR TALMOR)"), 0, flags, 5);
    return group;
}

// addRows is called right after the introduction and before the address row, so a form's own rows
// always fall between the two. callFit and setSizer are passed unchanged to PlaceDialogLayout, and
// its result is returned.
wxSizer* LayOutMailRequest(wxWindow* parent, const std::function<void(wxBoxSizer* top)>& addRows,
                           bool callFit, bool setSizer)
{
    const int flags = wxALIGN_CENTER | wxALL;
    // Toolkit 3.2 rejects alignment along a box's own direction and alignment with wxEXPAND, so
    // rows are given only the flags that take effect in the vertical top sizer.
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(
        MailRequestLabel(
            parent, "This form will send a request over the Internet. The reply will be Emailed to you."),
        0, flags, 5);
    addRows(top);

    auto* addressRow = new wxBoxSizer(wxHORIZONTAL);
    addressRow->Add(MailRequestLabel(parent, "3: Where would you like this emailed to ?"), 0, flags, 5);
    addressRow->Add(new wxTextCtrl(parent, EmailId, wxEmptyString, wxDefaultPosition, wxSize(170, -1)), 0,
                    flags, 5);
    top->Add(addressRow, 0, wxALL, 5);

    top->Add(RequestSmtpGroup(parent), 0, wxALL, 5);

    return PlaceDialogLayout(parent, top, callFit, setSizer);
}

// Passing false to FindString makes the lookup ignore case, so "Gfs" selects "GFS". On wxNOT_FOUND
// the current selection is left as it is.
void SelectEntryIgnoringCase(wxChoice* control, const wxString& text)
{
    const int entry = control->FindString(text, false);
    if (entry != wxNOT_FOUND)
        control->SetSelection(entry);
}

// OK and Cancel are bound through the standard ids, so buttons created anywhere in the layout with
// those ids reach these handlers.
wxBEGIN_EVENT_TABLE(CMailRequest, wxDialog)
    EVT_BUTTON(wxID_OK, CMailRequest::OnOk)
    EVT_BUTTON(wxID_CANCEL, CMailRequest::OnCancel)
    EVT_BUTTON(LocalHostId, CMailRequest::OnLocalHost)
wxEND_EVENT_TABLE()

CMailRequest::CMailRequest(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                           const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style, "dialog")
{
}

// These getters cast without checking the result, so a control with the matching id must already
// exist somewhere among the dialog's descendants.
wxTextCtrl* CMailRequest::GetPass()
{
    return static_cast<wxTextCtrl*>(FindWindow(PassId));
}

wxTextCtrl* CMailRequest::GetUsername()
{
    return static_cast<wxTextCtrl*>(FindWindow(UsernameId));
}

wxTextCtrl* CMailRequest::GetPort()
{
    return static_cast<wxTextCtrl*>(FindWindow(PortId));
}

wxTextCtrl* CMailRequest::GetSmtp()
{
    return static_cast<wxTextCtrl*>(FindWindow(SmtpId));
}

wxTextCtrl* CMailRequest::GetEmail()
{
    return static_cast<wxTextCtrl*>(FindWindow(EmailId));
}

// Copies the five members into their fields; the fields do not depend on one another, so the order
// does not matter.
void CMailRequest::TransferAccountToWindow()
{
    GetPort()->SetValue(port);
    GetSmtp()->SetValue(smtp);
    GetEmail()->SetValue(email);
    GetUsername()->SetValue(username);
    GetPass()->SetValue(pass);
}

// This is the reverse of TransferAccountToWindow. It overwrites every member, including smtp as
// set by OnLocalHost, with whatever the fields show at the time it is called.
void CMailRequest::TransferAccountFromWindow()
{
    pass = GetPass()->GetValue();
    username = GetUsername()->GetValue();
    smtp = GetSmtp()->GetValue();
    email = GetEmail()->GetValue();
    port = GetPort()->GetValue();
}

void CMailRequest::OnOk(wxCommandEvent& event)
{
    event.Skip(); // the dialog's own handling: validate, transfer, end with 5100
}

void CMailRequest::OnCancel(wxCommandEvent& event)
{
    event.Skip(); // ends with 5101, the members as they were
}

// Member and field are both set, so they agree whether or not TransferAccountFromWindow runs
// afterwards.
void CMailRequest::OnLocalHost(wxCommandEvent&)
{
    smtp = "localhost";
    GetSmtp()->SetValue(smtp);
}
