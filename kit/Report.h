#pragma once
// The text report window: a modal dialog showing a report in a text control, with a Print button
// that prints the report as MyPrintoutx. Its controls come from the program's layout function
// Report(parent, callFit, setSizer), registered once with the identifiers of its text control and
// Print button; without one the kit's standard layout below is used.
#include "kit/DialogLayout.h"

#include <wx/dialog.h>

class wxTextCtrl;

class CReport : public wxDialog {
public:
    struct Layout {
        DialogLayout build;
        int textId;  // the report text control
        int printId; // the "&Print" button
    };

    // Identifiers of the standard layout.
    static constexpr int StaticTextId = 10018;
    static constexpr int PrintButtonId = 10019;
    static constexpr int TextId = 10020;

    CReport(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos = wxDefaultPosition,
            const wxSize& size = wxDefaultSize, long style = wxDEFAULT_DIALOG_STYLE);

    // Registers the program's layout; returns the one it replaces.
    static Layout SetLayout(const Layout& layout);
    static Layout StandardLayout();

    wxTextCtrl* GetTextctrl();
    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;

    // Prints CReport::text as it is now (not the control's current contents) with default print
    // settings, after the print dialog; neither a cancelled nor a failed print is reported.
    void OnPrint(wxCommandEvent& event);

    wxString text;

private:
    int textId;
};

// The standard report layout: a button row (empty static text 10018, "&Print" 10019, "OK" 5100)
// over an 800 by 300 multi-line text control 10020 in an 8-point fixed-pitch font, not wrapped.
wxSizer* StandardReportLayout(wxWindow* parent, bool callFit, bool setSizer);
