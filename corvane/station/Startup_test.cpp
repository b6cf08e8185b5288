// The tracker's start-up settings: folders settled and written back, frame placement bounded.
#include "corvane/station/Startup.h"
#include "platform/Messages.h"

#include "platform/FileBytes.h"
#include "platform/Settings.h"
#include "platform/TestChild.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct FolderCase {
    const char* wd; // nullptr: not stored
    const char* pictures;
    const char* wantWd;
    const char* wantPictures;
};

TEST(SettleFolders, UnsetFoldersDefaultAndBothAreWrittenBack)
{
    // With nothing stored, both folders take the default. A WD alone also becomes the picture
    // folder. "/old/NOWD/x/" holds NOWD, so WD falls back to the default while the stored pictures
    // stay. "xNOWDx" unsets the pictures, which then follow WD.
    const FolderCase cases[] = {
        {nullptr, nullptr, "/home/u/data/", "/home/u/data/"},
        {"/srv/wx/", nullptr, "/srv/wx/", "/srv/wx/"},
        {"/srv/wx/", "/srv/pics/", "/srv/wx/", "/srv/pics/"},
        {"/old/NOWD/x/", "/pics/", "/home/u/data/", "/pics/"},
        {"/srv/wx/", "xNOWDx", "/srv/wx/", "/srv/wx/"},
    };
    for (const FolderCase& c : cases) {
        // Each row gets a fresh store, so keys written for one row cannot reach the next.
        ScopedSettingsStore store("NIMBRA");
        if (c.wd)
            store->Write("WD", c.wd);
        if (c.pictures)
            store->Write("DefaultDirectory", c.pictures);
        const TrackerFolders folders = SettleFolders(*store, "/home/u/data/");
        EXPECT_EQ(folders.workingFolder, c.wantWd);
        EXPECT_EQ(folders.pictureFolder, c.wantPictures);
        // Reading the store back checks that both settled values were written, not only returned.
        EXPECT_EQ(store->Read("WD", ""), c.wantWd);
        EXPECT_EQ(store->Read("DefaultDirectory", ""), c.wantPictures);
    }
}

struct PlacementCase {
    long ptx, pty;
    int wantX, wantY;
};

TEST(ReadFramePlacement, PositionOutsideItsRangeFallsBack)
{
    // 1280 and 11024 are the inclusive maxima and are kept, one past either falls back to 10, 160,
    // and so does -1; 0 lies inside the range.
    const PlacementCase cases[] = {
        {1280, 11024, 1280, 11024},
        {1281, 11025, 10, 160},
        {-1, -1, 10, 160},
        {0, 0, 0, 0},
    };
    for (const PlacementCase& c : cases) {
        ScopedSettingsStore store("NIMBRAG");
        store->Write("PTX", c.ptx);
        store->Write("PTY", c.pty);
        // Only CX is stored, so CY takes its default 400 and sizeStored is true.
        store->Write("CX", 5000L); // sizes are not bounded
        const FramePlacement placement = ReadFramePlacement(*store);
        EXPECT_EQ(placement.position, wxPoint(c.wantX, c.wantY)) << c.ptx << "," << c.pty;
        EXPECT_EQ(placement.size, wxSize(5000, 400));
        EXPECT_FALSE(placement.maximise);
        EXPECT_TRUE(placement.sizeStored);
    }
}

TEST(ReadFramePlacement, DefaultsWithNothingStored)
{
    ScopedSettingsStore store("NIMBRAG");
    // With only MAX stored, the frame is maximised while position and size keep their defaults;
    // sizeStored is false since CX is absent.
    store->Write("MAX", "TRUE");
    const FramePlacement placement = ReadFramePlacement(*store);
    EXPECT_EQ(placement.position, wxPoint(10, 160));
    EXPECT_EQ(placement.size, wxSize(450, 400));
    EXPECT_TRUE(placement.maximise);
    EXPECT_FALSE(placement.sizeStored);
}

} // namespace

TEST(RemoveKilledWrites, LeftoversInBothFoldersGoAndOtherFilesStay)
{
    TestTempDir data, pictures;
    const std::string pictureName = "7 NOAA 19 Monday, May 20, 2024 10-00-00.dib";
    // A leftover name is a dot, the final name, kWriteTemporaryMark and a random tail; only such
    // marked names count.
    const std::string picture = pictures.Path() + "/." + pictureName + kWriteTemporaryMark + "uZVsxf";
    const std::string elements = data.Path() + "/.weather.txt" + kWriteTemporaryMark + "q1W2e3";
    std::vector<std::string> kept = {pictures.Path() + "/" + pictureName};
    // Hidden files of the user's that look like unmarked temporaries, in either folder: also
    // copies of the tracker's own pictures.
    for (const std::string& folder : {data.Path(), pictures.Path()}) {
        for (const char* name : {"/.storm.dib.backup", "/.notes.dib.orig01", "/.weather.txt.backup"})
            kept.push_back(folder + name);
        for (const char* suffix : {".backup", ".edited", ".2024v2"})
            kept.push_back(folder + "/." + pictureName + suffix);
    }
    std::vector<std::string> all = kept;
    all.push_back(picture);
    all.push_back(elements);
    for (const std::string& path : all) {
        ASSERT_TRUE(ReplaceFile(path, "bytes"));
        // Kept files and leftovers alike are dated an hour back, so the count of 2 rests on the
        // names and not on age.
        const time_t old = std::time(nullptr) - 3600;
        const timespec when[2] = {{old, 0}, {old, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), when, 0), 0);
    }
    TrackerFolders folders;
    folders.workingFolder = data.Path() + "/";
    folders.pictureFolder = pictures.Path() + "/";
    // There is one marked leftover in each folder, so 2.
    EXPECT_EQ(RemoveKilledWrites(folders), 2);
    for (const std::string& path : kept)
        EXPECT_EQ(::access(path.c_str(), F_OK), 0) << path << " stays";
    EXPECT_NE(::access(picture.c_str(), F_OK), 0);
    EXPECT_NE(::access(elements.c_str(), F_OK), 0);
}

// The data folder made and seeded; one that cannot be made is named with why.
TEST(PrepareTrackerDataFolder, MadeAndSeededElseNamedWithWhy)
{
    TestTempDir root;
    const wxString shipped = wxString(root.Path()) + "/shipped/";
    ASSERT_EQ(::mkdir(shipped.fn_str(), 0755), 0);
    ASSERT_TRUE(ReplaceFile(std::string(shipped.fn_str()) + "weather.txt", "elements"));
    // Several missing levels under root must all be made before the file is copied in.
    const wxString data = wxString(root.Path()) + "/home/.local/share/nimbra/data/";
    EXPECT_EQ(PrepareTrackerDataFolder(data, shipped, {"weather.txt"}), "");
    EXPECT_EQ(::access((data + "weather.txt").fn_str(), F_OK), 0);

    // A plain file named local blocks the path, so creation fails with ENOTDIR and the message
    // quotes the folder and gives strerror's text.
    ASSERT_TRUE(ReplaceFile(root.Path() + "/local", "a file where a folder belongs"));
    const wxString blocked = wxString(root.Path()) + "/local/share/nimbra/data/";
    EXPECT_EQ(PrepareTrackerDataFolder(blocked, shipped, {"weather.txt"}),
              "Cannot create the data folder " + QuotedForMessage(blocked) + ": " + std::strerror(ENOTDIR));

    // A folder named by a setting (WD) as long as one likes: quoted cut, as other values are, so
    // that its box fits a screen.
    const wxString endless = wxString(root.Path()) + "/" + wxString(3000, 'w') + "/";
    const wxString said = PrepareTrackerDataFolder(endless, shipped, {"weather.txt"});
    // Whatever the reason, the folder is quoted cut, so the message stays under 200 characters.
    EXPECT_TRUE(said.StartsWith("Cannot create the data folder " + QuotedForMessage(endless) + ": ")) << said.Left(120);
    EXPECT_LT(said.length(), 200u);
}
