/*
 * Builds the fleet-report request form and moves its three values between the members and the
 * controls. RequestTrack hands LayOutMailRequest a callback that adds two rows to the top sizer:
 * the fleet name, password and submit button, then the period choice, spacers, a vertical line and
 * Cancel. The constructor lays the form out in itself, fitting and setting the sizer, and the
 * three getters find controls by id, so they return usable pointers only after that layout. Both
 * transfer methods move the account fields through the base class first and then this form's own
 * three values.
 */
#include "nav/Track.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/statline.h>
#include <wx/textctrl.h>

namespace {
// These ids tie the layout to the getters; changing one side alone makes FindWindow return null.
constexpr int DurationId = 10004;
constexpr int FleetId = 10021;
constexpr int PasswordId = 10022;
constexpr int LineId = 10023;
} // namespace

wxSizer* RequestTrack(wxWindow* parent, bool callFit, bool setSizer)
{
    return LayOutMailRequest(
        parent,
        [parent](wxBoxSizer* top) {
            const int flags = wxALIGN_CENTER | wxALL;
            auto* fleetRow = new wxBoxSizer(wxHORIZONTAL);
            fleetRow->Add(MailRequestLabel(parent, "1: Fleet Name"), 0, flags, 5);
            fleetRow->Add(new wxTextCtrl(parent, FleetId, wxEmptyString, wxDefaultPosition, wxSize(80, -1)),
                          0, flags, 5);
            fleetRow->Add(MailRequestLabel(parent, "Password"), 0, flags, 5);
            fleetRow->Add(new wxTextCtrl(parent, PasswordId, wxEmptyString, wxDefaultPosition, wxSize(80, -1),
                                         wxTE_PASSWORD),
                          0, flags, 5);
            fleetRow->Add(MailRequestSubmit(parent), 0, flags, 5);
            top->Add(fleetRow, 0, wxEXPAND | wxALL, 5);

            auto* periodRow = new wxBoxSizer(wxHORIZONTAL);
            periodRow->Add(MailRequestLabel(parent, "2: Select Time  "), 0, flags, 5);
            periodRow->Add(20, 20, 0, flags, 5);
            periodRow->Add(20, 20, 0, flags, 5);
            const wxString periods[] = {"Last Day", "Last 3 days", "Last Week", "Last Month"};
            periodRow->Add(new wxChoice(parent, DurationId, wxDefaultPosition, wxSize(100, -1),
                                        WXSIZEOF(periods), periods),
                           0, flags, 5);
            periodRow->Add(37, 20, 0, flags, 5);
            periodRow->Add(new wxStaticLine(parent, LineId, wxDefaultPosition, wxSize(-1, 20), wxLI_VERTICAL),
                           0, flags, 5);
            periodRow->Add(new wxButton(parent, wxID_CANCEL, "Cancel"), 0, flags, 5);
            top->Add(periodRow, 0, wxEXPAND | wxALL, 5);
        },
        callFit, setSizer);
}

CTrack::CTrack(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos, const wxSize& size,
               long style)
    : CMailRequest(parent, id, title, pos, size, style)
{
    RequestTrack(this, true, true);
}

wxTextCtrl* CTrack::GetPassword()
{
    // The cast is unchecked, so the id must name a text control.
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

bool CTrack::TransferDataToWindow()
{
    // The shared account fields go first, through the base class, and then this form's own values.
    TransferAccountToWindow();
    GetPassword()->SetValue(password);
    GetFleet()->SetValue(fleet);
    // The period entry is picked from the stored text by SelectEntryIgnoringCase, not by an index.
    SelectEntryIgnoringCase(GetRadius(), duration);
    // Both transfers always return true, so the dialog never refuses to close on them.
    return true;
}

bool CTrack::TransferDataFromWindow()
{
    TransferAccountFromWindow();
    password = GetPassword()->GetValue();
    fleet = GetFleet()->GetValue();
    // The member keeps the entry's text, such as "Last Week"; with nothing selected the toolkit
    // gives an empty string.
    duration = GetRadius()->GetStringSelection();
    return true;
}
