// The element update dialog, the pass report of the document and element files dropped on it.
#include "corvane/guitests/CorvaneFixture.h"
#include "corvane/CorvaneIds.h"
#include "corvane/CorvaneServices.h"
#include "corvane/UpdateEle.h"
#include "corvane/XCorvaneDoc.h"
#include "kit/testing/GuiTest.h"
#include "kit/testing/ModalRun.h"
#include "passes/PassReport.h"
#include "platform/Messages.h"
#include "platform/Settings.h"
#include "platform/Time.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>

#include <memory>
#include <vector>

namespace {

const wxString NOAA_FILE = NIMBRA_SOURCE_DIR "/passes/testdata/noaa.txt";

void Click(wxCheckBox* box, bool value)
{
    box->SetValue(value);
    wxCommandEvent event(wxEVT_CHECKBOX, box->GetId());
    event.SetEventObject(box);
    event.SetInt(value ? 1 : 0);
    box->GetEventHandler()->ProcessEvent(event);
}

TEST(CUpdateEle, LayoutAndTheTwoBoxesNeverBothTicked)
{
    CUpdateEle dialog(nullptr, wxID_ANY, "Update Elements");
    EXPECT_EQ(dialog.GetName(), "dialog");
    ASSERT_NE(dialog.GetDisk(), nullptr);
    ASSERT_NE(dialog.GetInternet(), nullptr);
    EXPECT_EQ(dialog.GetDisk()->GetLabel(), "Disk update       ");
    EXPECT_EQ(dialog.FindWindow(wxID_OK)->GetLabel(), "&Update");
    EXPECT_EQ(dialog.FindWindow(wxID_CANCEL)->GetLabel(), "&Cancel");
    EXPECT_EQ(dialog.FindWindow(ID_UPDATE_ADVANCED)->GetLabel(), "&Advanced");

    dialog.disk = true;
    dialog.internet = false;
    dialog.TransferDataToWindow();
    Click(dialog.GetInternet(), true);
    EXPECT_TRUE(dialog.internet);
    EXPECT_FALSE(dialog.disk);
    EXPECT_FALSE(dialog.GetDisk()->GetValue());
    Click(dialog.GetDisk(), true);
    EXPECT_TRUE(dialog.disk);
    EXPECT_FALSE(dialog.GetInternet()->GetValue());
    Click(dialog.GetDisk(), false); // both clear is allowed
    EXPECT_FALSE(dialog.disk || dialog.internet);
}

TEST(CUpdateEle, UpdateEndsWithOkAndTheBoxesTaken)
{
    CUpdateEle dialog(nullptr, wxID_ANY, "Update Elements");
    dialog.disk = true;
    const int result = guitest::RunModal(dialog, [&] {
        Click(dialog.GetInternet(), true);
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        ok.SetEventObject(dialog.FindWindow(wxID_OK));
        dialog.FindWindow(wxID_OK)->GetEventHandler()->ProcessEvent(ok);
    });
    EXPECT_EQ(result, wxID_OK);
    EXPECT_TRUE(dialog.internet);
    EXPECT_FALSE(dialog.disk);
    EXPECT_TRUE(dialog.file.empty());
}

struct ElementsFixture : CorvaneFolderFixture {
    std::unique_ptr<XCorvaneDoc> doc;

    void SetUp() override
    {
        InstallFolder("corvane-ele", false);
        wxCopyFile(NOAA_FILE, folder + "weather.txt");
        store->Write("Lat", "-33.5");
        store->Write("Lon", "174.75");
        wxLogNull quiet; // the elements' age warning
        doc = std::make_unique<XCorvaneDoc>();
        messages.Clear();
    }
    void TearDown() override
    {
        doc.reset();
        SetTestClockOffset(0);
        RemoveFolder();
    }
};

// The update may wait long on a download: it runs under the busy cursor, which its message sees
// (the program's message box shows the normal pointer itself) and which ends with the command.
TEST_F(ElementsFixture, ElementUpdateRunsUnderTheBusyCursor)
{
    std::vector<bool> busyAtMessage;
    const MessageHandler recorder = SetMessageHandler([&](const wxString&, const wxString&, long, wxWindow*) {
        busyAtMessage.push_back(wxIsBusy());
        return wxOK;
    });
    guitest::WhenShown<CUpdateEle> answer([&](CUpdateEle& dialog) {
        dialog.file = folder + "no such elements.txt"; // as the dialog's file chooser leaves it
        dialog.EndModal(0);
    });
    wxCommandEvent update(wxEVT_MENU, ID_UPDATE_ELEMENTS);
    doc->ProcessEvent(update);
    SetMessageHandler(recorder);
    EXPECT_TRUE(answer.seen);
    ASSERT_EQ(busyAtMessage.size(), 1u) << "the missing file is told";
    EXPECT_TRUE(busyAtMessage[0]);
    EXPECT_FALSE(wxIsBusy());
}

TEST_F(ElementsFixture, PassReportIsTheSeventyTwoHourPlanOfTheCorrectedClock)
{
    // Two days after the elements' epoch, with the computer clock 10 s ahead of GPS.
    const wxDateTime fixed = UtcInstant(2024, 5, 21, 12, 0, 0);
    SetTestClockOffset(EpochMilliseconds(fixed) - EpochMilliseconds(wxDateTime::UNow()));
    doc->timeErr = 10;
    const wxString text = doc->PassReport();
    EXPECT_TRUE(
        text.StartsWith("\t\t4 DAY SATELLITE PREDICTION REPORT\r\nPosition\t33 30.0 S   174 45.0 E   \r\n"))
        << text;
    EXPECT_TRUE(text.Contains("Elements:1 days old.")) << text;
    EXPECT_TRUE(text.Contains("Blue-NOAA 15")) << text;
    // Slot 1 holds the file's second set, slot 2 its third; slot 3 is empty.
    EXPECT_TRUE(text.Contains("Yellow-NOAA 18")) << text;
    EXPECT_TRUE(text.Contains("Green-NOAA 19")) << text;
    EXPECT_FALSE(text.Contains("NOAA 17")) << text;
    EXPECT_FALSE(text.Contains("Red-")) << text;

    // The same search and text as the planner's, from the corrected clock.
    PassSearch search;
    search.elements = doc->elements;
    search.active[0] = search.active[1] = search.active[2] = true;
    search.stationLat = -33.5;
    search.stationLon = 174.75;
    const wxDateTime now = NowInstant() - wxTimeSpan::Seconds(10);
    const wxString expected = PassReportText(-33.5, 174.75, 1, now, PredictPasses(search, now));
    EXPECT_EQ(text.BeforeFirst('='), expected.BeforeFirst('=')); // the clock reads to the minute
    EXPECT_EQ(text.AfterFirst('='), expected.AfterFirst('='));

    // Nothing tracked: the header and the closing line only.
    doc->blueActive = doc->yellowActive = doc->greenActive = doc->redActive = false;
    EXPECT_EQ(doc->PassReport().Freq('\n'), 8u);
}

TEST_F(ElementsFixture, CommandsAreDisabledWhileReceiving)
{
    for (int id : {ID_PREDICT_PASSES, ID_UPDATE_ELEMENTS}) {
        wxUpdateUIEvent idle(id);
        doc->ProcessEvent(idle);
        EXPECT_TRUE(idle.GetEnabled()) << id;
        doc->receiving = true;
        wxUpdateUIEvent busy(id);
        doc->ProcessEvent(busy);
        EXPECT_FALSE(busy.GetEnabled()) << id;
        doc->receiving = false;
    }
}

TEST_F(ElementsFixture, DroppedFileWithOneSetIsRejectedAndWeatherTxtKept)
{
    wxString all;
    wxFFile(NOAA_FILE, "rb").ReadAll(&all, wxConvISO8859_1);
    const wxString one = folder + "one.txt";
    {
        wxFFile out(one, "wb");
        out.Write(all.Left(all.Find("NOAA 18")) + wxString(' ', 120), wxConvISO8859_1);
    }
    const wxDateTime before = wxFileName(folder + "weather.txt").GetModificationTime();
    EXPECT_FALSE(doc->DropElementFile(one));
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_EQ(messages.Messages()[0].caption, "FILE READ ERROR");
    EXPECT_EQ(wxFileName(folder + "weather.txt").GetModificationTime(), before);

    messages.Clear();
    doc->redraw = false;
    EXPECT_TRUE(doc->DropElementFile(NOAA_FILE));
    EXPECT_TRUE(doc->redraw);
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_EQ(messages.Messages()[0].caption, "Update Complete");
}

} // namespace
