/*
 * Tests the GPS reader by feeding it byte batches built from RMC sentences, receiver logs and odd
 * input, then reading back its members. Most batches end with kTail, because the reader only looks
 * at a window that has more than 80 characters after its start. The fixed-width fields have no
 * terminators, so Field copies exactly their width before comparing. A batch the reader rejects
 * leaves fixTime as six '0' characters and leaves the other members at their defaults.
 */
#include "corvane/gps/GPSx.h"
#include "corvane/gps/NmeaSentence_testutil.h"
#include "nav/GpsCorpus_testutil.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// Text the reader passes over, long enough to put every sentence before it in reach.
const std::string kTail = Sentence("GPGGA,123520,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,") +
                          Sentence("GPGSV,2,1,08,01,40,083,46,02,17,308,41,12,07,344,39,14,22,228,45");

// The body of an RMC sentence without "$" or checksum; this is the worked example that most cases
// below reuse or change.
const std::string kWorked = "GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W";

// Turns a fixed-width, unterminated member such as fixTime into a string of exactly n characters.
std::string Field(const char* p, size_t n)
{
    return std::string(p, n);
}

} // namespace

TEST(CGPSx, WorkedExampleIsReadInFull)
{
    CGPSx gps;
    gps.ReadGps(wxString::From8BitData((Sentence(kWorked) + kTail).c_str()));
    EXPECT_TRUE(gps.fix);
    EXPECT_EQ(Field(gps.fixTime, 6), "123519");
    EXPECT_EQ(Field(gps.fixDay, 2), "23");
    EXPECT_EQ(Field(gps.fixMonth, 2), "03");
    // The year field reads "94", and a first digit above '7' widens it to 1994.
    EXPECT_EQ(Field(gps.fixYear, 4), "1994");
    EXPECT_NEAR(gps.speed, 22.4, 1e-5);
    EXPECT_NEAR(gps.course, 84.4, 1e-5);
    // 4807.038 / 100 = 48.07038, and the fraction .07038 * 100 / 60 gives 48.1173; for longitude
    // 1131.000, 11 + 31 / 60 gives 11.516667.
    EXPECT_NEAR(gps.latitude, 48.1173, 1e-5);
    EXPECT_NEAR(gps.longitude, 11.516667, 1e-5);
    EXPECT_NEAR(gps.rawLatitude, 4807.038, 1e-3);
    EXPECT_NEAR(gps.rawLongitude, 1131.0, 1e-3);
    EXPECT_STREQ(gps.latText, "4807.038");
    // "%.8g" drops the trailing zeros of 1131.000.
    EXPECT_STREQ(gps.lonText, "1131");
    EXPECT_EQ(gps.latHemisphere, 'N');
    EXPECT_EQ(gps.lonHemisphere, 'E');
}

// Logs as real receivers send them: each gives the fix of its last good RMC sentence.
TEST(CGPSx, ReceiverLogsGiveTheirFixes)
{
    const auto logs = ReadGpsCorpus(std::string(TEST_SOURCE_DIR) + "/../../nav/testdata/gps_corpus.nmea");
    ASSERT_GE(logs.size(), 5u);
    for (const GpsCorpusLog& log : logs) {
        SCOPED_TRACE(log.name);
        CGPSx gps;
        gps.ReadGps(wxString::From8BitData(log.text.data(), log.text.size()));
        const auto& fix = log.fix;
        EXPECT_EQ(gps.fix, fix.at("valid") == "A");
        for (const char* key : {"lat", "lon"}) {
            if (!fix.count(key))
                continue;
            char hemisphere = 0;
            const double value = CorpusCoordinate(fix.at(key), &hemisphere);
            // The expected degrees use the same ddmm split in double precision, so the 1e-4
            // tolerance absorbs the reader's single precision.
            const int whole = int(value / 100);
            const double degrees =
                (whole + (value - 100 * whole) / 60) * (hemisphere == 'S' || hemisphere == 'W' ? -1 : 1);
            const bool lat = std::string(key) == "lat";
            EXPECT_NEAR(lat ? gps.latitude : gps.longitude, degrees, 1e-4) << key;
            EXPECT_NEAR(lat ? gps.rawLatitude : gps.rawLongitude, value, 1e-2) << key;
            EXPECT_EQ(lat ? gps.latHemisphere : gps.lonHemisphere, hemisphere) << key;
        }
        if (fix.count("time"))
            EXPECT_EQ(Field(gps.fixTime, 6), CorpusTime(fix.at("time")));
        if (fix.count("date"))
            EXPECT_EQ(Field(gps.fixDay, 2) + Field(gps.fixMonth, 2) + Field(gps.fixYear + 2, 2),
                      fix.at("date"));
        if (fix.count("speed"))
            EXPECT_NEAR(gps.speed, std::stod(fix.at("speed")), 1e-4);
        if (fix.count("course"))
            EXPECT_NEAR(gps.course, std::stod(fix.at("course")), 1e-4);
    }
}

TEST(CGPSx, SentenceTable)
{
    struct Case {
        const char* name;
        std::string text;
        // When false, the members must keep their defaults; year and position are only checked
        // when this is true and a year is given.
        bool read;        // the members changed
        bool fix;         // expected fix flag after the batch
        const char* time; // expected fixTime
        const char* year;
        double lat, lon;
    } cases[] = {
        {"valid", Sentence(kWorked) + kTail, true, true, "123519", "1994", 48.1173, 11.516667},
        {"south and west", Sentence("GPRMC,123519,A,4807.038,S,01131.000,W,022.4,084.4,230307,,") + kTail,
         true, true, "123519", "2007", -48.1173, -11.516667},
        {"status V with every field",
         Sentence("GPRMC,123519,V,4807.038,N,01131.000,E,022.4,084.4,230380,,") + kTail, true, false,
         "123519", "1980", 48.1173, 11.516667},
        {"year 79", Sentence("GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230379,,") + kTail, true,
         true, "123519", "2079", 48.1173, 11.516667},
        {"decimal time", Sentence("GPRMC,123519.00,A,4807.038,N,01131.000,E,022.4,084.4,230309,,") + kTail,
         true, true, "123519", "2009", 48.1173, 11.516667},
        {"decimal time before ten",
         Sentence("GPRMC,091530.00,A,4807.038,N,01131.000,E,022.4,084.4,230309,,") + kTail, true, true,
         " 91530", "2009", 48.1173, 11.516667},
        {"bad checksum", "$" + kWorked + "*6B\r\n" + kTail, false, false, "000000", "", 0, 0},
        {"lower-case checksum letters", Sentence(kWorked, true) + kTail, false, false, "000000", "", 0, 0},
        {"truncated before the checksum", "$" + kWorked.substr(0, 40) + "\r\n" + kTail, false, false,
         "000000", "", 0, 0},
        {"checksum beyond the window", "$" + kWorked + std::string(30, '0') + "*00\r\n" + kTail, false, false,
         "000000", "", 0, 0},
        {"satellites in view only", kTail + kTail, false, false, "000000", "", 0, 0},
        {"batch of 80 characters", Sentence(kWorked).substr(0, 80), false, false, "000000", "", 0, 0},
        {"no fix, empty fields", Sentence("GPRMC,,V,,,,,,,,,,N") + kTail, true, false, "     0", "", 0, 0},
        {"status A but no position", Sentence("GPRMC,123519,A,,,,,,,230309,,") + kTail, true, false, "123519",
         "", 0, 0},
    };
    for (const Case& c : cases) {
        CGPSx gps;
        gps.ReadGps(wxString::From8BitData(c.text.data(), c.text.size()));
        EXPECT_EQ(gps.fix, c.fix) << c.name;
        EXPECT_EQ(Field(gps.fixTime, 6), c.time) << c.name;
        if (c.read && *c.year) {
            EXPECT_EQ(Field(gps.fixYear, 4), c.year) << c.name;
            EXPECT_NEAR(gps.latitude, c.lat, 1e-5) << c.name;
            EXPECT_NEAR(gps.longitude, c.lon, 1e-5) << c.name;
        }
        if (!c.read) {
            EXPECT_EQ(gps.latHemisphere, 0) << c.name;
            EXPECT_EQ(gps.speed, 0) << c.name;
        }
    }
}

TEST(CGPSx, ShortBatchResetsOnlyTheTime)
{
    CGPSx gps;
    gps.ReadGps(wxString::From8BitData((Sentence(kWorked) + kTail).c_str()));
    ASSERT_TRUE(gps.fix);
    // With no tail after it, no window starts early enough, so only the reset of fixTime to '0'
    // characters takes effect.
    gps.ReadGps(wxString::From8BitData(Sentence(kWorked).c_str()));
    EXPECT_EQ(Field(gps.fixTime, 6), "000000");
    EXPECT_TRUE(gps.fix);
    EXPECT_EQ(Field(gps.fixYear, 4), "1994");
    EXPECT_NEAR(gps.latitude, 48.1173, 1e-5);
}

TEST(CGPSx, EmptyCourseKeepsTheCourseOfTheBatchsEarlierSentence)
{
    CGPSx gps;
    // The second sentence has an empty course; the course carried over from the batch's first
    // sentence stays in place, while its speed replaces the first one's.
    const std::string text = Sentence("GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230309,,") +
                             Sentence("GPRMC,123520,A,4807.038,N,01131.000,E,010.0,,230309,,") + kTail;
    gps.ReadGps(wxString::From8BitData(text.c_str()));
    EXPECT_EQ(Field(gps.fixTime, 6), "123520");
    EXPECT_NEAR(gps.speed, 10.0, 1e-5);
    EXPECT_NEAR(gps.course, 84.4, 1e-5);
}

TEST(CGPSx, CheckSums)
{
    // "4B" is the XOR of "GPRMC"; the "GP" prefix is added before the span that ends at '*'.
    EXPECT_EQ(CGPSx::gCheckSum("RMC*"), "4B");
    EXPECT_EQ(CGPSx::gCheckSum("RMC"), "");
    EXPECT_EQ(CGPSx::gCheckSum(kWorked.substr(2) + "*"), "6A");
    EXPECT_TRUE(CGPSx::CheckSum(kWorked.substr(2) + "*6A\r\n"));
    EXPECT_FALSE(CGPSx::CheckSum(kWorked.substr(2) + "*6A")) << "no line end";
    EXPECT_FALSE(CGPSx::CheckSum(kWorked.substr(2) + "*6a\r\n"));
    // The line end ends the checksummed span before the '*', so the sentence fails.
    EXPECT_FALSE(CGPSx::CheckSum(kWorked.substr(2) + "\r\n*6A")) << "the span stops at the line end";
}

TEST(CGPSx, HugeOrOddNumbersStayWithinTheFixedFields)
{
    // A time number wider than six places, a latitude at the scanner's limit, bytes above 127.
    const std::string text = Sentence("GPRMC,99999999.5,A,999999999,N,99999999,E,1,2,230309,,") +
                             Sentence("GPRMC,12\xe9\xff,A,1e5,N,0x10,E,,,,,") + kTail;
    CGPSx gps;
    gps.ReadGps(wxString::From8BitData(text.data(), text.size()));
    // Checks that the formatted coordinate text ends inside its fixed buffer.
    EXPECT_LT(std::string(gps.latText).size(), sizeof gps.latText);
    EXPECT_LT(std::string(gps.lonText).size(), sizeof gps.lonText);
}
