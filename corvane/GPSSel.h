#pragma once
// The tracker's "GPS Output" dialog: a navigation warning the user accepts, the output port
// ("NONE", "TCP/IP", "COM1" to "COM36") and the TCP port of the NMEA server. The caller fills
// the members before ShowModal and reads them back after 5100.
#include <wx/dialog.h>
#include <wx/string.h>

class wxChoice;
class wxSizer;
class wxTextCtrl;

// Lays out the dialog's controls (10002 texts, 10072 port choice, 10073 TCP port, 5100 agree,
// 5101 cancel) in parent; returns the top sizer.
wxSizer* GPSSel(wxWindow* parent, bool callFit, bool setSizer);

class CGPSSel : public wxDialog {
public:
    CGPSSel(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos = wxDefaultPosition,
            const wxSize& size = wxDefaultSize, long style = wxDEFAULT_DIALOG_STYLE);

    wxChoice* GetChoice();
    wxTextCtrl* GetPort();

    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;

    wxString choice; // the chosen output
    wxString port;   // the TCP port text
};
