// The chart document with a real record chooser: entries built by opens, selection by the
// stepping commands, and the open dialog and the folder it starts in.
#include "core/GribWriter_testutil.h"
#include "kit/testing/GuiTest.h"
#include "platform/TestChild.h"
#include "platform/Messages.h"
#include "platform/testing/MessageRecorder.h"
#include "platform/Settings.h"
#include "platform/TimeZone_testutil.h"
#include "zephrin/WXZephrinDoc.h"
#include "zephrin/ZephrinIds.h"

#include <gtest/gtest.h>
#include <wx/combobox.h>
#include <wx/docview.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/modalhook.h>
#include <wx/stopwatch.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

std::string Record(int parameter, int hours)
{
    gribtest::GribRecordSpec recordSpec =
        gribtest::LatLonSpec(50, -30, 40, -10, 5, [](double lat, double) { return 1000 + lat; });
    recordSpec.parameter = parameter;
    recordSpec.year = 2024;
    recordSpec.month = 3;
    recordSpec.day = 5;
    recordSpec.p1 = hours;
    return gribtest::EncodeGribRecord(recordSpec);
}

class ChooserView : public wxView {
public:
    void OnDraw(wxDC*) override {}
    void OnUpdate(wxView*, wxObject*) override {}
};

class ChartDocChooserTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(temp.Path().empty());
        folder = wxString(temp.Path());
        store->Write("WD", folder + "/");
        frame = new wxFrame(nullptr, wxID_ANY, "chart", wxPoint(0, 0), wxSize(400, 200));
        combo = new wxComboBox(frame, ID_GRBCOMBO, "", wxDefaultPosition, wxSize(150, -1));
        doc = std::make_unique<WXZephrinDoc>();
        view = std::make_unique<ChooserView>();
        view->SetFrame(frame);
        doc->AddView(view.get());
        frame->Show();
    }
    void TearDown() override
    {
        view.reset();
        doc.reset();
        frame->Destroy();
        guitest::FlushEvents();
    }
    wxString Write(const wxString& name, const std::vector<std::string>& records)
    {
        const wxString path = folder + "/" + name;
        EXPECT_TRUE(gribtest::WriteGribFile(std::string(path.utf8_str()), records));
        return path;
    }
    std::vector<wxString> Entries() const
    {
        std::vector<wxString> entries;
        for (unsigned i = 0; i < combo->GetCount(); ++i)
            entries.push_back(combo->GetString(i));
        return entries;
    }

    ScopedSettingsStore store{"RIRAV1"};
    ScopedSettingsStore tracker{"NIMBRA"};
    ScopedTimeZone utc{"UTC0"};
    MessageRecorder messages;
    TestTempDir temp; // the working folder, removed with the fixture
    wxString folder;
    wxFrame* frame = nullptr;
    wxComboBox* combo = nullptr;
    std::unique_ptr<WXZephrinDoc> doc; // destroyed after its view
    std::unique_ptr<ChooserView> view;
};

TEST_F(ChartDocChooserTest, EntriesFollowTheChooserRule)
{
    // Wind and pressure at the same three times: the chooser lists the wind times only.
    std::vector<std::string> records;
    for (int t = 0; t < 3; ++t) {
        records.push_back(Record(33, 6 * t));
        records.push_back(Record(34, 6 * t));
        records.push_back(Record(2, 6 * t));
    }
    ASSERT_TRUE(doc->OpenGrib(Write("both.grb", records)));
    EXPECT_EQ(doc->recordCombo, combo);
    EXPECT_EQ(Entries(), (std::vector<wxString>{"Mar-05 00:00", "Mar-05 06:00", "Mar-05 12:00"}));
    EXPECT_EQ(combo->GetSelection(), 0);

    // Pressure alone at five times: five entries; parameter 171 gets labels but no entries.
    records.clear();
    for (int t = 0; t < 5; ++t)
        records.push_back(Record(2, 6 * t));
    records.push_back(Record(171, 100));
    ASSERT_TRUE(doc->OpenGrib(Write("press.grb", records)));
    EXPECT_EQ(combo->GetCount(), 5u);
    EXPECT_EQ(doc->bitmapLabelCount, 6);

    // Stepping moves the selection and stops at the last entry.
    wxCommandEvent command;
    for (int i = 0; i < 3; ++i)
        doc->OnPlotNextgribrecord(command);
    EXPECT_EQ(combo->GetSelection(), 3);
    for (int i = 0; i < 3; ++i)
        doc->OnPlotNextgribrecord(command);
    EXPECT_EQ(doc->recordIndex, 5); // the 171 label is a time of its own
    EXPECT_EQ(combo->GetSelection(), 4);
    doc->OnPlotPreviousgibrecord(command);
    EXPECT_EQ(combo->GetSelection(), 4);

    // A choice in the chooser sets the shown record.
    combo->SetSelection(2);
    wxCommandEvent chosen(wxEVT_COMBOBOX, ID_GRBCOMBO);
    chosen.SetInt(2);
    doc->OnGribCombo(chosen);
    EXPECT_EQ(doc->recordIndex, 2);

    // A mismatched stack empties the chooser before the labels fill it again.
    doc->stackGribs = true;
    records.clear();
    for (int t = 0; t < 4; ++t) {
        records.push_back(Record(33, 6 * t));
        records.push_back(Record(34, 6 * t));
    }
    ASSERT_TRUE(doc->OpenGrib(Write("wind.grb", records)));
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_EQ(doc->windData.scalarCount, 4);
    EXPECT_EQ(Entries(),
              (std::vector<wxString>{"Mar-05 00:00", "Mar-05 06:00", "Mar-05 12:00", "Mar-05 18:00"}));
}

TEST_F(ChartDocChooserTest, CancelledOpenDialogTakesTheGribLayersOff)
{
    ASSERT_TRUE(doc->OpenGrib(Write("press.grb", {Record(2, 0), Record(2, 6)})));
    ASSERT_TRUE(doc->gribLoaded);
    guitest::NativeDialogAnswer cancel(guitest::GtkResponseCancel);
    wxCommandEvent command(wxEVT_MENU, ID_OPENGRIB);
    doc->OnPlotGrib(command);
    EXPECT_TRUE(cancel.Answered());
    EXPECT_FALSE(doc->gribLoaded);
    EXPECT_EQ(doc->windData.scalarCount, 2); // the records stay
    wxUpdateUIEvent update(ID_NEXTGRIB);
    doc->OnUpdatePlotNextgribrecord(update);
    EXPECT_FALSE(update.GetEnabled());
}

// Notes the folder each file dialog starts in and answers it before it shows: with the file
// set in choose (taken as the dialog takes a path, then OK), else with Cancel.
class FileDialogFolders : public wxModalDialogHook {
public:
    FileDialogFolders() { Register(); }
    std::vector<wxString> folders;
    wxString choose;

protected:
    int Enter(wxDialog* dialog) override
    {
        auto* files = dynamic_cast<wxFileDialog*>(dialog);
        if (!files)
            return wxID_NONE;
        folders.push_back(files->GetDirectory());
        const wxString path = std::exchange(choose, wxString());
        if (path.empty())
            return wxID_CANCEL;
        // GTK's file chooser takes a path once it has read the folder.
        files->SetPath(path);
        wxStopWatch watch;
        while (files->GetPath() != path && watch.Time() < 5000)
            guitest::FlushEvents();
        return wxID_OK;
    }
};

// A folder's path without a trailing separator.
std::string Folder(const wxString& path)
{
    return std::string(wxFileName::DirName(path).GetPath().utf8_str());
}

// A desktop start works in the home folder: the open dialog starts in the data folder, or,
// within the program's document manager, in the folder it starts it at and then in the folder of
// the file last chosen in it.
TEST_F(ChartDocChooserTest, OpenDialogStartsInTheDataFolderThenWhereAFileWasChosen)
{
    FileDialogFolders dialogs;
    wxCommandEvent command(wxEVT_MENU, ID_OPENGRIB);
    ASSERT_EQ(doc->GetDocumentManager(), nullptr);
    doc->OnPlotGrib(command);
    ASSERT_EQ(dialogs.folders.size(), 1u);
    EXPECT_EQ(Folder(dialogs.folders[0]), Folder(folder));

    const wxString elsewhere = folder + "/elsewhere";
    ASSERT_TRUE(wxFileName::Mkdir(elsewhere));
    Write("elsewhere/press.grb", {Record(2, 0)});
    {
        wxDocManager manager;
        // The template only ties the document to the manager.
        doc->SetDocumentTemplate(new wxDocTemplate(&manager, "Grib Files", "*.grb", "", "grb", "Grib file",
                                                   "Grib view", nullptr, nullptr));
        manager.SetLastDirectory(folder + "/"); // as the program does at start
        dialogs.choose = elsewhere + "/press.grb";
        doc->OnPlotGrib(command);
        EXPECT_TRUE(doc->gribLoaded);
        EXPECT_EQ(doc->windData.scalarCount, 1);
        doc->OnPlotGrib(command); // cancelled
        doc->SetDocumentTemplate(nullptr);
        ASSERT_EQ(dialogs.folders.size(), 3u);
        EXPECT_EQ(Folder(dialogs.folders[1]), Folder(folder));
        EXPECT_EQ(Folder(dialogs.folders[2]), Folder(elsewhere));
    }
}

} // namespace
