#include "nav/Email.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

// Placeholders of the reserved example domain until a deployment names the partner's.
const char DefaultGribRobotAddress[] = "gribrobot@example.com";
const char DefaultGribSmtpServer[] = "mail.example.com";

namespace {
constexpr int StaticTextId = 10002;
constexpr int ChoiceId = 10003;
constexpr int RadiusId = 10004;
constexpr int EmailId = 10005;
constexpr int SmtpId = 10006;
constexpr int PortId = 10007;
constexpr int UsernameId = 10008;
constexpr int PassId = 10009;
constexpr int LocalHostId = 10010;

wxString& RobotAddress()
{
    static wxString address = DefaultGribRobotAddress;
    return address;
}

wxStaticText* Label(wxWindow* parent, const wxString& text)
{
    return new wxStaticText(parent, StaticTextId, text);
}
} // namespace

wxBEGIN_EVENT_TABLE(CEmail, wxDialog)
    EVT_BUTTON(wxID_OK, CEmail::OnOk)
    EVT_BUTTON(wxID_CANCEL, CEmail::OnCancel)
    EVT_BUTTON(LocalHostId, CEmail::OnLocalHost)
wxEND_EVENT_TABLE()

void SelectEntryIgnoringCase(wxChoice* control, const wxString& text)
{
    const int entry = control->FindString(text, false);
    if (entry != wxNOT_FOUND)
        control->SetSelection(entry);
}

wxSizer* RequestSmtpGroup(wxWindow* parent)
{
    const int flags = wxALIGN_CENTER | wxALL;
    auto* group = new wxStaticBoxSizer(
        new wxStaticBox(parent, wxID_ANY, "SMTP Server information. Do not alter if this setting works."),
        wxVERTICAL);
    group->Add(new wxTextCtrl(parent, SmtpId, DefaultGribSmtpServer, wxDefaultPosition, wxSize(370, -1)), 0,
               flags, 5);

    auto* portRow = new wxBoxSizer(wxHORIZONTAL);
    portRow->Add(Label(parent, "SMTP Port"), 0, flags, 5);
    portRow->Add(new wxTextCtrl(parent, PortId, "25", wxDefaultPosition, wxSize(80, -1)), 0, flags, 5);
    auto* login =
        new wxStaticBoxSizer(new wxStaticBox(parent, wxID_ANY, "Authentication (optional)"), wxHORIZONTAL);
    login->Add(Label(parent, "Name"), 0, flags, 5);
    login->Add(new wxTextCtrl(parent, UsernameId, wxEmptyString, wxDefaultPosition, wxSize(80, -1)), 0, flags,
               5);
    login->Add(Label(parent, "Passwd"), 0, flags, 5);
    login->Add(
        new wxTextCtrl(parent, PassId, wxEmptyString, wxDefaultPosition, wxSize(80, -1), wxTE_PASSWORD), 0,
        flags, 5);
    portRow->Add(login, 0, flags, 5);
    group->Add(portRow, 0, flags, 5);

    group->Add(
        Label(
            parent,
            "The SMTP server is the name of the outgoing EMAIL server.\nLarger Internet service providers "
            "block outgoing traffic that does not use thier server.\n\nIf you have problems sending the GRIB "
            "request, read this message to your \nInternet provider help desk.\n\nFor TALMOR and other local "
            "mail servers use local host."),
        0, flags, 5);
    group->Add(new wxButton(parent, LocalHostId, "Local Host (KVR TALMOR)"), 0, flags, 5);
    return group;
}

wxSizer* RequestGribFile(wxWindow* parent, bool callFit, bool setSizer)
{
    const int flags = wxALIGN_CENTER | wxALL;
    // Toolkit 3.2 rejects alignment along a box's own direction and alignment with wxEXPAND, so
    // rows are given only the flags that take effect in the vertical top sizer.
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(
        Label(parent, "This form will send a request over the Internet. The reply will be Emailed to you."),
        0, flags, 5);

    auto* productRow = new wxBoxSizer(wxHORIZONTAL);
    productRow->Add(Label(parent, "1: Select the type of file"), 0, flags, 5);
    productRow->Add(20, 20, 0, flags, 5);
    const wxString products[] = {"2day Forecast",  "3day Forecast",  "4day Forecast",
                                 "5day Forecast",  "24 hours ahead", "36 hours ahead",
                                 "48 hours ahead", "60 hours ahead", "72 hours ahead"};
    productRow->Add(
        new wxChoice(parent, ChoiceId, wxDefaultPosition, wxSize(100, -1), WXSIZEOF(products), products), 0,
        flags, 5);
    productRow->Add(20, 20, 0, flags, 5);
    productRow->Add(20, 20, 0, flags, 5);
    auto* submit = new wxButton(parent, wxID_OK, "SUBMIT");
    submit->SetDefault();
    productRow->Add(submit, 0, flags, 5);
    top->Add(productRow, 0, wxEXPAND | wxALL, 5);

    auto* areaRow = new wxBoxSizer(wxHORIZONTAL);
    areaRow->Add(Label(parent, "2: Select radius  / Region"), 0, flags, 5);
    areaRow->Add(11, 20, 0, flags, 5);
    const wxString areas[] = {"2400 Miles", "1200 Miles",    "800 Miles",
                              "600 Miles",  "Mediterranean", "GreatLakes"};
    areaRow->Add(new wxChoice(parent, RadiusId, wxDefaultPosition, wxSize(100, -1), WXSIZEOF(areas), areas),
                 0, flags, 5);
    areaRow->Add(20, 20, 0, flags, 5);
    areaRow->Add(20, 20, 0, flags, 5);
    areaRow->Add(new wxButton(parent, wxID_CANCEL, "Cancel"), 0, flags, 5);
    top->Add(areaRow, 0, wxEXPAND | wxALL, 5);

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

CEmail::CEmail(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos, const wxSize& size,
               long style)
    : wxDialog(parent, id, title, pos, size, style, "dialog")
{
    RequestGribFile(this, true, true);
    SetHelpText(
        _("You enter the product you want and your Email data here. The email is sent to ") + RobotAddress() +
        _(". The SMTP server below is not an Email address but a remote server address. This should all work "
          "as is unless your Internet service provider is blocking access to external mail servers. If you "
          "get "
          "SMTP error messages, contact your Internet Service Provider."));
}

wxString CEmail::SetRobotAddress(const wxString& address)
{
    const wxString old = RobotAddress();
    RobotAddress() = address;
    return old;
}

wxTextCtrl* CEmail::GetPass()
{
    return static_cast<wxTextCtrl*>(FindWindow(PassId));
}

wxTextCtrl* CEmail::GetUsername()
{
    return static_cast<wxTextCtrl*>(FindWindow(UsernameId));
}

wxTextCtrl* CEmail::GetPort()
{
    return static_cast<wxTextCtrl*>(FindWindow(PortId));
}

wxTextCtrl* CEmail::GetSmtp()
{
    return static_cast<wxTextCtrl*>(FindWindow(SmtpId));
}

wxTextCtrl* CEmail::GetEmail()
{
    return static_cast<wxTextCtrl*>(FindWindow(EmailId));
}

wxChoice* CEmail::GetRadius()
{
    return static_cast<wxChoice*>(FindWindow(RadiusId));
}

wxChoice* CEmail::GetChoice()
{
    return static_cast<wxChoice*>(FindWindow(ChoiceId));
}

bool CEmail::Validate()
{
    return true;
}

bool CEmail::TransferDataToWindow()
{
    GetPort()->SetValue(port);
    GetSmtp()->SetValue(smtp);
    GetEmail()->SetValue(email);
    GetUsername()->SetValue(username);
    GetPass()->SetValue(pass);
    SelectEntryIgnoringCase(GetRadius(), radius);
    SelectEntryIgnoringCase(GetChoice(), choice);
    return true;
}

bool CEmail::TransferDataFromWindow()
{
    pass = GetPass()->GetValue();
    username = GetUsername()->GetValue();
    choice = GetChoice()->GetStringSelection();
    radius = GetRadius()->GetStringSelection();
    smtp = GetSmtp()->GetValue();
    email = GetEmail()->GetValue();
    port = GetPort()->GetValue();
    return true;
}

void CEmail::OnOk(wxCommandEvent& event)
{
    event.Skip(); // the dialog's own handling: validate, transfer, end with 5100
}

void CEmail::OnCancel(wxCommandEvent& event)
{
    event.Skip(); // ends with 5101, the members as they were
}

void CEmail::OnLocalHost(wxCommandEvent&)
{
    smtp = "localhost";
    GetSmtp()->SetValue(smtp);
}
