/*
 * Checks that keys differing only in case name one setting, that the file keeps the spelling first
 * written, and that a store reopened from that file still matches keys without regard to case.
 */
#include "platform/CaseBlindFileConfig.h"

#include <gtest/gtest.h>
#include <wx/filename.h>
#include <wx/textfile.h>

namespace {

class CaseBlindFileConfigTest : public ::testing::Test {
protected:
    void SetUp() override { path = wxFileName::CreateTempFileName("caseblind"); }
    void TearDown() override { wxRemoveFile(path); }
    std::unique_ptr<CaseBlindFileConfig> Open()
    {
        // Local file only, so no global file takes part in reads.
        return std::make_unique<CaseBlindFileConfig>("T", "", path, "", wxCONFIG_USE_LOCAL_FILE);
    }
    wxString path;
};

TEST_F(CaseBlindFileConfigTest, KeysMatchWithoutRegardToCaseAndKeepFirstSpelling)
{
    {
        // The store is destroyed at the end of this block, which writes its file before the file
        // is read back.
        auto config = Open();
        config->Write("UTCCHeck", "TRUE");
        config->Write("utccheck", "FALSE"); // same setting, other spelling
        config->Write("Com Port", "TCP/IP");
        EXPECT_EQ(config->Read("UTCCHECK", "x"), "FALSE");
        EXPECT_TRUE(config->HasEntry("com port"));
        EXPECT_EQ(config->ReadLong("COM PORT", 7), 7); // not a number: default
        config->Write("Count", 12L);
        EXPECT_EQ(config->ReadLong("count", 0), 12);
    }
    wxTextFile file(path);
    ASSERT_TRUE(file.Open());
    wxString all;
    // The loop ends before adding the last line, which the next step appends.
    for (wxString line = file.GetFirstLine(); !file.Eof(); line = file.GetNextLine())
        all += line + "\n";
    all += file.GetLastLine();
    EXPECT_NE(all.Find("UTCCHeck=FALSE"), wxNOT_FOUND) << all;
    // The second spelling never reaches the file: its write went to the key as first stored.
    EXPECT_EQ(all.Find("utccheck"), wxNOT_FOUND) << all;

    auto again = Open();
    EXPECT_EQ(again->Read("utcCheck", ""), "FALSE");
    EXPECT_TRUE(again->DeleteEntry("UTCCHECK"));
    EXPECT_FALSE(again->HasEntry("UTCCHeck"));
    EXPECT_EQ(again->Read("Missing", "dflt"), "dflt");
}

} // namespace
