/*
 * Builds the receiver-port dialog and moves its three values between the controls and the members
 * choice, ip and port. GPSFix stacks a warning heading and text above a settings column holding
 * the port choice, a boxed host and port pair and the accept and cancel buttons. The constructor
 * lays this out on the dialog itself; the getters find controls by id, so they work only after
 * that. The transfers copy text as it stands, with no checks.
 */
#include "nav/GPSSel.h"

#include "kit/DialogLayout.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/font.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {
// Every static text shares this id, so it cannot be used to find any single one of them.
constexpr int StaticTextId = 10002;
constexpr int ChoiceId = 10003;
constexpr int PortId = 10007;
constexpr int IpId = 10011;
// With NONE and TCP/IP ahead of them, the list holds 38 entries.
constexpr int ComPortCount = 36;
} // namespace

// No handlers of its own: the dialog's standard handling of 5100 and 5101 applies.
wxBEGIN_EVENT_TABLE(CGPSSel, wxDialog)
wxEND_EVENT_TABLE()

wxSizer* GPSFix(wxWindow* parent, bool callFit, bool setSizer)
{
    // One flag set for every item: centred, with a 5-pixel border on all sides.
    const int flags = wxALIGN_CENTER | wxALL;
    auto* top = new wxBoxSizer(wxVERTICAL);

    auto* warning = new wxBoxSizer(wxVERTICAL);
    auto* title = new wxStaticText(parent, StaticTextId, "Warning !");
    // A 20-point roman face sets the heading apart from the warning below it.
    title->SetFont(wxFont(20, wxFONTFAMILY_ROMAN, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));
    warning->Add(title, 0, flags, 5);
    warning->Add(
        new wxStaticText(parent, StaticTextId,
                         "Not to be Used for Navigation\n\nThese advanced features of the software are\n "
                         "for planning purposes only and are not to replace \ntraditional methods of watch "
                         "keeping. \nUse these features at your own risk",
                         wxDefaultPosition, wxDefaultSize, wxALIGN_CENTRE_HORIZONTAL),
        0, flags, 5);
    top->Add(warning, 0, flags, 5);

    auto* settings = new wxBoxSizer(wxVERTICAL);

    auto* portRow = new wxBoxSizer(wxHORIZONTAL);
    portRow->Add(new wxStaticText(parent, StaticTextId, "Nav Interface Port"), 0, flags, 5);
    wxArrayString ports;
    ports.Add("NONE");
    ports.Add("TCP/IP");
    // One-based: the first entry added is COM1 and the last COM36.
    for (int i = 1; i <= ComPortCount; ++i)
        ports.Add(wxString::Format("COM%d", i));
    portRow->Add(new wxChoice(parent, ChoiceId, wxDefaultPosition, wxSize(100, -1), ports), 0, flags, 5);
    portRow->Add(new wxBoxSizer(wxHORIZONTAL), 0, flags, 5);
    settings->Add(portRow, 0, flags, 5);

    // The host (10011) and port (10007) fields share a framed box.
    auto* tcp = new wxStaticBoxSizer(new wxStaticBox(parent, wxID_ANY, "TCP/IP Settings"), wxHORIZONTAL);
    tcp->Add(new wxStaticText(parent, StaticTextId, "HOST"), 0, flags, 5);
    tcp->Add(new wxTextCtrl(parent, IpId, wxEmptyString, wxDefaultPosition, wxSize(100, -1)), 0, flags, 5);
    tcp->Add(new wxStaticText(parent, StaticTextId, "PORT"), 0, flags, 5);
    tcp->Add(new wxTextCtrl(parent, PortId, wxEmptyString, wxDefaultPosition, wxSize(60, -1)), 0, flags, 5);
    settings->Add(tcp, 0, flags, 5);

    auto* buttons = new wxBoxSizer(wxVERTICAL);
    // The standard OK id, so pressing it runs the dialog's validation and TransferDataFromWindow
    // before the dialog closes with 5100.
    buttons->Add(new wxButton(parent, wxID_OK, "I Agree to the above terms and conditons."), 0, flags, 5);
    buttons->Add(new wxButton(parent, wxID_CANCEL, "Cancel"), 0, flags, 5);
    settings->Add(buttons, 0, flags, 5);

    top->Add(settings, 0, flags, 5);

    return PlaceDialogLayout(parent, top, callFit, setSizer);
}

CGPSSel::CGPSSel(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                 const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style, "dialog")
{
    // Fits the dialog and makes this sizer its own; the getters find nothing before this call.
    GPSFix(this, true, true);
    SetHelpText(_("Select your com port that you have connected the GPS to. In most cases this is COM1."));
}

wxChoice* CGPSSel::GetChoice()
{
    // The cast is unchecked: ChoiceId must stay on a wxChoice.
    return static_cast<wxChoice*>(FindWindow(ChoiceId));
}

wxTextCtrl* CGPSSel::GetIp()
{
    return static_cast<wxTextCtrl*>(FindWindow(IpId));
}

wxTextCtrl* CGPSSel::GetPort()
{
    return static_cast<wxTextCtrl*>(FindWindow(PortId));
}

// FindString is asked to match case, so a stored "com1" matches no entry.
bool CGPSSel::TransferDataToWindow()
{
    // A stored port that is not in the list (e.g. a device name) leaves nothing selected.
    GetChoice()->SetSelection(GetChoice()->FindString(choice, true));
    // The host and port strings go into the fields as stored, without any check.
    GetIp()->SetValue(ip);
    GetPort()->SetValue(port);
    return true;
}

bool CGPSSel::TransferDataFromWindow()
{
    // GetStringSelection gives an empty string when no entry is chosen.
    choice = GetChoice()->GetStringSelection();
    ip = GetIp()->GetValue();
    // Kept as text; turning it into a number is the caller's business.
    port = GetPort()->GetValue();
    return true;
}
