/*
 * Exercises the picture file functions on real files in a fresh temporary folder per test, removed
 * again in TearDown. File ages are set by writing a file and backdating its times from one fixed
 * now, the same instant handed to CleanOutOldPictures, so the seven-day boundary is tested
 * exactly. The last test drops root powers so that a read-only folder really refuses deletion.
 */
#include "nimbra/PictureFiles.h"

#include "platform/testing/WithoutRootPowers.h"

#include <gtest/gtest.h>
#include <wx/filename.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class PictureFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the XXXXXX in place, so the array must be writable and root takes the
        // name it produced.
        char pattern[] = "/tmp/nimbra-files-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
    }
    void TearDown() override
    {
        // Gives the owner write permission back first, because one test removes it and remove_all
        // could not clear the folder otherwise.
        fs::permissions(root, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(root);
    }
    static void Write(const fs::path& path, const std::string& text)
    {
        std::ofstream(path, std::ios::binary) << text;
    }
    static std::string Read(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // A file modified age before now.
    void WriteAged(const fs::path& path, const wxTimeSpan& age)
    {
        Write(path, "picture");
        const wxDateTime when = now - age;
        // Sets both access and modification times to when; CleanOutOldPictures looks only at the
        // modification time.
        ASSERT_TRUE(wxFileName(path.string()).SetTimes(&when, &when, nullptr));
    }
    wxString Folder(const fs::path& p) const { return wxString(p.string()) + "/"; }

    fs::path root;
    // Fixed once per test, so the ages written by WriteAged and the now passed to the clean-out
    // are measured from the same instant.
    const wxDateTime now = wxDateTime::Now();
};

TEST_F(PictureFilesTest, ArchiveNamesUseARealSeparator)
{
    EXPECT_EQ(ArchiveFolder("/home/me/pictures/"), "/home/me/pictures/Archive");
    EXPECT_EQ(ProposedArchivePath("/home/me/pictures/", "/home/me/pictures/pass 1.dib"),
              "/home/me/pictures/Archive/arcpass 1.dib");
}

TEST_F(PictureFilesTest, ArchiveFolderIsMadeWithTheUsualPermissions)
{
    // With umask 022, mkdir's 0777 becomes 0777 & ~022 = 0755, which is the mode checked below.
    const mode_t before = umask(022);
    const fs::path archive = root / "Archive";
    wxString error;
    EXPECT_TRUE(MakeArchiveFolder(archive.string(), &error)) << error;
    umask(before);
    struct stat st;
    ASSERT_EQ(stat(archive.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 07777, 0755u);
    // An existing folder is fine; a folder under a plain file cannot be made.
    EXPECT_TRUE(MakeArchiveFolder(archive.string(), &error));
    Write(root / "plain", "x");
    // A path below a plain file cannot be created, so both the mkdir and the existence check fail.
    EXPECT_FALSE(MakeArchiveFolder((root / "plain" / "Archive").string(), &error));
    EXPECT_TRUE(error.Contains("Cannot create the archive folder")) << error;
}

TEST_F(PictureFilesTest, ArchiveCopiesOverwritesAndRefusesThePictureItself)
{
    const fs::path picture = root / "pass.dib";
    Write(picture, "the picture bytes");
    fs::create_directory(root / "Archive");
    const fs::path target = root / "Archive" / "arcpass.dib";
    // The older copy is longer than the picture, so an exact read-back shows the copy truncated it
    // instead of writing over its start.
    Write(target, "an older archive copy, longer than the picture");
    wxString error;
    EXPECT_TRUE(ArchivePicture(picture.string(), target.string(), &error)) << error;
    EXPECT_EQ(Read(target), "the picture bytes");
    EXPECT_EQ(Read(picture), "the picture bytes");

    // The picture under its own name, another spelling of it, or a link to it.
    fs::create_symlink(picture, root / "link.dib");
    // Three spellings of one file: its own path, a path with a "." segment, and a symbolic link.
    // Each must be refused, and the picture's bytes must be left unchanged.
    for (const fs::path& same : {picture, root / "." / "pass.dib", root / "link.dib"}) {
        error.clear();
        EXPECT_FALSE(ArchivePicture(picture.string(), same.string(), &error)) << same;
        EXPECT_TRUE(error.Contains("not archived onto itself")) << error;
        EXPECT_EQ(Read(picture), "the picture bytes");
    }

    error.clear();
    // The target's folder does not exist, so the copy itself fails and the error comes from
    // ArchivePicture's last branch.
    EXPECT_FALSE(ArchivePicture(picture.string(), (root / "missing" / "a.dib").string(), &error));
    EXPECT_TRUE(error.StartsWith("Cannot archive")) << error;
}

TEST_F(PictureFilesTest, DeleteReportsAFailure)
{
    Write(root / "pass.dib", "x");
    wxString error;
    EXPECT_TRUE(DeletePictureFile((root / "pass.dib").string(), &error));
    EXPECT_FALSE(fs::exists(root / "pass.dib"));
    // A second delete of the same path fails because the file is already gone.
    EXPECT_FALSE(DeletePictureFile((root / "pass.dib").string(), &error));
    EXPECT_TRUE(error.StartsWith("Cannot delete")) << error;
}

TEST_F(PictureFilesTest, CleanOutDeletesOnlyPicturesOlderThanSevenWholeDays)
{
    // The folder's own name holds pattern characters; a sibling they would match holds old
    // pictures that must stay.
    const fs::path folder = root / "pics [*] ?";
    const fs::path sibling = root / "pics x";
    fs::create_directories(folder / "sub");
    fs::create_directories(sibling);
    // A directory whose name matches *.dib must survive, because only plain files are removed.
    fs::create_directories(folder / "folder.dib");
    struct Case {
        fs::path path;
        wxTimeSpan age;
        bool removed;
    };
    // Only the first two cases are old enough. 7 days 23 hours truncates to 7 days and is kept; a
    // future time gives a negative age. Wrong case or extra suffix, a subfolder, and the sibling
    // folder are all outside what the pattern matches in this folder.
    const Case cases[] = {
        {folder / "eight days.dib", wxTimeSpan::Days(8), true},
        {folder / "old.dib", wxTimeSpan::Days(400), true},
        {folder / "almost.dib", wxTimeSpan::Days(7) + wxTimeSpan::Hours(23), false},
        {folder / "new.dib", wxTimeSpan::Hours(1), false},
        {folder / "future.dib", -wxTimeSpan::Days(30), false},
        {folder / "old.txt", wxTimeSpan::Days(30), false},
        {folder / "old.DIB", wxTimeSpan::Days(30), false},
        {folder / "old.dib.bak", wxTimeSpan::Days(30), false},
        {folder / "sub" / "old.dib", wxTimeSpan::Days(30), false},
        {sibling / "old.dib", wxTimeSpan::Days(30), false},
    };
    for (const Case& c : cases)
        WriteAged(c.path, c.age);
    const CleanOutResult result = CleanOutOldPictures(Folder(folder), now);
    EXPECT_TRUE(result.listed);
    EXPECT_EQ(result.removed, 2);
    EXPECT_TRUE(result.failed.empty());
    for (const Case& c : cases)
        EXPECT_EQ(fs::exists(c.path), !c.removed) << c.path;
    EXPECT_TRUE(fs::is_directory(folder / "folder.dib"));
    EXPECT_EQ(CleanOutMessage(Folder(folder), result), "All Old Files Removed");

    // Nothing left to do: still a success.
    const CleanOutResult again = CleanOutOldPictures(Folder(folder), now);
    EXPECT_EQ(again.removed, 0);
    EXPECT_EQ(CleanOutMessage(Folder(folder), again), "All Old Files Removed");
}

TEST_F(PictureFilesTest, CleanOutReportsWhatItCouldNotDo)
{
    // A folder that cannot be opened leaves listed false, and the message names the folder given
    // to it.
    const CleanOutResult missing = CleanOutOldPictures(Folder(root / "missing"), now);
    EXPECT_FALSE(missing.listed);
    EXPECT_EQ(CleanOutMessage("/x/", missing), "Cannot read the folder /x/: no files were removed");

    // Built by hand to check the message's layout: one heading line, then each failed path on its
    // own line.
    CleanOutResult partly;
    partly.listed = true;
    partly.removed = 1;
    partly.failed = {"/x/a.dib", "/x/b.dib"};
    EXPECT_EQ(CleanOutMessage("/x/", partly), "These old files could not be removed:\n/x/a.dib\n/x/b.dib");

    WriteAged(root / "old.dib", wxTimeSpan::Days(30));
    // Removing the owner's write permission on the folder makes std::remove fail for files inside
    // it.
    fs::permissions(root, fs::perms::owner_write, fs::perm_options::remove);
    WithoutRootPowers user; // root would delete from a read-only folder
    ASSERT_TRUE(user.Lowered());
    const CleanOutResult denied = CleanOutOldPictures(Folder(root), now);
    EXPECT_EQ(denied.removed, 0);
    // The file was seen as old but could not be removed, so it is the one failed entry and the
    // message is not the success text.
    ASSERT_EQ(denied.failed.size(), 1u);
    EXPECT_NE(CleanOutMessage(Folder(root), denied), "All Old Files Removed");
}

} // namespace
