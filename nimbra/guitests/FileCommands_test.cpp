// The picture file commands in real windows: units in the store, archive and delete on real
// files, the working folder, and the old-picture clean-out with its typed confirmation.
#include "PictureWindow_testutil.h"

#include "kit/testing/ModalRun.h"
#include "nimbra/CHose.h"
#include "nimbra/NimbraIds.h"
#include "platform/Time.h"
#include "platform/testing/TestClock.h"

#include <wx/button.h>
#include <wx/filename.h>
#include <wx/textctrl.h>

#include <wx/stopwatch.h>
#include <wx/timer.h>

#include <dlfcn.h>
#include <fstream>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// Reads the folder and the proposed name of the next native file chooser, then cancels it.
class NativeChooserPeek : public wxTimer {
public:
    // Polling every 50 ms starts at once, before the command that opens the chooser, so each tick
    // runs inside the chooser's own modal loop; the stopwatch also starts here, and both time
    // limits below count from construction.
    NativeChooserPeek() { Start(50); }
    // Each tick looks up the GTK and GLib functions by name among the libraries already loaded, so
    // the test needs no GTK headers; the static locals do each lookup once per process.
    void Notify() override
    {
        using ListToplevels = GList* (*)();
        using FreeList = void (*)(GList*);
        using GetType = unsigned long (*)();
        using IsA = int (*)(void*, unsigned long);
        using Visible = int (*)(void*);
        using Text = char* (*)(void*);
        using Free = void (*)(void*);
        using Respond = void (*)(void*, int);
        static const auto list = Gtk<ListToplevels>("gtk_window_list_toplevels");
        static const auto freeList = Gtk<FreeList>("g_list_free");
        static const auto chooserType = Gtk<GetType>("gtk_file_chooser_dialog_get_type");
        static const auto isA = Gtk<IsA>("g_type_check_instance_is_a");
        static const auto visible = Gtk<Visible>("gtk_widget_get_visible");
        static const auto currentName = Gtk<Text>("gtk_file_chooser_get_current_name");
        static const auto currentFolder = Gtk<Text>("gtk_file_chooser_get_current_folder");
        static const auto gfree = Gtk<Free>("g_free");
        static const auto respond = Gtk<Respond>("gtk_dialog_response");
        // A missing symbol or 10 seconds without an answer stops polling for good; answered then
        // stays false, which the test reports.
        if (!list || !freeList || !chooserType || !isA || !visible || !currentName || !currentFolder ||
            !gfree || !respond || watch.Time() > 10000) {
            Stop();
            return;
        }
        // Every top-level window is scanned, and the last one that is a visible file chooser
        // dialog is kept.
        void* dialog = nullptr;
        GList* windows = list();
        for (GList* w = windows; w; w = w->next)
            if (isA(w->data, chooserType()) && visible(w->data))
                dialog = w->data;
        // Only the list is freed, not the windows it names.
        freeList(windows);
        if (!dialog)
            return;
        // The folder is set when the chooser has loaded it.
        char* folderText = currentFolder(dialog);
        // Until 5 seconds have passed, a chooser whose folder reads back null is left for a later
        // tick; after that it is answered anyway and folder stays empty.
        if (!folderText && watch.Time() < 5000)
            return;
        // Polling stops before the response, so no further tick sees the closing dialog.
        Stop();
        answered = true;
        // Both strings are allocated by GTK and must be released with g_free after copying.
        if (char* nameText = currentName(dialog)) {
            name = wxString::FromUTF8(nameText);
            gfree(nameText);
        }
        if (folderText) {
            folder = wxString::FromUTF8(folderText);
            gfree(folderText);
        }
        // Cancel ends the chooser without a file, so the command copies nothing.
        respond(dialog, guitest::GtkResponseCancel);
    }
    wxString name;
    wxString folder;
    bool answered = false;

private:
    // Declares the same three pointers in the same order as GLib's list node, so the list returned
    // by GTK can be walked.
    struct GList {
        void* data;
        GList* next;
        GList* prev;
    };
    template <typename F>
    static F Gtk(const char* name)
    {
        return reinterpret_cast<F>(dlsym(RTLD_DEFAULT, name));
    }
    // Measures from construction for the 10 and 5 second limits in Notify.
    wxStopWatch watch;
};

using FileCommandsTest = PictureWindowTest;

TEST_F(FileCommandsTest, CalibrationRunsUnderTheBusyCursor)
{
    // A pass too short to hold a telemetry frame: calibration says so while it runs.
    std::vector<bool> busyWhileCalibrating;
    // The returned handler is the one in force before; it is put back right after opening so later
    // messages go to the fixture again.
    const MessageHandler recorder = SetMessageHandler([&](const wxString&, const wxString&, long, wxWindow*) {
        busyWhileCalibrating.push_back(wxIsBusy());
        return wxOK;
    });
    PassPictureLayout shortPass;
    shortPass.rows = 60;
    xnimbraDoc* doc = Open("short.dib", shortPass);
    SetMessageHandler(recorder);
    ASSERT_NE(doc, nullptr);
    // The first message comes while calibration runs, so it must have seen the busy cursor.
    ASSERT_FALSE(busyWhileCalibrating.empty());
    EXPECT_TRUE(busyWhileCalibrating[0]);
    EXPECT_FALSE(wxIsBusy()) << "the normal pointer once the picture is open";
}

TEST_F(FileCommandsTest, UnitsGoToTheStoreAndToEveryPicture)
{
    xnimbraDoc* first = Open("first.dib");
    xnimbraDoc* second = Open("second.dib");
    ASSERT_TRUE(first && second);
    // Each units command is paired with the exact text it stores under "Units".
    const std::pair<int, const char*> units[] = {{ID_UNITS_METRIC, "METRIC"},
                                                 {ID_UNITS_NAUTICAL, "NAUTICAL"},
                                                 {ID_UNITS_NAUTICAL_US, "NAUTICALUS"},
                                                 {ID_UNITS_MET, "MET"},
                                                 {ID_UNITS_MET_US, "METUS"}};
    for (const auto& [id, value] : units) {
        Command(first, id);
        EXPECT_EQ(store->Read("Units", ""), value);
        EXPECT_EQ(first->model.units, value);
        EXPECT_EQ(second->model.units, value) << "the other picture reads out in the same units";
        // In both pictures only the chosen units hold a mark, and every units item stays enabled.
        for (const auto& [other, unused] : units) {
            EXPECT_EQ(Checked(first, other).first, other == id) << value << " " << other;
            EXPECT_EQ(Checked(second, other).first, other == id) << value << " " << other;
            EXPECT_TRUE(Checked(first, other).second);
        }
    }
    // The same units twice change nothing; a new picture starts with the stored units.
    Command(first, ID_UNITS_MET);
    Command(first, ID_UNITS_MET);
    EXPECT_EQ(store->Read("Units", ""), "MET");
    xnimbraDoc* third = Open("third.dib");
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->model.units, "MET");
    EXPECT_TRUE(Checked(third, ID_UNITS_MET).first);
    // No step above may show a message box.
    EXPECT_EQ(messages.Count(), 0u);
}

TEST_F(FileCommandsTest, ArchiveCopiesThePictureIntoTheArchiveFolder)
{
    xnimbraDoc* doc = Open("pass 1.dib");
    ASSERT_NE(doc, nullptr);
    const fs::path archive = root / "Archive";
    // Under umask 022 the expected mode 0755 does not depend on the umask the test runner
    // inherited; the old mask is restored after the command.
    const mode_t mask = umask(022);
    {
        guitest::NativeDialogAnswer cancel(guitest::GtkResponseCancel);
        Command(doc, ID_FILE_ARCHIVE);
        EXPECT_TRUE(cancel.Answered());
    }
    umask(mask);
    // The folder is made before the chooser opens, with the usual permissions; cancel copies nothing.
    struct stat st;
    ASSERT_EQ(stat(archive.c_str(), &st), 0);
    // Masking with 07777 keeps the permission and special bits and drops the file type bits.
    EXPECT_EQ(st.st_mode & 07777, 0755u);
    EXPECT_TRUE(fs::is_empty(archive));

    // The chooser proposes "arc" and the picture's name in the archive folder (the copy itself
    // is tested without a window).
    {
        NativeChooserPeek peek;
        Command(doc, ID_FILE_ARCHIVE);
        EXPECT_TRUE(peek.answered);
        EXPECT_EQ(peek.name, "arcpass 1.dib");
        EXPECT_EQ(peek.folder, wxString(archive.string()));
    }
    EXPECT_TRUE(fs::is_empty(archive));
    EXPECT_EQ(messages.Count(), 0u);

    // An archive folder that cannot be made is reported and nothing is shown.
    services.pictureFolder = (root / "pass 1.dib").string() + "/";
    Command(doc, ID_FILE_ARCHIVE);
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_TRUE(messages.Messages()[0].text.StartsWith("Cannot create the archive folder"))
        << messages.Messages()[0].text;
}

TEST_F(FileCommandsTest, DeleteAsksThenRemovesTheFileAndClosesThePicture)
{
    xnimbraDoc* doc = Open("pass.dib");
    ASSERT_NE(doc, nullptr);
    const fs::path file = root / "pass.dib";
    // Both Cancel and No must leave the file on disk and the picture open, each with just the one
    // confirmation.
    for (int answer : {wxCANCEL, wxNO}) {
        messages.Answer(answer);
        Command(doc, ID_FILE_DELETE);
        ASSERT_EQ(messages.Count(), 1u);
        EXPECT_EQ(messages.Messages()[0].text, "Confirm Delete?");
        EXPECT_EQ(messages.Messages()[0].caption, "Confirm");
        EXPECT_TRUE(fs::exists(file));
        EXPECT_EQ(manager->GetDocumentsVector().size(), 1u);
        messages.Clear();
    }
    messages.Answer(wxYES);
    Command(doc, ID_FILE_DELETE);
    guitest::FlushEvents();
    EXPECT_FALSE(fs::exists(file));
    EXPECT_TRUE(manager->GetDocumentsVector().empty());
    // The only message is the confirmation; a successful delete reports nothing more.
    EXPECT_EQ(messages.Count(), 1u);

    // A file that is already gone: said so, and the picture closes all the same.
    doc = Open("other.dib");
    ASSERT_NE(doc, nullptr);
    // The file vanishes behind the open picture, so the delete after Yes fails.
    fs::remove(root / "other.dib");
    messages.Clear();
    messages.Answer(wxYES);
    Command(doc, ID_FILE_DELETE);
    guitest::FlushEvents();
    // The first message is the confirmation and the second the failure.
    ASSERT_EQ(messages.Count(), 2u);
    EXPECT_TRUE(messages.Messages()[1].text.StartsWith("Cannot delete")) << messages.Messages()[1].text;
    EXPECT_TRUE(manager->GetDocumentsVector().empty());
}

TEST_F(FileCommandsTest, WorkingFolderAsksAndStoresTheFolderWithOneSlash)
{
    xnimbraDoc* doc = Open("pass.dib");
    ASSERT_NE(doc, nullptr);
    const wxString before = services.pictureFolder;
    {
        guitest::NativeDialogAnswer cancel(guitest::GtkResponseCancel);
        Command(doc, ID_CONFIG_WORKING_FOLDER);
        EXPECT_TRUE(cancel.Answered());
    }
    EXPECT_EQ(services.pictureFolder, before);
    EXPECT_EQ(messages.Count(), 0u);

    // No shows the chooser again; the folder confirmed is stored with one "/" added.
    const wxString chosen = wxString((root / "pictures").string());
    // The first offer is refused with No, which shows the chooser again; the second is accepted
    // with Yes.
    std::vector<wxString> offered = {"/first", chosen};
    size_t shown = 0;
    messages.Answer(wxNO);
    messages.Answer(wxYES);
    // The function is called once for each showing of the chooser and returns the folder picked
    // there.
    EXPECT_TRUE(doc->ChoosePictureFolder([&] { return offered[shown++]; }));
    EXPECT_EQ(shown, 2u);
    ASSERT_EQ(messages.Count(), 2u);
    EXPECT_EQ(messages.Messages()[0].text, "Confirm ? /first");
    EXPECT_EQ(messages.Messages()[0].caption, "Confirm Working Directory");
    EXPECT_EQ(messages.Messages()[1].text, "Confirm ? " + chosen);
    // The chosen path has no trailing slash, so exactly one "/" is appended, and the same text
    // goes to the store and to the document manager.
    EXPECT_EQ(services.pictureFolder, chosen + "/");
    EXPECT_EQ(store->Read("DefaultDirectory", ""), chosen + "/");
    EXPECT_EQ(manager->GetLastDirectory(), chosen + "/");

    // Cancel in the chooser after a No: nothing more changes.
    messages.Clear();
    messages.Answer(wxCANCEL);
    shown = 0;
    // The second showing returns an empty folder, treated as cancelling the chooser, so the call
    // returns false after two showings.
    offered = {"/other", ""};
    EXPECT_FALSE(doc->ChoosePictureFolder([&] { return offered[shown++]; }));
    EXPECT_EQ(shown, 2u);
    EXPECT_EQ(services.pictureFolder, chosen + "/");
    EXPECT_EQ(store->Read("DefaultDirectory", ""), chosen + "/");
}

// Runs the clean-out with the confirmation answered by typing text and pressing a button.
void CleanOutAnswering(const wxString& folder, const wxString& typed, int button)
{
    // Runs when the confirmation dialog is shown: the text is typed first, then the button is
    // pressed, ending the dialog.
    guitest::WhenShown<CHose> answer([&](CHose& dialog) {
        dialog.GetTextctrl()->SetValue(typed);
        guitest::Press(&dialog, button);
    });
    // No parent window is given.
    CleanOutOldPicturesCommand(nullptr, folder);
    EXPECT_TRUE(answer.seen);
}

TEST_F(FileCommandsTest, CleanOutNeedsYesTypedInCapitals)
{
    const fs::path folder = root / "old pictures";
    fs::create_directories(folder);
    const fs::path old = folder / "old.dib";
    std::ofstream(old) << "x";
    const wxDateTime when = wxDateTime::Now() - wxTimeSpan::Days(9);
    // The file's times are set nine days back, old enough to be cleared by the clean-out.
    ASSERT_TRUE(wxFileName(old.string()).SetTimes(&when, &when, nullptr));

    {
        // Built on its own to check that the default button, the one Return presses, is Cancel.
        CHose dialog(nullptr, wxID_ANY, "Delete old files");
        auto* cancel = dynamic_cast<wxButton*>(dialog.FindWindow(wxID_CANCEL));
        ASSERT_NE(cancel, nullptr);
        EXPECT_EQ(dialog.GetDefaultItem(), cancel) << "Return cancels";
        EXPECT_EQ(cancel->GetLabel(), "&Cancel");
    }

    const wxString f = wxString(folder.string()) + "/";
    // Only exactly "YES" confirms: lower or mixed case, a leading or trailing space and empty text
    // all keep the file.
    for (const wxString& typed : {"yes", " YES", "YES ", "Yes", ""}) {
        CleanOutAnswering(f, typed, wxID_OK);
        EXPECT_TRUE(fs::exists(old)) << typed;
    }
    // Cancel keeps the file even with "YES" typed.
    CleanOutAnswering(f, "YES", wxID_CANCEL);
    EXPECT_TRUE(fs::exists(old));
    // Refusals and cancels show no message.
    EXPECT_EQ(messages.Count(), 0u);

    CleanOutAnswering(f, "YES", wxID_OK);
    EXPECT_FALSE(fs::exists(old));
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, "All Old Files Removed");
    EXPECT_EQ(messages.Messages()[0].caption, "Message");

    // Ages are measured on the program's clock: a picture of 3 days is old once that clock runs
    // 6 days ahead.
    messages.Clear();
    std::ofstream(old) << "x";
    const wxDateTime threeDays = wxDateTime::Now() - wxTimeSpan::Days(3);
    ASSERT_TRUE(wxFileName(old.string()).SetTimes(&threeDays, &threeDays, nullptr));
    CleanOutAnswering(f, "YES", wxID_OK);
    // Three days old is not yet old by the real clock.
    EXPECT_TRUE(fs::exists(old));
    // Six days are 6 × 24 × 3600 × 1000 = 518,400,000 ms, reckoned in 64 bits; the picture is then
    // nine days old to the program and goes.
    SetTestClockOffset(int64_t(6) * 24 * 3600 * 1000);
    CleanOutAnswering(f, "YES", wxID_OK);
    // The offset is reset at once so checks after this one read the real clock.
    SetTestClockOffset(0);
    EXPECT_FALSE(fs::exists(old));

    // A folder that cannot be read is said so, not "removed".
    messages.Clear();
    // The folder does not exist, so it cannot be read and nothing is reported as removed.
    CleanOutAnswering(wxString((root / "missing").string()) + "/", "YES", wxID_OK);
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_TRUE(messages.Messages()[0].text.StartsWith("Cannot read the folder"))
        << messages.Messages()[0].text;
}

} // namespace
