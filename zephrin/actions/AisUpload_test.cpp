/*
 * Tests the AIS upload against a local FTP test server and in isolation. The cases cover building
 * the files in several time zones, the own-position text, the ship listing rule and name escaping,
 * with the XML read back by Python's ElementTree and the report by CYotreps. They also cover the
 * identifier, the name check, a full upload, one-time loss reporting, refused stores and the
 * confirmation switch. ScopedZone sets the process zone for a case, ShipTable holds one ship for
 * each listing case, and the fixture points the settings and credentials at the server.
 */
#include "zephrin/actions/AisUpload.h"

#include "nav/TestLogCapture.h"
#include "nav/reports/Yotreps.h"
#include "platform/Credentials.h"
#include "platform/FtpTestServer.h"
#include "platform/Messages.h"
#include "platform/testing/MessageRecorder.h"
#include "platform/Settings.h"
#include "platform/TestChild.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>

namespace {

// The zone of the process for the life of the object.
class ScopedZone {
public:
    // Saves TZ, sets the new zone and calls tzset, so the C time functions under wxDateTime see
    // it; the destructor restores the old value or unsets it.
    explicit ScopedZone(const char* zone)
    {
        const char* old = std::getenv("TZ");
        hadZone = old != nullptr;
        if (old)
            previous = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ScopedZone()
    {
        if (hadZone)
            setenv("TZ", previous.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    bool hadZone = false;
    std::string previous;
};

// 10 May 2024 14:07:00 UTC.
wxDateTime UploadTime()
{
    // A fixed Unix time, so every case shares one UTC instant.
    wxDateTime t;
    t.Set(time_t(1715350020));
    return t;
}

// Converts degrees into the table's 600000 units. The default course and speed read as 270 degrees
// and 12.3 knots in the report.
CAIS::AISLog Ship(int mmsi, const wxString& name, double lat, double lon, const wxDateTime& heard,
                  int cog = 2705, int sog = 123)
{
    CAIS::AISLog s;
    s.mmsi = mmsi;
    s.name = name;
    s.lat = static_cast<int>(lat * 600000.0);
    s.lon = static_cast<int>(lon * 600000.0);
    s.lastSeen = heard;
    s.firstSeen = heard;
    s.cog = cog;
    s.sog = sog;
    return s;
}

// A table of ships with every case of the listing rule; the first free slot ends it.
struct ShipTable {
    explicit ShipTable(const wxDateTime& now)
    {
        using M = wxTimeSpan;
        // The name carries ';', '<', '>', '&' and '"' to exercise quoting and escaping together.
        ais.ships[0] = Ship(235000001, "BLUE;<FIN> & \"CO\"", 50.5, -1.25, now - M::Minutes(10));
        // A one-letter name is replaced by the MMSI, and course 3600 and speed 1023 are the
        // not-available values, so their columns stay blank.
        ais.ships[1] = Ship(235000002, "X", -33.75, 151.5, now - M::Minutes(5), 3600, 1023);
        // At 61 minutes this ship is too old, and the next one is a base station: both are left
        // out.
        ais.ships[2] = Ship(235000003, "OLD", 10, 10, now - M::Minutes(61));
        ais.ships[3] = Ship(2350004, "Base Station", 10, 10, now);
        // 60 minutes 59 seconds is 60 whole minutes, so this ship is still listed.
        ais.ships[4] = Ship(235000005, "EDGE", -0.5, -0.25, now - M::Seconds(60 * 60 + 59));
        // ships[5] is free: the ship after it is not read.
        ais.ships[6] = Ship(235000007, "AFTER", 1, 1, now);
    }
    CAIS ais;
};

// Reads the whole file as bytes; a missing file gives an empty string.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

// An empty ship table leaves only the own marker and the report header. The marker time is the
// same UTC text in every zone, while the report date follows each zone, so the zone far east gives
// the next day.
TEST(AisUploadFiles, OnlyTheOwnVesselAcrossZones)
{
    // The UTC time is the same in every zone; the report's date is the local one.
    struct Case {
        const char* zone;
        const char* localDate;
    } cases[] = {{"UTC", "10/05/2024"},
                 {"Europe/Berlin", "10/05/2024"},
                 {"America/New_York", "10/05/2024"},
                 {"Pacific/Auckland", "11/05/2024"}};
    for (const Case& c : cases) {
        ScopedZone zone(c.zone);
        CAIS ais;
        AisUploadFiles f = BuildAisUploadFiles("123.txt", -33.5, 151.25, ais.ships.get(), UploadTime());
        EXPECT_EQ(f.markers,
                  "<markers>\n"
                  "\t<marker lat=\"-33.500\" lng=\" 151.250\" str=\"33 30.0 S 151 15.0 E at 14:07 10/05/2024 "
                  "UTC\"/>\n"
                  "</markers>")
            << c.zone;
        EXPECT_EQ(
            f.report,
            std::string("EXTENDED YOTREPS ") + c.localDate +
                "\r\n"
                "No |  IDENT  |      UTC      |   Position     |Cse|Spd |       | Waves |   Swell   "
                "|Cld|Vis| "
                "Bar. | Tend.|   Temp.   |\r\n"
                "   |         |  Date    |Time| Lat.     Lng.  |d T|Kts|Dir|Kts |Ht.|Pd.|Dir|Ht.|Pd.| % |Nm "
                "| hPa  |+/-hPa| Air | Sea |\r\n"
                "---|---------|----------|----|----------------|---|----|---|---|---|---|---|---|---|---|---|"
                "------|------|-----|-----|\r\n")
            << c.zone;
        EXPECT_EQ(f.identifier, "SHIP_ID\t\tName\r");
        EXPECT_EQ(f.reportName, "123.txt");
        EXPECT_EQ(f.identifierName, "123.txt.id");
    }
}

// The cases cover a southern position, zero longitude (shown as E with 00.0) and western minutes
// padded to 03.0.
TEST(AisUploadFiles, PositionTextOfTheOwnVessel)
{
    struct Case {
        double lat, lon;
        const char* text;
    } cases[] = {
        {-33.5, 151.25, "str=\"33 30.0 S 151 15.0 E at "},
        {-0.5, 0.0, "str=\"0 30.0 S 0 00.0 E at "},
        {12.1, -7.05, "str=\"12 06.0 N 7 03.0 W at "},
    };
    CAIS ais;
    for (const Case& c : cases) {
        AisUploadFiles f = BuildAisUploadFiles("x", c.lat, c.lon, ais.ships.get(), UploadTime());
        EXPECT_NE(f.markers.find(c.text), std::string::npos) << f.markers;
    }
}

// The expected markers show the escaped name, the MMSI for the one-letter name and the edge ship,
// with the old ship, the base station and the ship after the free slot missing.
TEST(AisUploadFiles, ShipsOfTheLastHourWithEscapedNames)
{
    ScopedZone zone("Europe/Berlin");
    wxDateTime now = UploadTime();
    ShipTable table(now);
    AisUploadFiles f = BuildAisUploadFiles("123.txt", 50, -1, table.ais.ships.get(), now);
    // The name's ';' becomes a double quote like every other; escaped, neither it nor a '"' can
    // end the attribute, nor '<' and '&' start markup. A one-letter name gives the MMSI; old
    // ships, base stations and everything
    // after the first free slot are left out.
    EXPECT_EQ(
        f.markers,
        "<markers>\n"
        "\t<marker lat=\" 50.000\" lng=\"  -1.000\" str=\"50 00.0 N 1 00.0 W at 14:07 10/05/2024 UTC\"/>\n"
        "\t<ship lat=\" 50.500\" lng=\"  -1.250\" str=\"BLUE&quot;&lt;FIN&gt; &amp; &quot;CO&quot;\"/>\n"
        "\t<ship lat=\"-33.750\" lng=\" 151.500\" str=\"235000002\"/>\n"
        "\t<ship lat=\" -0.500\" lng=\"  -0.250\" str=\"EDGE\"/>\n"
        "</markers>");

    // The XML reads back with a real parser, each name as sent (its ";" a double quote).
    TestTempDir folder;
    ASSERT_FALSE(folder.Path().empty());
    const std::string path = folder.Path() + "/markers.xml";
    {
        std::ofstream out(path, std::ios::binary);
        out << f.markers;
    }
    // The command runs /usr/bin/python3 and prints tag, lat and str for each element. The paths
    // are in single quotes, and a parse error gives a non-zero exit.
    std::string cmd = "/usr/bin/python3 -c \"import sys,xml.etree.ElementTree as E; "
                      "[print(e.tag + '|' + e.get('lat') + '|' + e.get('str')) for e in "
                      "E.parse(sys.argv[1]).getroot()]\" '" +
                      path + "' > '" + path + ".out'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    EXPECT_EQ(ReadFile(path + ".out"), "marker| 50.000|50 00.0 N 1 00.0 W at 14:07 10/05/2024 UTC\n"
                                       "ship| 50.500|BLUE\"<FIN> & \"CO\"\n"
                                       "ship|-33.750|235000002\n"
                                       "ship| -0.500|EDGE\n");

    // The report rows read back with the position-report reader; times are UTC.
    CYotreps reports;
    // The report is plain ASCII bytes, so From8BitData reads it back unchanged.
    reports.ParseData(wxString::From8BitData(f.report.data(), f.report.size()));
    ASSERT_EQ(reports.count, 3) << f.report;
    EXPECT_EQ(reports.ident[0], "235000001");
    EXPECT_NEAR(reports.lat[0], 50.5, 1e-9);
    EXPECT_NEAR(reports.lon[0], -1.25, 1e-9);
    EXPECT_EQ(reports.course[0], 270);
    EXPECT_NEAR(reports.speed[0], 12.3, 1e-9);
    // This is ten minutes before the upload instant, read in UTC although the zone is not UTC.
    EXPECT_EQ(reports.time[0].Format("%d/%m/%Y %H:%M"), "10/05/2024 13:57");
    EXPECT_NEAR(reports.lat[1], -33.75, 1e-9);
    EXPECT_NEAR(reports.lon[1], 151.5, 1e-9);
    // Blank course and speed columns read back as 0.
    EXPECT_EQ(reports.course[1], 0); // not available: left blank
    EXPECT_EQ(reports.speed[1], 0);
    EXPECT_NEAR(reports.lat[2], -0.5, 1e-9);
    EXPECT_NEAR(reports.lon[2], -0.25, 1e-9);
    // The raw rows are checked for the exact column layout as well as for the parsed values.
    EXPECT_NE(f.report.find("\r\n  1|235000001|10/05/2024|1357|50 30 N 001 15 W|270|12.3|   |"),
              std::string::npos)
        << f.report;
    EXPECT_NE(f.report.find("\r\n  2|235000002|10/05/2024|1402|33 45 S 151 30 E|   |    |   |"),
              std::string::npos)
        << f.report;
}

// UTC keeps the hour and minute of the name fixed. A call 30 hours later still returns the stored
// name, and a value written by hand is returned as it is.
TEST(AisUploadIdentifier, MadeOnceAndKept)
{
    ScopedZone zone("UTC");
    ScopedSettingsStore settings("RIRAV1");
    // 2024, Julian day 2460441, 14 h, 7 min.
    EXPECT_EQ(AisUploadIdentifier(*settings, UploadTime()), "20242460441147.trk");
    EXPECT_EQ(settings->Read("FTPID", ""), "20242460441147.trk");
    EXPECT_EQ(AisUploadIdentifier(*settings, UploadTime() + wxTimeSpan::Hours(30)), "20242460441147.trk");
    settings->Write("FTPID", "99.txt");
    EXPECT_EQ(AisUploadIdentifier(*settings, UploadTime()), "99.txt");
}

TEST(AisUploadIdentifier, OnlyPlainFileNames)
{
    for (const char* ok : {"20242460441147.trk", "99.txt", "boat_1-A.trk"})
        EXPECT_TRUE(IsSafeUploadName(ok)) << ok;
    // The refused names include path climbing, an absolute path, a space, a leading dot, a line
    // break carrying a second command, a slash, a colon and 65 characters.
    for (const char* bad : {"", "../x.trk", "/etc/passwd", "a b.trk", ".hidden", "a\r\nDELE b", "a/b", "x:y",
                            "12345678901234567890123456789012345678901234567890123456789012345"})
        EXPECT_FALSE(IsSafeUploadName(bad)) << bad;
}

// The password holds ';' and '"' to check that it reaches the server unchanged. SetUp fails the
// test when the server got no port.
struct AisUploadServer : ::testing::Test {
    ScopedSettingsStore settings{"RIRAV1"};
    ScopedMemoryCredentials credentials;
    FtpTestServer server{"skipper", "up;load\"pw"};

    void SetUp() override
    {
        ASSERT_GT(server.port, 0) << "pyftpdlib did not start";
        settings->Write(AisUploadHostKey, "127.0.0.1");
        settings->Write(AisUploadUserKey, "skipper");
        credentials->Store("RIRAV1", AisUploadPasswordKey, "up;load\"pw");
    }
};

// The identifier is made during the upload, so the expected files are rebuilt from the one the
// settings then hold.
TEST_F(AisUploadServer, ThreeFilesArriveAsBuilt)
{
    ScopedZone zone("Europe/Berlin");
    wxDateTime now = UploadTime();
    ShipTable table(now);
    TestLogCapture log;
    CAisUpload upload;
    // FTPID still "NONE": an identifier is made, used and kept.
    ASSERT_EQ(upload.Upload(-33.5, 151.25, table.ais.ships.get(), now, server.port), 3) << log.All();
    wxString id = settings->Read("FTPID", "NONE");
    ASSERT_TRUE(id.EndsWith(".trk")) << id;
    AisUploadFiles expected = BuildAisUploadFiles(id, -33.5, 151.25, table.ais.ships.get(), now);
    std::string name(id.utf8_str());
    EXPECT_EQ(server.File(name), expected.report);
    EXPECT_EQ(server.File(name + ".id"), "SHIP_ID\t\tName\r");
    EXPECT_EQ(server.File("tovirel.xml"), expected.markers);
    EXPECT_NE(
        server.File("tovirel.xml").find("<ship lat=\" -0.500\" lng=\"  -0.250\" str=\"EDGE\"/>\n</markers>"),
        std::string::npos);
    // The password never reached the settings file.
    settings->Flush();
    // A piece of the password must not appear anywhere in the flushed settings file.
    EXPECT_EQ(ReadFile(std::string(settings.Path().utf8_str())).find("load"), std::string::npos);
}

TEST_F(AisUploadServer, PortFromTheHostSetting)
{
    settings->Write(AisUploadHostKey, wxString::Format("127.0.0.1:%d", server.port));
    CAIS ais;
    TestLogCapture log;
    CAisUpload upload;
    // The default port (nothing listens on 1) gives way to the one the setting names.
    EXPECT_EQ(upload.Upload(1, 1, ais.ships.get(), UploadTime(), 1), 3) << log.All();
    EXPECT_TRUE(server.Has("tovirel.xml"));
    settings->Write(AisUploadHostKey, "127.0.0.1:none");
    // A port that is not a number fails the split and is reported as a failed connection.
    EXPECT_EQ(upload.Upload(1, 1, ais.ships.get(), UploadTime(), server.port), -1);
    EXPECT_TRUE(log.Contains("Couldn't connect")) << log.All();
}

TEST_F(AisUploadServer, UnsafeRemoteNameUploadsNothing)
{
    settings->Write("FTPID", "../../outside.trk");
    TestLogCapture log;
    CAisUpload upload;
    CAIS ais;
    EXPECT_EQ(upload.Upload(1, 1, ais.ships.get(), UploadTime(), server.port), -1);
    // The log names the setting, and no marker file on the server shows that nothing was stored.
    EXPECT_TRUE(log.Contains("FTPID")) << log.All();
    EXPECT_FALSE(server.Has("tovirel.xml"));
}

TEST_F(AisUploadServer, LossReportedOnceUntilAnUploadGetsThrough)
{
    CAIS ais;
    TestLogCapture log;
    CAisUpload upload;
    upload.timeoutMs = 1000;
    credentials->Store("RIRAV1", AisUploadPasswordKey, "wrong");
    EXPECT_EQ(upload.Upload(1, 1, ais.ships.get(), UploadTime(), server.port), -1);
    EXPECT_EQ(upload.Upload(1, 1, ais.ships.get(), UploadTime(), server.port), -1);
    // Two failed logins give one log line.
    EXPECT_EQ(log.lines.size(), 1u) << log.All();
    EXPECT_TRUE(log.Contains("Couldn't connect"));

    credentials->SetUnavailable(true);
    // An unreachable credential store shows as a refused login and still adds no line.
    EXPECT_EQ(upload.Upload(1, 1, ais.ships.get(), UploadTime(), server.port), -1);
    EXPECT_EQ(log.lines.size(), 1u) << log.All();

    credentials->SetUnavailable(false);
    credentials->Store("RIRAV1", AisUploadPasswordKey, "up;load\"pw");
    EXPECT_EQ(upload.Upload(1, 1, ais.ships.get(), UploadTime(), server.port), 3);
    settings->Write(AisUploadHostKey, ""); // no server set: nothing to connect to
    EXPECT_EQ(upload.Upload(1, 1, ais.ships.get(), UploadTime(), server.port), -1);
    // The good upload in between reset the flag, so the empty host is logged again.
    EXPECT_EQ(log.lines.size(), 2u) << log.All();
}

TEST(AisUploadRefused, RefusedFilesAreSkipped)
{
    ScopedSettingsStore settings("RIRAV1");
    ScopedMemoryCredentials credentials;
    FtpTestServer server("skipper", "pw", {"--read-only"});
    ASSERT_GT(server.port, 0);
    settings->Write(AisUploadHostKey, "127.0.0.1");
    settings->Write(AisUploadUserKey, "skipper");
    settings->Write(AisUploadPasswordKey, "pw"); // still in the file: read and moved
    CAIS ais;
    CAisUpload upload;
    // A read-only server accepts the login but refuses every file, so the count is 0 rather than
    // -1.
    EXPECT_EQ(upload.Upload(1, 1, ais.ships.get(), UploadTime(), server.port), 0);
    // The password written into the settings file is gone after the upload read it.
    EXPECT_FALSE(settings->HasEntry(AisUploadPasswordKey));
}

TEST(AisUploadSwitch, AgreedOnceThenOffWithoutAsking)
{
    ScopedSettingsStore settings("RIRAV1");
    MessageRecorder messages;
    int uploads = 0;
    auto upload = [&] { ++uploads; };
    struct Case {
        int answer;
        bool on;
    } cases[] = {{wxNO, false}, {wxCANCEL, false}, {wxYES, true}};
    for (const Case& c : cases) {
        messages.Clear();
        messages.Answer(c.answer);
        EXPECT_EQ(SwitchAisUpload(false, nullptr, upload), c.on);
        ASSERT_EQ(messages.Count(), 1u);
        EXPECT_EQ(messages.Messages()[0].caption, "Confirm");
        EXPECT_EQ(messages.Messages()[0].text,
                  "By selecting YES your AIS data will anonymously be sent to the Quilmar "
                  "Web site every hour\r\n do you want to do this ?");
        EXPECT_EQ(messages.Messages()[0].style, wxYES_NO | wxCANCEL);
        EXPECT_EQ(settings->Read("FTPACTIVE", "unset"), c.on ? "TRUE" : "unset");
        EXPECT_EQ(uploads, c.on ? 1 : 0);
    }
    messages.Clear();
    // Switching off asks nothing, writes FALSE and runs no upload.
    EXPECT_FALSE(SwitchAisUpload(true, nullptr, upload));
    EXPECT_EQ(messages.Count(), 0u);
    EXPECT_EQ(settings->Read("FTPACTIVE", ""), "FALSE");
    EXPECT_EQ(uploads, 1);
}
