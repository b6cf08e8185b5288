#pragma once
// The "Time Zone Display" notice: shows the computer's offset from UTC and offers
// "Do not show this message again".
#include <wx/dialog.h>
#include <wx/string.h>

#include <cstdint>

class wxCheckBox;
class wxSizer;
class wxTextCtrl;

// The offset as the notice shows it, from UTC minus local time in seconds: "Plus 10" for
// UTC+10, "Less 5" for UTC-5, empty at UTC; with the minutes where the zone has them:
// "Plus 5:30" for UTC+5:30, "Less 3:30" for UTC-3:30, "Plus 5:45" for UTC+5:45.
wxString TimeZoneOffsetText(int64_t utcOffsetSeconds);

// Lays out the notice's controls (10000 check box, 10001 offset, 10002 note, 5100 OK).
wxSizer* TimeZone(wxWindow* parent, bool callFit, bool setSizer);

class TZDlg : public wxDialog {
public:
    TZDlg(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos = wxDefaultPosition,
          const wxSize& size = wxDefaultSize, long style = wxDEFAULT_DIALOG_STYLE);

    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;

    wxCheckBox* GetTzcheck();
    wxTextCtrl* GetTzdisp();

    wxString offsetText;
    int64_t offsetHours = 0;
    bool doNotShow = false;

private:
    void OnOk(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);

    wxDECLARE_EVENT_TABLE();
};
