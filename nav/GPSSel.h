#pragma once
// The receiver-port dialog: a navigation warning the user accepts, the port ("NONE", "TCP/IP",
// "COM1" to "COM36") and the host and port of a receiver server. Used for the GPS and for the
// AIS receiver; the caller fills the members before ShowModal and reads them back on 5100.
#include <wx/dialog.h>
#include <wx/string.h>

class wxChoice;
class wxSizer;
class wxTextCtrl;

// Lays out the dialog's controls (10002 texts, 10003 port choice, 10011 host, 10007 port,
// 5100 accept, 5101 cancel) in parent; returns the top sizer.
wxSizer* GPSFix(wxWindow* parent, bool callFit, bool setSizer);

class CGPSSel : public wxDialog {
public:
    CGPSSel(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos = wxDefaultPosition,
            const wxSize& size = wxDefaultSize, long style = wxDEFAULT_DIALOG_STYLE);

    wxChoice* GetChoice();
    wxTextCtrl* GetIp();
    wxTextCtrl* GetPort();

    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;

    wxString choice; // the chosen port
    wxString port;   // TCP port of the server
    wxString ip;     // host of the server

private:
    wxDECLARE_EVENT_TABLE();
};
