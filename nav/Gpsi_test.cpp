#include "nav/Gpsi.h"
#include "nav/GpsCorpus_testutil.h"

#include "platform/Messages.h"
#include "platform/testing/MessageRecorder.h"
#include "platform/SerialPort.h"
#include "platform/Settings.h"
#include "platform/TcpClient.h"
#include "platform/Time.h"
#include "platform/testing/TestClock.h"
#include "platform/TestChild.h"
#include "platform/testing/CallWatch.h"
#include "platform/testing/WithoutRootPowers.h"

#include <gtest/gtest.h>

#include <wx/filefn.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include <unistd.h>

namespace {

// "$" + body + "*" + checksum + CR LF.
std::string Nmea(const std::string& body)
{
    unsigned char sum = 0;
    for (char c : body)
        sum ^= (unsigned char)c;
    char tail[8];
    std::snprintf(tail, sizeof tail, "*%02X\r\n", sum);
    return "$" + body + tail;
}

const std::string kRmc = "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A\r\n";
// Enough text after a sentence to keep it above the 63 characters the decoder leaves undecoded.
const std::string kPad(70, 'x');

std::string Field(const char* p, size_t n)
{
    return std::string(p, n);
}

void Decode(CGpsi& gps, const std::string& text)
{
    gps.receivedText = wxString::From8BitData(text.data(), text.size());
    gps.DecodeGPS();
}

} // namespace

TEST(GpsDecode, RmcSentenceGivesTheFix)
{
    CGpsi gps;
    Decode(gps, "garbage,,*\r\n" + kRmc + kPad);
    EXPECT_EQ(gps.latDegrees, 48);
    EXPECT_NEAR(gps.latMinutes, 7.038, 1e-3);
    EXPECT_EQ(gps.latHemisphere, "N");
    EXPECT_EQ(gps.lonDegrees, 11);
    EXPECT_NEAR(gps.lonMinutes, 31.0, 1e-3);
    EXPECT_EQ(gps.lonHemisphere, "E");
    EXPECT_NEAR(gps.speed, 22.4, 1e-4);
    EXPECT_NEAR(gps.course, 84.4, 1e-4);
    EXPECT_EQ(Field(gps.fixTime, 6), "123519");
    EXPECT_EQ(Field(gps.fixDay, 2), "23");
    EXPECT_EQ(Field(gps.fixMonth, 2), "03");
    EXPECT_EQ(Field(gps.fixYear, 4), "1994");
    EXPECT_TRUE(gps.fixValid);
    EXPECT_TRUE(gps.receivedText.empty());
    EXPECT_STREQ(gps.latText, "4807.038");
    EXPECT_STREQ(gps.lonText, "1131");
}

TEST(GpsDecode, SentenceAloneIsDecodedButAShortTailIsLost)
{
    CGpsi gps;
    Decode(gps, kRmc); // 67 characters from "RMC"
    EXPECT_TRUE(gps.fixValid);
    // A whole sentence with a good checksum, no longer than the 63 characters left undecoded.
    const std::string shortRmc = Nmea("GPRMC,123519,A,4807.038,N,01131.000,E,,,230394,,");
    ASSERT_LE(shortRmc.size(), 63u);
    CGpsi other;
    Decode(other, shortRmc);
    EXPECT_FALSE(other.fixValid);
    EXPECT_EQ(other.latDegrees, 0);
    // With more text behind it the same sentence gives its fix.
    CGpsi padded;
    Decode(padded, shortRmc + kPad);
    EXPECT_TRUE(padded.fixValid);
    EXPECT_EQ(padded.latDegrees, 48);
}

// Logs as real receivers send them: each gives the fix of its last good RMC sentence.
TEST(GpsDecode, ReceiverLogsGiveTheirFixes)
{
    const auto logs = ReadGpsCorpus(std::string(TEST_SOURCE_DIR) + "/testdata/gps_corpus.nmea");
    ASSERT_GE(logs.size(), 5u);
    for (const GpsCorpusLog& log : logs) {
        SCOPED_TRACE(log.name);
        CGpsi gps;
        Decode(gps, log.text);
        const auto& fix = log.fix;
        EXPECT_EQ(gps.fixValid, fix.at("valid") == "A");
        for (const char* key : {"lat", "lon"}) {
            if (!fix.count(key))
                continue;
            char hemisphere = 0;
            const double value = CorpusCoordinate(fix.at(key), &hemisphere);
            const bool lat = std::string(key) == "lat";
            EXPECT_EQ(lat ? gps.latDegrees : gps.lonDegrees, int(value / 100)) << key;
            EXPECT_NEAR(lat ? gps.latMinutes : gps.lonMinutes, value - 100 * int(value / 100), 1e-3) << key;
            EXPECT_EQ(lat ? gps.latHemisphere : gps.lonHemisphere, wxString(hemisphere)) << key;
        }
        if (fix.count("time"))
            EXPECT_EQ(Field(gps.fixTime, 6), CorpusTime(fix.at("time")));
        if (fix.count("date")) {
            const std::string date = fix.at("date");
            EXPECT_EQ(Field(gps.fixDay, 2) + Field(gps.fixMonth, 2) + Field(gps.fixYear + 2, 2), date);
        }
        if (fix.count("speed"))
            EXPECT_NEAR(gps.speed, std::stod(fix.at("speed")), 1e-4);
        if (fix.count("course"))
            EXPECT_NEAR(gps.course, std::stod(fix.at("course")), 1e-4);
    }
}

// Checksums are checked with the sentence's own talker; bad ones change nothing.
TEST(GpsDecode, ChecksumDecidesWhetherASentenceCounts)
{
    struct Case {
        std::string text;
        bool fix;
    } cases[] = {
        {kRmc, true},
        {"$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6B\r\n", false},
        {Nmea("GNRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W"), true},
        {Nmea("IIRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W"), true},
        // The GP checksum on a GN sentence no longer passes.
        {"$GNRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A\r\n", false},
        // LF alone ends a sentence too; no line end at all does not.
        {"$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A\n", true},
        {"$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A", false},
    };
    for (const Case& c : cases) {
        CGpsi gps;
        Decode(gps, c.text + kPad);
        EXPECT_EQ(gps.fixValid, c.fix) << c.text;
        EXPECT_EQ(gps.latDegrees, c.fix ? 48 : 0) << c.text;
    }
    // Hexadecimal digits in lower case do not match.
    std::string lower = Nmea("GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,S");
    ASSERT_NE(lower.find_first_of("ABCDEF", lower.find('*')), std::string::npos) << lower;
    for (size_t i = lower.find('*'); i < lower.size(); ++i)
        lower[i] = char(std::tolower((unsigned char)lower[i]));
    CGpsi gps;
    Decode(gps, lower + kPad);
    EXPECT_FALSE(gps.fixValid);

    EXPECT_TRUE(gps.CheckSum("RMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A\r\n"));
    EXPECT_FALSE(gps.CheckSum("RMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A\r\n", "GN"));
    EXPECT_FALSE(gps.CheckSum("RMC,123519*6A"));
    EXPECT_FALSE(gps.CheckSum("RMC*"));
}

TEST(GpsDecode, RmcForms)
{
    struct Case {
        std::string body;
        const char* time;
        const char* year;
        const char* day;
        bool fix;
        float speed, course;
    } cases[] = {
        {"GPRMC,123519,V,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W", "123519", "1994", "23", false,
         22.4f, 84.4f},
        {"GPRMC,091500.00,A,4807.038,N,01131.000,E,1.5,2.5,230379,,", " 91500", "2079", "23", true, 1.5f,
         2.5f},
        {"GPRMC,123519,A,4807.038,N,01131.000,E,022.4,,230380,003.1,W", "123519", "1980", "23", true, 22.4f,
         0},
        // Of three commas in a row only the first pair is filled: the date is not reached.
        {"GPRMC,123519.5,A,4807.038,N,01131.000,E,,,230304,,", "123519", "0000", "00", true, 0, 0},
    };
    for (const Case& c : cases) {
        CGpsi gps;
        Decode(gps, Nmea(c.body) + kPad);
        EXPECT_EQ(Field(gps.fixTime, 6), c.time) << c.body;
        EXPECT_EQ(Field(gps.fixYear, 4), c.year) << c.body;
        EXPECT_EQ(Field(gps.fixDay, 2), c.day) << c.body;
        EXPECT_EQ(gps.fixValid, c.fix) << c.body;
        EXPECT_EQ(gps.latDegrees, 48) << c.body;
        EXPECT_NEAR(gps.speed, c.speed, 1e-4) << c.body;
        EXPECT_NEAR(gps.course, c.course, 1e-4) << c.body;
    }
}

TEST(GpsDecode, GllAndGgaSetPositionAndTimeOnlyWithAGoodChecksum)
{
    const std::string gll = Nmea("GPGLL,4916.45,N,12311.12,W,225444,A");
    const std::string gga = Nmea("GPGGA,092750.000,5321.6802,S,00630.3372,W,1,8,1.03,61.7,M,55.2,M,,");
    {
        CGpsi gps;
        gps.speed = 3;
        Decode(gps, kRmc + kPad);
        Decode(gps, gll + kPad);
        EXPECT_EQ(gps.latDegrees, 49);
        EXPECT_NEAR(gps.latMinutes, 16.45, 1e-3);
        EXPECT_EQ(gps.lonDegrees, 123);
        EXPECT_EQ(gps.lonHemisphere, "W");
        EXPECT_EQ(Field(gps.fixTime, 6), "225444");
        EXPECT_FALSE(gps.fixValid);
        EXPECT_NEAR(gps.speed, 22.4, 1e-4) << "GLL leaves the motion alone";
        Decode(gps, gga + kPad);
        EXPECT_EQ(gps.latDegrees, 53);
        EXPECT_EQ(gps.latHemisphere, "S");
        EXPECT_EQ(gps.lonDegrees, 6);
        EXPECT_EQ(Field(gps.fixTime, 6), " 92750");
        EXPECT_FALSE(gps.fixValid);
    }
    for (std::string bad : {gll, gga}) {
        bad[bad.find('*') + 1] ^= 1;
        CGpsi gps;
        Decode(gps, kRmc + kPad);
        Decode(gps, bad + kPad);
        EXPECT_EQ(gps.latDegrees, 48) << bad;
        EXPECT_EQ(Field(gps.fixTime, 6), "000000") << bad;
    }
}

TEST(GpsDecode, NoSentenceKeepsThePositionAndClearsTheFix)
{
    CGpsi gps;
    Decode(gps, kRmc + kPad);
    Decode(gps, std::string(200, 'z'));
    EXPECT_EQ(gps.latDegrees, 48);
    EXPECT_EQ(Field(gps.fixTime, 6), "000000");
    EXPECT_FALSE(gps.fixValid);
    Decode(gps, "");
    EXPECT_EQ(gps.lonDegrees, 11);
}

// Numbers that are not finite or far too large never reach the position; long fields stay in
// their places.
TEST(GpsDecode, UnreasonableNumbersAreNotTaken)
{
    const std::string huge(40, '9');
    const char* bodies[] = {
        "GPGGA,1234567.0,nan,N,inf,E,1",
        "GPGGA,99999999999999999999,1e400,N,-inf,E,1",
    };
    for (const char* body : bodies) {
        CGpsi gps;
        Decode(gps, kRmc + kPad);
        Decode(gps, Nmea(body) + kPad);
        EXPECT_EQ(gps.latDegrees, 48) << body;
        EXPECT_EQ(gps.lonDegrees, 11) << body;
        EXPECT_EQ(Field(gps.fixTime, 6), "000000") << body;
        EXPECT_EQ(Field(gps.fixDay, 2), "23") << body;
    }
    CGpsi gps;
    Decode(gps, Nmea("GPGLL," + huge + ",N," + huge + ",E,1") + kPad);
    EXPECT_EQ(gps.latDegrees, 0);
    EXPECT_STREQ(gps.latText, "0");
    Decode(gps, Nmea("GPGLL,-99999999.99999,N,999999999,E,1") + kPad);
    EXPECT_LE(std::string(gps.latText).size(), 16u);
    EXPECT_EQ(gps.latDegrees, 0);
}

// A sentence with a position off the globe, minutes of 60 or more, a negative field with its
// hemisphere letter, a wrong letter or a negative motion is refused whole: the last good fix stays.
TEST(GpsDecode, ImpossiblePositionsAndMotionAreRefused)
{
    struct Case {
        std::string body;
        bool taken;
        int latDegrees, lonDegrees;
    } cases[] = {
        {"GPRMC,123519,A,9999.999,N,99999.999,E,022.4,084.4,230394,003.1,W", false, 0, 0},
        {"GPRMC,123519,A,-4807.038,S,01131.000,E,022.4,084.4,230394,003.1,W", false, 0, 0},
        {"GPRMC,123519,A,4875.000,N,01131.000,E,022.4,084.4,230394,003.1,W", false, 0, 0},
        {"GPRMC,123519,A,4807.038,N,01160.000,E,022.4,084.4,230394,003.1,W", false, 0, 0},
        {"GPRMC,123519,A,9000.001,N,01131.000,E,022.4,084.4,230394,003.1,W", false, 0, 0},
        {"GPRMC,123519,A,4807.038,N,18000.100,W,022.4,084.4,230394,003.1,W", false, 0, 0},
        {"GPRMC,123519,A,4807.038,N,01131.000,E,-2.4,084.4,230394,003.1,W", false, 0, 0},
        {"GPRMC,123519,A,4807.038,N,01131.000,E,2.4,-84.4,230394,003.1,W", false, 0, 0},
        {"GPRMC,123519,A,4807.038,X,01131.000,E,2.4,84.4,230394,003.1,W", false, 0, 0},
        {"GPRMC,123519,A,4807.038,N,01131.000,Q,2.4,84.4,230394,003.1,W", false, 0, 0},
        {"GPRMC,123519,A,4807.038,,01131.000,E,2.4,84.4,230394,003.1,W", false, 0, 0},
        {"GPRMC,123519,A,4807.038,N,01131.000,,2.4,84.4,230394,003.1,W", false, 0, 0},
        {"GPGLL,9100.00,N,12311.12,W,225444,A", false, 0, 0},
        {"GPGLL,4916.45,N,12311.12,K,225444,A", false, 0, 0},
        {"GPGGA,092750.000,5321.6802,S,18100.0000,W,1,8,1.03,61.7,M,55.2,M,,", false, 0, 0},
        {"GPGGA,092750.000,5399.0000,S,00630.3372,W,1,8,1.03,61.7,M,55.2,M,,", false, 0, 0},
        // The edges of the globe are positions.
        {"GPRMC,123519,A,9000.000,S,18000.000,W,0.0,0.0,230394,003.1,W", true, 90, 180},
        {"GPRMC,123519,A,0000.000,N,00000.000,E,0.0,359.9,230394,003.1,W", true, 0, 0},
        {"GPGLL,5959.99,S,17959.99,E,225444,A", true, 59, 179},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        CGpsi gps;
        Decode(gps, kRmc + kPad);
        Decode(gps, Nmea(c.body) + kPad);
        EXPECT_EQ(gps.latDegrees, c.taken ? c.latDegrees : 48);
        EXPECT_EQ(gps.lonDegrees, c.taken ? c.lonDegrees : 11);
        if (!c.taken) {
            EXPECT_EQ(gps.latHemisphere, "N");
            EXPECT_EQ(gps.lonHemisphere, "E");
            EXPECT_NEAR(gps.speed, 22.4, 1e-4);
            EXPECT_NEAR(gps.course, 84.4, 1e-4);
            EXPECT_EQ(Field(gps.fixTime, 6), "000000");
            EXPECT_FALSE(gps.fixValid);
        }
    }
    // A sentence without a fix has empty fields, not wrong letters: its time still counts.
    CGpsi gps;
    Decode(gps, Nmea("GPRMC,123519,V,,,,,,,230394,,") + kPad);
    EXPECT_EQ(Field(gps.fixTime, 6), "123519");
}

TEST(GpsOpen, SourcesThatAreNotSerialPorts)
{
    ScopedSettingsStore store("RIRAV1");
    MessageRecorder messages;
    for (const char* port : {"NONE", "TCP/IP", "Nimbra USB"}) {
        store->Write("Com Port", port);
        CGpsi gps;
        EXPECT_EQ(gps.Open(), -1) << port;
        EXPECT_FALSE(gps.isOpen);
    }
    CGpsi gps;
    store->DeleteEntry("Com Port");
    EXPECT_EQ(gps.Open(), -1);
    EXPECT_EQ(messages.Count(), 0u);
    // A device path longer than devicePath holds is not cut down: it cannot be opened.
    store->Write("Com Port", "COM9");
    store->Write("Serial Device COM9", wxString("/tmp/" + std::string(PATH_MAX - 5, 'p')));
    EXPECT_EQ(gps.Open(), 1);
    EXPECT_EQ(gps.devicePath[0], '\0');
    // PATH_MAX - 1 characters fit (and the missing device then fails to open).
    const std::string fits = "/tmp/" + std::string(PATH_MAX - 6, 'p');
    store->Write("Serial Device COM9", wxString(fits));
    EXPECT_EQ(gps.Open(), 1);
    EXPECT_EQ(std::string(gps.devicePath), fits);
    EXPECT_EQ(messages.Count(), 0u);
}

// The stable names under /dev/serial/by-id/ are long links to the device.
TEST(GpsOpen, LongStableDeviceName)
{
    SocatPtyPair pair;
    ASSERT_TRUE(pair.Ok());
    const std::string link = pair.Dir() + "/usb-u-blox_AG_-_www.u-blox.com_u-blox_7_-_GPS_GNSS_Receiver-if00";
    ASSERT_EQ(symlink(pair.B().c_str(), link.c_str()), 0);
    ScopedSettingsStore store("RIRAV1");
    store->Write("Com Port", "COM1");
    store->Write("Serial Device COM1", wxString(link));
    CGpsi gps;
    EXPECT_EQ(gps.Open(), 0);
    EXPECT_TRUE(gps.isOpen);
    EXPECT_EQ(std::string(gps.devicePath), link);
}

// The port is opened on the window's thread: neither the switch-on's open nor the tick's asks for a
// wait before it (a second there froze every window). The tick's open follows the switch-on's
// close, as a restart does, with what a user may do.
TEST(GpsOpen, NoWaitBeforeThePortOpens)
{
    SocatPtyPair pair;
    ASSERT_TRUE(pair.Ok());
    WithoutRootPowers user;
    ASSERT_TRUE(user.Lowered());
    ScopedSettingsStore store("RIRAV1");
    store->Write("Com Port", "COM1");
    store->Write("Serial Device COM1", wxString(pair.B()));
    MessageRecorder messages;
    callwatch::Sleeps sleeps;
    {
        CGpsi switchedOn;
        EXPECT_EQ(switchedOn.Open(), 0);
    }
    CGpsi ticked;
    ticked.ReadGps();
    EXPECT_TRUE(ticked.isOpen);
    EXPECT_EQ(sleeps.Count(), 0) << sleeps.Milliseconds() << " ms of waits";
    EXPECT_EQ(messages.Count(), 0u);
}

// A name that is not COM1..COM4 and that no "Serial Device" setting maps is refused and reported
// once, however often the tick retries it, and never opened as a file of that name in the folder
// the program works in, even a terminal there.
TEST(GpsOpen, UnsupportedNameIsRefusedAndReportedOnce)
{
    SocatPtyPair pair;
    ASSERT_TRUE(pair.Ok());
    WithoutRootPowers user;
    ASSERT_TRUE(user.Lowered());
    TestTempDir work;
    ASSERT_EQ(symlink(pair.B().c_str(), (work.Path() + "/COM5").c_str()), 0);
    const wxString before = wxGetCwd();
    ASSERT_TRUE(wxSetWorkingDirectory(wxString(work.Path())));
    ScopedSettingsStore store("RIRAV1");
    MessageRecorder messages;
    TestClockSteps clock(CGpsi::RetryIntervalMs);
    store->Write("Com Port", "COM5");
    CGpsi gps;
    EXPECT_EQ(gps.Open(), 1);
    EXPECT_EQ(gps.OpenProblem(),
              "COM5 is not COM1 to COM4: a \"Serial Device COM5\" setting names its device");
    for (int i = 0; i < 3; ++i) {
        clock.Later();
        gps.ReadGps();
    }
    EXPECT_FALSE(gps.isOpen);
    EXPECT_FALSE(gps.serialPort->IsOpen()) << "opened " << gps.serialPort->DeviceName();
    EXPECT_TRUE(gps.receivedText.empty());
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, "Only COM1- COM4 allowed in UNIX");
    EXPECT_EQ(messages.Messages()[0].caption, "Message");
    EXPECT_STREQ(gps.devicePath, "");
    wxSetWorkingDirectory(before);
}

// NMEA written at one end of a pseudo-terminal pair reaches the receiver at the other.
TEST(GpsSerial, SentencesThroughAPseudoTerminal)
{
    SocatPtyPair pair;
    ASSERT_TRUE(pair.Ok());
    ScopedSettingsStore store("RIRAV1");
    store->Write("Com Port", "COM1");
    store->Write("Serial Device COM1", wxString(pair.B()));
    MessageRecorder messages;
    CGpsi gps;
    ASSERT_EQ(gps.Open(), 0);
    EXPECT_TRUE(gps.isOpen);
    EXPECT_STREQ(gps.settingsText, "4800-8N1");
    EXPECT_EQ(std::string(gps.devicePath), pair.B());

    const std::string text = Nmea("GPGSV,3,1,11,03,03,111,00,04,15,270,00,06,01,010,00,13,06,292,00") +
                             Nmea("GNRMC,225446,A,4916.45,N,12311.12,W,000.5,054.7,191194,020.3,E") + kPad;
    ASSERT_TRUE(pair.WriteA(text));
    for (int i = 0; i < 200 && gps.receivedText.length() < text.size(); ++i) {
        gps.serialPort->WaitReadable(10);
        gps.ReadGps();
    }
    EXPECT_EQ(Latin1Bytes(gps.receivedText), text);
    gps.DecodeGPS();
    EXPECT_TRUE(gps.fixValid);
    EXPECT_EQ(gps.latDegrees, 49);
    EXPECT_EQ(gps.lonHemisphere, "W");
    EXPECT_EQ(Field(gps.fixYear, 4), "1994");

    // More than one read buffer's worth arrives whole, over several reads.
    std::string bulk;
    while (bulk.size() < CGpsi::ReadBufferSize + 6000)
        bulk += text;
    gps.receivedText.clear();
    // Written from a thread: the pseudo-terminal holds only a few kilobytes until they are read.
    bool written = false;
    std::thread writer([&] { written = pair.WriteA(bulk); });
    for (int i = 0; i < 2000 && gps.receivedText.length() < bulk.size(); ++i) {
        gps.serialPort->WaitReadable(10);
        gps.ReadGps();
    }
    writer.join();
    EXPECT_TRUE(written);
    EXPECT_EQ(gps.receivedText.length(), bulk.size());
    EXPECT_TRUE(Latin1Bytes(gps.receivedText) == bulk);
    gps.DecodeGPS();
    EXPECT_TRUE(gps.fixValid);

    // The owner may close the port; reads then deliver nothing and the mark stays.
    gps.serialPort->Close();
    gps.ReadGps();
    EXPECT_TRUE(gps.isOpen);
    EXPECT_TRUE(gps.receivedText.empty());
    EXPECT_EQ(messages.Count(), 0u);
}

// A chosen port that is not there (an unplugged USB receiver): the tick's read says so once and
// tries again only after the retry interval; a receiver that goes away is looked for again.
TEST(GpsSerial, AnAbsentPortIsSaidOnceAndTriedAgainCalmly)
{
    TestTempDir dir;
    const std::string path = dir.Path() + "/gps";
    ScopedSettingsStore store("RIRAV1");
    store->Write("Com Port", "COM1");
    store->Write("Serial Device COM1", wxString(path));
    MessageRecorder messages;
    TestClockSteps clock(CGpsi::RetryIntervalMs);

    CGpsi gps;
    for (int i = 0; i < 5; ++i)
        gps.ReadGps();
    EXPECT_FALSE(gps.isOpen);
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, "GPS Could not be opened\n" + path + " not found");
    EXPECT_EQ(messages.Messages()[0].caption, "Message");

    // Plugged in: taken at the next try, not at every tick.
    auto pair = std::make_unique<SocatPtyPair>();
    ASSERT_TRUE(pair->Ok());
    ASSERT_EQ(symlink(pair->B().c_str(), path.c_str()), 0);
    gps.ReadGps();
    EXPECT_FALSE(gps.isOpen) << "tried again before the retry interval";
    clock.Later();
    gps.ReadGps();
    ASSERT_TRUE(gps.isOpen);
    ASSERT_TRUE(pair->WriteA(kRmc));
    for (int i = 0; i < 200 && gps.receivedText.empty(); ++i) {
        gps.serialPort->WaitReadable(10);
        gps.ReadGps();
    }
    EXPECT_EQ(Latin1Bytes(gps.receivedText), kRmc);
    EXPECT_EQ(messages.Count(), 1u);

    // Unplugged again: the read fails, the port is let go and its absence said once more.
    pair.reset();
    for (int i = 0; i < 200 && gps.isOpen; ++i) {
        gps.serialPort->WaitReadable(10);
        gps.ReadGps();
    }
    EXPECT_FALSE(gps.isOpen);
    for (int i = 0; i < 3; ++i) {
        clock.Later();
        gps.ReadGps();
    }
    EXPECT_FALSE(gps.isOpen);
    ASSERT_EQ(messages.Count(), 2u);
    EXPECT_EQ(messages.Messages()[1].text, "GPS Could not be opened\n" + path + " not found");

    // The owner's own Open reports its failure itself: the tick adds no message for it.
    CGpsi other;
    EXPECT_EQ(other.Open(), 1);
    clock.Later();
    other.ReadGps();
    EXPECT_EQ(messages.Count(), 2u);
}

// GPS sentences from a server on 127.0.0.1, appended to receivedText as the main frame does.
TEST(GpsTcp, SentencesFromAFeeder)
{
    TestTempDir dir;
    const std::string feed = dir.Path() + "/feed";
    std::ofstream(feed, std::ios::binary)
        << Nmea("GPGGA,092750.000,5321.6802,N,00630.3372,W,1,8,1.03,61.7,M,55.2,M,,") << kRmc << kPad;
    const std::string portFile = dir.Path() + "/port";
    TestChild feeder(
        {"/usr/bin/python3", std::string(TEST_SOURCE_DIR) + "/testdata/tcp_feeder.py", portFile, feed});
    ASSERT_TRUE(WaitForPath(portFile));
    std::ifstream in(portFile);
    int port = 0;
    in >> port;

    TcpClient link;
    ASSERT_TRUE(link.Connect("127.0.0.1", port, 2000));
    CGpsi gps;
    char buffer[1000];
    for (int i = 0; i < 50 && link.IsConnected(); ++i) {
        const size_t n = link.Read(buffer, sizeof buffer, 1000);
        gps.receivedText += wxString::From8BitData(buffer, n);
    }
    gps.DecodeGPS();
    EXPECT_TRUE(gps.fixValid);
    EXPECT_EQ(gps.latDegrees, 48);
    EXPECT_EQ(Field(gps.fixTime, 6), "123519");
}
