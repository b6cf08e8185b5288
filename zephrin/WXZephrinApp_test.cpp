#include "zephrin/WXZephrinApp.h"

#include <gtest/gtest.h>
#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/filename.h>

namespace {

TEST(JoinedCommandLine, ArgumentsAfterTheProgramJoinedByOneBlank)
{
    EXPECT_EQ(JoinedCommandLine(wxArrayString()), "");
    wxArrayString one;
    one.Add("WxZephrin");
    EXPECT_EQ(JoinedCommandLine(one), "");
    one.Add("/data/sample.grb");
    EXPECT_EQ(JoinedCommandLine(one), "/data/sample.grb");
    wxArrayString halves;
    halves.Add("WxZephrin");
    halves.Add("/data/my");
    halves.Add("chart.grb");
    EXPECT_EQ(JoinedCommandLine(halves), "/data/my chart.grb");
}

class DataFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = wxFileName::CreateTempFileName("zephrin-data");
        wxRemoveFile(root);
        ASSERT_TRUE(wxFileName::Mkdir(root + "/shipped", wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
        Write(root + "/shipped/wxzephrin.htb", "book");
        Write(root + "/shipped/Splsh16.jpg", "picture");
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
    ASSERT_TRUE(PrepareDataFolder(data, root + "/shipped"));
    EXPECT_EQ(Read(data + "wxzephrin.htb"), "book");
    EXPECT_EQ(Read(data + "Splsh16.jpg"), "picture");

    Write(data + "Splsh16.jpg", "own picture");  // the user's own file stays
    Write(root + "/shipped/wxzephrin.htb", "newer book");
    ASSERT_TRUE(PrepareDataFolder(data, root + "/shipped"));
    EXPECT_EQ(Read(data + "Splsh16.jpg"), "own picture");
    EXPECT_EQ(Read(data + "wxzephrin.htb"), "book");

    // Nothing shipped (uninstalled elsewhere): the folder is still made.
    const wxString other = root + "/other/";
    EXPECT_TRUE(PrepareDataFolder(other, root + "/nothing-here"));
    EXPECT_TRUE(wxDirExists(other));
    // A folder that cannot be made.
    Write(root + "/plainfile", "x");
    EXPECT_FALSE(PrepareDataFolder(root + "/plainfile/data/", root + "/shipped"));
}

}  // namespace
