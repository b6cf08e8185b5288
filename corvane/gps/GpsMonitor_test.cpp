/*
 * Drives GpsMonitor with built NMEA text. It checks the status list as a fix is found, repeated,
 * lost and found again, and the satellite rows for single- and multi-message GSV batches, empty,
 * over-long and wrongly summed fields. It also checks the checksum test directly. GSV cases go
 * through Batch, because the table is read only from batches over 1000 characters.
 */
#include "corvane/gps/GpsMonitor.h"
#include "corvane/gps/NmeaSentence_testutil.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// Text that takes a batch past 1000 characters, with no RMC or GSV in it.
const std::string kPadding = [] {
    // GGA sentences are neither RMC nor GSV, so the padding changes only the length. It grows to
    // at least 1000 characters, so any non-empty text plus it passes Process's strict over-1000
    // test.
    std::string s;
    while (s.size() < 1000)
        s += Sentence("GPGGA,123520,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,");
    return s;
}();

wxString Batch(const std::string& text)
{
    return wxString::From8BitData((text + kPadding).c_str());
}

std::string Row(const GpsMonitor& m, int r)
{
    // Joined as id/az/el/sn, while sentences give elevation before azimuth: "01,40,083,46" reads
    // "01/083/40/46".
    return (m.satId[r] + "/" + m.satAz[r] + "/" + m.satEl[r] + "/" + m.satSn[r]).ToStdString();
}

// The two differ only in the status field, so they switch between fix found and fix lost.
const std::string kRmcA = Sentence("GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W");
const std::string kRmcV = Sentence("GPRMC,123519,V,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W");

} // namespace

TEST(GpsMonitor, FixFoundAndLostInTheStatusList)
{
    GpsMonitor m;
    m.timeToFix = wxTimeSpan::Seconds(42);
    m.Process(wxString::From8BitData(kPadding.c_str()));
    EXPECT_TRUE(m.statusList.empty());
    EXPECT_EQ(m.rmcText, "");

    // The first A reports the fix with the 42 s set above; rmcText drops the sentence's CR LF.
    m.Process(wxString::From8BitData(kRmcA.c_str()));
    ASSERT_EQ(m.statusList.size(), 1u);
    EXPECT_EQ(m.statusList[0], "Valid RMC Data string found after 42 Seconds");
    EXPECT_EQ(m.rmcText, kRmcA.substr(0, kRmcA.size() - 2));
    // A repeated A adds nothing; V then adds the loss, and A again a third entry.
    m.Process(wxString::From8BitData(kRmcA.c_str()));
    EXPECT_EQ(m.statusList.size(), 1u);
    m.Process(wxString::From8BitData(kRmcV.c_str()));
    ASSERT_EQ(m.statusList.size(), 2u);
    EXPECT_EQ(m.statusList[1], "Lost Fix !!!!");
    m.Process(wxString::From8BitData(kRmcA.c_str()));
    EXPECT_EQ(m.statusList.size(), 3u);

    // A wrong checksum changes no status, but the line is still shown.
    const std::string bad = "$" + kRmcV.substr(1, kRmcV.size() - 5) + "00\r\n";
    m.Process(wxString::From8BitData(bad.c_str()));
    EXPECT_EQ(m.statusList.size(), 3u);
    EXPECT_EQ(m.rmcText, bad.substr(0, bad.size() - 2));
}

TEST(GpsMonitor, SatellitesInViewTable)
{
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::pair<int, std::string>> rows; // row, "id/az/el/sn"
    } cases[] = {
        {"one message of four satellites",
         Sentence("GPGSV,1,1,04,01,40,083,46,02,17,308,41,12,07,344,39,14,22,228,45"),
         {{0, "01/083/40/46"}, {3, "14/228/22/45"}, {4, "XXXX/00/00/XXXX"}, {11, "XXXX/00/00/XXXX"}}},
        {"last message with three satellites",
         Sentence("GPGSV,2,1,07,01,40,083,46,02,17,308,41,12,07,344,39,14,22,228,45") +
             Sentence("GPGSV,2,2,07,15,10,100,30,16,20,200,00,17,30,300,"),
         {{4, "15/100/10/30"}, {5, "16/200/20/XXXX"}, {6, "17/300/30/0"}, {7, "XXXX/00/00/XXXX"}}},
        {"empty fields read as 0",
         Sentence("GPGSV,1,1,02,05,,,,120,10,20,"),
         {{0, "05/0/0/0"}, {1, "120/20/10/0"}, {2, "XXXX/00/00/XXXX"}}},
        {"lower-case checksum letters are not read",
         Sentence("GPGSV,1,1,01,31,45,092,38", true), // checksum 4b
         {{0, "///"}}},
        {"a field longer than its buffer is cut",
         Sentence("GPGSV,1,1,01," + std::string(60, '7') + ",45,090,38"),
         {{0, std::string(39, '7') + "/090/45/38"}}},
    };
    // Each case starts from an empty monitor, so rows a case never fills stay empty text.
    for (const Case& c : cases) {
        GpsMonitor m;
        int refreshed = 0;
        m.tableChanged = [&] { ++refreshed; };
        m.Process(Batch(c.text));
        for (const auto& r : c.rows)
            EXPECT_EQ(Row(m, r.first), r.second) << c.name << " row " << r.first;
        // tableChanged fires only for a GSV sentence that passed its checksum. The lower-case case
        // is rejected, leaving "///" and no refresh.
        EXPECT_EQ(refreshed > 0, c.rows[0].second != "///") << c.name;
    }
}

TEST(GpsMonitor, LaterMessagesLeaveEarlierRowsAndShortBatchesChangeNothing)
{
    GpsMonitor m;
    m.Process(Batch(Sentence("GPGSV,3,1,12,01,40,083,46,02,17,308,41,12,07,344,39,14,22,228,45")));
    ASSERT_EQ(Row(m, 0), "01/083/40/46");
    // Message 3 of 3 writes rows 8-11 and, with a total of '3', clears nothing, so rows 0-3 from
    // message 1 remain.
    m.Process(Batch(Sentence("GPGSV,3,3,12,21,10,100,30,22,20,200,31,23,30,300,32,24,40,045,33")));
    EXPECT_EQ(Row(m, 0), "01/083/40/46");
    EXPECT_EQ(Row(m, 1), "02/308/17/41");
    EXPECT_EQ(Row(m, 8), "21/100/10/30");
    EXPECT_EQ(Row(m, 11), "24/045/40/33");
    // 1000 characters or fewer: no row changes.
    const std::string shortBatch = Sentence("GPGSV,1,1,01,31,45,090,38");
    // At 1000 characters or fewer the GSV scan is skipped, yet rawText still takes the batch.
    m.Process(wxString::From8BitData(shortBatch.c_str()));
    EXPECT_EQ(Row(m, 0), "01/083/40/46");
    EXPECT_EQ(m.rawText, wxString::From8BitData(shortBatch.c_str()));
}

TEST(GpsMonitor, CheckSumOfWholeSentences)
{
    EXPECT_TRUE(GpsMonitor::CheckSum(wxString::From8BitData(kRmcA.c_str())));
    // In turn: no '*', one check character, correct upper-case digits, and the same digits in
    // lower case.
    EXPECT_FALSE(GpsMonitor::CheckSum("$GPRMC,1"));
    EXPECT_FALSE(GpsMonitor::CheckSum("$GPRMC*4"));
    EXPECT_TRUE(GpsMonitor::CheckSum("$GPRMC*4B"));
    EXPECT_FALSE(GpsMonitor::CheckSum("$GPRMC*4b"));
}
