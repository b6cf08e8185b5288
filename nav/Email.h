#pragma once
// The GRIB-file request form: the product, the area, the return address and the SMTP server
// settings of a request mail to the partner's GRIB robot. The form holds values only: the caller
// fills the members from its settings before ShowModal and reads them back on 5100; the form
// reads, stores and sends nothing.
#include "nav/MailRequest.h"

// The partner's endpoints as delivered; a deployment sets its own in the settings.
extern const char DefaultGribRobotAddress[];
extern const char DefaultGribSmtpServer[];

// Lays out the form's controls (10002 texts, 10003 product, 10004 area, 10005 return address,
// the SMTP group, 5100 "SUBMIT", 5101 "Cancel") in parent; returns the top sizer.
wxSizer* RequestGribFile(wxWindow* parent, bool callFit, bool setSizer);

class CEmail : public CMailRequest {
public:
    CEmail(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos = wxDefaultPosition,
           const wxSize& size = wxDefaultSize, long style = wxDEFAULT_DIALOG_STYLE);

    // The robot address named in the form's help text; returns the one it replaces.
    static wxString SetRobotAddress(const wxString& address);

    wxChoice* GetRadius();
    wxChoice* GetChoice();

    bool Validate() override;
    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;

    wxString choice; // product: the chosen entry's text
    wxString radius; // area: the chosen entry's text
};
