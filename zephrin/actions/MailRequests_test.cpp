/*
 * Tests the mail requests in two ways: the text builders for subjects, bodies and ports directly,
 * and the submit paths against an SMTP server on a local port. That server is either a Python
 * aiosmtpd script run as a child process or a scripted server. The MailRequest fixture gives each
 * test its own "RIRAV1" settings store, a credential store of its own and a recorder of the
 * messages shown, so a test can read back what was stored and count what the user saw. The
 * aiosmtpd script prints one line per login or mail, and the tests search those lines as text.
 */
#include "zephrin/actions/MailRequests.h"

#include "nav/SMTPTestServers.h"
#include "nav/TestLogCapture.h"
#include "platform/Credentials.h"
#include "platform/Messages.h"
#include "platform/testing/MessageRecorder.h"
#include "platform/Settings.h"
#include "platform/TestOutput_testutil.h"

#include <gtest/gtest.h>
#include <wx/ffile.h>

#include <memory>

namespace {

wxDateTime Day(int day, wxDateTime::Month month, int year)
{
    // Every test date is at 15:30, so the fleet bodies show that the time of day is dropped before
    // the day arithmetic.
    return wxDateTime(static_cast<wxDateTime::wxDateTime_t>(day), month, year, 15, 30);
}

// The aiosmtpd test server of the mail client; port 0 when it did not start.
int StartAiosmtpd(std::unique_ptr<ChildProcess>& server, std::vector<std::string> args = {})
{
    // The script runs with the given options; its first output line is "PORT <n>", naming the port
    // it listens on.
    std::vector<std::string> argv = {"/usr/bin/python3",
                                     std::string(NIMBRA_SOURCE_DIR) + "/nav/testdata/smtp_server.py"};
    argv.insert(argv.end(), args.begin(), args.end());
    server = std::make_unique<ChildProcess>(argv);
    std::string line = server->ReadLine(20000);
    // rfind at position 0 matches only at the start, so any other first line, or none, gives 0 and
    // the tests stop at their ASSERT_GT.
    return line.rfind("PORT ", 0) == 0 ? std::atoi(line.c_str() + 5) : 0;
}

bool Has(const std::string& json, const std::string& part)
{
    // A plain substring test on the server's text, so each expected fragment must match its
    // spacing and quoting exactly.
    return json.find(part) != std::string::npos;
}

struct MailRequest : ::testing::Test {
    // It has the same name as the code's own store, so what the requests write lands here and the
    // tests read it back through settings.
    ScopedSettingsStore settings{"RIRAV1"};
    ScopedMemoryCredentials credentials;
    MessageRecorder messages;

    // An empty user name, the default here, sends the mail without a login.
    GribRequestForm Grib(int port, const wxString& user = "", const wxString& pass = "")
    {
        GribRequestForm f;
        f.choice = "3day Forecast";
        f.radius = "1200 Miles";
        f.email = "me@boat.example";
        f.smtp = "127.0.0.1";
        // The port goes in as text, as the form holds it.
        f.port = wxString::Format("%i", port);
        f.username = user;
        f.pass = pass;
        return f;
    }
    FleetRequestForm Fleet(int port)
    {
        FleetRequestForm f;
        f.fleet = "Blue Water";
        // Two words, so only "tiger" reaches the body.
        f.password = "tiger stripes";
        f.duration = "Last Week";
        f.email = "me@boat.example";
        f.smtp = "127.0.0.1";
        f.port = wxString::Format("%i", port);
        return f;
    }
};

} // namespace

TEST(MailRequestText, GribSubjects)
{
    // -0.6 and -0.9 truncate to 0 and are labelled N and E; the last case shows that an empty area
    // and product still leave the colon and the blank.
    struct Case {
        double lat, lon;
        const char* area;
        const char* product;
        const char* subject;
    } cases[] = {
        {35.7, -120.4, "1200 Miles", "3day Forecast", "35N:120W:1200 3day"},
        {-0.6, 10.2, "600 Miles", "2day Forecast", "0N:10E:600 2day"},
        {-45.9, -0.9, "2400 Miles", "72 hours ahead", "45S:0E:2400 72"},
        {12, 170, "GreatLakes", "48 hours ahead", "GreatLakes 48"},
        {12, 170, "Mediterranean", "5day Forecast", "Mediterranean 5day"},
        {1, 2, "", "", "1N:2E: "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GribRequestSubject(c.product, c.area, c.lat, c.lon), c.subject) << c.subject;
}

TEST(MailRequestText, FleetBodies)
{
    // Last Day from 31 Dec ends on 1 Jan of the next year; Last 3 days from 1 Mar 2024 ends on 2
    // Mar and starts on 28 Feb, because 2024 has a 29 Feb; an unknown duration gives the same date
    // twice.
    struct Case {
        const char* duration;
        wxDateTime today;
        const char* body;
    } cases[] = {
        {"Last Week", Day(10, wxDateTime::May, 2024), "Report Blue tiger 2024 05 04 2024 05 11"},
        {"Last Day", Day(31, wxDateTime::Dec, 2023), "Report Blue tiger 2023 12 31 2024 01 01"},
        {"Last 3 days", Day(1, wxDateTime::Mar, 2024), "Report Blue tiger 2024 02 28 2024 03 02"},
        {"Last Month", Day(30, wxDateTime::Mar, 2023), "Report Blue tiger 2023 02 28 2023 03 31"},
        {"Last Month", Day(30, wxDateTime::Mar, 2024), "Report Blue tiger 2024 02 29 2024 03 31"},
        {"Some day", Day(10, wxDateTime::May, 2024), "Report Blue tiger 2024 05 11 2024 05 11"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FleetRequestBody("Blue Water", "tiger stripes", c.duration, c.today), c.body) << c.duration;
    // The masked body replaces all five letters of "tiger".
    EXPECT_EQ(
        FleetRequestBody("Blue Water", "tiger stripes", "Last Week", Day(10, wxDateTime::May, 2024), true),
        "Report Blue ***** 2024 05 04 2024 05 11");
}

TEST(MailRequestText, PortNumbers)
{
    // 65535 itself is kept while 99999 gives 0; text after the digits is ignored, and text
    // starting with a non-digit gives 0.
    struct Case {
        const char* text;
        int port;
    } cases[] = {{"25", 25}, {"587 (submission)", 587}, {"", 0}, {"x25", 0}, {"65535", 65535}, {"99999", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(SmtpPortNumber(c.text), c.port) << c.text;
}

TEST_F(MailRequest, FormsFromSettingsWithDefaults)
{
    // With an empty store every value is its default; CHOICE comes back as "3Day Forecast" with a
    // capital D.
    GribRequestForm g = LoadGribRequestForm();
    EXPECT_EQ(g.choice, "3Day Forecast");
    EXPECT_EQ(g.radius, "1200 Miles");
    EXPECT_EQ(g.smtp, DefaultPartnerSmtp);
    EXPECT_EQ(g.port, "25");
    EXPECT_EQ(g.email, "");
    FleetRequestForm f = LoadFleetRequestForm();
    EXPECT_EQ(f.fleet, "none");
    EXPECT_EQ(f.duration, "Last 3 days");
    EXPECT_EQ(f.smtp, "localhost");
    EXPECT_EQ(GribRobotAddress(), DefaultGribRobot);
    EXPECT_EQ(FleetRobotAddress(), DefaultFleetRobot);

    // The partner's endpoints are settings.
    settings->Write(PartnerSmtpKey, "mail.partner.example");
    settings->Write(GribRobotKey, "grib@partner.example");
    settings->Write(FleetRobotKey, "fleet@partner.example");
    // The GRIB form's server follows the partner setting because nothing is stored under "SMTP"
    // yet.
    EXPECT_EQ(LoadGribRequestForm().smtp, "mail.partner.example");
    EXPECT_EQ(GribRobotAddress(), "grib@partner.example");
    EXPECT_EQ(FleetRobotAddress(), "fleet@partner.example");

    // Submitted values come back; each request keeps its own server; passwords stay out of the
    // settings file.
    g.smtp = "smtp.one.example";
    g.pass = "mail secret";
    StoreGribRequestForm(g);
    // Reloaded after the GRIB store, so the fleet form already carries the shared email, port and
    // user.
    f = LoadFleetRequestForm();
    f.smtp = "smtp.two.example";
    f.password = "fleet secret";
    f.pass = "mail secret";
    StoreFleetRequestForm(f);
    EXPECT_EQ(LoadGribRequestForm().smtp, "smtp.one.example");
    EXPECT_EQ(LoadFleetRequestForm().smtp, "smtp.two.example");
    EXPECT_EQ(LoadGribRequestForm().pass, "mail secret");
    EXPECT_EQ(LoadFleetRequestForm().password, "fleet secret");
    settings->Flush();
    // The flushed file holds neither password, though both loaded back above.
    EXPECT_EQ(FileText(settings.Path()).Find("secret"), wxNOT_FOUND);

    // A password left in the settings file is read and moved.
    settings->Write("SMTPpass", "old file value");
    settings->Flush();
    // The first load finds the old value in the file and removes the entry; the fleet load then
    // gets the same value, because both forms use the shared SMTPpass key.
    EXPECT_EQ(LoadGribRequestForm().pass, "old file value");
    EXPECT_FALSE(settings->HasEntry("SMTPpass"));
    EXPECT_EQ(LoadFleetRequestForm().pass, "old file value");
}

TEST_F(MailRequest, GribRequestReachesTheRobot)
{
    std::unique_ptr<ChildProcess> server;
    // This server requires the login given here, so the first line it prints is the login event
    // and the second is the mail.
    int port = StartAiosmtpd(server, {"--user", "skipper", "--password", "mail pw"});
    ASSERT_GT(port, 0) << "aiosmtpd did not start";
    settings->Write(GribRobotKey, "grib@partner.example");

    wxString smtpHost;
    ASSERT_TRUE(SubmitGribRequest(Grib(port, "skipper", "mail pw"), 35.7, -120.4, smtpHost));
    EXPECT_EQ(smtpHost, "127.0.0.1");
    std::string auth = server->ReadLine();
    EXPECT_TRUE(Has(auth, "\"login\": \"skipper\"") && Has(auth, "\"ok\": true")) << auth;
    std::string mail = server->ReadLine();
    EXPECT_TRUE(Has(mail, "\"mail_from\": \"me@boat.example\"")) << mail;
    EXPECT_TRUE(Has(mail, "\"rcpt_tos\": [\"grib@partner.example\"]")) << mail;
    EXPECT_TRUE(Has(mail, "\"subject\": \"35N:120W:1200 3day\"")) << mail;
    EXPECT_TRUE(Has(mail, "\"from\": \"Marovo <me@boat.example>\"")) << mail;
    EXPECT_TRUE(Has(mail, "\"reply_to\": \"Marovo <me@boat.example>\"")) << mail;
    EXPECT_TRUE(Has(mail, "\"to\": \"Grib Robot <grib@partner.example>\"")) << mail;
    // The GRIB mail's body is the single blank.
    EXPECT_TRUE(Has(mail, "\"body\": \" ")) << mail;

    // Only the success note was shown, with no error before it.
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_EQ(messages.Messages()[0].caption, "Mail Sent");
    EXPECT_EQ(messages.Messages()[0].text,
              "Your request has been sent - please check your Email in a few minutes.\n35N:120W:1200 3day");
    // The submitted server and product were written under the GRIB form's keys.
    EXPECT_EQ(settings->Read("SMTP", ""), "127.0.0.1");
    EXPECT_EQ(settings->Read("CHOICE", ""), "3day Forecast");
}

TEST_F(MailRequest, FleetRequestWithoutLogin)
{
    std::unique_ptr<ChildProcess> server;
    int port = StartAiosmtpd(server);
    ASSERT_GT(port, 0) << "aiosmtpd did not start";

    // A fixed day makes the body's dates known: 10 May 2024 with Last Week gives 4 May to 11 May.
    ASSERT_TRUE(SubmitFleetRequest(Fleet(port), Day(10, wxDateTime::May, 2024)));
    // No user name: no login, the first event is the mail.
    std::string mail = server->ReadLine();
    EXPECT_TRUE(Has(mail, "\"event\": \"mail\"")) << mail;
    EXPECT_TRUE(Has(mail, std::string("\"rcpt_tos\": [\"") + DefaultFleetRobot + "\"]")) << mail;
    EXPECT_TRUE(Has(mail, "\"subject\": \"Report\"")) << mail;
    // The mail holds the real password word, while the message below shows it masked.
    EXPECT_TRUE(Has(mail, "\"body\": \"Report Blue tiger 2024 05 04 2024 05 11")) << mail;
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_EQ(messages.Messages()[0].caption, "Mail Sent");
    EXPECT_EQ(messages.Messages()[0].text,
              "Your request has been sent - please check your Email in a few minutes.\n"
              "Report Blue ***** 2024 05 04 2024 05 11");
    EXPECT_EQ(settings->Read("SMTPTrack", ""), "127.0.0.1");
    // The fleet submit writes only its own server key, never the GRIB form's.
    EXPECT_FALSE(settings->HasEntry("SMTP"));
}

TEST_F(MailRequest, InvalidReturnAddressSendsNothing)
{
    // This server only greets; Accepted() tells whether any client connected.
    ScriptedServer server(Say("220 ready\r\n"));
    GribRequestForm g = Grib(server.port);
    g.email = "me.boat.example";
    wxString smtpHost = "unchanged";
    EXPECT_FALSE(SubmitGribRequest(g, 1, 1, smtpHost));
    FleetRequestForm f = Fleet(server.port);
    f.email = "";
    // An empty address fails too; the default time argument is enough because no mail is sent.
    EXPECT_FALSE(SubmitFleetRequest(f));
    ASSERT_EQ(messages.Count(), 2u);
    for (const RecordedMessage& m : messages.Messages()) {
        EXPECT_EQ(m.caption, "Invalid Email");
        EXPECT_EQ(m.text, "You should enter a valid return EMail address - Please try again!");
        EXPECT_EQ(m.style, wxOK | wxICON_ERROR);
    }
    // The address check comes before any connection, so the server saw no client.
    EXPECT_FALSE(server.Accepted());
    EXPECT_EQ(smtpHost, "unchanged");
    // The submitted values are stored all the same.
    EXPECT_EQ(settings->Read("EMAIL", "x"), "");
    EXPECT_EQ(settings->Read("FLEET", ""), "Blue Water");
}

TEST_F(MailRequest, RefusalsShowTheirMessages)
{
    TestLogCapture log;
    {
        // Nothing listens: the connection's own message, then the request's.
        int closedPort;
        {
            // The server closes when this scope ends, leaving its port with nothing listening.
            ScriptedServer gone(Say("220 ready\r\n"));
            closedPort = gone.port;
        }
        wxString smtpHost;
        EXPECT_FALSE(SubmitGribRequest(Grib(closedPort), 1, 1, smtpHost));
        // Two messages: the connection's own report first, then the request's.
        ASSERT_EQ(messages.Count(), 2u);
        EXPECT_EQ(
            messages.Messages()[0].text,
            wxString::Format("Could not connect to the SMTP server\n127.0.0.1 port %d: Connection refused",
                             closedPort));
        EXPECT_EQ(messages.Messages()[1].caption, "Send Mail failed.");
        EXPECT_EQ(messages.Messages()[1].text, "Verify your SMTP mail setting is correct.");
        messages.Clear();
    }
    {
        // The login is refused.
        ScriptedServer server(Say("220 ready\r\n"), [](const std::string& line) {
            if (line.rfind("AUTH", 0) == 0)
                return Say("535 5.7.8 Authentication credentials invalid\r\n");
            return ScriptedServer::Standard(line);
        });
        wxString smtpHost;
        EXPECT_FALSE(SubmitGribRequest(Grib(server.port, "skipper", "wrong"), 1, 1, smtpHost));
        ASSERT_EQ(messages.Count(), 1u);
        EXPECT_EQ(messages.Messages()[0].caption, "Send Mail failed.");
        // No MAIL command follows the refused login: the request stopped at the connection.
        EXPECT_TRUE(server.Commands("MAIL").empty());
        messages.Clear();
    }
    {
        // This side refuses to log in: the message says why on its second line.
        ScriptedServer server(Say("220 ready\r\n"));
        wxString smtpHost;
        // A 256-character user name is refused before any AUTH is sent, and the reason becomes the
        // message's second line.
        EXPECT_FALSE(SubmitGribRequest(Grib(server.port, wxString(256, 'u'), "pw"), 1, 1, smtpHost));
        ASSERT_EQ(messages.Count(), 1u);
        EXPECT_EQ(messages.Messages()[0].caption, "Send Mail failed.");
        EXPECT_EQ(messages.Messages()[0].text, "Verify your SMTP mail setting is correct.\n"
                                               "The user name or the password is too long or holds a NUL "
                                               "character");
        EXPECT_TRUE(server.Commands("AUTH").empty());
        messages.Clear();
    }
    {
        // The robot's mailbox is refused: the server's reply is shown, no "Mail Sent".
        ScriptedServer server(Say("220 ready\r\n"), [](const std::string& line) {
            if (line.rfind("RCPT", 0) == 0)
                return Say("550 5.1.1 No such robot here\r\n");
            return ScriptedServer::Standard(line);
        });
        EXPECT_FALSE(SubmitFleetRequest(Fleet(server.port)));
        ASSERT_EQ(messages.Count(), 1u);
        EXPECT_EQ(messages.Messages()[0].caption, "SMTP ERROR");
        // The shown text is the server's own reply to RCPT.
        EXPECT_TRUE(messages.Messages()[0].text.Contains("550 5.1.1 No such robot here"))
            << messages.Messages()[0].text;
        EXPECT_TRUE(server.Commands("DATA").empty());
        // After the refusal no DATA was sent, and the connection was still closed with a single
        // QUIT.
        EXPECT_EQ(server.Commands("QUIT").size(), 1u);
    }
}
