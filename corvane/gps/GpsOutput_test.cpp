#include "corvane/gps/GpsOutput.h"
#include "corvane/gps/NmeaSentence_testutil.h"

#include "platform/Loopback_testutil.h"
#include "platform/Messages.h"
#include "platform/testing/MessageRecorder.h"
#include "platform/PeerTools_testutil.h"
#include "platform/Settings.h"
#include "platform/TcpClient.h"
#include "platform/TestChild.h"
#include "platform/TestOutput_testutil.h"
#include "platform/Time.h"
#include "platform/testing/TestClock.h"
#include "platform/testing/WithoutRootPowers.h"

#include <gtest/gtest.h>

#include <wx/filefn.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

const std::string kExpected = "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230309,,*15\r\n";

// The reader after the worked fix: 12:35:19 UTC 23 March 2009, 4807.038 N 01131.000 E, 22.4 kn, 84.4.
CGPSx WorkedFix(const std::string& time = "123519", const std::string& date = "230309")
{
    CGPSx gps;
    const std::string text =
        Sentence("GPRMC," + time + ",A,4807.038,N,01131.000,E,022.4,084.4," + date + ",,") +
        std::string(100, ' ');
    gps.ReadGps(wxString::From8BitData(text.c_str()));
    return gps;
}

std::string ReadLine(TcpClient& c, int timeoutMs = 3000)
{
    std::string got;
    char ch;
    while (got.empty() || got.back() != '\n') {
        if (c.Read(&ch, 1, timeoutMs) != 1)
            break;
        got += ch;
    }
    return got;
}

// The service with a temporary store and picture folder.
struct Fixture {
    ScopedSettingsStore store{"NIMBRAG"};
    TestTempDir dir;
    GpsOutput out{&*store};
    GpsStation station;
    wxString Folder() const { return wxString(dir.Path()) + "/"; }
    bool Update(CGPSx& gps)
    {
        return out.Update(gps, station, Folder(), UtcInstant(2009, 3, 23, 12, 35, 19));
    }
    // Starts the TCP output on a port the system chooses.
    bool ServeTcp()
    {
        out.comPort = "TCP/IP";
        out.tcpPort = "0";
        return out.OpenSocket();
    }
    int Port() { return out.Server().Port(); }
    // Polls the service until it has n clients, at most 20 s (a peer may be slow to start).
    void PollUntilClients(size_t n)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (out.Server().ClientCount() != n && std::chrono::steady_clock::now() < deadline) {
            out.Poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
};

} // namespace

TEST(GprmcSentence, WorkedExampleByteExact)
{
    CGPSx gps = WorkedFix();
    ASSERT_TRUE(gps.fix);
    EXPECT_EQ(GprmcSentence(gps), kExpected);

    // A time read with decimals before 10:00 is blank-padded in the reader; the sentence has zeros.
    CGPSx early = WorkedFix("012345.00");
    ASSERT_EQ(std::string(early.fixTime, 6), " 12345");
    EXPECT_EQ(GprmcSentence(early), "$GPRMC,012345,A,4807.038,N,01131.000,E,022.4,084.4,230309,,*19\r\n");
}

TEST(GpsOutput, FixDatedOutsideTheRangeIsIgnoredAndClearsTheFlag)
{
    for (const char* date : {"230303", "230340", "231309", "000309", "320309"}) {
        Fixture f;
        CGPSx gps = WorkedFix("123519", date);
        ASSERT_TRUE(gps.fix) << date;
        EXPECT_FALSE(f.Update(gps)) << date;
        EXPECT_FALSE(gps.fix) << date;
        EXPECT_FALSE(f.store->HasEntry("TimeErr")) << date;
        EXPECT_FALSE(std::ifstream(f.dir.Path() + "/pos.txt").good()) << date;
    }
    Fixture f;
    CGPSx noFix = WorkedFix();
    noFix.fix = false;
    EXPECT_FALSE(f.Update(noFix));
}

TEST(GpsOutput, UpdateSetsClockErrorStationAndPosFile)
{
    Fixture f;
    ASSERT_TRUE(f.ServeTcp()); // no client: nothing goes out, the rest is done all the same
    CGPSx gps = WorkedFix();
    ASSERT_TRUE(f.Update(gps));
    EXPECT_EQ(f.station.timeErr, -1) << "a fix at the computer's own time";
    EXPECT_EQ(f.store->ReadLong("TimeErr", 0), -1);
    EXPECT_NEAR(f.station.stationLat, 48.1173, 1e-5);
    EXPECT_NEAR(f.station.stationLon, 11.516667, 1e-5);
    EXPECT_EQ(f.store->Read("Lat"), "48.117302");
    EXPECT_EQ(f.store->Read("Lon"), "11.516667");
    EXPECT_EQ(FileContents(f.dir.Path() + "/pos.txt"), "48.117302\r\n11.516667\r\n");
    EXPECT_TRUE(f.station.redraw) << "the first update redraws";
    EXPECT_EQ(f.station.gpsUpdateCount, 1);

    // Ninety seconds later by the computer's clock, with the zone moved: UTC stays UTC.
    f.station.redraw = false;
    ASSERT_TRUE(f.out.Update(gps, f.station, f.Folder(), UtcInstant(2009, 3, 23, 12, 36, 49, 900)));
    EXPECT_EQ(f.station.timeErr, 89);
    EXPECT_FALSE(f.station.redraw);

    // And then every 501st update, wherever the station is.
    f.station.gpsUpdateCount = 500;
    ASSERT_TRUE(f.Update(gps));
    EXPECT_FALSE(f.station.redraw);
    ASSERT_TRUE(f.Update(gps));
    EXPECT_TRUE(f.station.redraw);
    EXPECT_EQ(f.station.gpsUpdateCount, 1);
}

TEST(GpsOutput, TcpClientsGetEachFixAndTheServiceSurvivesComingsAndGoings)
{
    Fixture f;
    ASSERT_TRUE(f.ServeTcp());
    CGPSx gps = WorkedFix();

    for (int cycle = 0; cycle < 10; ++cycle) {
        TcpClient c;
        ASSERT_TRUE(c.Connect("127.0.0.1", f.Port(), 2000)) << cycle;
        f.PollUntilClients(1);
        gps.fix = true;
        ASSERT_TRUE(f.Update(gps));
        EXPECT_EQ(ReadLine(c), kExpected) << cycle;
        c.Close();
        f.PollUntilClients(0);
        EXPECT_EQ(f.out.Server().ClientCount(), 0u) << cycle;
    }

    // Ten at once get every line; an eleventh waits, and a stalled one holds nobody up.
    std::vector<std::unique_ptr<TcpClient>> clients;
    for (int i = 0; i < 11; ++i) {
        clients.push_back(std::make_unique<TcpClient>());
        ASSERT_TRUE(clients.back()->Connect("127.0.0.1", f.Port(), 2000));
    }
    f.PollUntilClients(10);
    f.out.Poll();
    EXPECT_EQ(f.out.Server().ClientCount(), 10u);
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < 3; ++i) {
        gps.fix = true;
        ASSERT_TRUE(f.Update(gps));
        for (int c = 1; c < 10; ++c) // client 0 never reads
            EXPECT_EQ(ReadLine(*clients[c]), kExpected) << c;
    }
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(5));
    char b;
    EXPECT_EQ(clients[10]->Read(&b, 1, 100), 0u);
}

// Ten clients that stopped reading, at the real stall limit: once their buffers are full, an
// honest client that connects gets the next sentences within 10 s, in the slot of one of them.
TEST(GpsOutput, StalledClientsMakeRoomForAnHonestOne)
{
    ScopedSettingsStore store{"NIMBRAG"};
    TestTempDir dir;
    GpsOutput out(&*store);
    out.comPort = "TCP/IP";
    out.tcpPort = "0";
    ASSERT_TRUE(out.OpenSocket());
    std::vector<int> stalled;
    for (int i = 0; i < GpsOutput::kMaxClients; ++i)
        stalled.push_back(NonReader(out.Server().Port()));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (out.Server().ClientCount() < 10 && std::chrono::steady_clock::now() < deadline)
        out.Poll();
    ASSERT_EQ(out.Server().ClientCount(), 10u);
    TcpClient honest;
    ASSERT_TRUE(honest.Connect("127.0.0.1", out.Server().Port(), 2000));

    const auto start = std::chrono::steady_clock::now();
    CGPSx gps = WorkedFix();
    GpsStation station;
    const auto fix = [&] {
        gps.fix = true;
        out.Update(gps, station, wxString(dir.Path()) + "/", UtcInstant(2009, 3, 23, 12, 35, 19));
    };
    // Fixes enough to fill the stalled clients' socket buffers, well under their queue limit, so
    // that only their stalling can free a slot; then one fix at a time.
    for (int i = 0; i < 300; ++i)
        fix();
    bool served = false;
    for (int i = 0; i < 100 && !served; ++i) {
        out.Poll();
        fix();
        served = honest.WaitForData(50);
    }
    EXPECT_TRUE(served);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_EQ(ReadLine(honest), kExpected) << "served within 10 s";
    EXPECT_EQ(out.Server().DroppedStalled(), 1u);
    EXPECT_EQ(out.Server().ClientCount(), 10u);
    for (int fd : stalled)
        close(fd);
}

TEST(GpsOutput, SerialOutputAt4800Baud)
{
    SocatPtyPair pair;
    ASSERT_TRUE(pair.Ok());
    Fixture f;
    MessageRecorder messages;
    f.store->Write("Serial Device COM2", wxString(pair.A()));
    CGPSx gps = WorkedFix();
    f.out.ApplyDialog(true, "COM2", "2111", gps);
    EXPECT_EQ(messages.Count(), 0u);
    ASSERT_EQ(f.out.comPort, "COM2");
    EXPECT_EQ(f.out.serialDevice, wxString(pair.A()));
    EXPECT_EQ(f.out.Serial().GetBaudRate(), 4800);
    EXPECT_FALSE(gps.fix) << "the dialog clears the fix";
    EXPECT_EQ(f.store->Read("ComPort"), "COM2");

    wxSerialPort peer;
    wxSerialPort_DCS dcs;
    dcs.baud = 4800;
    ASSERT_GE(peer.Open(pair.B().c_str(), &dcs), 0);
    char drain[64];
    while (peer.WaitReadable(100) && peer.Read(drain, sizeof drain) > 0) {
    } // the break
    gps.fix = true;
    ASSERT_TRUE(f.Update(gps));
    std::string got(kExpected.size(), '\0');
    EXPECT_EQ(peer.Readv(&got[0], got.size(), 3000), static_cast<int>(kExpected.size()));
    EXPECT_EQ(got, kExpected);
}

// Capture > GPS Output keeping the port, or choosing it again after another, opens it again with
// what a user may do, and so does the next start; a port another program holds is named with the
// cause, from the dialog and at start-up.
TEST(GpsOutput, TheSerialOutputOpensAgainAndAFailureSaysWhy)
{
    SocatPtyPair pair;
    ASSERT_TRUE(pair.Ok());
    Fixture f;
    MessageRecorder messages;
    f.store->Write("Serial Device COM2", wxString(pair.A()));
    WithoutRootPowers user;
    ASSERT_TRUE(user.Lowered());
    CGPSx gps = WorkedFix();
    for (const char* choice : {"COM2", "COM2", "NONE", "COM2"}) {
        SCOPED_TRACE(choice);
        f.out.ApplyDialog(true, choice, "2111", gps);
        EXPECT_EQ(f.out.comPort, choice);
        EXPECT_EQ(f.out.Serial().IsOpen(), std::string(choice) == "COM2");
    }
    EXPECT_EQ(messages.Count(), 0u);
    f.out.Close();
    {
        GpsOutput restarted(&*f.store);
        restarted.ReadSettings();
        EXPECT_TRUE(restarted.ComOpen()) << restarted.OpenFailure();
    }

    wxSerialPort holder; // another program's
    ASSERT_GE(holder.Open(pair.A().c_str()), 0);
    const wxString busy = "Invalid Com Port or Com Port in use\n" + wxString(pair.A()) + " Port busy";
    f.out.comPort = "COM2";
    EXPECT_FALSE(f.out.ComOpen());
    EXPECT_EQ(f.out.OpenFailure(), busy);
    f.out.ApplyDialog(true, "COM2", "2111", gps);
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, busy);
    EXPECT_EQ(messages.Messages()[0].caption, "Message");
    EXPECT_EQ(f.out.comPort, "NONE");
}

// A serial output whose port goes while it is written (a bridge restarted, an adapter pulled): the
// port is let go, a failure to take it again is said once, naming the port and the cause, and the
// port is taken again by itself once it is back; a normal user's rights do.
TEST(GpsOutput, ASerialPortThatGoesIsSaidOnceAndTakenAgain)
{
    SocatPtyPair pair;
    ASSERT_TRUE(pair.Ok());
    Fixture f;
    MessageRecorder messages;
    WithoutRootPowers user;
    ASSERT_TRUE(user.Lowered());
    TestClockSteps clock(ReopenRule::RetryIntervalMs);
    f.store->Write("Serial Device COM2", wxString(pair.A()));
    CGPSx gps = WorkedFix();
    f.out.ApplyDialog(true, "COM2", "2111", gps);
    ASSERT_TRUE(f.out.Serial().IsOpen());
    // Each fix sent reaches a reader at the bridge's other end.
    auto sentReaches = [&](const char* why) {
        SCOPED_TRACE(why);
        wxSerialPort peer;
        wxSerialPort_DCS dcs;
        dcs.baud = 4800;
        if (peer.Open(pair.B().c_str(), &dcs) < 0) {
            ADD_FAILURE() << peer.OpenError();
            return;
        }
        gps.fix = true;
        EXPECT_TRUE(f.Update(gps));
        std::string got;
        char ch;
        while (got.find(kExpected) == std::string::npos && peer.Readv(&ch, 1, 3000) == 1)
            got += ch; // after the break's zero byte
        EXPECT_NE(got.find(kExpected), std::string::npos) << got;
    };
    sentReaches("first bridge");

    // Restarted between two fixes: the write finds the old terminal gone, the next fix opens
    // the new one, and nobody needs telling.
    ASSERT_TRUE(pair.Restart());
    gps.fix = true;
    f.Update(gps);
    EXPECT_FALSE(f.out.Serial().IsOpen()) << "the vanished terminal is let go";
    sentReaches("restarted bridge");
    EXPECT_EQ(messages.Count(), 0u);

    // Gone for longer: said once, tried calmly, taken again once it is back.
    pair.Stop();
    for (int i = 0; i < 4; ++i) {
        if (i > 1)
            clock.Later();
        gps.fix = true;
        f.Update(gps);
    }
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_EQ(messages.Messages()[0].text,
              "Invalid Com Port or Com Port in use\n" + wxString(pair.A()) + " not found");
    EXPECT_EQ(messages.Messages()[0].caption, "Message");
    ASSERT_TRUE(pair.Restart());
    gps.fix = true;
    f.Update(gps);
    EXPECT_FALSE(f.out.Serial().IsOpen()) << "tried again before the retry interval";
    clock.Later();
    sentReaches("bridge back");
    EXPECT_EQ(messages.Count(), 1u);
    EXPECT_EQ(f.out.comPort, "COM2");

    // Closed by its owner, the output takes no port again.
    f.out.Close();
    clock.Later();
    gps.fix = true;
    f.Update(gps);
    EXPECT_FALSE(f.out.Serial().IsOpen());
}

// A failure of the serial output told while another box is up (the elements' age warning at the
// start, the Quit question while running) waits its turn, and is shown when its turn comes only if
// the port is still missing: taken meanwhile, it is dropped, and standard error says so.
TEST(GpsOutput, AFailureThatWaitedIsShownOnlyWhileThePortIsStillMissing)
{
    const struct {
        const char* what;
        bool atStart;   // missing at the start's open, else gone while written
        bool comesBack; // there again and taken before the box is answered
    } cases[] = {{"missing at the start, then there", true, true},
                 {"missing at the start, still missing", true, false},
                 {"gone while running, then back", false, true},
                 {"gone while running, still gone", false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SocatPtyPair pair;
        ASSERT_TRUE(pair.Ok());
        Fixture f;
        WithoutRootPowers user;
        ASSERT_TRUE(user.Lowered());
        TestClockSteps clock(ReopenRule::RetryIntervalMs);
        f.store->Write("ComPort", "COM2");
        f.store->Write("Serial Device COM2", wxString(pair.A()));
        f.out.ReadSettings();
        CGPSx gps = WorkedFix();
        const auto fix = [&] {
            gps.fix = true;
            f.Update(gps);
        };
        if (c.atStart)
            pair.Stop();
        else
            ASSERT_TRUE(f.out.ComOpen());
        const wxString missing = "Invalid Com Port or Com Port in use\n" + wxString(pair.A()) + " not found";

        std::vector<wxString> shown;
        std::string whileUp;
        bool taken = false;
        const MessageHandler previous =
            SetMessageHandler([&](const wxString& text, const wxString&, long, wxWindow*) {
                shown.push_back(text);
                if (shown.size() > 1)
                    return int(wxOK);
                {
                    MessagesAfterWork tick; // the tracker's tick, which runs on while the box is up
                    if (c.atStart) {
                        if (!f.out.ComOpen()) // as the document's open at the first tick
                            f.out.TellOpenFailure();
                    } else {
                        pair.Stop();
                        fix(); // finds the port gone
                        fix(); // and fails to take it again
                    }
                }
                whileUp = testing::internal::GetCapturedStderr();
                testing::internal::CaptureStderr();
                if (c.comesBack) {
                    EXPECT_TRUE(pair.Restart());
                    clock.Later();
                    MessagesAfterWork tick;
                    fix();
                    taken = f.out.Serial().IsOpen();
                }
                return int(wxOK);
            });
        testing::internal::CaptureStderr();
        ShowMessage("Warning: Elements are 31 days old");
        const std::string afterwards = testing::internal::GetCapturedStderr();
        SetMessageHandler(previous);

        const std::string said = "Message: " + std::string(missing.utf8_str());
        EXPECT_NE(whileUp.find(said + " [waits behind another box]"), std::string::npos)
            << "the failure waited behind the box: " << whileUp;
        EXPECT_EQ(taken, c.comesBack);
        if (c.comesBack) {
            EXPECT_EQ(shown, std::vector<wxString>{"Warning: Elements are 31 days old"});
            EXPECT_NE(afterwards.find(said + " [not shown: no longer so]"), std::string::npos) << afterwards;
        } else {
            EXPECT_EQ(shown, (std::vector<wxString>{"Warning: Elements are 31 days old", missing}));
        }
    }
}

TEST(GpsOutput, DialogChoicesAndTheirFailures)
{
    Fixture f;
    MessageRecorder messages;
    CGPSx gps = WorkedFix();
    EXPECT_EQ(f.out.DialogChoice(), "NONE");
    EXPECT_EQ(f.out.DialogPort(), "2111");

    // An unmapped name beyond COM4 is refused and the output is switched off. It is never opened
    // as a file of that name in the folder the program works in, even a terminal there.
    {
        SocatPtyPair pair;
        ASSERT_TRUE(pair.Ok());
        WithoutRootPowers user;
        ASSERT_TRUE(user.Lowered());
        TestTempDir work;
        ASSERT_EQ(symlink(pair.A().c_str(), (work.Path() + "/COM5").c_str()), 0);
        const wxString before = wxGetCwd();
        ASSERT_TRUE(wxSetWorkingDirectory(wxString(work.Path())));
        f.out.ApplyDialog(true, "COM5", "2111", gps);
        EXPECT_FALSE(f.out.Serial().IsOpen()) << "opened " << f.out.serialDevice;
        wxSetWorkingDirectory(before);
    }
    ASSERT_EQ(messages.Count(), 2u);
    EXPECT_EQ(messages.Messages()[0].text, "Only COM1- COM4 allowed in UNIX");
    EXPECT_EQ(messages.Messages()[1].text, wxString("Invalid Com Port or Com Port in use\n"
                                                    "COM5 is not COM1 to COM4: a \"Serial Device COM5\" "
                                                    "setting names its device"));
    EXPECT_EQ(messages.Messages()[1].caption, "Message");
    EXPECT_EQ(f.out.comPort, "NONE");
    EXPECT_EQ(f.store->Read("ComPort"), "NONE");
    messages.Clear();

    // A port that cannot be listened on.
    f.out.ApplyDialog(true, "TCP/IP", "99999", gps);
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, "Could not listen at the specified port !\n\n");
    EXPECT_FALSE(f.out.Server().IsListening());
    messages.Clear();

    // TCP/IP on a free port; cancel keeps it and recreates the listener; NONE closes it.
    f.out.ApplyDialog(true, "TCP/IP", "0", gps);
    ASSERT_TRUE(f.out.Server().IsListening());
    TcpClient client;
    ASSERT_TRUE(client.Connect("127.0.0.1", f.Port(), 2000));
    f.PollUntilClients(1);
    f.out.ApplyDialog(false, "NONE", "5", gps);
    EXPECT_EQ(f.out.comPort, "TCP/IP");
    EXPECT_EQ(f.store->Read("TCPPort"), "0");
    EXPECT_TRUE(f.out.Server().IsListening());
    EXPECT_EQ(f.out.Server().ClientCount(), 1u) << "clients stay when the listener is made again";
    const int port = f.Port();
    f.out.ApplyDialog(true, "NONE", "0", gps);
    EXPECT_FALSE(f.out.Server().IsListening());
    EXPECT_EQ(f.out.Server().ClientCount(), 0u);
    TcpClient late;
    EXPECT_FALSE(late.Connect("127.0.0.1", port, 1000));
    gps.fix = true;
    EXPECT_TRUE(f.Update(gps)) << "with no output the station is still kept";
    EXPECT_EQ(messages.Count(), 0u);
}

namespace {

// A port nobody listens on just now.
int FreePort()
{
    TcpServer probe;
    probe.Listen(0, true);
    return probe.Port();
}

double JsonNumber(const std::string& line, const std::string& key)
{
    const size_t at = line.find("\"" + key + "\":");
    return at == std::string::npos ? -999 : std::strtod(line.c_str() + at + key.size() + 3, nullptr);
}

} // namespace

// gpsd reads our TCP output as a position, as any NMEA client on the network would. gpsd is
// started from where Debian installs it, which is not on a normal user's PATH.
TEST(GpsOutput, GpsdReadsTheServedStreamAsAPosition)
{
    Fixture f;
    ASSERT_TRUE(f.ServeTcp());
    const std::string gpsdPort = std::to_string(FreePort());
    TestChild gpsd;
    NIMBRA_NEED_PEER(gpsd.Start({"/usr/sbin/gpsd", "-N", "-n", "-S", gpsdPort,
                                 "tcp://127.0.0.1:" + std::to_string(f.Port())}),
                     "gpsd cannot be started (package gpsd)");
    f.PollUntilClients(1);
    NIMBRA_NEED_PEER(f.out.Server().ClientCount() == 1, "gpsd started but never connected to the service");

    const std::string json = f.dir.Path() + "/gpspipe.json";
    TestChild pipe(
        {"/bin/sh", "-c", "exec /usr/bin/gpspipe -w -n 12 localhost:" + gpsdPort + " > '" + json + "'"});
    std::string tpv;
    for (int i = 0; i < 100 && tpv.empty(); ++i) {
        CGPSx gps = WorkedFix("123519", "141226");
        f.Update(gps);
        f.out.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        std::istringstream lines(FileContents(json));
        for (std::string line; std::getline(lines, line);)
            if (line.find("\"class\":\"TPV\"") != std::string::npos &&
                line.find("\"lat\"") != std::string::npos)
                tpv = line;
    }
    ASSERT_FALSE(tpv.empty()) << "gpsd gave no position: " << FileContents(json);
    EXPECT_NEAR(JsonNumber(tpv, "lat"), 48.1173, 1e-6) << tpv;
    EXPECT_NEAR(JsonNumber(tpv, "lon"), 11.516666667, 1e-6) << tpv;
    EXPECT_NEAR(JsonNumber(tpv, "track"), 84.4, 1e-3) << tpv;
    EXPECT_NEAR(JsonNumber(tpv, "speed"), 22.4 * 1852.0 / 3600.0, 1e-3) << tpv;
    EXPECT_NE(tpv.find("\"time\":\"2026-12-14T12:35:19"), std::string::npos) << tpv;
}
