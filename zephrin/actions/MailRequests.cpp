/*
 * Loads and stores the values of the GRIB-file and fleet-report request forms in the "RIRAV1"
 * settings store, builds each request's subject and body, and sends it as one SMTP mail to the
 * partner's robot mailbox. A submit first stores the form, then builds the text, then checks the
 * return address, so the values are kept even when nothing is sent. Both forms share the settings
 * for return address, port, user and mail password; only the server has its own key per form
 * ("SMTP" or "SMTPTrack"). Each outcome, success or failure, is shown to the user through
 * ShowMessage.
 */
#include "zephrin/actions/MailRequests.h"

#include "nav/Email.h"

#include "nav/SMTPConnection.h"
#include "platform/Credentials.h"
#include "platform/Messages.h"
#include "platform/Settings.h"

#include <wx/confbase.h>

const char* const GribRobotKey = "GRIBROBOT";
const char* const FleetRobotKey = "FLEETROBOT";
const char* const PartnerSmtpKey = "PARTNERSMTP";
const char* const DefaultGribRobot = DefaultGribRobotAddress; // one default with the form's help text
const char* const DefaultFleetRobot = "fleetrobot@example.com";
const char* const DefaultPartnerSmtp = DefaultGribSmtpServer;

namespace {

const char* const Store = "RIRAV1";
const char* const SenderName = "Marovo";
const char* const RobotName = "Grib Robot";

wxConfigBase& Settings()
{
    return *SettingsStore(Store);
}

// Read returns the fallback when the key is absent, which is how every form value gets its
// default.
wxString Setting(const char* key, const wxString& fallback)
{
    return Settings().Read(key, fallback);
}

// The text up to its first blank (the whole text when it has none).
wxString FirstWord(const wxString& text)
{
    // For example "1200 Miles" gives "1200", while "GreatLakes" stays whole.
    return text.BeforeFirst(' ');
}

bool ValidReturnAddress(const wxString& email)
{
    // Only the presence of an '@' is checked, so an empty address fails here and the caller
    // returns false without connecting.
    if (email.Contains("@"))
        return true;
    ShowMessage("You should enter a valid return EMail address - Please try again!", "Invalid Email",
                wxOK | wxICON_ERROR);
    return false;
}

// Connects, sends one mail to the robot and reports the outcome; `sent` is the text shown
// after "Your request has been sent".
bool SendRequest(const wxString& host, const wxString& portText, const wxString& user,
                 const wxString& password, const wxString& returnAddress, const wxString& robot,
                 const wxString& subject, const wxString& body, const wxString& sent)
{
    CSMTPConnection connection;
    // Set before Connect so that the limit is already in place for the first exchange with the
    // server.
    connection.SetTimeout(MailReplyTimeoutMs);
    // A port text with no leading digits, or one above 65535, arrives here as port 0.
    if (!connection.Connect(host, SmtpPortNumber(portText), user, password)) {
        // Where this side gave up (no encryption for the password, ...), the reason follows.
        ShowMessage(MessageWithCause("Verify your SMTP mail setting is correct.", connection.ConnectCause()),
                    "Send Mail failed.", wxOK | wxCENTRE);
        return false;
    }
    CSMTPMessage message;
    message.from = CSMTPAddress(SenderName, returnAddress);
    message.replyTo = CSMTPAddress(SenderName, returnAddress);
    CSMTPAddress to(RobotName, robot);
    message.AddRecipient(to, CSMTPMessage::TO);
    message.subject = subject;
    message.AddBody(body);
    // On a refusal, for example a robot mailbox rejected at RCPT, the server's last reply is shown
    // and the connection is closed before returning false.
    if (!connection.SendMessagex(message)) {
        ShowMessage(connection.GetLastCommandResponse(), "SMTP ERROR", wxOK | wxCENTRE);
        connection.Disconnect();
        return false;
    }
    connection.Disconnect();
    ShowMessage("Your request has been sent - please check your Email in a few minutes.\n" + sent,
                "Mail Sent", wxOK | wxCENTRE);
    return true;
}

} // namespace

wxString GribRobotAddress()
{
    return Setting(GribRobotKey, DefaultGribRobot);
}

wxString FleetRobotAddress()
{
    return Setting(FleetRobotKey, DefaultFleetRobot);
}

wxString PartnerSmtpServer()
{
    return Setting(PartnerSmtpKey, DefaultPartnerSmtp);
}

namespace {

void LoadMailAccount(MailAccount& account, const char* smtpKey, const wxString& smtpDefault)
{
    // EMAIL, SMTPPort, SMTPuser and SMTPpass are the same keys for both forms, so a value
    // submitted on one form appears on the other; only the server key differs.
    account.email = Setting("EMAIL", "");
    account.smtp = Setting(smtpKey, smtpDefault);
    // The port stays text here; SmtpPortNumber converts it only when sending.
    account.port = Setting("SMTPPort", "25");
    account.username = Setting("SMTPuser", "");
    account.pass = ReadPasswordSetting(Store, "SMTPpass");
}

// Writes the account after the form's own settings; the password to the credential store only.
void StoreMailAccount(wxConfigBase& s, const MailAccount& account, const char* smtpKey)
{
    s.Write("EMAIL", account.email);
    s.Write(smtpKey, account.smtp);
    s.Write("SMTPPort", account.port);
    s.Write("SMTPuser", account.username);
    s.Flush();
    WritePasswordSetting(Store, "SMTPpass", account.pass);
}

} // namespace

GribRequestForm LoadGribRequestForm()
{
    GribRequestForm f;
    f.choice = Setting("CHOICE", "3Day Forecast");
    f.radius = Setting("RADIUS", "1200 Miles");
    // The GRIB form's server defaults to the partner server setting, which itself defaults to
    // DefaultPartnerSmtp.
    LoadMailAccount(f, "SMTP", PartnerSmtpServer());
    return f;
}

FleetRequestForm LoadFleetRequestForm()
{
    FleetRequestForm f;
    f.fleet = Setting("FLEET", "none");
    f.password = ReadPasswordSetting(Store, "PASSWORD");
    f.duration = Setting("DURATION", "Last 3 days");
    // The fleet form's server has the fixed default "localhost" instead of the partner server.
    LoadMailAccount(f, "SMTPTrack", "localhost");
    return f;
}

void StoreGribRequestForm(const GribRequestForm& f)
{
    wxConfigBase& s = Settings();
    s.Write("CHOICE", f.choice);
    s.Write("RADIUS", f.radius);
    StoreMailAccount(s, f, "SMTP");
}

void StoreFleetRequestForm(const FleetRequestForm& f)
{
    wxConfigBase& s = Settings();
    s.Write("FLEET", f.fleet);
    s.Write("DURATION", f.duration);
    StoreMailAccount(s, f, "SMTPTrack");
    // The fleet password goes to the credential store under its own key, beside the mail account's
    // SMTPpass.
    WritePasswordSetting(Store, "PASSWORD", f.password);
}

wxString GribRequestSubject(const wxString& product, const wxString& area, double lat, double lon)
{
    wxString productWord = FirstWord(product), areaWord = FirstWord(area);
    // Named regions leave out the position: "GreatLakes" with "48 hours ahead" gives "GreatLakes
    // 48".
    if (areaWord == "GreatLakes" || areaWord == "Mediterranean")
        return wxString::Format("%s %s", areaWord, productWord);
    // The casts truncate toward zero, so 35.7, -120.4 give 35N:120W, and -0.6 becomes 0, which is
    // then labelled N.
    int latDegrees = static_cast<int>(lat), lonDegrees = static_cast<int>(lon);
    char latLetter = 'N', lonLetter = 'E';
    if (latDegrees < 0) {
        latLetter = 'S';
        latDegrees = -latDegrees;
    }
    if (lonDegrees < 0) {
        lonLetter = 'W';
        lonDegrees = -lonDegrees;
    }
    return wxString::Format("%i%c:%i%c:%s %s", latDegrees, latLetter, lonDegrees, lonLetter, areaWord,
                            productWord);
}

wxString FleetRequestBody(const wxString& fleet, const wxString& password, const wxString& duration,
                          const wxDateTime& today, bool maskPassword)
{
    wxString passwordWord = FirstWord(password);
    // Masking keeps the length: "tiger" becomes "*****".
    if (maskPassword)
        passwordWord = wxString('*', passwordWord.length());
    // The end is midnight after today, whatever today's time of day: 10 May 2024 at 15:30 gives 11
    // May, and "Last Week" then starts on 4 May.
    wxDateTime end = today.GetDateOnly() + wxDateSpan::Day();
    // An unknown duration leaves start equal to end, so both dates are the same day.
    wxDateTime start = end;
    if (duration == "Last Day")
        start = end - wxDateSpan::Day();
    else if (duration == "Last 3 days")
        start = end - wxDateSpan::Days(3);
    else if (duration == "Last Week")
        start = end - wxDateSpan::Week();
    else if (duration == "Last Month")
        start = end - wxDateSpan::Month(); // 31 March gives the last day of February
    // Only the first word of the fleet name is sent: "Blue Water" gives "Blue".
    return "Report " + FirstWord(fleet) + " " + passwordWord + start.Format(" %Y %m %d") +
           end.Format(" %Y %m %d");
}

int SmtpPortNumber(const wxString& text)
{
    long value = 0;
    // Digits are read until the first other character: "587 (submission)" gives 587 and "x25"
    // gives 0.
    for (wxUniChar c : text) {
        if (c < '0' || c > '9')
            break;
        value = value * 10 + (c - '0');
        // Checked after each digit, so the value never grows past a port: "99999" reaches 99999 at
        // its fifth digit and returns 0.
        if (value > 65535)
            return 0;
    }
    return static_cast<int>(value);
}

bool SubmitGribRequest(const GribRequestForm& form, double lat, double lon, wxString& smtpHost)
{
    // Stored before the address check, so an invalid address still leaves the submitted values in
    // the settings.
    StoreGribRequestForm(form);
    wxString subject = GribRequestSubject(form.choice, form.radius, lat, lon);
    if (!ValidReturnAddress(form.email))
        return false;
    // Set only past the address check; on an invalid address the caller's value is left as it was.
    smtpHost = form.smtp;
    // The GRIB request is all in the subject: the body is a single blank, and the subject is also
    // the text shown after sending.
    return SendRequest(smtpHost, form.port, form.username, form.pass, form.email, GribRobotAddress(), subject,
                       " ", subject);
}

bool SubmitFleetRequest(const FleetRequestForm& form, const wxDateTime& now)
{
    StoreFleetRequestForm(form);
    wxString body = FleetRequestBody(form.fleet, form.password, form.duration, now);
    if (!ValidReturnAddress(form.email))
        return false;
    // The body is built a second time with the password masked, and only that copy is shown to the
    // user.
    return SendRequest(form.smtp, form.port, form.username, form.pass, form.email, FleetRobotAddress(),
                       "Report", body, FleetRequestBody(form.fleet, form.password, form.duration, now, true));
}
