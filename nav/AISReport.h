#pragma once
// The AIS ship list: a modeless dialog with one report-style list control. The chart view makes
// it once, fills the list from its ship table and shows or hides it.
#include <wx/dialog.h>

class wxListCtrl;
class wxSizer;

// Lays out the list control 10017 ("listCtrl", 780 by 80, report style) in parent; returns the
// top sizer.
wxSizer* AISReport(wxWindow* parent, bool callFit, bool setSizer);

class CAISReport : public wxDialog {
public:
    CAISReport(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos = wxDefaultPosition,
               const wxSize& size = wxDefaultSize, long style = wxDEFAULT_DIALOG_STYLE);

    wxListCtrl* GetListctrl();

    // The list holds no values of the dialog's own: the chart view fills it directly.
    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;

    wxListCtrl* listCtrl = nullptr; // set by the chart view before it fills the list

private:
    wxDECLARE_EVENT_TABLE();
};
