/*
 * Builds the GRIB request form and moves the chosen product and area between its two choice
 * controls and the members choice and radius. RequestGribFile passes LayOutMailRequest a callback
 * that adds the form's own two rows, product with the submit button and area with Cancel. The
 * constructor lays the form out on itself and writes the current robot address into its help text.
 * The two transfer methods pair the base class's account transfer with the two selections, and
 * Validate accepts any state.
 */
#include "nav/Email.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

// Placeholders of the reserved example domain until a deployment names the partner's.
const char DefaultGribRobotAddress[] = "gribrobot@example.com";
const char DefaultGribSmtpServer[] = "mail.example.com";

namespace {
// The ids the getters look up with FindWindow, so no other control of the dialog may take them.
constexpr int ChoiceId = 10003;
constexpr int RadiusId = 10004;

// Created on the first call and shared by every form in the process, so SetRobotAddress can run
// before any form exists.
wxString& RobotAddress()
{
    static wxString address = DefaultGribRobotAddress;
    return address;
}
} // namespace

// The lambda captures parent so that the rows' controls are created as children of the dialog
// being laid out.
wxSizer* RequestGribFile(wxWindow* parent, bool callFit, bool setSizer)
{
    return LayOutMailRequest(
        parent,
        [parent](wxBoxSizer* top) {
            const int flags = wxALIGN_CENTER | wxALL;
            auto* productRow = new wxBoxSizer(wxHORIZONTAL);
            productRow->Add(MailRequestLabel(parent, "1: Select the type of file"), 0, flags, 5);
            productRow->Add(20, 20, 0, flags, 5);
            // The member choice receives an entry's text, not its index, so editing a text here
            // changes the value the caller reads back.
            const wxString products[] = {"2day Forecast",  "3day Forecast",  "4day Forecast",
                                         "5day Forecast",  "24 hours ahead", "36 hours ahead",
                                         "48 hours ahead", "60 hours ahead", "72 hours ahead"};
            productRow->Add(new wxChoice(parent, ChoiceId, wxDefaultPosition, wxSize(100, -1),
                                         WXSIZEOF(products), products),
                            0, flags, 5);
            productRow->Add(20, 20, 0, flags, 5);
            productRow->Add(20, 20, 0, flags, 5);
            productRow->Add(MailRequestSubmit(parent), 0, flags, 5);
            top->Add(productRow, 0, wxEXPAND | wxALL, 5);

            auto* areaRow = new wxBoxSizer(wxHORIZONTAL);
            areaRow->Add(MailRequestLabel(parent, "2: Select radius  / Region"), 0, flags, 5);
            areaRow->Add(11, 20, 0, flags, 5);
            const wxString areas[] = {"2400 Miles", "1200 Miles",    "800 Miles",
                                      "600 Miles",  "Mediterranean", "GreatLakes"};
            areaRow->Add(
                new wxChoice(parent, RadiusId, wxDefaultPosition, wxSize(100, -1), WXSIZEOF(areas), areas), 0,
                flags, 5);
            areaRow->Add(20, 20, 0, flags, 5);
            areaRow->Add(20, 20, 0, flags, 5);
            // The area row ends with the dialog's standard cancel, matching the submit button that
            // ends the product row.
            areaRow->Add(new wxButton(parent, wxID_CANCEL, "Cancel"), 0, flags, 5);
            top->Add(areaRow, 0, wxEXPAND | wxALL, 5);
        },
        callFit, setSizer);
}

CEmail::CEmail(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos, const wxSize& size,
               long style)
    : CMailRequest(parent, id, title, pos, size, style)
{
    // Fits the dialog and makes this sizer its own; the getters find nothing before this call.
    RequestGribFile(this, true, true);
    // The address is read once, here: a later SetRobotAddress changes forms built afterwards, not
    // this one.
    SetHelpText(
        _("You enter the product you want and your Email data here. The email is sent to ") + RobotAddress() +
        _(". The SMTP server below is not an Email address but a remote server address. This should all work "
          "as is unless your Internet service provider is blocking access to external mail servers. If you "
          "get "
          "SMTP error messages, contact your Internet Service Provider."));
}

wxString CEmail::SetRobotAddress(const wxString& address)
{
    // Copied before the assignment, because RobotAddress returns a reference to the very string
    // being replaced.
    const wxString old = RobotAddress();
    RobotAddress() = address;
    return old;
}

wxChoice* CEmail::GetRadius()
{
    // The cast is unchecked: RadiusId must stay on a wxChoice.
    return static_cast<wxChoice*>(FindWindow(RadiusId));
}

wxChoice* CEmail::GetChoice()
{
    return static_cast<wxChoice*>(FindWindow(ChoiceId));
}

bool CEmail::Validate()
{
    // No selection is required: an empty product or area is passed back as it is.
    return true;
}

bool CEmail::TransferDataToWindow()
{
    TransferAccountToWindow();
    SelectEntryIgnoringCase(GetRadius(), radius);
    SelectEntryIgnoringCase(GetChoice(), choice);
    return true;
}

bool CEmail::TransferDataFromWindow()
{
    TransferAccountFromWindow();
    // GetStringSelection gives an empty string when no entry is chosen.
    choice = GetChoice()->GetStringSelection();
    radius = GetRadius()->GetStringSelection();
    return true;
}
