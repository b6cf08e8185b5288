// The keeper of pictures the picture folder did not take, on real folders: a folder that goes away
// (renamed, or a file in its place: a folder made unwritable does not stop root), the data folder
// as the other place, the retry once the folder is back, the bound and the end of the program.
#include "corvane/receive/PictureKeeper.h"
#include "corvane/receive/Folders_testutil.h"

#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/log.h>

#include <gtest/gtest.h>

#include <cstdio>

namespace {

const wxDateTime kLos(15, wxDateTime::Mar, 2024, 23, 20, 0);

wxDateTime After(int seconds)
{
    return kLos + wxTimeSpan::Seconds(seconds);
}

std::string Bytes(const wxString& path)
{
    std::string bytes;
    wxFFile file(path, "rb");
    if (file.IsOpened()) {
        bytes.resize(static_cast<size_t>(file.Length()));
        bytes.resize(file.Read(bytes.data(), bytes.size()));
    }
    return bytes;
}

void WriteText(const wxString& path, const std::string& text)
{
    wxFFile file(path, "wb");
    file.Write(text.data(), text.size());
}

size_t FilesIn(const wxString& folder)
{
    wxArrayString files;
    if (wxDirExists(folder))
        wxDir::GetAllFiles(folder, &files, "", wxDIR_FILES);
    return files.size();
}

struct KeeperFixture : ::testing::Test {
    wxString base;
    wxString pictures, data;

    void SetUp() override
    {
        base = FreshFolder("keeper");
        pictures = base + "pictures/";
        data = base + "data/";
        wxMkdir(pictures);
        wxMkdir(data);
    }
    UnsavedPicture Picture(int serial, const wxString& dataFolder) const
    {
        UnsavedPicture unsaved;
        unsaved.name = wxString::Format("%d NOAA 19 Friday, March 15, 2024 23-20-00.dib", serial);
        unsaved.bytes = "BM picture " + std::to_string(serial) + std::string("\0\xff", 2);
        unsaved.pictureFolder = pictures;
        unsaved.dataFolder = dataFolder;
        return unsaved;
    }
    // The folder goes away, or a file takes its place.
    static void Remove(const wxString& folder, bool fileInPlace)
    {
        wxLogNull quiet;
        wxFileName::Rmdir(folder, wxPATH_RMDIR_RECURSIVE);
        if (fileInPlace)
            WriteText(folder.BeforeLast('/'), "not a folder");
    }
    static void Restore(const wxString& folder)
    {
        wxLogNull quiet;
        wxRemoveFile(folder.BeforeLast('/'));
        wxMkdir(folder);
    }
};

// At loss of signal the picture goes into the data folder when that is another folder that takes
// it; else it is kept and written into the picture folder once that is back and the retry is
// due; the message says which, with the cause.
TEST_F(KeeperFixture, PictureGoesToTheDataFolderOrIsKeptUntilThePictureFolderIsBack)
{
    const struct {
        const char* what;
        bool fileInPlace; // a file where the picture folder was, else no folder at all
        bool otherData;   // the data folder is another folder
        bool dataGone;    // and it is gone too
        bool savedInData; // written there at once
    } cases[] = {
        {"picture folder gone, data folder the same", false, false, false, false},
        {"picture folder gone, another data folder", false, true, false, true},
        {"a file in the picture folder's place, another data folder", true, true, false, true},
        {"picture folder and data folder gone", false, true, true, false},
        {"a file in the picture folder's place, data folder the same", true, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        const UnsavedPicture unsaved = Picture(7, c.otherData ? data : pictures);
        Remove(pictures, c.fileInPlace);
        if (c.dataGone)
            Remove(data, false);
        PictureKeeper keeper;
        const picture::PictureSaveResult result =
            keeper.Keep(unsaved, "Could not create the picture file: it is gone.", kLos);
        EXPECT_EQ(result.saved, c.savedInData);
        const wxString cause = "\nCould not create the picture file: it is gone.";
        if (c.savedInData) {
            EXPECT_EQ(result.path, data + unsaved.name);
            EXPECT_EQ(result.message, "The picture was saved in the data folder, as " + data + unsaved.name +
                                          ": the picture folder did not take it." + cause);
            EXPECT_EQ(Bytes(data + unsaved.name), unsaved.bytes);
            EXPECT_TRUE(keeper.Kept().empty());
            continue;
        }
        EXPECT_EQ(result.path, pictures + unsaved.name);
        EXPECT_EQ(result.message,
                  "The picture could not be saved. It is kept, and saved as " + pictures + unsaved.name +
                      " as soon as the picture folder can be written (tried every 30 seconds)." + cause);
        ASSERT_EQ(keeper.Kept().size(), 1u);
        EXPECT_TRUE(keeper.Retry(After(40)).empty()) << "still gone";

        Restore(pictures);
        EXPECT_TRUE(keeper.Retry(After(60)).empty()) << "tried at 40 s: not due before 70 s";
        EXPECT_EQ(FilesIn(pictures), 0u);
        const std::vector<wxString> written = keeper.Retry(After(70));
        ASSERT_EQ(written.size(), 1u);
        EXPECT_EQ(written[0], "The kept picture was saved as " + pictures + unsaved.name + ".");
        EXPECT_EQ(Bytes(pictures + unsaved.name), unsaved.bytes);
        EXPECT_TRUE(keeper.Kept().empty());
        EXPECT_TRUE(keeper.Retry(After(200)).empty());
        EXPECT_EQ(FilesIn(pictures), 1u);
        EXPECT_EQ(FilesIn(data), 0u);
    }
}

// A clock set back (a GPS correction) does not hold the retry back.
TEST_F(KeeperFixture, ClockSetBackRetriesAtOnce)
{
    PictureKeeper keeper;
    Remove(pictures, false);
    keeper.Keep(Picture(7, wxString()), "gone", kLos);
    Restore(pictures);
    EXPECT_TRUE(keeper.Retry(After(5)).empty());
    EXPECT_EQ(keeper.Retry(After(-3600)).size(), 1u);
}

// A retry never replaces another file of the picture's name: then the data folder, once that
// can be written, takes it.
TEST_F(KeeperFixture, RetryLeavesAnotherFileOfTheNameAndTakesTheDataFolder)
{
    PictureKeeper keeper;
    const UnsavedPicture unsaved = Picture(7, data);
    Remove(pictures, false);
    Remove(data, false);
    EXPECT_FALSE(keeper.Keep(unsaved, "gone", kLos).saved);
    Restore(pictures);
    WriteText(pictures + unsaved.name, "another picture");
    EXPECT_TRUE(keeper.Retry(After(30)).empty());
    EXPECT_EQ(Bytes(pictures + unsaved.name), "another picture");
    Restore(data);
    const std::vector<wxString> written = keeper.Retry(After(60));
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0], "The kept picture was saved as " + data + unsaved.name + ".");
    EXPECT_EQ(Bytes(data + unsaved.name), unsaved.bytes);
    EXPECT_EQ(Bytes(pictures + unsaved.name), "another picture");
}

// At most four are kept: the fifth drops the oldest, and its message names it.
TEST_F(KeeperFixture, FifthPictureDropsTheOldestAndNamesIt)
{
    PictureKeeper keeper;
    Remove(pictures, false);
    for (int serial = 10; serial > 5; --serial) {
        const picture::PictureSaveResult result =
            keeper.Keep(Picture(serial, wxString()), "gone", After(10 - serial));
        const bool drops = serial == 6;
        EXPECT_EQ(result.message.Contains("The oldest picture kept, 10 NOAA 19 Friday, March 15, 2024 "
                                          "23-20-00.dib, is dropped and lost: at most 4 are kept."),
                  drops)
            << result.message;
    }
    ASSERT_EQ(keeper.Kept().size(), PictureKeeper::MAX_KEPT);
    EXPECT_TRUE(keeper.Kept().front().name.StartsWith("9 "));
    Restore(pictures);
    EXPECT_EQ(keeper.Retry(After(60)).size(), 4u);
    EXPECT_EQ(FilesIn(pictures), 4u);
    EXPECT_FALSE(wxFileExists(pictures + Picture(10, wxString()).name));
}

// At the end of the program each kept picture is tried once more, the data folder too; one that
// cannot be written anywhere is named as lost, with the cause.
TEST_F(KeeperFixture, EndOfProgramWritesWhatItCanAndNamesWhatIsLost)
{
    PictureKeeper keeper;
    Remove(pictures, false);
    Remove(data, false);
    keeper.Keep(Picture(8, data), "gone", kLos);
    keeper.Keep(Picture(7, wxString()), "gone", kLos);
    Restore(data);
    const std::vector<wxString> messages = keeper.Flush();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0], "The kept picture was saved as " + data + Picture(8, data).name + ".");
    EXPECT_TRUE(
        messages[1].StartsWith("The picture " + Picture(7, data).name +
                               " could not be saved and is lost.\nCould not create the picture file " +
                               pictures + Picture(7, data).name))
        << messages[1];
    EXPECT_TRUE(keeper.Kept().empty());
    EXPECT_EQ(Bytes(data + Picture(8, data).name), Picture(8, data).bytes);
}

// The status bar's note: singular, plural, nothing with none; after the field's own text.
TEST(KeptPicturesNote, CountAndPlaceAfterTheFieldsText)
{
    const struct {
        const char* text;
        size_t kept;
        const char* want;
    } cases[] = {
        {"Pass has ended - - Waiting", 0, "Pass has ended - - Waiting"},
        {"Pass has ended - - Waiting", 1, "Pass has ended - - Waiting | 1 picture kept, not yet saved"},
        {"Pass has ended - - Waiting", 2, "Pass has ended - - Waiting | 2 pictures kept, not yet saved"},
        {"", 4, "4 pictures kept, not yet saved"},
        {"", 0, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WithKeptPicturesNote(c.text, c.kept), c.want) << c.text << " " << c.kept;
    EXPECT_EQ(KeptPicturesNote(1), "1 picture kept, not yet saved");
    EXPECT_EQ(KeptPicturesNote(0), "");
}

} // namespace
