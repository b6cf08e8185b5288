#pragma once
// The tracker's "Set Satellite Frequencies" dialog: one radio box of two frequencies per NOAA
// satellite and a Default button. The caller selects and reads the boxes (FrequencySettings).
#include <wx/dialog.h>

class wxRadioBox;
class wxSizer;

// Lays out the warning text 10002, the radio boxes 10067 to 10070 and the buttons 10071 Default,
// 5100 OK and 5101 Cancel in parent; returns the top sizer.
wxSizer* FrequencySel(wxWindow* parent, bool callFit, bool setSizer);

class CFrequencySel : public wxDialog {
public:
    CFrequencySel(wxWindow* parent, wxWindowID id, const wxString& title,
                  const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                  long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX);

    wxRadioBox* GetNoaa15();
    wxRadioBox* GetNoaa17();
    wxRadioBox* GetNoaa18();
    wxRadioBox* GetNoaa19();
    // Box of slot 0 to 3 (NOAA 15, 17, 18, 19).
    wxRadioBox* GetBox(int slot);

    void OnDefault(wxCommandEvent& event);

private:
    wxDECLARE_EVENT_TABLE();
};
