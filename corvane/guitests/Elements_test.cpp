// The element update dialog, the pass report of the document and element files dropped on it.
#include "corvane/guitests/CorvaneFixture.h"
#include "corvane/CorvaneIds.h"
#include "corvane/CorvaneServices.h"
#include "corvane/ElementDownloadDialog.h"
#include "corvane/UpdateEle.h"
#include "corvane/XCorvaneDoc.h"
#include "corvane/XCorvaneFrame.h"
#include "kit/ModalLoops.h"
#include "kit/Ticker.h"
#include "kit/testing/GuiTest.h"
#include "kit/testing/ModalRun.h"
#include "passes/PassReport.h"
#include "platform/HttpTestServer_testutil.h"
#include "platform/Messages.h"
#include "platform/Settings.h"
#include "platform/Time.h"
#include "platform/testing/TestClock.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/evtloop.h>
#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>
#include <wx/generic/msgdlgg.h>
#include <wx/log.h>
#include <wx/timer.h>

#include <functional>
#include <memory>
#include <string>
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

// A dropped file that cannot be read is told at once, also during a reception; nothing is held
// for the reception's end.
TEST_F(ElementsFixture, ADroppedFileThatCannotBeReadIsToldAtOnce)
{
    doc->receiving = true;
    EXPECT_FALSE(doc->DropElementFile(folder + "no such elements.txt"));
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_EQ(messages.Messages()[0].caption, "FILE READ ERROR");
    EXPECT_EQ(messages.Messages()[0].text, "Fatal Error - Could not read element file\n" + folder +
                                               "no such elements.txt: It does not exist.");
    doc->receiving = false;
    doc->TakeHeldElementUpdates();
    EXPECT_EQ(messages.Count(), 1u);
}

// Update Elements from disk or from a chosen file, its dialog answered after a pass began: kept
// as a finished download is, the slots (the pass's satellite among them) and weather.txt as they
// were; the reception's end takes it with its usual message.
TEST_F(ElementsFixture, DiskAndFileUpdatesChosenDuringAReceptionAreTakenWhenItEnds)
{
    const wxString swapped = SwappedSampleElements();
    ASSERT_FALSE(swapped.empty());
    const wxString chosen = folder + "chosen.txt";
    auto weatherTxt = [this] {
        wxString text;
        wxFFile(folder + "weather.txt", "rb").ReadAll(&text, wxConvISO8859_1);
        return text;
    };
    const struct {
        const char* what;
        bool file;
    } cases[] = {{"from disk", false}, {"from a chosen file", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(wxCopyFile(NOAA_FILE, folder + "weather.txt"));
        {
            wxLogNull quiet; // the elements' age warning
            doc = std::make_unique<XCorvaneDoc>();
        }
        ASSERT_TRUE(wxString(doc->elements[2].line[0]).StartsWith("NOAA 19"));
        if (!c.file) // a new weather.txt put in the data folder
            wxFFile(folder + "weather.txt", "wb").Write(swapped, wxConvISO8859_1);
        else
            wxFFile(chosen, "wb").Write(swapped, wxConvISO8859_1);
        const wxString weatherBefore = weatherTxt();
        messages.Clear();
        guitest::WhenShown<CUpdateEle> answer([&](CUpdateEle& dialog) {
            doc->receiving = true; // a pass began while the dialog was open
            doc->passSat = 2;
            dialog.disk = !c.file;
            dialog.internet = false;
            if (c.file)
                dialog.file = chosen; // as the dialog's file chooser leaves it
            dialog.EndModal(c.file ? 0 : wxID_OK);
        });
        wxCommandEvent update(wxEVT_MENU, ID_UPDATE_ELEMENTS);
        doc->ProcessEvent(update);
        EXPECT_TRUE(answer.seen);
        EXPECT_TRUE(wxString(doc->elements[2].line[0]).StartsWith("NOAA 19"));
        EXPECT_EQ(weatherTxt(), weatherBefore);
        EXPECT_EQ(messages.Count(), 0u);
        // The chosen file goes before the pass ends (a memory stick taken out): what was read of
        // it is taken.
        if (c.file)
            ASSERT_TRUE(wxRemoveFile(chosen));

        doc->receiving = false;
        doc->TakeHeldElementUpdates();
        EXPECT_TRUE(wxString(doc->elements[2].line[0]).StartsWith("NOAA 18"));
        EXPECT_EQ(weatherTxt(), swapped);
        ASSERT_EQ(messages.Count(), 1u);
        EXPECT_EQ(messages.Messages()[0].caption, "Update Complete");
    }
}

// A chosen file that cannot be read is told at once, by name, also during a reception; nothing is
// held for the reception's end.
TEST_F(ElementsFixture, AChosenFileThatCannotBeReadIsToldAtOnceByName)
{
    const wxString chosen = folder + "no such elements.txt";
    guitest::WhenShown<CUpdateEle> answer([&](CUpdateEle& dialog) {
        doc->receiving = true;
        dialog.file = chosen;
        dialog.EndModal(0);
    });
    wxCommandEvent update(wxEVT_MENU, ID_UPDATE_ELEMENTS);
    doc->ProcessEvent(update);
    EXPECT_TRUE(answer.seen);
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, "Error - elements file not found\n" + chosen);
    doc->receiving = false;
    doc->TakeHeldElementUpdates();
    EXPECT_EQ(messages.Count(), 1u);
}

// The tracker's frame with its heartbeat over the document, and an element service on 127.0.0.1
// that the update is told to use.
struct DownloadFixture : ElementsFixture {
    wxDocManager manager;
    XCorvaneFrame* frame = nullptr;
    int ticks = 0;

    void SetUp() override
    {
        ElementsFixture::SetUp();
        frame = new XCorvaneFrame(&manager, nullptr, CORVANE_MAIN_TITLE, wxPoint(10, 160), wxSize(450, 400),
                                  wxCAPTION | wxSYSTEM_MENU | wxRESIZE_BORDER);
        services.mainFrame = frame;
        frame->ticker->interval = 100; // as quick as the view sets it between passes
        frame->Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent&) { ++ticks; }, ID_TICK_VIEW);
        frame->Show();
    }
    void TearDown() override
    {
        doc.reset();
        services.mainFrame = nullptr;
        frame->Destroy();
        ElementsFixture::TearDown();
    }
    // Update Elements from the Internet, the service at port: the command returns at once.
    void StartDownload(int port)
    {
        store->Write("ELEHOST", wxString::Format("http://127.0.0.1:%d", port));
        guitest::WhenShown<CUpdateEle> answer([](CUpdateEle& dialog) {
            dialog.disk = false;
            dialog.internet = true;
            dialog.EndModal(wxID_OK);
        });
        wxCommandEvent update(wxEVT_MENU, ID_UPDATE_ELEMENTS);
        doc->ProcessEvent(update);
        EXPECT_TRUE(answer.seen);
    }
    static ElementDownloadWindow* Progress()
    {
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* progress = dynamic_cast<ElementDownloadWindow*>(window);
                progress && !window->IsBeingDeleted())
                return progress;
        return nullptr;
    }
    bool CommandEnabled() const
    {
        wxUpdateUIEvent state(ID_UPDATE_ELEMENTS);
        doc->ProcessEvent(state);
        return state.GetEnabled();
    }
    wxString WeatherTxt() const
    {
        wxString text;
        wxFFile(folder + "weather.txt", "rb").ReadAll(&text, wxConvISO8859_1);
        return text;
    }
};

// A server that sends a byte a second: the heartbeat goes on while the download runs, the command
// cannot start a second one, and the dialog's Cancel ends it with the elements as they were.
TEST_F(DownloadFixture, TheHeartbeatGoesOnWhileDownloadingAndCancelKeepsTheElements)
{
    wxString noaa;
    wxFFile(NOAA_FILE, "rb").ReadAll(&noaa, wxConvISO8859_1);
    HttpPeer trickle("trickle", noaa.ToStdString(wxConvISO8859_1));
    ASSERT_NE(trickle.port, 0);
    const wxString weatherBefore = WeatherTxt();
    const wxString slot1Before = doc->elements[1].line[1];

    StartDownload(trickle.port);
    ASSERT_TRUE(doc->ElementDownloadRunning()) << "the command waited for the download";
    ASSERT_NE(Progress(), nullptr);
    const int ticksBefore = ticks;
    EXPECT_TRUE(guitest::RunEventsUntil([&] { return ticks >= ticksBefore + 5; }, 30000)) << ticks;
    EXPECT_TRUE(doc->ElementDownloadRunning());
    EXPECT_FALSE(CommandEnabled());
    EXPECT_EQ(messages.Count(), 0u);

    ASSERT_NE(Progress(), nullptr) << "the download ended before its Cancel";
    wxWindow* cancel = Progress()->FindWindow(wxID_CANCEL);
    ASSERT_NE(cancel, nullptr);
    wxCommandEvent click(wxEVT_BUTTON, wxID_CANCEL);
    click.SetEventObject(cancel);
    cancel->GetEventHandler()->ProcessEvent(click);
    EXPECT_TRUE(guitest::RunEventsUntil([&] { return !doc->ElementDownloadRunning(); }, 30000));
    guitest::FlushEvents();
    EXPECT_EQ(Progress(), nullptr);
    EXPECT_TRUE(CommandEnabled());
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_EQ(messages.Messages()[0].text,
              "Elements were not updated !\nThe download was cancelled; the elements are as they were.");
    EXPECT_EQ(WeatherTxt(), weatherBefore);
    EXPECT_FALSE(wxFileExists(folder + "weather.new"));
    EXPECT_EQ(doc->elements[1].line[1], slot1Before);
}

// A download that ends by itself goes on to the update on the window's thread.
TEST_F(DownloadFixture, ACompleteDownloadUpdatesTheElements)
{
    wxString noaa;
    wxFFile(NOAA_FILE, "rb").ReadAll(&noaa, wxConvISO8859_1);
    HttpPeer server("ok", noaa.ToStdString(wxConvISO8859_1));
    ASSERT_NE(server.port, 0);
    ASSERT_TRUE(wxRemoveFile(folder + "weather.txt"));
    StartDownload(server.port);
    EXPECT_TRUE(guitest::RunEventsUntil([&] { return !doc->ElementDownloadRunning(); }, 30000));
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_EQ(messages.Messages()[0].caption, "Update Complete");
    EXPECT_EQ(WeatherTxt(), noaa);
    EXPECT_EQ(store->Read("ELEDISK", ""), "FALSE");
}

// A download that ends while a pass is received is kept until the reception ends: the pass's
// satellite stays in its slot (the status follows it) and weather.txt stays as it was; then the
// update runs as it would have.
TEST_F(DownloadFixture, ADownloadEndingDuringAReceptionIsTakenWhenItEnds)
{
    const wxString swapped = SwappedSampleElements();
    ASSERT_FALSE(swapped.empty());
    HttpPeer server("ok", swapped.ToStdString(wxConvISO8859_1));
    ASSERT_NE(server.port, 0);
    const wxString weatherBefore = WeatherTxt();
    ASSERT_TRUE(wxString(doc->elements[2].line[0]).StartsWith("NOAA 19"));

    StartDownload(server.port);
    doc->receiving = true; // a pass began meanwhile
    doc->passSat = 2;
    EXPECT_TRUE(guitest::RunEventsUntil([&] { return !doc->ElementDownloadRunning(); }, 30000));
    guitest::FlushEvents();
    EXPECT_TRUE(wxString(doc->elements[doc->passSat].line[0]).StartsWith("NOAA 19"));
    EXPECT_EQ(WeatherTxt(), weatherBefore);
    EXPECT_EQ(messages.Count(), 0u);

    doc->receiving = false;
    doc->TakeHeldElementUpdates();
    EXPECT_TRUE(wxString(doc->elements[2].line[0]).StartsWith("NOAA 18"));
    EXPECT_EQ(WeatherTxt(), swapped);
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_EQ(messages.Messages()[0].caption, "Update Complete");
    doc->TakeHeldElementUpdates();
    EXPECT_EQ(messages.Count(), 1u) << "taken once";
}

// A download kept for a reception that the program's end cuts short is taken as the document
// goes, with its message: the update is not lost.
TEST_F(DownloadFixture, ADownloadKeptWhenTheProgramEndsIsTakenThen)
{
    const wxString swapped = SwappedSampleElements();
    ASSERT_FALSE(swapped.empty());
    HttpPeer server("ok", swapped.ToStdString(wxConvISO8859_1));
    ASSERT_NE(server.port, 0);
    StartDownload(server.port);
    doc->receiving = true; // a pass began meanwhile
    EXPECT_TRUE(guitest::RunEventsUntil([&] { return !doc->ElementDownloadRunning(); }, 30000));
    guitest::FlushEvents();
    EXPECT_EQ(messages.Count(), 0u);

    doc.reset();
    EXPECT_EQ(WeatherTxt(), swapped);
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_EQ(messages.Messages()[0].caption, "Update Complete");
}

// A download that ends while a box over its window is up (the window was the active one when the
// box came): the window goes only once the box has been answered, and the box stays up until then.
// In a loop of the test's own, as the program's main loop.
TEST_F(DownloadFixture, ADownloadEndingUnderABoxOverItsWindowLeavesTheBoxUp)
{
    WatchModalLoops();
    wxString noaa;
    wxFFile(NOAA_FILE, "rb").ReadAll(&noaa, wxConvISO8859_1);
    HttpPeer server("ok", noaa.ToStdString(wxConvISO8859_1));
    ASSERT_NE(server.port, 0);
    wxGUIEventLoop loop;
    wxWeakRef<ElementDownloadWindow> progress;
    wxWeakRef<wxDialog> box;
    std::vector<std::string> log;
    guitest::IdleCounter idlesSinceEnd;
    // In the box's loop: once the download has ended and the loop has gone idle twice since (what
    // is destroyed goes at idle), the box and the window are looked at, then the box is answered.
    guitest::Later inBox([&] {
        if (!box || doc->ElementDownloadRunning())
            return;
        if (!idlesSinceEnd.Started()) {
            idlesSinceEnd.Start();
            log.push_back("download ended");
        }
        if (idlesSinceEnd.Count() < 2) {
            wxWakeUpIdle();
            return;
        }
        log.push_back(progress ? "window there" : "window gone");
        box->EndModal(wxID_OK);
    });
    // Back in the test's loop: the window goes once the box has been answered.
    guitest::Later afterBox([&] {
        if (!progress) {
            log.push_back("window gone");
            loop.Exit();
        }
    });
    guitest::Later start([&] {
        StartDownload(server.port);
        progress = Progress();
        if (!progress) {
            loop.Exit();
            return;
        }
        box = new wxGenericMessageDialog(progress.get(), "over the download", "Message", wxOK);
        bool inLoop = true;
        box->Bind(wxEVT_DESTROY, [&](wxWindowDestroyEvent& event) {
            event.Skip();
            if (inLoop)
                ADD_FAILURE() << "the box went with the download window while its loop ran";
        });
        inBox.Start(20);
        const int answer = box->ShowModal();
        inLoop = false;
        inBox.Stop();
        log.push_back(box ? "box " + std::to_string(answer) : "box gone from under its loop");
        delete box.get();
        afterBox.Start(20);
    });
    guitest::Later watchdog([&] {
        log.push_back("timed out");
        if (box && box->IsModal())
            box->EndModal(wxID_CANCEL);
        loop.Exit();
    });
    start.StartOnce(10);
    watchdog.StartOnce(30000);
    loop.Run();
    EXPECT_EQ(log, (std::vector<std::string>{"download ended", "window there",
                                             "box " + std::to_string(wxID_OK), "window gone"}));
    EXPECT_FALSE(doc->ElementDownloadRunning());
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_EQ(messages.Messages()[0].caption, "Update Complete");
}

// The tracker closing during a download: the dialog goes and the thread ends, without a word.
TEST_F(DownloadFixture, ClosingDuringADownloadEndsIt)
{
    wxString noaa;
    wxFFile(NOAA_FILE, "rb").ReadAll(&noaa, wxConvISO8859_1);
    HttpPeer trickle("trickle", noaa.ToStdString(wxConvISO8859_1));
    ASSERT_NE(trickle.port, 0);
    StartDownload(trickle.port);
    ASSERT_TRUE(doc->ElementDownloadRunning());
    doc.reset();
    guitest::FlushEvents();
    EXPECT_EQ(Progress(), nullptr);
    EXPECT_EQ(messages.Count(), 0u);
}

} // namespace
