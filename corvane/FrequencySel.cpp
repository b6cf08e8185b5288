/*
 * Builds the frequency dialog. FrequencySel lays out a warning, four two-choice radio boxes and
 * three buttons, and CFrequencySel runs it on itself when constructed, then finds the boxes again
 * by id. The boxes take consecutive ids from ID_FREQ_NOAA15, so GetBox turns slot 0 to 3 into a
 * control and the named getters are those four slots. Through the event table, the Default button
 * sets each box to the selection DefaultFrequencySelections gives for its slot. OK and Cancel use
 * the standard ids, which the base dialog handles.
 */
#include "corvane/FrequencySel.h"

#include "corvane/CorvaneIds.h"
#include "kit/DialogLayout.h"
#include "passes/diag/FrequencySettings.h"

#include <wx/button.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

wxBEGIN_EVENT_TABLE(CFrequencySel, wxDialog)
    EVT_BUTTON(ID_FREQ_DEFAULT, CFrequencySel::OnDefault)
wxEND_EVENT_TABLE()

CFrequencySel::CFrequencySel(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                             const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style, "dialog")
{
    FrequencySel(this, true, true);
}

wxRadioBox* CFrequencySel::GetBox(int slot)
{
    // Returns null when no child has that id or the child is not a radio box; only slots 0 to 3
    // map onto the boxes FrequencySel makes.
    return dynamic_cast<wxRadioBox*>(FindWindow(ID_FREQ_NOAA15 + slot));
}

wxRadioBox* CFrequencySel::GetNoaa15()
{
    return GetBox(0);
}

wxRadioBox* CFrequencySel::GetNoaa17()
{
    return GetBox(1);
}

wxRadioBox* CFrequencySel::GetNoaa18()
{
    return GetBox(2);
}

wxRadioBox* CFrequencySel::GetNoaa19()
{
    return GetBox(3);
}

void CFrequencySel::OnDefault(wxCommandEvent&)
{
    const std::array<int, 4> defaults = DefaultFrequencySelections();
    // Needs all four boxes from FrequencySel to be present, since each GetBox result is used
    // directly.
    for (int slot = 0; slot < 4; ++slot)
        GetBox(slot)->SetSelection(defaults[slot]);
}

wxSizer* FrequencySel(wxWindow* parent, bool callFit, bool setSizer)
{
    // Toolkit 3.2 rejects alignment along a box's own direction: rows take only the other one.
    constexpr int inColumn = wxALIGN_CENTER_HORIZONTAL | wxALL;
    constexpr int inRow = wxALIGN_CENTER_VERTICAL | wxALL;
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(parent, ID_ABOUT_TEXT,
                              _("WARNING! Do not alter these settings unless specifically advised to do so "
                                "by your vendor.")),
             0, inColumn, 5);

    auto* boxes = new wxBoxSizer(wxHORIZONTAL);
    const char* names[4] = {"NOAA 15", "NOAA 17", "NOAA 18", "NOAA 19"};
    for (int slot = 0; slot < 4; ++slot) {
        wxArrayString choices;
        // Each box offers the two entries of its slot's row in kFrequencyChoices in that order, so
        // selection 0 or 1 indexes that row.
        choices.Add(kFrequencyChoices[slot][0]);
        choices.Add(kFrequencyChoices[slot][1]);
        // One column (wxRA_SPECIFY_COLS with 1) stacks the two choices vertically.
        boxes->Add(new wxRadioBox(parent, ID_FREQ_NOAA15 + slot, _(names[slot]), wxDefaultPosition,
                                  wxDefaultSize, choices, 1, wxRA_SPECIFY_COLS, wxDefaultValidator,
                                  "radioBox"),
                   0, inRow, 5);
    }
    top->Add(boxes, 0, inColumn, 5);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(parent, ID_FREQ_DEFAULT, _("Default")), 0, inRow, 5);
    buttons->Add(new wxButton(parent, wxID_OK, _("&OK")), 0, inRow, 5);
    buttons->Add(new wxButton(parent, wxID_CANCEL, _("&Cancel")), 0, inRow, 5);
    top->Add(buttons, 0, inColumn, 5);

    return PlaceDialogLayout(parent, top, callFit, setSizer);
}
