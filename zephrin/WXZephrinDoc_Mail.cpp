// The GRIB-file and fleet-report requests by mail: the forms here, composing and sending in
// MailRequests.
#include "zephrin/WXZephrinDoc.h"

#include "nav/Email.h"
#include "nav/Track.h"
#include "zephrin/actions/MailRequests.h"
#include "zephrin/WXZephrinFrame.h"
#include "zephrin/ZephrinServices.h"

#include <wx/utils.h>

// Shows the GRIB request form filled from the stored form; on OK it copies the dialog's fields
// into a fresh form and submits it with the document's current lat and lon and smtpHost.
void WXZephrinDoc::OnPlotRequestgribfile(wxCommandEvent&)
{
    // The form's help text names the robot this deployment mails to.
    CEmail::SetRobotAddress(GribRobotAddress());
    CEmail dialog(ZephrinProgram::MainFrame(), -1, "request a GRIB File");
    const GribRequestForm stored = LoadGribRequestForm();
    dialog.choice = stored.choice;
    dialog.radius = stored.radius;
    CopyMailAccount(dialog, stored);
    // Cancelling returns before anything is submitted.
    if (dialog.ShowModal() != wxID_OK)
        return;

    GribRequestForm form;
    form.choice = dialog.choice;
    form.radius = dialog.radius;
    CopyMailAccount(form, dialog);
    // The busy cursor lasts until the function returns, so it covers the whole submission.
    wxBusyCursor busy;
    SubmitGribRequest(form, lat, lon, smtpHost);
}

// Works the same way for a fleet tracking report: the stored fleet, password, duration and mail
// account fill the dialog, and only OK submits the edited values.
void WXZephrinDoc::OnPlotRequestTrack(wxCommandEvent&)
{
    CTrack dialog(ZephrinProgram::MainFrame(), -1, "Request a Fleet Tracking Report");
    const FleetRequestForm stored = LoadFleetRequestForm();
    dialog.fleet = stored.fleet;
    dialog.password = stored.password;
    dialog.duration = stored.duration;
    CopyMailAccount(dialog, stored);
    if (dialog.ShowModal() != wxID_OK)
        return;

    FleetRequestForm form;
    form.fleet = dialog.fleet;
    form.password = dialog.password;
    form.duration = dialog.duration;
    CopyMailAccount(form, dialog);
    wxBusyCursor busy;
    SubmitFleetRequest(form);
}
