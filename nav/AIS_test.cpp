#include "nav/AIS.h"
#include "nav/AisReading_testutil.h"

#include "platform/Loopback_testutil.h"
#include "platform/Messages.h"
#include "platform/testing/MessageRecorder.h"
#include "platform/SerialPort.h"
#include "platform/Settings.h"
#include "platform/TestChild.h"
#include "platform/TestOutput_testutil.h"
#include "platform/Time.h"
#include "platform/testing/TestClock.h"
#include "platform/testing/WithoutRootPowers.h"

#include <gtest/gtest.h>

#include <wx/filefn.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <climits>
#include <unistd.h>

namespace {

const std::string kCorpus = kAisCorpus;

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::string line;
    std::istringstream in(text);
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty())
            lines.push_back(line);
    }
    return lines;
}

// "!" + body + "*" + checksum.
std::string Sentence(const std::string& body)
{
    unsigned char sum = 0;
    for (char c : body)
        sum ^= (unsigned char)c;
    char tail[4];
    std::snprintf(tail, sizeof tail, "*%02X", sum);
    return "!" + body + tail;
}

// Armours a bit string (padded to whole characters) into an AIS payload.
std::string Armour(std::string bits)
{
    while (bits.size() % 6)
        bits += '0';
    std::string out;
    for (size_t i = 0; i < bits.size(); i += 6) {
        int v = std::stoi(bits.substr(i, 6), nullptr, 2);
        out += char(v < 40 ? v + 48 : v + 56);
    }
    return out;
}

std::string Bits(long long value, int width)
{
    std::string s;
    for (int i = width - 1; i >= 0; --i)
        s += ((value >> i) & 1) ? '1' : '0';
    return s;
}

// A type 1 position report of 168 bits.
std::string PositionPayload(int mmsi, int lat, int lon, int sog = 55, int cog = 1234, int type = 1)
{
    return Armour(Bits(type, 6) + Bits(0, 2) + Bits(mmsi, 30) + Bits(3, 4) + Bits(0, 8) + Bits(sog, 10) +
                  Bits(0, 1) + Bits(lon, 28) + Bits(lat, 27) + Bits(cog, 12) + Bits(77, 9) + Bits(42, 6) +
                  Bits(0, 25));
}

// The two fragments of a type 5 report.
std::vector<std::string> StaticFragments(int mmsi, const std::string& seq, const std::string& channel = "A")
{
    std::string bits = Bits(5, 6) + Bits(0, 2) + Bits(mmsi, 30) + Bits(0, 2) + Bits(1234567, 30);
    auto text = [](std::string s, size_t n) {
        std::string b;
        s.resize(n, '@');
        for (char c : s)
            b += Bits(c >= 64 ? c - 64 : c, 6);
        return b;
    };
    bits += text("CALL", 7) + text("SHIP NAME", 20) + Bits(70, 8) + Bits(0, 30) + Bits(1, 4) + Bits(7, 4) +
            Bits(14, 5) + Bits(9, 5) + Bits(30, 6) + Bits(88, 8) + text("PORT", 20) + Bits(0, 2);
    const std::string payload = Armour(bits);
    return {Sentence("AIVDM,2,1," + seq + "," + channel + "," + payload.substr(0, 60) + ",0"),
            Sentence("AIVDM,2,2," + seq + "," + channel + "," + payload.substr(60) + ",2")};
}

wxString Trimmed(wxString s)
{
    return s.Trim(true);
}

// Our table, field by field as text, keyed by MMSI.
std::map<std::string, std::string> TableFields(const CAIS& ais)
{
    std::map<std::string, std::string> out;
    for (int i = 0; i < CAIS::MaxShips && ais.ships[i].mmsi; ++i) {
        const CAIS::AISLog& s = ais.ships[i];
        const std::string m = std::to_string(s.mmsi) + " ";
        auto put = [&](const char* key, const wxString& v) {
            out[m + key] = std::string(Trimmed(v).utf8_str());
        };
        auto num = [&](const char* key, int v) { out[m + key] = std::to_string(v); };
        num("firstLat", s.firstLat);
        num("firstLon", s.firstLon);
        num("lat", s.lat);
        num("lon", s.lon);
        num("sog", s.sog);
        num("cog", s.cog);
        num("status", s.status);
        num("heading", s.heading);
        num("timeStamp", s.timeStamp);
        num("stationYear", s.stationYear);
        num("stationMonth", s.stationMonth);
        num("stationDay", s.stationDay);
        num("stationHour", s.stationHour);
        num("stationMinute", s.stationMinute);
        num("stationSecond", s.stationSecond);
        num("imo", s.imo);
        put("callSign", s.callSign);
        put("name", s.name);
        put("destination", s.destination);
        num("shipType", s.shipType);
        num("etaMonth", s.etaMonth);
        num("etaDay", s.etaDay);
        num("etaHour", s.etaHour);
        num("etaMinute", s.etaMinute);
        num("draught", s.draught);
    }
    return out;
}

} // namespace

// The ship table built from the corpus agrees, field by field, with what gpsdecode decodes.
TEST(AisReference, CorpusAgreesWithGpsdecode)
{
    const std::string reference = RunCommand("/usr/bin/python3 '" + std::string(TEST_SOURCE_DIR) +
                                             "/testdata/gpsdecode_table.py' '" + kCorpus + "'");
    ASSERT_FALSE(reference.empty()) << "gpsdecode (package gpsd-clients) is needed";

    CAIS ais;
    for (const std::string& line : Lines(ReadFile(kCorpus)))
        ais.Process(wxString::From8BitData(line.data(), line.size()));
    const auto ours = TableFields(ais);

    std::istringstream in(reference);
    std::string line;
    std::set<std::string> mmsis;
    int compared = 0;
    while (std::getline(in, line)) {
        const size_t a = line.find(' '), b = line.find(' ', a + 1);
        const std::string key = line.substr(0, b);
        const std::string value = line.substr(b + 1 < line.size() ? b + 1 : line.size());
        mmsis.insert(line.substr(0, a));
        auto it = ours.find(key);
        ASSERT_NE(it, ours.end()) << key;
        EXPECT_EQ(it->second, value) << key;
        ++compared;
    }
    EXPECT_EQ(Used(ais), int(mmsis.size()));
    EXPECT_EQ(mmsis.size(), 15u);
    EXPECT_GT(compared, 200);
}

TEST(AisTable, PositionReportsFillAndUpdateASlot)
{
    CAIS ais;
    ais.Process(Sentence("AIVDM,1,1,,A," + PositionPayload(211000001, 3000000, -600000) + ",0"));
    ASSERT_EQ(Used(ais), 1);
    const wxDateTime first = ais.ships[0].firstSeen;
    EXPECT_NE(first.GetYear(), 0);
    EXPECT_EQ(ais.ships[0].lat, 3000000);
    EXPECT_EQ(ais.ships[0].lon, -600000);
    EXPECT_EQ(ais.ships[0].sog, 55);
    EXPECT_EQ(ais.ships[0].cog, 1234);
    EXPECT_EQ(ais.ships[0].status, 3);
    EXPECT_EQ(ais.ships[0].heading, 77);
    EXPECT_EQ(ais.ships[0].timeStamp, 42);
    EXPECT_TRUE(ais.ships[0].name.empty());

    ais.Process(Sentence("AIVDM,1,1,,B," + PositionPayload(211000001, -3100000, 700000, 60, 10, 3) + ",0"));
    EXPECT_EQ(Used(ais), 1);
    EXPECT_EQ(ais.ships[0].lat, -3100000) << "a set sign bit gives a negative latitude";
    EXPECT_EQ(ais.ships[0].lon, 700000);
    EXPECT_EQ(ais.ships[0].firstLat, 3000000);
    EXPECT_EQ(ais.ships[0].firstLon, -600000);
    EXPECT_EQ(ais.ships[0].firstSeen, first);
    EXPECT_GE(ais.ships[0].lastSeen, first);

    // A static report from a ship never heard before takes a slot without a position.
    for (const std::string& f : StaticFragments(211000002, "3"))
        ais.Process(f);
    ASSERT_EQ(Used(ais), 2);
    const CAIS::AISLog& s = ais.ships[1];
    EXPECT_EQ(s.mmsi, 211000002);
    EXPECT_NE(s.firstSeen.GetYear(), 0);
    EXPECT_EQ(s.lat, 0);
    EXPECT_EQ(s.firstLat, 0);
    EXPECT_EQ(s.imo, 1234567);
    EXPECT_EQ(s.callSign, "CALL   ");
    EXPECT_EQ(s.name, "SHIP NAME           ");
    EXPECT_EQ(s.destination, "PORT                ");
    EXPECT_EQ(s.shipType, 70);
    EXPECT_EQ(s.etaMonth, 7);
    EXPECT_EQ(s.etaDay, 14);
    EXPECT_EQ(s.etaHour, 9);
    EXPECT_EQ(s.etaMinute, 30);
    EXPECT_EQ(s.draught, 88);
}

TEST(AisTable, HeardTimesComeFromTheTimeService)
{
    // The chart ages ships by NowInstant(): the table must stamp them by the same clock.
    constexpr int64_t dayAhead = 86400 * 1000;
    SetTestClockOffset(dayAhead);
    CAIS ais;
    ais.Process(Sentence("AIVDM,1,1,,A," + PositionPayload(211000001, 3000000, -600000) + ",0"));
    const int64_t clock = EpochMilliseconds(NowInstant());
    SetTestClockOffset(0);
    ASSERT_EQ(Used(ais), 1);
    const int64_t heard = EpochMilliseconds(ais.ships[0].lastSeen);
    EXPECT_EQ(heard % 1000, 0) << "whole seconds";
    EXPECT_LE(heard, clock);
    EXPECT_GT(heard, clock - 2000);
    EXPECT_EQ(ais.ships[0].firstSeen, ais.ships[0].lastSeen);
}

TEST(AisTable, WhichSentencesCount)
{
    const std::string pos = PositionPayload(244000001, 100, 200);
    const std::string good = Sentence("AIVDM,1,1,,A," + pos + ",0");
    // A checksum with a hex letter in it counts in upper case and is refused in lower case.
    std::string upper;
    for (int lon = 201; upper.find_first_of("ABCDEF", upper.find('*')) == std::string::npos; ++lon)
        upper = Sentence("AIVDM,1,1,,B," + PositionPayload(244000001, 100, lon) + ",0");
    std::string lower = upper;
    for (size_t i = lower.find('*'); i < lower.size(); ++i)
        lower[i] = char(std::tolower((unsigned char)lower[i]));
    struct Case {
        std::string line;
        int used;
    } cases[] = {
        {good, 1},
        {good.substr(0, good.size() - 1) + (good.back() == '0' ? "1" : "0"), 0}, // wrong checksum
        {upper, 1},
        {lower, 0},
        {Sentence("AIVDM,1,1,3,B," + pos + ",0"), 0},     // single fragment with a sequence number
        {Sentence("AIVDO,1,1,,A," + pos + ",0"), 0},      // own ship
        {Sentence("AIVDM,1,1,,C," + pos + ",0"), 0},      // unknown channel
        {Sentence("AIVDM,1,1,,A,85MwpKiK;K6wI<kP,0"), 0}, // type 8
        {Sentence("AIVDM,1,1,,A," + PositionPayload(0, 100, 200) + ",0"), 0}, // MMSI 0 takes no slot
        {"AIVDM,1,1,,A," + pos + ",0*00", 0},
    };
    for (const Case& c : cases) {
        CAIS ais;
        ais.Process(c.line);
        EXPECT_EQ(Used(ais), c.used) << c.line;
    }
}

TEST(AisTable, BaseStationOnChannelTwo)
{
    std::string bits = Bits(4, 6) + Bits(0, 2) + Bits(2320001, 30) + Bits(2026, 14) + Bits(12, 4) +
                       Bits(14, 5) + Bits(13, 5) + Bits(5, 6) + Bits(9, 6) + Bits(1, 1) + Bits(-1800000, 28) +
                       Bits(-900000, 27) + Bits(0, 34);
    CAIS ais;
    ais.Process(Sentence("AIVDM,1,1,,2," + Armour(bits) + ",0"));
    ASSERT_EQ(Used(ais), 1);
    const CAIS::AISLog& s = ais.ships[0];
    EXPECT_EQ(s.name, "Base Station");
    EXPECT_EQ(s.status, 10);
    EXPECT_EQ(s.lat, -900000);
    EXPECT_EQ(s.lon, -1800000);
    EXPECT_EQ(s.firstLat, -900000);
    EXPECT_EQ(s.stationYear, 2026);
    EXPECT_EQ(s.stationMonth, 12);
    EXPECT_EQ(s.stationDay, 14);
    EXPECT_EQ(s.stationHour, 13);
    EXPECT_EQ(s.stationMinute, 5);
    EXPECT_EQ(s.stationSecond, 9);
}

// The halves of a static report are joined by their fields and sequence number, whatever the
// sequence number is; anything else between them drops the waiting half.
TEST(AisTable, StaticReportHalves)
{
    for (const char* seq : {"0", "5", "9", ""}) {
        CAIS ais;
        const auto f = StaticFragments(366000005, seq, "B");
        ais.Process(f[0]);
        EXPECT_TRUE(ais.fragmentPending) << seq;
        ais.Process(f[1]);
        EXPECT_FALSE(ais.fragmentPending);
        ASSERT_EQ(Used(ais), 1) << "sequence " << seq;
        EXPECT_EQ(ais.ships[0].imo, 1234567);
    }
    {
        // A second half with another sequence number is not joined.
        CAIS ais;
        ais.Process(StaticFragments(366000005, "1")[0]);
        ais.Process(StaticFragments(366000005, "2")[1]);
        EXPECT_EQ(Used(ais), 0);
        EXPECT_FALSE(ais.fragmentPending);
    }
    {
        // Another sentence in between: the pending half is dropped and the sentence counts.
        CAIS ais;
        const auto f = StaticFragments(366000005, "4");
        ais.Process(f[0]);
        ais.Process(Sentence("AIVDM,1,1,,A," + PositionPayload(244000009, 1, 2) + ",0"));
        ais.Process(f[1]);
        ASSERT_EQ(Used(ais), 1);
        EXPECT_EQ(ais.ships[0].mmsi, 244000009);
        // A line failing its checksum leaves the half waiting.
        ais.Process(f[0]);
        ais.Process("!AIVDM,garbage*00");
        EXPECT_TRUE(ais.fragmentPending);
        ais.Process(f[1]);
        EXPECT_EQ(Used(ais), 2);
        // A second half alone is ignored.
        ais.Process(f[1]);
        EXPECT_EQ(Used(ais), 2);
    }
}

TEST(AisTable, TableBoundAndClear)
{
    CAIS ais;
    for (int i = 0; i < CAIS::MaxShips + 5; ++i)
        ais.Process(Sentence("AIVDM,1,1,,A," + PositionPayload(200000000 + i, i, -i) + ",0"));
    EXPECT_EQ(Used(ais), CAIS::MaxShips);
    EXPECT_EQ(ais.ships[CAIS::MaxShips - 1].mmsi, 200000000 + CAIS::MaxShips - 1);
    // Ships already in the full table are still updated.
    ais.Process(Sentence("AIVDM,1,1,,A," + PositionPayload(200000000, 999, 888) + ",0"));
    EXPECT_EQ(ais.ships[0].lat, 999);

    for (const std::string& f : StaticFragments(200000001, "1"))
        ais.Process(f);
    ais.aisText = "partial";
    ais.ClearAIS();
    EXPECT_EQ(Used(ais), 0);
    EXPECT_TRUE(ais.aisText.empty());
    for (int i = 0; i < CAIS::MaxShips; ++i) {
        EXPECT_EQ(ais.ships[i].mmsi, 0);
        EXPECT_EQ(ais.ships[i].firstSeen.GetYear(), 0);
    }
    // A reused slot shows nothing of the ship that held it before.
    for (const std::string& f : StaticFragments(300000001, "1"))
        ais.Process(f);
    ais.ClearAIS();
    ais.Process(Sentence("AIVDM,1,1,,A," + PositionPayload(300000002, 5, 6) + ",0"));
    EXPECT_EQ(ais.ships[0].imo, 0);
    EXPECT_TRUE(ais.ships[0].callSign.empty());
    for (const std::string& f : StaticFragments(300000003, "2"))
        ais.Process(f);
    EXPECT_EQ(ais.ships[1].firstLat, 0);
}

TEST(AisDecode, PayloadBounds)
{
    CAIS ais;
    int count = -1;
    // A payload far longer than the symbol buffer is cut at its size.
    const std::string longPayload(500, 'w');
    ais.DecodeAISSentence(Sentence("AIVDM,1,1,,A," + longPayload + ",0"), &count);
    EXPECT_EQ(count, CAIS::SymbolBufferSize);
    EXPECT_EQ(ais.GetBits(ais.symbols, 6, 6 * (CAIS::SymbolBufferSize - 1)), 63u);
    EXPECT_EQ(ais.GetBits(ais.symbols, 12, 6 * CAIS::SymbolBufferSize), 0u);
    ais.Process(Sentence("AIVDM,1,1,,A,1" + longPayload + ",0"));
    EXPECT_EQ(Used(ais), 1);

    // Fields past a short payload read as 0.
    ais.DecodeAISSentence(Sentence("AIVDM,1,1,,A,15M,0"), &count);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(ais.GetBits(ais.symbols, 6, 0), 1u);
    EXPECT_EQ(ais.GetBits(ais.symbols, 30, 18), 0u);
    EXPECT_EQ(ais.GetABits(ais.symbols, 16, 0), "AE") << "an incomplete last group is dropped";

    // The armouring rule over every byte value gives six-bit symbols.
    std::string all;
    for (int c = 1; c < 256; ++c)
        all += char(c);
    EXPECT_EQ(ais.DecodeString(all.substr(0, 200)), 200);
    EXPECT_EQ(ais.DecodeString("0W`w"), 4);
    EXPECT_EQ(ais.symbols[0], 0);
    EXPECT_EQ(ais.symbols[1], 39);
    EXPECT_EQ(ais.symbols[2], 40);
    EXPECT_EQ(ais.symbols[3], 63);
}

// The AIS input set to COM2, end B of a pseudo-terminal bridge, with a normal user's rights (each
// receiver opens the port after another let it go).
class AisSerial : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pair.Ok());
        ASSERT_TRUE(user.Lowered());
        store->Write("AIS Port", "COM2");
        store->Write("Serial Device COM2", wxString(pair.B()));
    }

    SocatPtyPair pair;
    WithoutRootPowers user;
    ScopedSettingsStore store{"RIRAV1"};
};

// AIS written at one end of a pseudo-terminal pair reaches the table at the other.
TEST_F(AisSerial, SentencesThroughAPseudoTerminal)
{
    MessageRecorder messages;
    CAIS ais;
    ASSERT_EQ(ais.Open(), 0);
    EXPECT_STREQ(ais.settingsText, "38400-8N1");
    EXPECT_EQ(ais.portName, wxString(pair.B()));

    const std::string corpus = ReadFile(kCorpus);
    ASSERT_TRUE(pair.WriteA(corpus));
    for (int i = 0; i < 300 && ais.aisText.length() < corpus.size(); ++i) {
        ais.serialPort->WaitReadable(10);
        ais.ReadAIS();
    }
    ProcessReceived(ais);
    EXPECT_TRUE(ais.aisText.empty());
    EXPECT_EQ(Used(ais), 15);

    // Held, the port is busy for an open that does not share the claim.
    wxSerialPort outsider;
    EXPECT_LT(outsider.Open(pair.B().c_str()), 0);
    EXPECT_EQ(outsider.OpenError(), "Port busy");
    ais.Close();
    EXPECT_GE(outsider.Open(pair.B().c_str()), 0);
    outsider.Close();
    std::vector<wxString> told;

    // A long stable name (a link, as under /dev/serial/by-id/) opens; a refusal says why.
    const std::string link =
        pair.Dir() + "/usb-Silicon_Labs_CP2102_USB_to_UART_Bridge_Controller_0001-if00-port0";
    ASSERT_EQ(symlink(pair.B().c_str(), link.c_str()), 0);
    store->Write("Serial Device COM2", wxString(link));
    EXPECT_EQ(ais.Open(), 0);
    EXPECT_EQ(std::string(ais.devicePath), link);
    ais.Close();
    struct Case {
        std::string device, message;
    } cases[] = {
        {pair.Dir() + "/missing", " Sorry - " + pair.Dir() + "/missing not found"},
        {"/dev/null", " Sorry - /dev/null is not a serial port"},
        {"/tmp/" + std::string(PATH_MAX, 'p'), " Sorry - /tmp/" + std::string(PATH_MAX, 'p') +
                                                   " is longer than the " + std::to_string(PATH_MAX - 1) +
                                                   " characters of a device path"},
    };
    for (const Case& c : cases) {
        store->Write("Serial Device COM2", wxString(c.device));
        EXPECT_EQ(ais.Open(&told), -1);
        EXPECT_EQ(told, std::vector<wxString>{wxString(c.message)});
    }
    EXPECT_EQ(messages.Count(), 0u) << "the caller shows what it is told";
}

// A serial AIS port whose bridge is restarted, or that stays away a while (an adapter pulled):
// the receiver lets the vanished terminal go, says once why the port does not open, and takes the
// port again by itself once it is back, with a normal user's rights.
TEST_F(AisSerial, APortThatGoesIsSaidOnceAndTakenAgain)
{
    MessageRecorder messages;
    LaterClock clock;
    CAIS ais;
    ASSERT_EQ(ais.Open(), 0);
    std::vector<wxString> told;
    const std::string corpus = ReadFile(kCorpus);
    auto shipsArrive = [&](const char* why) {
        SCOPED_TRACE(why);
        ais.ClearAIS();
        ASSERT_TRUE(pair.WriteA(corpus));
        ReadUntil(ais, &told, [&] { return ais.aisText.length() >= corpus.size(); });
        ProcessReceived(ais);
        EXPECT_EQ(Used(ais), 15);
    };
    shipsArrive("first bridge");

    ASSERT_TRUE(pair.Restart());
    ReadUntil(ais, &told, [&] { return !ais.serialPort->IsOpen(); });
    EXPECT_FALSE(ais.serialPort->IsOpen()) << "the vanished terminal is let go";
    ais.ReadAIS();
    EXPECT_TRUE(ais.serialPort->IsOpen()) << "the restarted bridge is taken at the next tick";
    shipsArrive("restarted bridge");
    EXPECT_TRUE(told.empty());

    pair.Stop();
    ReadUntil(ais, &told, [&] { return !told.empty(); });
    for (int i = 0; i < 3; ++i) {
        clock.Later();
        ReadOnce(ais, &told);
    }
    EXPECT_EQ(told, std::vector<wxString>{" Sorry - " + wxString(pair.B()) + " not found"});
    ASSERT_TRUE(pair.Restart());
    ais.ReadAIS();
    EXPECT_FALSE(ais.serialPort->IsOpen()) << "tried again before the retry interval";
    clock.Later();
    shipsArrive("bridge back");
    EXPECT_EQ(told.size(), 1u);

    // Switched off, the port is not taken again.
    ais.Close();
    clock.Later();
    ais.ReadAIS();
    EXPECT_FALSE(ais.serialPort->IsOpen());
    EXPECT_EQ(messages.Count(), 0u) << "the caller shows what it is told";
}

// An AIS adapter not plugged in at start: kept, said once by the ticks, and taken at the retry
// interval once it is there.
TEST_F(AisSerial, AKeptPortMissingAtStartIsTakenOnceItComes)
{
    MessageRecorder messages;
    LaterClock clock;
    pair.Stop();
    CAIS ais;
    ais.Keep();
    EXPECT_FALSE(ais.serialPort->IsOpen());
    std::vector<wxString> told;
    for (int i = 0; i < 3; ++i)
        ReadOnce(ais, &told);
    EXPECT_EQ(told, std::vector<wxString>{" Sorry - " + wxString(pair.B()) + " not found"});
    // What was said holds until the port is taken.
    const std::function<bool()> stillTrue = ais.StillTrue();
    ASSERT_TRUE(pair.Restart());
    ais.ReadAIS();
    EXPECT_FALSE(ais.serialPort->IsOpen()) << "tried again before the retry interval";
    EXPECT_TRUE(stillTrue());
    clock.Later();
    ReadOnce(ais, &told);
    EXPECT_TRUE(ais.serialPort->IsOpen());
    EXPECT_FALSE(stillTrue()) << "the port was taken since";
    const std::string corpus = ReadFile(kCorpus);
    ASSERT_TRUE(pair.WriteA(corpus));
    ReadUntil(ais, &told, [&] { return ais.aisText.length() >= corpus.size(); });
    ProcessReceived(ais);
    EXPECT_EQ(Used(ais), 15);
    EXPECT_EQ(told.size(), 1u);
    EXPECT_EQ(messages.Count(), 0u) << "the caller shows what it is told";
}

// Two receivers of one program (two chart windows) on one port share one claim: the second opens
// it without a word and starts with the ships heard so far; what comes then reaches both,
// whichever reads; a loss is said once, and the port, taken again by one, is the other's too.
// Another open is refused as busy while either holds the claim, and succeeds once the last one
// has let go.
TEST_F(AisSerial, ReceiversOfOneProgramShareThePort)
{
    MessageRecorder messages;
    LaterClock clock;
    const std::string corpus = ReadFile(kCorpus);
    size_t third = 0;
    for (int line = 0; line < 3; ++line)
        third = corpus.find("\r\n", third) + 2;
    std::vector<wxString> told;
    auto first = std::make_unique<CAIS>();
    ASSERT_EQ(first->Open(&told), 0);
    ASSERT_TRUE(pair.WriteA(corpus.substr(0, third)));
    ReadUntil(*first, &told, [&] { return first->aisText.length() >= third; });
    ProcessReceived(*first);
    ASSERT_EQ(Used(*first), 3);

    CAIS second;
    EXPECT_EQ(second.Open(&told), 0);
    EXPECT_EQ(told, std::vector<wxString>{});
    EXPECT_EQ(Used(second), 3) << "the ships heard before it opened";
    ASSERT_TRUE(pair.WriteA(corpus.substr(third)));
    ReadUntil(*first, &told, [&] { return first->aisText.length() >= corpus.size() - third; });
    for (CAIS* ais : {first.get(), &second}) {
        ProcessReceived(*ais);
        EXPECT_EQ(Used(*ais), 15);
        ais->ClearAIS();
    }
    ASSERT_TRUE(pair.WriteA(corpus));
    ReadUntil(second, &told, [&] { return second.aisText.length() >= corpus.size(); });
    ProcessReceived(*first);
    EXPECT_EQ(Used(*first), 15) << "read by the other";

    pair.Stop();
    ReadUntil(*first, &told, [&] { return !told.empty(); });
    for (int i = 0; i < 3; ++i) {
        clock.Later();
        ReadOnce(second, &told);
        ReadOnce(*first, &told);
    }
    EXPECT_EQ(told, std::vector<wxString>{" Sorry - " + wxString(pair.B()) + " not found"});
    ASSERT_TRUE(pair.Restart());
    clock.Later();
    ReadOnce(second, &told);
    EXPECT_TRUE(second.serialPort->IsOpen());
    EXPECT_TRUE(first->serialPort->IsOpen()) << "taken again for both";

    wxSerialPort outsider;
    first.reset();
    EXPECT_TRUE(second.serialPort->IsOpen()) << "closed with the first receiver";
    EXPECT_LT(outsider.Open(pair.B().c_str()), 0);
    EXPECT_EQ(outsider.OpenError(), "Port busy");
    ASSERT_TRUE(pair.WriteA(corpus));
    ReadUntil(second, &told, [&] { return second.aisText.length() >= corpus.size(); });
    ProcessReceived(second);
    EXPECT_EQ(Used(second), 15);
    second.Close();
    EXPECT_GE(outsider.Open(pair.B().c_str()), 0) << outsider.OpenError();
    EXPECT_EQ(told.size(), 1u);
    EXPECT_EQ(messages.Count(), 0u) << "the caller shows what it is told";
}

TEST(AisOpen, UnsupportedNamesAndNoServer)
{
    ScopedSettingsStore store("RIRAV1");
    MessageRecorder messages;
    CAIS ais;
    store->Write("AIS Port", "COM7");
    std::vector<wxString> told;
    EXPECT_EQ(ais.Open(&told), -1);
    EXPECT_EQ(told, std::vector<wxString>{"Only COM1- COM4 allowed in UNIX"});

    // No server listening: refused at once, reported with the server and the cause; a port that
    // is no number is said as such.
    TestTempDir dir;
    store->Write("AIS Port", "TCP/IP");
    const int refused = FreePortWithNoListener();
    struct Case {
        wxString port, message;
    } cases[] = {
        {wxString::Format("%d", refused),
         wxString::Format("Could not connect to the AIS server\nThe AIS server 127.0.0.1 port %d cannot be "
                          "reached: Connection refused\n",
                          refused)},
        {"2114x", "Could not connect to the AIS server\nThe AIS server port 2114x is not a port number\n"},
    };
    for (const Case& c : cases) {
        store->Write("AIS IPPort", c.port);
        EXPECT_EQ(ais.Open(&told), -1);
        EXPECT_FALSE(ais.connected);
        EXPECT_EQ(told, std::vector<wxString>{c.message});
        ais.ReadAIS();
        EXPECT_TRUE(ais.aisText.empty());
    }
    EXPECT_EQ(messages.Count(), 0u) << "the caller shows what it is told";
}

// "NONE" names no source: nothing is opened, said or kept. A name that is not COM1..COM4 and that
// no "Serial Device" setting maps is refused with its message: neither is ever opened as a file of
// that name in the folder the program works in, even a terminal there (~/NONE a link to one).
TEST(AisOpen, NoneAndUnmappedNamesOpenNothingInTheWorkingFolder)
{
    SocatPtyPair pair;
    ASSERT_TRUE(pair.Ok());
    WithoutRootPowers user;
    ASSERT_TRUE(user.Lowered());
    ScopedSettingsStore store("RIRAV1");
    MessageRecorder messages;
    LaterClock clock;
    TestTempDir work;
    for (const char* name : {"NONE", "COM7", "ttyAIS"})
        ASSERT_EQ(symlink(pair.B().c_str(), (work.Path() + "/" + name).c_str()), 0);
    const wxString before = wxGetCwd();
    ASSERT_TRUE(wxSetWorkingDirectory(wxString(work.Path())));
    struct Case {
        const char* port;
        std::vector<wxString> said;
    } cases[] = {
        {"NONE", {}},
        {"COM7", {"Only COM1- COM4 allowed in UNIX"}},
        {"ttyAIS", {"Only COM1- COM4 allowed in UNIX"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.port);
        store->Write("AIS Port", c.port);
        CAIS ais;
        std::vector<wxString> told;
        EXPECT_EQ(ais.Open(&told), -1);
        EXPECT_EQ(told, c.said);
        for (int i = 0; i < 2; ++i) {
            clock.Later();
            ReadOnce(ais, &told);
        }
        EXPECT_FALSE(ais.serialPort->IsOpen()) << "opened " << ais.portName;
        EXPECT_EQ(told, c.said) << "said once";

        CAIS kept;
        kept.Keep();
        told.clear();
        for (int i = 0; i < 2; ++i) {
            clock.Later();
            ReadOnce(kept, &told);
        }
        EXPECT_FALSE(kept.serialPort->IsOpen()) << "opened " << kept.portName;
        EXPECT_EQ(told, c.said) << "at start";
    }
    wxSetWorkingDirectory(before);
    EXPECT_EQ(messages.Count(), 0u) << "the caller shows what it is told";
}

// AIS on at start: the source is kept, not opened, so that the start waits for nothing; the
// ticks take it, say once why it is not there (a name it does not know, a missing device, a
// server that refuses or a port that is no number, as a switch-on says them) and, for a port
// that does not open, try again at the retry interval.
TEST(AisKeep, TheTicksTakeTheSourceAndSayOnceWhyItIsNotThere)
{
    ScopedSettingsStore store("RIRAV1");
    MessageRecorder messages;
    LaterClock clock;
    const int refused = FreePortWithNoListener();
    struct Case {
        const char* port;
        wxString ipPort;
        std::vector<wxString> said;
    } cases[] = {
        {"COM7", "", {"Only COM1- COM4 allowed in UNIX"}},
        {"TCP/IP",
         wxString::Format("%d", refused),
         {wxString::Format("Could not connect to the AIS server\nThe AIS server 127.0.0.1 port %d cannot be "
                           "reached: Connection refused\n",
                           refused)}},
        {"TCP/IP",
         "none",
         {"Could not connect to the AIS server\nThe AIS server port none is not a port number\n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.port);
        store->Write("AIS Port", c.port);
        store->Write("AIS IP", "127.0.0.1");
        store->Write("AIS IPPort", c.ipPort);
        CAIS ais;
        ais.Keep();
        EXPECT_FALSE(ais.connected);
        std::vector<wxString> told;
        ReadUntil(ais, &told, [&] { return !told.empty(); });
        EXPECT_EQ(told, c.said);
        for (int i = 0; i < 2; ++i) {
            clock.Later();
            ReadOnce(ais, &told);
        }
        EXPECT_EQ(told, c.said) << "said once";
    }
    EXPECT_EQ(messages.Count(), 0u) << "the caller shows what it is told";
}

// A feeder on 127.0.0.1 serves the corpus and closes; the loss is reported once and the link
// opens again.
TEST(AisTcp, FeederLinkIsReadAndReopenedAfterThePeerCloses)
{
    // The feed carries GPS sentences among the AIS ones; they are passed over.
    AisFeeder feeder("$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A\r\n" +
                     ReadFile(kCorpus) + "$GPGLL,4916.45,N,12311.12,W,225444,A*31\r\n");
    ASSERT_TRUE(feeder.Ok());
    MessageRecorder messages;
    CAIS ais;
    for (int round = 0; round < 2; ++round) {
        std::vector<wxString> told{"left over"};
        ASSERT_EQ(ais.Open(&told), 0) << round;
        EXPECT_TRUE(told.empty());
        EXPECT_TRUE(ais.connected);
        EXPECT_EQ(ais.Open(), 0) << "already connected";
        std::vector<wxString> lost;
        for (int i = 0; i < 300 && ais.connected; ++i) {
            ais.socket.WaitForData(10);
            ReadOnce(ais, &lost);
            ProcessReceived(ais);
        }
        EXPECT_FALSE(ais.connected) << round;
        EXPECT_TRUE(ais.aisText.empty());
        EXPECT_EQ(Used(ais), 15);
        EXPECT_EQ(lost,
                  std::vector<wxString>{wxString::Format("Lost the connection to the AIS server\nThe "
                                                         "connection to the AIS server 127.0.0.1 port %d "
                                                         "ended: connection closed by peer\n",
                                                         feeder.Port())});
        std::vector<wxString> again{"left over"};
        ais.ReadAIS(&again);
        EXPECT_TRUE(again.empty()) << "reported once";
        ais.ReadAIS();
        ais.ClearAIS();
    }
    EXPECT_EQ(messages.Count(), 0u) << "the caller shows what it is told";

    // A socket closed directly (not through Close) does not leave a stale connected flag.
    ASSERT_EQ(ais.Open(), 0);
    ais.socket.Close();
    EXPECT_EQ(ais.Open(), 0);
    EXPECT_TRUE(ais.socket.IsConnected());
    ais.Close();
    EXPECT_FALSE(ais.connected);
    EXPECT_FALSE(ais.socket.IsConnected());
}

// A feed faster than the old thousand octets a tick: what has arrived is read in one tick, up to
// the cap, and a longer burst comes in over the next ticks.
TEST(AisTcp, FastFeedIsReadAsItArrivesUpToTheCap)
{
    const std::string corpus = ReadFile(kCorpus);
    for (size_t size : {size_t(40000), size_t(150000)}) {
        SCOPED_TRACE(size);
        TestTempDir dir;
        std::string feed;
        while (feed.size() < size)
            feed += corpus;
        const std::string feedFile = dir.Path() + "/feed", portFile = dir.Path() + "/port";
        const std::string sentFile = dir.Path() + "/sent";
        std::ofstream(feedFile, std::ios::binary) << feed;
        TestChild feeder({"/usr/bin/python3", std::string(TEST_SOURCE_DIR) + "/testdata/tcp_feeder.py",
                          portFile, feedFile, sentFile});
        ASSERT_TRUE(WaitForPath(portFile));
        ScopedSettingsStore store("RIRAV1");
        store->Write("AIS Port", "TCP/IP");
        store->Write("AIS IP", "127.0.0.1");
        store->Write("AIS IPPort", wxString(ReadFile(portFile)));
        MessageRecorder messages;
        CAIS ais;
        ASSERT_EQ(ais.Open(), 0);
        size_t received = 0, most = 0;
        auto tick = [&] {
            const size_t before = ais.aisText.length();
            ais.ReadAIS();
            most = std::max(most, ais.aisText.length() - before);
            received += ais.aisText.length() - before;
            ProcessReceived(ais);
        };
        if (feed.size() < CAIS::TcpReadSize) {
            // All of it waits on this side (the feeder saw it taken in): one tick takes it.
            ASSERT_TRUE(WaitForPath(sentFile));
            tick();
            EXPECT_EQ(received, feed.size());
        }
        for (int i = 0; i < 1000 && ais.connected; ++i) {
            ais.socket.WaitForData(10);
            tick();
        }
        EXPECT_LE(most, CAIS::TcpReadSize);
        EXPECT_EQ(received, feed.size());
        EXPECT_EQ(Used(ais), 15);
    }
}
