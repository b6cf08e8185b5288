#pragma once
// The fleet-report request form: the fleet's name and password at the partner, the period of the
// report, the return address and the SMTP server settings of a request mail to the partner's
// fleet-report robot. Like the GRIB-file form it holds values only: the caller fills the members
// before ShowModal and reads them back on 5100; the form reads, stores and sends nothing.
#include "nav/MailRequest.h"

// Lays out the form's controls (10002 texts, 10021 fleet, 10022 fleet password, 10004 period,
// 10023 line, 10005 return address, the SMTP group, 5100 "SUBMIT", 5101 "Cancel") in parent;
// returns the top sizer.
wxSizer* RequestTrack(wxWindow* parent, bool callFit, bool setSizer);

class CTrack : public CMailRequest {
public:
    CTrack(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos = wxDefaultPosition,
           const wxSize& size = wxDefaultSize, long style = wxDEFAULT_DIALOG_STYLE);

    wxTextCtrl* GetPassword();
    wxTextCtrl* GetFleet();
    wxChoice* GetRadius();

    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;

    wxString password; // the fleet's password at the partner; never stored by the form
    wxString fleet;    // fleet name
    wxString duration; // report period: the chosen entry's text
};
