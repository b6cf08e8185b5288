#include "platform/Folders.h"

#include "platform/Settings.h"

#include <gtest/gtest.h>
#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/log.h>

#include <cerrno>
#include <cstring>

namespace {

// A program's list of shipped files (the chart viewer's help book and splash picture).
const std::vector<wxString> kShipped = {"wxzephrin.htb", "Splsh16.jpg"};

class DataFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = wxFileName::CreateTempFileName("nimbra-data");
        wxRemoveFile(root);
        ASSERT_TRUE(wxFileName::Mkdir(root + "/shipped", wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
        Write(root + "/shipped/wxzephrin.htb", "book");
        Write(root + "/shipped/Splsh16.jpg", "picture");
        Write(root + "/shipped/other-program.htb", "not ours");
    }
    void TearDown() override { wxFileName::Rmdir(root, wxPATH_RMDIR_RECURSIVE); }
    static void Write(const wxString& path, const char* text)
    {
        wxFFile f(path, "w");
        f.Write(text);
    }
    static wxString Read(const wxString& path)
    {
        wxString text;
        wxFFile f(path, "r");
        if (f.IsOpened())
            f.ReadAll(&text);
        return text;
    }
    wxString root;
};

TEST_F(DataFolderTest, MadeAtFirstStartAndSeededWithoutOverwriting)
{
    const wxString data = root + "/home/.local/share/nimbra/data/";
    ASSERT_TRUE(PrepareDataFolder(data, root + "/shipped", kShipped));
    EXPECT_EQ(Read(data + "wxzephrin.htb"), "book");
    EXPECT_EQ(Read(data + "Splsh16.jpg"), "picture");
    EXPECT_FALSE(wxFileExists(data + "other-program.htb")); // only the program's own list

    Write(data + "Splsh16.jpg", "own picture"); // the user's own file stays
    Write(root + "/shipped/wxzephrin.htb", "newer book");
    ASSERT_TRUE(PrepareDataFolder(data, root + "/shipped", kShipped));
    EXPECT_EQ(Read(data + "Splsh16.jpg"), "own picture");
    EXPECT_EQ(Read(data + "wxzephrin.htb"), "book");

    // Nothing shipped (uninstalled elsewhere): the folder is still made.
    const wxString other = root + "/other/";
    EXPECT_TRUE(PrepareDataFolder(other, root + "/nothing-here", kShipped));
    EXPECT_TRUE(wxDirExists(other));
    // A folder that cannot be made.
    Write(root + "/plainfile", "x");
    EXPECT_FALSE(PrepareDataFolder(root + "/plainfile/data/", root + "/shipped", kShipped));
    // Asked why: told, and nothing logged.
    wxString why;
    {
        wxLogBuffer log;
        wxLog* before = wxLog::SetActiveTarget(&log);
        EXPECT_FALSE(PrepareDataFolder(root + "/plainfile/data/", root + "/shipped", kShipped, &why));
        wxLog::SetActiveTarget(before);
        EXPECT_EQ(log.GetBuffer(), "");
    }
    EXPECT_EQ(why, std::strerror(ENOTDIR));
}

// A program's shipped files: share/nimbra/<program>/ beside the folder of its executable (an
// install, a build tree), else the install's own folder.
TEST_F(DataFolderTest, ShippedFilesBesideTheExecutableElseTheInstalledFolder)
{
    ASSERT_TRUE(wxFileName::Mkdir(root + "/prefix/bin", wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
    ASSERT_TRUE(wxFileName::Mkdir(root + "/prefix/share/nimbra/zephrin", wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
    const wxString installed = "/usr/share/nimbra/zephrin";
    const wxString found = ShippedFolder("zephrin", installed, root + "/prefix/bin");
    EXPECT_TRUE(wxFileName(found).SameAs(wxFileName(root + "/prefix/share/nimbra/zephrin/"))) << found;
    EXPECT_TRUE(found.EndsWith("/"));
    // Another program's folder, a program folder without share/ beside it, an unknown one.
    EXPECT_EQ(ShippedFolder("corvane", installed, root + "/prefix/bin"), installed + "/");
    EXPECT_EQ(ShippedFolder("zephrin", installed, root + "/shipped"), installed + "/");
    EXPECT_EQ(ShippedFolder("zephrin", installed, ""), installed + "/");
}

TEST(ExecutableFolder, TheFolderOfTheRunningProgram)
{
    const wxString folder = ExecutableFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_FALSE(folder.EndsWith("/"));
    EXPECT_TRUE(wxFileName::IsFileExecutable(folder + "/platform_tests")) << folder;
}

// "NOWD" anywhere in a stored folder (or nothing at all) means it was never set, in every program.
TEST(StoredDataFolder, UnsetValuesGiveTheFallbackAndFoldersStay)
{
    const struct {
        const char* stored; // nullptr: not in the store
        const char* want;
    } cases[] = {
        {nullptr, "/fallback/"},      {"NOWD", "/fallback/"},   {"/old/NOWD/x/", "/fallback/"},
        {"xNOWDx", "/fallback/"},     {"", "/fallback/"},       {"/srv/wx/", "/srv/wx/"},
        {"/srv/nowd/", "/srv/nowd/"}, {"relative/", "relative/"},
    };
    for (const auto& c : cases) {
        ScopedSettingsStore store("FOLDERTEST");
        if (c.stored)
            store->Write("WD", c.stored);
        EXPECT_EQ(StoredDataFolder(&*store, "/fallback/"), c.want) << (c.stored ? c.stored : "(none)");
        EXPECT_EQ(FolderUnset(store->Read("WD", UNSET_FOLDER)), wxString(c.want) == "/fallback/");
    }
    EXPECT_EQ(StoredDataFolder(nullptr, "/fallback/"), "/fallback/");
}

} // namespace
