// The chart view's AIS input as a person meets it: switched on at start with its port or server
// not there, switched on through its port dialog while the port is missing, and the check mark of
// the AIS list against the list's window.
#include "kit/Ticker.h"
#include "kit/testing/GuiTest.h"
#include "kit/testing/ModalRun.h"
#include "nav/AISReport.h"
#include "nav/GPSSel.h"
#include "platform/Messages.h"
#include "platform/Loopback_testutil.h"
#include "platform/Settings.h"
#include "platform/TestChild.h"
#include "platform/testing/CallWatch.h"
#include "platform/testing/MessageRecorder.h"
#include "platform/testing/TestClock.h"
#include "platform/testing/WithoutRootPowers.h"
#include "zephrin/WXZephrinApp.h"
#include "zephrin/WXZephrinDoc.h"
#include "zephrin/WXZephrinFrame.h"
#include "zephrin/WXZephrinView.h"
#include "zephrin/ZephrinIds.h"
#include "zephrin/ZephrinServices.h"
#include "zephrin/guitests/ChartMainFrame_testutil.h"
#include "zephrin/testing/ViewAccess.h"

#include <gtest/gtest.h>

#include <wx/choice.h>
#include <wx/docview.h>
#include <wx/filefn.h>
#include <wx/frame.h>
#include <wx/listctrl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <memory>
#include <thread>
#include <vector>

namespace {

// The AIS input set to COM2, end B of a pseudo-terminal bridge, with a normal user's rights, and
// the clock moved on by the test (back to the true time at both ends of each case).
class ChartAis : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetTestClockOffset(0);
        ASSERT_TRUE(pair.Ok());
        ASSERT_TRUE(user.Lowered());
        store->Write("AIS Port", "COM2");
        store->Write("Serial Device COM2", wxString(pair.B()));
    }

    // A view on a document; deleting the view deletes the document with its last view.
    static std::unique_ptr<WXZephrinView> MakeView()
    {
        auto view = std::make_unique<WXZephrinView>();
        view->SetDocument(new WXZephrinDoc);
        return view;
    }
    static bool Checked(WXZephrinView& view, int id)
    {
        wxUpdateUIEvent event(id);
        view.ProcessEvent(event);
        return event.GetSetChecked() && event.GetChecked();
    }
    static void Choose(WXZephrinView& view, int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        view.ProcessEvent(event);
    }
    static bool PortOpen(WXZephrinView& view) { return Inside(view).live.ais.serialPort->IsOpen(); }
    // Ticks a few milliseconds apart, standing in for the frame's timer, which is not running here,
    // until done, for ten seconds at most: a server is reached on the link's own thread and a port
    // by the kernel, neither of which a tick can be woken by.
    static bool PollUntil(const std::function<void()>& tick, const std::function<bool()>& done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            tick();
            if (!done())
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return done();
    }
    // The view's ticks until done.
    static bool TickUntil(WXZephrinView& view, const std::function<bool()>& done)
    {
        return PollUntil([&view] { view.LiveTick(); }, done);
    }
    std::vector<wxString> Said() const
    {
        std::vector<wxString> texts;
        for (const auto& m : messages.Messages())
            texts.push_back(m.text);
        return texts;
    }

    SocatPtyPair pair;
    WithoutRootPowers user;
    ScopedSettingsStore store{ZEPHRIN_SETTINGS};
    MessageRecorder messages;
    TestClockSteps clock{ReopenRule::RetryIntervalMs};
};

// AIS on at start with its adapter not plugged in: the view is made without a word (the window
// comes first), its ticks say once that the port is not there, and take it once it comes.
TEST_F(ChartAis, APortMissingAtStartIsSaidByTheTicksAndTakenWhenItComes)
{
    store->Write("AIS Active", "TRUE");
    pair.Stop();
    auto view = MakeView();
    EXPECT_TRUE(Inside(*view).live.aisActive);
    EXPECT_EQ(messages.Count(), 0u) << "said before the window was up";
    for (int i = 0; i < 3; ++i)
        view->LiveTick();
    EXPECT_EQ(Said(), std::vector<wxString>{" Sorry - " + wxString(pair.B()) + " not found"});
    ASSERT_TRUE(pair.Restart());
    view->LiveTick();
    EXPECT_FALSE(PortOpen(*view)) << "tried again before the retry interval";
    clock.Later();
    view->LiveTick();
    EXPECT_TRUE(PortOpen(*view));
    EXPECT_EQ(messages.Count(), 1u);
}

// AIS on at start with a server that does not answer: the start connects nothing on the window's
// thread and says nothing; the ticks say once which server cannot be reached and why, and try it
// again at the retry interval.
TEST_F(ChartAis, AServerAwayAtStartIsSaidByTheTicksWithItsCause)
{
    const int refused = FreePortWithNoListener();
    store->Write("AIS Active", "TRUE");
    store->Write("AIS Port", "TCP/IP");
    store->Write("AIS IP", "127.0.0.1");
    store->Write("AIS IPPort", wxString::Format("%d", refused));
    callwatch::ConnectCount connects;
    auto view = MakeView();
    EXPECT_EQ(messages.Count(), 0u) << "said before the window was up";
    ASSERT_TRUE(TickUntil(*view, [&] { return messages.Count() > 0; }));
    EXPECT_EQ(Said(), std::vector<wxString>{wxString::Format("Could not connect to the AIS server\nThe AIS server "
                                                             "127.0.0.1 port %d cannot be reached: Connection "
                                                             "refused\n",
                                                             refused)});
    EXPECT_EQ(messages.Messages()[0].caption, "Message");
    EXPECT_EQ(connects.All(), 1);
    clock.Later();
    ASSERT_TRUE(TickUntil(*view, [&] { return connects.All() == 2; })) << "tried again";
    EXPECT_EQ(messages.Count(), 1u);
    EXPECT_EQ(connects.OnThisThread(), 0) << "connected on the window's thread";
}

// Switched on through the port dialog while the port is missing: the two boxes say so, and
// tracking is on, checked and stored, waiting for its port, which the ticks take once it comes.
// "NONE" has nothing to wait for: tracking stays off, and nothing is said.
TEST_F(ChartAis, SwitchedOnWhileThePortIsMissingTrackingWaitsForIt)
{
    struct Case {
        const char* choice;
        std::vector<wxString> said;
        bool on;
    } cases[] = {
        {"NONE", {}, false},
        {"COM2", {" Sorry - " + wxString(pair.B()) + " not found", "AIS Could not be opened"}, true},
    };
    pair.Stop();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choice);
        store->Write("AIS Active", "FALSE");
        messages.Clear();
        auto view = MakeView();
        guitest::WhenShown<CGPSSel> answer([&](CGPSSel& dialog) {
            dialog.GetChoice()->SetStringSelection(c.choice);
            wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
            ok.SetEventObject(&dialog);
            dialog.ProcessWindowEvent(ok);
        });
        Choose(*view, ID_AISENABLE);
        EXPECT_TRUE(answer.seen);
        EXPECT_EQ(Said(), c.said);
        EXPECT_EQ(Inside(*view).live.aisActive, c.on);
        EXPECT_EQ(Checked(*view, ID_AISENABLE), c.on);
        EXPECT_EQ(store->Read("AIS Active", ""), wxString(c.on ? "TRUE" : "FALSE"));
        EXPECT_EQ(store->Read("AIS Port", ""), wxString(c.choice));
        if (!c.on)
            continue;
        ASSERT_TRUE(pair.Restart());
        clock.Later();
        view->LiveTick();
        EXPECT_TRUE(PortOpen(*view)) << "taken by the ticks once it came";
        EXPECT_EQ(messages.Count(), c.said.size());
    }
}

// "NONE" switches AIS off with no box, chosen in the port dialog or found at start with AIS on,
// and nothing is opened, not even a terminal named NONE in the folder the program works in (the
// home folder, for a start from the desktop).
TEST_F(ChartAis, NoneOpensNothingAndSaysNothing)
{
    TestTempDir work;
    ASSERT_EQ(symlink(pair.B().c_str(), (work.Path() + "/NONE").c_str()), 0);
    const wxString before = wxGetCwd();
    ASSERT_TRUE(wxSetWorkingDirectory(wxString(work.Path())));
    struct Case {
        const char* how;
        bool atStart;
    } cases[] = {{"chosen in the port dialog", false}, {"found at start", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        messages.Clear();
        store->Write("AIS Active", c.atStart ? "TRUE" : "FALSE");
        store->Write("AIS Port", c.atStart ? "NONE" : "COM2");
        auto view = MakeView();
        if (!c.atStart) {
            guitest::WhenShown<CGPSSel> answer([&](CGPSSel& dialog) {
                dialog.GetChoice()->SetStringSelection("NONE");
                wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
                ok.SetEventObject(&dialog);
                dialog.ProcessWindowEvent(ok);
            });
            Choose(*view, ID_AISENABLE);
            EXPECT_TRUE(answer.seen);
            EXPECT_EQ(store->Read("AIS Port", ""), "NONE");
        }
        for (int i = 0; i < 3; ++i) {
            clock.Later();
            view->LiveTick();
        }
        EXPECT_FALSE(Inside(*view).live.aisActive);
        EXPECT_FALSE(Checked(*view, ID_AISENABLE));
        EXPECT_FALSE(PortOpen(*view)) << "opened " << Inside(*view).live.ais.portName;
        EXPECT_EQ(Said(), std::vector<wxString>{});
    }
    wxSetWorkingDirectory(before);
}

// A message about the AIS port that waits behind another box is dropped when its turn comes if the
// port was taken meanwhile (the ticks go on while a box is up): what shows is still so. The notice
// is first seen waiting (standard error says so as it is raised, and no box shows it on top of the
// other), so that a tick that said nothing cannot pass for one whose notice was dropped; with the
// port still missing when the box is answered, the notice that waited is shown then.
TEST_F(ChartAis, ANoticeThatWaitedIsDroppedOnceThePortIsTaken)
{
    const wxString missing = " Sorry - " + wxString(pair.B()) + " not found";
    struct Case {
        const char* how;
        bool portBack;
        std::vector<wxString> shown;
    } cases[] = {
        {"the port is taken while the box is up", true, {"Another box"}},
        {"the port is still missing", false, {"Another box", missing}},
    };
    store->Write("AIS Active", "TRUE");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        pair.Stop();
        auto view = MakeView();
        std::vector<wxString> shown;
        std::string saidWhileUp;
        size_t shownWhileUp = 0;
        const MessageHandler recorder =
            SetMessageHandler([&](const wxString& text, const wxString&, long, wxWindow*) {
                shown.push_back(text);
                if (shown.size() == 1) {
                    // While this box is up: the ticks find the port missing, then, in one case, back.
                    testing::internal::CaptureStderr();
                    view->LiveTick();
                    saidWhileUp = testing::internal::GetCapturedStderr();
                    shownWhileUp = shown.size();
                    EXPECT_FALSE(PortOpen(*view));
                    if (c.portBack) {
                        EXPECT_TRUE(pair.Restart());
                        clock.Later();
                        view->LiveTick();
                        EXPECT_TRUE(PortOpen(*view));
                    }
                }
                return int(wxOK);
            });
        ShowMessage("Another box");
        // What waited would come from the event loop once the box is answered: shown now.
        ShowWaitingMessages();
        SetMessageHandler(recorder);
        EXPECT_NE(saidWhileUp.find(std::string((missing + " [waits behind another box]").utf8_str())),
                  std::string::npos)
            << "no notice waited: " << saidWhileUp;
        EXPECT_EQ(shownWhileUp, 1u) << "shown on top of the box";
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(messages.Count(), 0u);
        EXPECT_EQ(PortOpen(*view), c.portBack);
    }
}

// With the GPS read from a server that cannot be reached, the frame's ticks still reach the chart
// view: its AIS port is taken when it comes and its reports read, and the animation steps. The
// GPS side waits for its server as before.
class ChartAisBesideAGpsServerAway : public ChartAis {
protected:
    void SetUp() override
    {
        ChartAis::SetUp();
        store->Write("Com Port", "TCP/IP");
        store->Write("Com IP", "127.0.0.1");
        store->Write("Com IPPort", wxString::Format("%d", FreePortWithNoListener()));
        frame = new WXZephrinFrame(&manager, nullptr, "chart", wxDefaultPosition, wxSize(400, 300),
                                   wxDEFAULT_FRAME_STYLE);
        frame->ticker->Stop(); // only the ticks the test makes
        services.mainFrame = frame;
        before = InstallServices(&services);
    }
    void TearDown() override
    {
        if (view)
            manager.ActivateView(view.get(), false);
        view.reset();
        InstallServices(before);
        frame->Destroy();
        guitest::FlushEvents();
    }
    // The chart window the frame's ticks go to.
    void Start()
    {
        view = MakeView();
        manager.ActivateView(view.get(), true);
    }
    // The frame's ticks until done.
    bool TickUntil(const std::function<bool()>& done)
    {
        return PollUntil(
            [this] {
                wxUpdateUIEvent tick(ID_TICK_FRAME);
                tick.SetEventObject(frame);
                frame->GetEventHandler()->ProcessEvent(tick);
            },
            done);
    }
    int Ships() const
    {
        const CAIS& ais = Inside(*view).live.ais;
        int n = 0;
        while (n < CAIS::MaxShips && ais.ships[n].mmsi != 0)
            ++n;
        return n;
    }

    wxDocManager manager;
    WXZephrinFrame* frame = nullptr;
    ZephrinServices services;
    ZephrinServices* before = nullptr;
    std::unique_ptr<WXZephrinView> view;
};

TEST_F(ChartAisBesideAGpsServerAway, TheAisPortIsTakenWhenItComesAndItsReportsRead)
{
    store->Write("AIS Active", "TRUE");
    pair.Stop();
    Start();
    const wxString missing = " Sorry - " + wxString(pair.B()) + " not found";
    ASSERT_TRUE(TickUntil([&] {
        const std::vector<wxString> said = Said();
        return std::find(said.begin(), said.end(), missing) != said.end();
    })) << "the view got no tick";
    ASSERT_TRUE(pair.Restart());
    clock.Later();
    ASSERT_TRUE(TickUntil([&] { return PortOpen(*view); }));
    std::ifstream corpus(NIMBRA_SOURCE_DIR "/nav/testdata/ais_corpus.nmea", std::ios::binary);
    const std::string sentences((std::istreambuf_iterator<char>(corpus)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(sentences.empty());
    ASSERT_TRUE(pair.WriteA(sentences));
    EXPECT_TRUE(TickUntil([&] { return Ships() == 15; })) << Ships() << " ships";
    EXPECT_FALSE(frame->gpsConnected);
    EXPECT_FALSE(frame->gps.fixValid);
    const std::vector<wxString> said = Said();
    EXPECT_EQ(std::count(said.begin(), said.end(), missing), 1);
    EXPECT_EQ(
        std::count_if(said.begin(), said.end(),
                      [](const wxString& text) { return text.StartsWith("GPS Could not be opened\n"); }),
        1)
        << "the GPS server's absence, once";
}

TEST_F(ChartAisBesideAGpsServerAway, TheAnimationSteps)
{
    store->Write("AIS Active", "FALSE");
    Start();
    WXZephrinDoc* doc = static_cast<WXZephrinDoc*>(view->GetDocument());
    doc->vectorLabelCount = 4;
    doc->bitmapLabelCount = 0;
    doc->recordIndex = 0;
    Inside(*view).stepping.animating = true;
    std::vector<int> records;
    EXPECT_TRUE(TickUntil([&] {
        if (records.empty() || records.back() != doc->recordIndex)
            records.push_back(doc->recordIndex);
        return records.size() >= 4;
    })) << "the view got no tick";
    EXPECT_EQ(records, (std::vector<int>{0, 1, 2, 0}));
    EXPECT_FALSE(frame->gpsConnected);
    Inside(*view).stepping.animating = false;
}

// AIS from a serial port in two chart windows, the second made by File > New while the first reads
// the port: the program holds the port once, with no box; the second window lists at once the
// ships heard before it opened, and a ship heard later shows in both windows' lists (each
// refreshed by its own ticks, which go to the window in front). Either window may close first:
// the other reads on, and once the last has closed the port is free for another program.
class ChartAisInTwoWindows : public ChartAis, protected ChartMainFrameParts {
protected:
    void SetUp() override
    {
        ChartAis::SetUp();
        store->Write("AIS Active", "TRUE");
        MakeMainFrame();
        const std::string corpus = ReadFile(NIMBRA_SOURCE_DIR "/nav/testdata/ais_corpus.nmea");
        for (size_t start = 0, end; (end = corpus.find("\r\n", start)) != std::string::npos; start = end + 2)
            sentences.push_back(corpus.substr(start, end + 2 - start));
        ASSERT_GE(sentences.size(), 3u);
    }
    void TearDown() override { CloseMainFrame(); }
    static std::string ReadFile(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    static WXZephrinView* ViewOf(wxDocument* doc)
    {
        return wxDynamicCast(doc->GetFirstView(), WXZephrinView);
    }
    // The MMSIs in the view's AIS list, top to bottom.
    static std::vector<wxString> Listed(WXZephrinView* view)
    {
        std::vector<wxString> mmsis;
        wxListCtrl* list = Inside(*view).live.aisReport->GetListctrl();
        for (long row = 0; row < list->GetItemCount(); ++row)
            mmsis.push_back(list->GetItemText(row, 0));
        return mmsis;
    }
    // The MMSI the sentences decode to, as the list shows it.
    static wxString MmsiOf(const std::string& sentence)
    {
        CAIS ais;
        ais.Process(wxString::From8BitData(sentence.data(), sentence.size() - 2));
        return wxString::Format("%i", ais.ships[0].mmsi);
    }
    // The frame's ticks, which go to the window in front, until its list shows mmsis.
    bool ListedInFront(WXZephrinView* view, const std::vector<wxString>& mmsis)
    {
        manager.ActivateView(view, true);
        return PollUntil(
            [this] {
                wxUpdateUIEvent tick(ID_TICK_FRAME);
                tick.SetEventObject(mainFrame);
                mainFrame->GetEventHandler()->ProcessEvent(tick);
            },
            [&] { return Listed(view) == mmsis; });
    }

    std::vector<std::string> sentences;
};

TEST_F(ChartAisInTwoWindows, OneClaimOnThePortListsEveryShipInBothWindows)
{
    for (bool firstClosesFirst : {true, false}) {
        SCOPED_TRACE(firstClosesFirst ? "the first window closes first" : "the second window closes first");
        const std::vector<wxString> heard = {MmsiOf(sentences[0]), MmsiOf(sentences[1]),
                                             MmsiOf(sentences[2])};
        wxDocument* firstDoc = manager.CreateDocument("", wxDOC_NEW);
        ASSERT_NE(firstDoc, nullptr);
        WXZephrinView* first = ViewOf(firstDoc);
        Choose(*first, ID_AISSTATUS);
        ASSERT_TRUE(pair.WriteA(sentences[0]));
        ASSERT_TRUE(ListedInFront(first, {heard[0]})) << "the first window's ticks read the port";

        // File > New in the first window.
        ASSERT_TRUE(wxDynamicCast(first->GetFrame(), wxFrame)->ProcessCommand(wxID_NEW));
        ASSERT_EQ(manager.GetDocumentsVector().size(), 2u);
        wxDocument* secondDoc = manager.GetDocumentsVector().back();
        WXZephrinView* second = ViewOf(secondDoc);
        Choose(*second, ID_AISSTATUS);
        ASSERT_TRUE(pair.WriteA(sentences[1]));
        EXPECT_TRUE(ListedInFront(second, {heard[0], heard[1]}))
            << "the ships heard before it opened, and since";
        EXPECT_TRUE(ListedInFront(first, {heard[0], heard[1]})) << "read through the second window";
        EXPECT_EQ(Said(), std::vector<wxString>{});

        ASSERT_TRUE(manager.CloseDocument(firstClosesFirst ? firstDoc : secondDoc, true));
        guitest::FlushEvents();
        WXZephrinView* left = ViewOf(firstClosesFirst ? secondDoc : firstDoc);
        ASSERT_TRUE(pair.WriteA(sentences[2]));
        EXPECT_TRUE(ListedInFront(left, heard)) << "the window left reads on";
        wxSerialPort another;
        EXPECT_LT(another.Open(pair.B().c_str()), 0) << "free while a window reads it";
        ASSERT_TRUE(manager.CloseDocuments(true));
        guitest::FlushEvents();
        EXPECT_GE(another.Open(pair.B().c_str()), 0) << another.OpenError();
        EXPECT_EQ(Said(), std::vector<wxString>{});
    }
}

// The AIS summary keeps its size (its list 780 by 80): every column, "Destination" the last, shows
// its heading whole within the list, empty or listing the ships; an empty list is drawn in the
// list's own background, not black.
TEST_F(ChartAis, TheSummaryShowsEveryHeadingAndAnEmptyListIsNotBlack)
{
    auto view = MakeView();
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "chart");
    // As the chart view makes it.
    auto* report = new CAISReport(frame, wxID_ANY, "AIS Summary", wxPoint(40, 40), wxSize(20, 40),
                                  wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    Inside(*view).live.aisReport = report;
    wxListCtrl* list = report->GetListctrl();
    // The list's rows, below its heading.
    wxWindow* rowsWindow = nullptr;
    for (wxWindow* child : list->GetChildren())
        if (!rowsWindow || child->GetSize().y > rowsWindow->GetSize().y)
            rowsWindow = child;
    ASSERT_NE(rowsWindow, nullptr);
    auto headingsShown = [&] {
        int left = 0;
        for (int c = 0; c < list->GetColumnCount(); ++c) {
            wxListItem heading;
            heading.SetMask(wxLIST_MASK_TEXT);
            list->GetColumn(c, heading);
            SCOPED_TRACE(heading.GetText());
            // The heading's text and the margins the list draws it within.
            EXPECT_LE(list->GetTextExtent(heading.GetText()).x + 8, list->GetColumnWidth(c));
            left += list->GetColumnWidth(c);
        }
        EXPECT_EQ(list->GetColumnCount(), 11);
        EXPECT_LE(left, list->GetClientSize().x) << "the last column runs past the list";
        EXPECT_LE(list->GetPosition().x + list->GetSize().x, report->GetClientSize().x);
        EXPECT_EQ(list->GetSize(), wxSize(780, 80));
    };

    Choose(*view, ID_AISSTATUS);
    ASSERT_TRUE(guitest::RunEventsUntil([&] { return rowsWindow->IsShownOnScreen(); }));
    EXPECT_EQ(list->GetItemCount(), 0);
    {
        SCOPED_TRACE("empty");
        headingsShown();
    }
    guitest::PaintCount paints(rowsWindow);
    ASSERT_TRUE(paints.WaitForNext([&] {
        rowsWindow->Refresh();
        rowsWindow->Update();
    }));
    const std::vector<unsigned char> pixels = guitest::WindowPixels(rowsWindow);
    ASSERT_FALSE(pixels.empty());
    size_t black = 0;
    for (size_t i = 0; i + 2 < pixels.size(); i += 3)
        black += pixels[i] == 0 && pixels[i + 1] == 0 && pixels[i + 2] == 0;
    EXPECT_LT(black * 10, pixels.size() / 3) << black << " of " << pixels.size() / 3 << " pixels black";

    std::ifstream corpus(NIMBRA_SOURCE_DIR "/nav/testdata/ais_corpus.nmea", std::ios::binary);
    for (std::string line; std::getline(corpus, line);)
        Inside(*view).live.ais.Process(wxString::From8BitData(line.data(), line.size() - 1));
    Choose(*view, ID_AISSTATUS);
    Choose(*view, ID_AISSTATUS);
    EXPECT_GT(list->GetItemCount(), 0);
    {
        SCOPED_TRACE("listing the ships");
        headingsShown();
    }
    Inside(*view).live.aisReport = nullptr;
    frame->Destroy();
    guitest::FlushEvents();
}

// The AIS list's check mark is whether the list is on the screen, whether it was hidden by the
// command or closed by its close box.
TEST_F(ChartAis, TheListsCheckMarkFollowsItsWindow)
{
    auto view = MakeView();
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "chart");
    auto* list = new CAISReport(frame, wxID_ANY, "AIS Summary");
    Inside(*view).live.aisReport = list;
    struct Step {
        const char* what;
        std::function<void()> act;
        bool shown;
    } steps[] = {
        {"before", [] {}, false},
        {"shown by the command", [&] { Choose(*view, ID_AISSTATUS); }, true},
        {"closed by its close box", [&] { list->Close(); }, false},
        {"shown again", [&] { Choose(*view, ID_AISSTATUS); }, true},
        {"hidden by the command", [&] { Choose(*view, ID_AISSTATUS); }, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        EXPECT_EQ(list->IsShown(), s.shown);
        EXPECT_EQ(Checked(*view, ID_AISSTATUS), s.shown);
    }
    Inside(*view).live.aisReport = nullptr;
    frame->Destroy();
    guitest::FlushEvents();
}

} // namespace
