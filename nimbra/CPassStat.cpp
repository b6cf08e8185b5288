/*
 * Builds the pass details dialog and moves four strings between its fields and its text controls.
 * PicStat lays the controls out in rows of a label and a field, and the constructor runs it on the
 * dialog itself, so the controls exist before any transfer. The getters find each control by its
 * id, and the transfer methods go through them. All four strings go out to the window, but only
 * the slant comes back.
 */
#include "nimbra/CPassStat.h"

#include "kit/DialogLayout.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

wxBEGIN_EVENT_TABLE(CPassStat, wxDialog)
    EVT_BUTTON(wxID_OK, CPassStat::OnOk)
wxEND_EVENT_TABLE()

namespace {

constexpr int kLabelId = 10002;
constexpr int kItemFlags = wxALIGN_CENTER | wxALL;

void AddLabel(wxWindow* parent, wxSizer* row, const wxString& text)
{
    row->Add(new wxStaticText(parent, kLabelId, text), 0, kItemFlags, 5);
}

// Read-only fields also get a light grey background, so the user sees which ones cannot be typed
// in; the height of -1 leaves the height to the default.
void AddField(wxWindow* parent, wxSizer* row, int id, int width, bool readOnly)
{
    auto* field =
        new wxTextCtrl(parent, id, "", wxDefaultPosition, wxSize(width, -1), readOnly ? wxTE_READONLY : 0);
    if (readOnly)
        field->SetBackgroundColour(*wxLIGHT_GREY);
    row->Add(field, 0, kItemFlags, 5);
}

} // namespace

wxSizer* PicStat(wxWindow* parent, bool callFit, bool setSizer)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* times = new wxBoxSizer(wxHORIZONTAL);
    AddLabel(parent, times, "Start");
    AddField(parent, times, ID_PASS_START, 110, true);
    AddLabel(parent, times, "End");
    AddField(parent, times, ID_PASS_END, 110, true);
    top->Add(times, 0, kItemFlags, 5);

    auto* vehicle = new wxBoxSizer(wxHORIZONTAL);
    AddLabel(parent, vehicle, "Vehicle");
    AddField(parent, vehicle, ID_PASS_VEHICLE, 80, true);
    top->Add(vehicle, 0, kItemFlags, 5);

    auto* slant = new wxBoxSizer(wxHORIZONTAL);
    AddLabel(parent, slant, "Overlay Slant");
    AddField(parent, slant, ID_PASS_SLANT, 80, false);
    top->Add(slant, 0, kItemFlags, 5);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(parent, wxID_OK, "&OK"), 0, kItemFlags, 5);
    buttons->Add(new wxButton(parent, wxID_CANCEL, "&Cancel"), 0, kItemFlags, 5);
    top->Add(buttons, 0, kItemFlags, 5);

    return PlaceDialogLayout(parent, top, callFit, setSizer);
}

CPassStat::CPassStat(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                     const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style, "dialog")
{
    PicStat(this, true, true);
}

CPassStat::~CPassStat() = default;

bool CPassStat::TransferDataToWindow()
{
    // Each getter finds its control by id, so PicStat must have run on this dialog first.
    GetEndtime()->SetValue(endTimeText);
    GetStarttime()->SetValue(startTimeText);
    GetSlant()->SetValue(slantText);
    GetVehicle()->SetValue(vehicleText);
    return true;
}

bool CPassStat::TransferDataFromWindow()
{
    // Start, end and vehicle are read only, so their strings are never taken back.
    slantText = GetSlant()->GetValue();
    return true;
}

wxTextCtrl* CPassStat::GetStarttime() const
{
    return static_cast<wxTextCtrl*>(FindWindow(ID_PASS_START));
}

wxTextCtrl* CPassStat::GetEndtime() const
{
    return static_cast<wxTextCtrl*>(FindWindow(ID_PASS_END));
}

wxTextCtrl* CPassStat::GetVehicle() const
{
    return static_cast<wxTextCtrl*>(FindWindow(ID_PASS_VEHICLE));
}

wxTextCtrl* CPassStat::GetSlant() const
{
    return static_cast<wxTextCtrl*>(FindWindow(ID_PASS_SLANT));
}

void CPassStat::OnOk(wxCommandEvent& event)
{
    // Skip lets wxDialog's own OK handling go on, which transfers the data back and closes the
    // dialog.
    event.Skip();
}
