#pragma once
// The mail requests to the partner's e-mail robot: a GRIB file for an area around the chart's
// position, and a fleet tracking report for a past period. The chart document shows the form
// (CEmail, CTrack), and on submit hands its values to SubmitGribRequest or SubmitFleetRequest,
// which store them, compose the mail, send it over SMTP and tell the user the outcome through
// ShowMessage. Everything runs on the calling thread while the user waits.
#include "platform/Time.h"

#include <wx/datetime.h>
#include <wx/string.h>

// The partner's endpoints are settings (store "RIRAV1") with these defaults.
extern const char* const GribRobotKey;       // "GRIBROBOT": mailbox of the GRIB-request robot
extern const char* const FleetRobotKey;      // "FLEETROBOT": mailbox of the fleet-report robot
extern const char* const PartnerSmtpKey;     // "PARTNERSMTP": the default of "SMTP"
extern const char* const DefaultGribRobot;   // nav/Email.h DefaultGribRobotAddress
extern const char* const DefaultFleetRobot;  // "fleetrobot@example.com"
extern const char* const DefaultPartnerSmtp; // nav/Email.h DefaultGribSmtpServer

wxString GribRobotAddress();
wxString FleetRobotAddress();
wxString PartnerSmtpServer();

// How long each SMTP reply is awaited.
constexpr long MailReplyTimeoutMs = 5000;

// What both request forms hold for sending: the return address and the SMTP account.
struct MailAccount {
    wxString email;    // return address, "EMAIL"
    wxString smtp;     // the form's own server key ("SMTP" or "SMTPTrack")
    wxString port;     // "SMTPPort"
    wxString username; // "SMTPuser"
    wxString pass;     // "SMTPpass" (credential store)
};

// The values of the GRIB-file request form, as text.
struct GribRequestForm : MailAccount {
    wxString choice; // product, "CHOICE"
    wxString radius; // area, "RADIUS"
};

// The values of the fleet-report request form, as text.
struct FleetRequestForm : MailAccount {
    wxString fleet;    // "FLEET"
    wxString password; // fleet password, "PASSWORD" (credential store)
    wxString duration; // "DURATION"
};

// Copies the account fields between a form's values and its dialog (same member names).
template <class To, class From>
void CopyMailAccount(To& to, const From& from)
{
    to.email = from.email;
    to.smtp = from.smtp;
    to.port = from.port;
    to.username = from.username;
    to.pass = from.pass;
}

// The form values from the settings, each with its default; passwords from the credential
// store (a value still in the settings file is read and moved there).
GribRequestForm LoadGribRequestForm();
FleetRequestForm LoadFleetRequestForm();
// Stores what the user submitted; passwords go to the credential store only.
void StoreGribRequestForm(const GribRequestForm& form);
void StoreFleetRequestForm(const FleetRequestForm& form);

// "35N:120W:1200 3day", or "GreatLakes 48" for a named region.
wxString GribRequestSubject(const wxString& product, const wxString& area, double lat, double lon);
// "Report <fleet word> <password word> <start> <end>" with the dates " %Y %m %d": the end is
// the day after today, the start the span before it. With maskPassword every character of the
// password word is an asterisk.
wxString FleetRequestBody(const wxString& fleet, const wxString& password, const wxString& duration,
                          const wxDateTime& today, bool maskPassword = false);
// The port text's leading decimal digits; 0 when there are none (or too many for a port).
int SmtpPortNumber(const wxString& text);

// Stores the submitted form, checks the return address, sends the request and shows the
// outcome. smtpHost receives the server used (the chart document keeps it). True when the mail
// was accepted by the server.
bool SubmitGribRequest(const GribRequestForm& form, double lat, double lon, wxString& smtpHost);
bool SubmitFleetRequest(const FleetRequestForm& form, const wxDateTime& now = NowInstant());
