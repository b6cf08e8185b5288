#pragma once
// What the two request forms by mail (the GRIB file, the fleet report) share: the layout around
// their own rows (the introduction, the return address and the SMTP server group) and the dialog
// that holds the return address and the SMTP account and moves them to and from the panel.
#include <wx/dialog.h>
#include <wx/string.h>

#include <functional>

class wxBoxSizer;
class wxButton;
class wxChoice;
class wxSizer;
class wxStaticText;
class wxTextCtrl;

// A label of a request form (id 10002).
wxStaticText* MailRequestLabel(wxWindow* parent, const wxString& text);

// The form's SUBMIT button (5100), its default.
wxButton* MailRequestSubmit(wxWindow* parent);

// The SMTP server group that both request forms share: host 10006, port 10007, user name 10008,
// password 10009 and the "Local Host (KVR TALMOR)" button 10010.
wxSizer* RequestSmtpGroup(wxWindow* parent);

// Lays out a request form in parent: the introduction, the form's own rows (added to the top
// sizer by addRows), the return address 10005 and the SMTP group; returns the top sizer.
wxSizer* LayOutMailRequest(wxWindow* parent, const std::function<void(wxBoxSizer* top)>& addRows,
                           bool callFit, bool setSizer);

// Selects the entry equal to text without regard to letter case; no match leaves the selection.
void SelectEntryIgnoringCase(wxChoice* control, const wxString& text);

// A request form's dialog: the return address and the SMTP account as values, the Local Host
// button, and SUBMIT (5100) and Cancel (5101) handled as the dialog's own. The forms add their
// own values and transfer them beside these.
class CMailRequest : public wxDialog {
public:
    wxTextCtrl* GetPass();
    wxTextCtrl* GetUsername();
    wxTextCtrl* GetPort();
    wxTextCtrl* GetSmtp();
    wxTextCtrl* GetEmail();

    void OnOk(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);
    void OnLocalHost(wxCommandEvent& event);

    wxString pass;     // SMTP password; never stored by the form
    wxString username; // SMTP user name
    wxString smtp;     // SMTP host
    wxString email;    // return address
    wxString port;     // SMTP port as text

protected:
    CMailRequest(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                 const wxSize& size, long style);

    void TransferAccountToWindow();
    void TransferAccountFromWindow();

private:
    wxDECLARE_EVENT_TABLE();
};
