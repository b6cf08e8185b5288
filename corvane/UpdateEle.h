#pragma once
// The element update dialog: Disk or Internet update (never both ticked), Update, Cancel, and
// Advanced to choose an element file, which ends the dialog with code 0.
#include <wx/dialog.h>

class wxCheckBox;

enum {
    ID_UPDATE_DISK = 10004,
    ID_UPDATE_INTERNET = 10005,
    ID_UPDATE_ADVANCED = 10006,
};

class CUpdateEle : public wxDialog {
public:
    CUpdateEle(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos = wxDefaultPosition,
               const wxSize& size = wxDefaultSize, long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX);

    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;

    wxCheckBox* GetDisk();
    wxCheckBox* GetInternet();

    void OnOk(wxCommandEvent& event);
    void OnAdvanced(wxCommandEvent& event);
    void DiskCheck(wxCommandEvent& event);
    void InternetCheck(wxCommandEvent& event);
    void OnUpdate(wxCommandEvent& event);

    wxString file;
    bool internet = false;
    bool disk = true;

private:
    wxDECLARE_EVENT_TABLE();
};

wxSizer* UpdateSatelliteElements(wxWindow* parent, bool callFit, bool setSizer);
