#include "platform/Folders.h"
#include "platform/Messages.h"
#include "platform/testing/MessageRecorder.h"
#include "platform/Settings.h"

#include <gtest/gtest.h>
#include <cstdlib>

TEST(Messages, RecorderAnswersAndRestores)
{
    {
        MessageRecorder rec;
        rec.Answer(wxNO);
        EXPECT_EQ(ShowMessage("Question?", "Ask", wxYES_NO), wxNO);
        EXPECT_EQ(ShowMessage("Done"), wxOK);
        ASSERT_EQ(rec.Count(), 2u);
        EXPECT_EQ(rec.Messages()[0].caption, "Ask");
        EXPECT_EQ(rec.Messages()[1].caption, "Message");
    }
    // Default handler answers without a window.
    EXPECT_EQ(ShowMessage("headless", "Message", wxYES_NO), wxYES);
}

// The program's own text stays first; the cause becomes its second line.
TEST(Messages, TheCauseIsTheSecondLine)
{
    EXPECT_EQ(MessageWithCause("Warning - empty Nimbra image", "It is a pipe, not a file."),
              "Warning - empty Nimbra image\nIt is a pipe, not a file.");
    EXPECT_EQ(MessageWithCause("Error - not found.\nThis is a critical file.", "It is a folder, not a file."),
              "Error - not found.\nIt is a folder, not a file.\nThis is a critical file.");
    EXPECT_EQ(MessageWithCause("File open error", ""), "File open error");
}

TEST(Folders, DataAndSharedFolders)
{
    setenv("XDG_DATA_HOME", "/tmp/xdg", 1);
    EXPECT_EQ(DefaultDataFolder(), "/tmp/xdg/nimbra/data/");
    unsetenv("XDG_DATA_HOME");
    setenv("HOME", "/home/u", 1);
    EXPECT_EQ(DefaultDataFolder(), "/home/u/.local/share/nimbra/data/");
    setenv("NIMBRA_SHARED_FILES", "/opt/x", 1);
    EXPECT_EQ(SharedFilesFolder(), "/opt/x/");
    unsetenv("NIMBRA_SHARED_FILES");
    EXPECT_TRUE(SharedFilesFolder().EndsWith("nimbrafiles/"));
}

TEST(Settings, ScopedStoreReplacesTheNamedStore)
{
    ScopedSettingsStore store("RIRAV1");
    EXPECT_EQ(SettingsStore("RIRAV1")->Read("Com Port", "NONE"), "NONE");
    store->Write("Com Port", "COM2");
    EXPECT_EQ(SettingsStore("RIRAV1")->Read("Com Port", "NONE"), "COM2");
}

TEST(Settings, StoresMatchKeysWithoutRegardToCase)
{
    ScopedSettingsStore store("NIMBRA");
    store->Write("DefaultDirectory", "/pics/");
    EXPECT_EQ(SettingsStore("NIMBRA")->Read("defaultdirectory", ""), "/pics/");
}
