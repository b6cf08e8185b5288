#pragma once
// The station dialog: degrees, minutes and hemisphere of latitude and longitude. It reads its texts
// strictly (FieldsFromTexts) and says in whyNot why it could not; the caller turns the fields into
// a position and checks it (corvane/station/Station.h).
#include <wx/dialog.h>

class wxTextCtrl;

enum {
    ID_POSITION_LAT_DEG = 10061,
    ID_POSITION_LAT_MIN = 10062,
    ID_POSITION_LAT_HEMI = 10063,
    ID_POSITION_LON_DEG = 10064,
    ID_POSITION_LON_MIN = 10065,
    ID_POSITION_LON_HEMI = 10066,
};

class CPosition : public wxDialog {
public:
    CPosition(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos = wxDefaultPosition,
              const wxSize& size = wxDefaultSize, long style = wxDEFAULT_DIALOG_STYLE);

    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;

    wxTextCtrl* GetLatd();
    wxTextCtrl* GetLatm();
    wxTextCtrl* GetLatn();
    wxTextCtrl* GetLond();
    wxTextCtrl* GetLonm();
    wxTextCtrl* GetLonn();

    int latDeg = 0;
    int lonDeg = 0;
    float lonMin = 0;
    float latMin = 0;
    char latHemi = 'N';
    char lonHemi = 'E';
    // Why the texts were refused at OK, the fields left as they were; empty when they were read.
    wxString whyNot;
};

wxSizer* Position(wxWindow* parent, bool callFit, bool setSizer);
