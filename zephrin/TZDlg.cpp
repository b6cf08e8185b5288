/*
 * Builds the time-zone notice: TimeZoneOffsetText turns UTC-minus-local seconds into the shown
 * text, TimeZone lays out the controls, and TZDlg copies its offsetText and doNotShow fields into
 * and out of them through the toolkit's transfer calls. The controls are found again by the fixed
 * identifiers 10000 and 10001 that TimeZone gives them.
 */
#include "zephrin/TZDlg.h"

#include "kit/DialogLayout.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

wxBEGIN_EVENT_TABLE(TZDlg, wxDialog)
    EVT_BUTTON(wxID_OK, TZDlg::OnOk)
    EVT_BUTTON(wxID_CANCEL, TZDlg::OnCancel)
wxEND_EVENT_TABLE()

wxString TimeZoneOffsetText(int64_t utcOffsetSeconds)
{
    if (utcOffsetSeconds == 0)
        return wxString();
    // Example: -19800 gives magnitude 19800, hours 5, minutes 1800 / 60 = 30, and "Plus 5:30"; a
    // negative value means local time is ahead of UTC, hence "Plus".
    const int64_t magnitude = utcOffsetSeconds < 0 ? -utcOffsetSeconds : utcOffsetSeconds;
    const int hours = static_cast<int>(magnitude / 3600);
    const int minutes = static_cast<int>(magnitude % 3600 / 60);
    wxString text = wxString::Format(utcOffsetSeconds < 0 ? "Plus %i" : "Less %i", hours);
    if (minutes != 0) // India, Newfoundland, Nepal: whole hours alone would be a wrong offset
        text += wxString::Format(":%02i", minutes);
    return text;
}

wxSizer* TimeZone(wxWindow* parent, bool callFit, bool setSizer)
{
    const int flags = wxALIGN_CENTER | wxALL;
    auto* top = new wxBoxSizer(wxVERTICAL);

    auto* row1 = new wxBoxSizer(wxHORIZONTAL);
    row1->Add(new wxCheckBox(parent, 10000, "Do not show this message again"), 0, flags, 5);
    auto* ok = new wxButton(parent, wxID_OK, "OK");
    ok->SetDefault();
    row1->Add(ok, 0, flags, 5);
    top->Add(row1, 0, flags, 5);

    auto* row2 = new wxBoxSizer(wxHORIZONTAL);
    row2->Add(new wxStaticText(parent, wxID_STATIC, "Your local time zone is set to UTC"), 0, flags, 5);
    row2->Add(new wxTextCtrl(parent, 10001, "", wxDefaultPosition, wxSize(80, -1), wxTE_READONLY), 0, flags,
              5);
    top->Add(row2, 0, flags, 5);

    top->Add(new wxBoxSizer(wxVERTICAL), 0, flags, 5);
    top->Add(
        new wxStaticText(parent, 10002,
                         "Grib file times will display in local time.\n\nYou can adjust your time zone in "
                         "Control Panel Date\ntime properties.\n"),
        0, flags, 5);

    return PlaceDialogLayout(parent, top, callFit, setSizer);
}

TZDlg::TZDlg(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos, const wxSize& size,
             long style)
    : wxDialog(parent, id, title, pos, size, style, "dialog")
{
    TimeZone(this, true, true);
    // Closing with the close box or Esc cancels; left to itself the toolkit would press the only
    // button, OK, and take over the check box.
    SetEscapeId(wxID_CANCEL);
    CloseOnEscape(this);
    SetHelpText(
        _("The system time zone is displayed. This screen is for informational purposes only and does not "
          "allow you to alter the setings."));
}

wxCheckBox* TZDlg::GetTzcheck()
{
    // The cast relies on TimeZone having given the check box id 10000 on this dialog.
    return static_cast<wxCheckBox*>(FindWindow(10000));
}

wxTextCtrl* TZDlg::GetTzdisp()
{
    return static_cast<wxTextCtrl*>(FindWindow(10001));
}

bool TZDlg::TransferDataToWindow()
{
    // offsetText has to be set before the dialog is shown, since the toolkit calls this when the
    // dialog is initialised.
    GetTzdisp()->SetValue(offsetText);
    GetTzcheck()->SetValue(doNotShow);
    return true;
}

bool TZDlg::TransferDataFromWindow()
{
    offsetText = GetTzdisp()->GetValue();
    doNotShow = GetTzcheck()->GetValue();
    return true;
}

void TZDlg::OnOk(wxCommandEvent& event)
{
    event.Skip(); // the dialog's own handling: validate, transfer, end with OK
}

void TZDlg::OnCancel(wxCommandEvent& event)
{
    // Skipping lets the dialog's default Cancel handling end it without copying the controls back
    // into the fields.
    event.Skip();
}
