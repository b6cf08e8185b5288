// Course and speed entry, the position box and the vessel position reports.
#include "zephrin/WXZephrinDoc.h"

#include "kit/Report.h"
#include "nav/CogSog.h"
#include "platform/Messages.h"
#include "platform/Settings.h"
#include "zephrin/actions/VesselReports.h"
#include "zephrin/WXZephrinFrame.h"
#include "zephrin/ZephrinServices.h"

#include <wx/confbase.h>
#include <wx/filedlg.h>

void WXZephrinDoc::EnterCourseAndSpeed(double newCourse, double newSpeed)
{
    // The values are limited before anything takes them. In the tests a course of 359.5 becomes 0
    // and a speed of 700 becomes 650, while 359 and negative values pass as given.
    LimitCourseAndSpeed(&newCourse, &newSpeed);
    course = newCourse;
    speed = newSpeed;
    // Without a settings store only the document changes, and the values are not remembered.
    if (wxConfigBase* config = ZephrinSettings()) {
        config->Write("Speed", speed);
        config->Write("Course", course);
    }
    ShownChanged();
}

void WXZephrinDoc::OnCOGSOG(wxCommandEvent&)
{
    CCogSog dialog(ZephrinProgram::MainFrame(), wxID_ANY, "Enter Speed and Course");
    // From the stored values, not the document's: the GPS may have changed those since.
    wxConfigBase* config = ZephrinSettings();
    double value = 0;
    // Read fails for a missing key; the field is then 0, as it is when there is no settings store.
    dialog.speed = config && config->Read("Speed", &value, 0.0) ? value : 0;
    value = 0;
    dialog.course = config && config->Read("Course", &value, 0.0) ? value : 0;
    if (dialog.ShowModal() != wxID_OK)
        return;
    // Going through EnterCourseAndSpeed limits and stores the dialog's values like any other
    // entry. A cancelled dialog changes nothing.
    EnterCourseAndSpeed(dialog.course, dialog.speed);
}

void WXZephrinDoc::OnPos(wxCommandEvent&)
{
    // For lat 50.1 and lon -4.5 the box reads "Lat:50  6.0 Lon -4 -30.0 ".
    ShowMessage(PositionBoxText(lat, lon), "Position", wxOK | wxICON_INFORMATION, nullptr);
}

void WXZephrinDoc::OnYotreps(wxCommandEvent&)
{
    // While the reports are shown, the command only hides them; it asks for no file and keeps the
    // table.
    if (showReports) {
        showReports = false;
        ShownChanged();
        return;
    }
    wxFileDialog dialog(ZephrinProgram::MainFrame(), "Open a Track File", "", "",
                        "Track files (*.trk) |*.trk|All Files (*.*)|*.*||", wxFD_OPEN, wxDefaultPosition,
                        wxDefaultSize, "filedlg");
    // Cancelling leaves the reports hidden. A chosen path goes to OpenYotreps, which shows the
    // reports again even when the file is missing.
    if (dialog.ShowModal() == wxID_CANCEL)
        return;
    OpenYotreps(dialog.GetPath());
}

void WXZephrinDoc::OnUpdateYotreps(wxUpdateUIEvent& event)
{
    event.Enable(true);
    event.Check(showReports);
}

void WXZephrinDoc::OnYotdis(wxCommandEvent&)
{
    CReport report(ZephrinProgram::MainFrame(), wxID_ANY, "Vessel Tracking report", wxPoint(40, 40),
                   wxSize(20, 40), wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    // The dialog is given the text read from the last track file.
    report.text = reports.text;
    report.ShowModal();
}

void WXZephrinDoc::OnUpdateYotdis(wxUpdateUIEvent& event)
{
    event.Enable(showReports);
}
