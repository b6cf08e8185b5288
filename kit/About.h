#pragma once
// The About dialog of the window kit: a plain modal dialog whose contents come from the program's
// own layout function About(parent, callFit, setSizer), registered once at start-up.
#include "kit/DialogLayout.h"

#include <wx/dialog.h>

class CAbout : public wxDialog {
public:
    CAbout(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos = wxDefaultPosition,
           const wxSize& size = wxDefaultSize, long style = wxDEFAULT_DIALOG_STYLE);

    // The program's About layout; returns the one it replaces. Without one the dialog stays empty.
    static DialogLayout SetLayout(DialogLayout layout);

private:
    wxDECLARE_EVENT_TABLE();
};
