#pragma once
// The pass details dialog: start and end of the pass and the satellite, read only, and the
// overlay slant of the registration, which can be typed.
#include <wx/dialog.h>
#include <wx/string.h>

class wxSizer;
class wxTextCtrl;

enum {
    ID_PASS_START = 10053,
    ID_PASS_END = 10054,
    ID_PASS_VEHICLE = 10055,
    ID_PASS_SLANT = 10056,
};

// Layout of the pass details dialog.
wxSizer* PicStat(wxWindow* parent, bool callFit, bool setSizer);

class CPassStat : public wxDialog {
public:
    CPassStat(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos = wxDefaultPosition,
              const wxSize& size = wxDefaultSize, long style = wxDEFAULT_DIALOG_STYLE);
    ~CPassStat() override;

    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;

    wxTextCtrl* GetStarttime() const;
    wxTextCtrl* GetEndtime() const;
    wxTextCtrl* GetVehicle() const;
    wxTextCtrl* GetSlant() const;

    void OnOk(wxCommandEvent& event);

    wxString slantText;
    wxString vehicleText;
    wxString endTimeText;
    wxString startTimeText;

private:
    wxDECLARE_EVENT_TABLE();
};
