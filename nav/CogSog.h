#pragma once
// The course-and-speed dialog: the user enters the vessel's course (degrees) and speed (knots)
// by hand. The caller sets the members before ShowModal and reads them back on 5100.
#include <wx/dialog.h>
#include <wx/string.h>

class wxSizer;
class wxTextCtrl;

// Lays out the dialog's controls (10002 texts, 10015 speed, 10016 course, 5100 OK, 5101 Cancel)
// in parent; returns the top sizer.
wxSizer* CogSog(wxWindow* parent, bool callFit, bool setSizer);

// A field's text as a decimal number in the C locale: the leading number, 0 when there is none.
double CogSogFieldValue(const wxString& text);

class CCogSog : public wxDialog {
public:
    CCogSog(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos = wxDefaultPosition,
            const wxSize& size = wxDefaultSize, long style = wxDEFAULT_DIALOG_STYLE);

    wxTextCtrl* GetCourse();
    wxTextCtrl* GetSpeed();

    bool Validate() override;
    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;

    double course = 0; // degrees
    double speed = 0;  // knots

private:
    wxDECLARE_EVENT_TABLE();
};
