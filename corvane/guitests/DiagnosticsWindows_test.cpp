// The frequency dialog and the GPS diagnostics window in real windows, reached through the view's
// Capture menu commands; the diagnostic-mode switch and the self-test start.
#include "corvane/guitests/CorvaneFixture.h"
#include "corvane/CorvaneIds.h"
#include "corvane/FrequencySel.h"
#include "corvane/GPSTest.h"
#include "corvane/XCorvaneDoc.h"
#include "corvane/XCorvaneView.h"
#include "corvane/gps/NmeaSentence_testutil.h"
#include "kit/Report.h"
#include "kit/WindowFit.h"
#include "kit/testing/GuiTest.h"
#include "kit/testing/ModalRun.h"
#include "platform/testing/MessageRecorder.h"

#include <gtest/gtest.h>
#include <wx/combobox.h>
#include <wx/display.h>
#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/log.h>
#include <wx/radiobox.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

TEST(CorvaneFrequencySel, ControlsTextsAndIds)
{
    // The dialog is built without a parent, so nothing here depends on the view; only its own
    // constructor sets its title, children and selections.
    CFrequencySel dialog(nullptr, wxID_ANY, "Set Satellite Frequencies");
    EXPECT_EQ(dialog.GetName(), "dialog");
    const std::vector<guitest::Child> children = guitest::Children(&dialog);
    // Children are expected in creation order: the warning text, the four satellite boxes, then
    // Default, OK and Cancel. The indexes 0, 5, 6 and 7 used below rely on this order.
    const std::vector<std::pair<int, std::string>> expected = {
        {10002, "text"},           {ID_FREQ_NOAA15, "other"}, {ID_FREQ_NOAA17, "other"},
        {ID_FREQ_NOAA18, "other"}, {ID_FREQ_NOAA19, "other"}, {ID_FREQ_DEFAULT, "button"},
        {wxID_OK, "button"},       {wxID_CANCEL, "button"}};
    ASSERT_EQ(children.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(children[i].id, expected[i].first) << "child " << i;
        EXPECT_EQ(children[i].kind, expected[i].second) << "child " << i;
    }
    EXPECT_EQ(children[0].text,
              "WARNING! Do not alter these settings unless specifically advised to do so by your vendor.");
    EXPECT_EQ(children[5].text, "Default");
    EXPECT_EQ(children[6].text, "&OK");
    EXPECT_EQ(children[7].text, "&Cancel");

    // NOAA 15 and 17 offer one pair of frequencies and NOAA 18 and 19 the other; each entry holds
    // a box's label and its two choices in order.
    const struct {
        wxRadioBox* box;
        const char *label, *first, *second;
    } boxes[] = {{dialog.GetNoaa15(), "NOAA 15", "137.5", "137.62"},
                 {dialog.GetNoaa17(), "NOAA 17", "137.5", "137.62"},
                 {dialog.GetNoaa18(), "NOAA 18", "137.1", "137.9125"},
                 {dialog.GetNoaa19(), "NOAA 19", "137.1", "137.9125"}};
    for (const auto& b : boxes) {
        ASSERT_TRUE(b.box) << b.label;
        EXPECT_EQ(b.box->GetLabel(), b.label);
        EXPECT_EQ(b.box->GetName(), "radioBox");
        ASSERT_EQ(b.box->GetCount(), 2u);
        EXPECT_EQ(b.box->GetString(0), b.first);
        EXPECT_EQ(b.box->GetString(1), b.second);
        EXPECT_EQ(b.box->GetColumnCount(), 1u);
        EXPECT_EQ(b.box->GetSelection(), 0) << b.label;
    }

    // Default: 137.5, 137.62, 137.1, 137.9125 whatever was selected.
    for (const auto& b : boxes)
        b.box->SetSelection(1 - (&b - boxes) % 2);
    // Before the press each box is set to the opposite of its default: index 0 gets 1, 1 gets 0, 2
    // gets 1 and 3 gets 0. Every box must therefore change for the check below to pass.
    guitest::Press(&dialog, ID_FREQ_DEFAULT);
    const std::array<int, 4> defaults = {0, 1, 0, 1};
    for (int slot = 0; slot < 4; ++slot)
        EXPECT_EQ(boxes[slot].box->GetSelection(), defaults[slot]) << boxes[slot].label;
}

// Makes a document and view directly, with no frame and no document manager, on the fixture's
// fresh folder. Make must run before a test touches doc or view.
struct ViewFixture : CorvaneFolderFixture {
    std::unique_ptr<XCorvaneDoc> doc;
    std::unique_ptr<XCorvaneView> view;

    void SetUp() override { InstallFolder("corvane-diag"); }
    // With elements, the sample file is copied into the folder as weather.txt before the view is
    // made, so OnCreate reads it. The final Clear drops whatever creation showed, so tests count
    // only their own messages.
    void Make(bool elements = false)
    {
        // NOAA 15, 17 and 18 in slots 0 to 2; slot 3 stays empty.
        if (elements)
            ASSERT_TRUE(wxCopyFile(NIMBRA_SOURCE_DIR "/passes/testdata/noaa.txt", folder + "weather.txt"));
        wxLogNull quiet; // no elements in the folder
        doc = std::make_unique<XCorvaneDoc>();
        view = std::make_unique<XCorvaneView>();
        view->SetDocument(doc.get());
        ASSERT_TRUE(view->OnCreate(doc.get(), 0));
        messages.Clear();
    }
    void TearDown() override
    {
        // The view goes first, while the document it was given still exists.
        view.reset();
        (void)doc.release();
        RemoveFolder();
    }
    // Sends a menu command to the view as a menu click would, and expects the view to handle it.
    void Run(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        EXPECT_TRUE(view->ProcessEvent(event));
    }
    // The returned event carries the checked and enabled flags the view's update handler set for
    // the command.
    wxUpdateUIEvent Update(int id)
    {
        wxUpdateUIEvent update(id);
        view->ProcessEvent(update);
        return update;
    }
};

// Settings keys of the four frequency codes in slot order; slot 0 is compared with doc->blueFreq,
// 1 with yellowFreq, 2 with greenFreq and 3 with redFreq.
const char* const KEYS[4] = {"BlueFreq", "YellowFreq", "GreenFreq", "RedFreq"};

// The stored codes the dialog starts from, the selections it shows, what the user does, and the
// codes in the document and the store afterwards.
TEST_F(ViewFixture, FrequencyCommandShowsTheCodesAndStoresThemOnOkOnly)
{
    // Ok and DefaultThenOk end with the OK button, Cancel with the Cancel button, and Close by
    // closing the dialog window.
    enum Action { Ok, DefaultThenOk, Cancel, Close };
    const struct {
        const char* name;
        std::array<const char*, 4> stored;
        std::array<int, 4> shown;
        Action action;
        std::array<const char*, 4> after;
    } cases[] = {
        {"settings defaults", {"0", "1", "4", "3"}, {0, 1, 1, 0}, Ok, {"0", "1", "4", "3"}},
        // A code NOAA 19's box does not offer leaves its first choice: OK stores "3".
        {"code not offered", {"1", "0", "3", "0"}, {1, 0, 0, 0}, Ok, {"1", "0", "3", "3"}},
        {"default button", {"1", "0", "4", "3"}, {1, 0, 1, 0}, DefaultThenOk, {"0", "1", "3", "4"}},
        {"cancel", {"1", "0", "4", "0"}, {1, 0, 1, 0}, Cancel, {"1", "0", "4", "0"}},
        {"close box", {"1", "0", "4", "0"}, {1, 0, 1, 0}, Close, {"1", "0", "4", "0"}},
    };
    // Codes map to choices per box. In slots 0 and 1, "0" is the first choice and "1" the second;
    // in slots 2 and 3, "3" is the first and "4" the second. So after Default (selections 0, 1, 0,
    // 1), OK stores "0", "1", "3", "4".
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (int slot = 0; slot < 4; ++slot)
            store->Write(KEYS[slot], c.stored[slot]);
        // A fresh view per case, so the document reads the codes just written to the store.
        Make();
        std::array<int, 4> shown{};
        wxString title;
        {
            // The handler runs while the dialog is shown modally. It records the title and all
            // four selections before it changes anything.
            guitest::WhenShown<CFrequencySel> act([&](CFrequencySel& dialog) {
                title = dialog.GetTitle();
                for (int slot = 0; slot < 4; ++slot)
                    shown[slot] = dialog.GetBox(slot)->GetSelection();
                // Changes the user makes are thrown away by Cancel.
                dialog.GetNoaa15()->SetSelection(1 - shown[0]);
                dialog.GetNoaa15()->SetSelection(shown[0]);
                // For Cancel and Close, NOAA 18 is left on its other choice; the unchanged codes
                // afterwards show that the change was thrown away.
                if (c.action == Cancel || c.action == Close)
                    dialog.GetNoaa18()->SetSelection(1 - shown[2]);
                if (c.action == DefaultThenOk)
                    guitest::Press(&dialog, ID_FREQ_DEFAULT);
                if (c.action == Close)
                    dialog.Close();
                else
                    guitest::Press(&dialog, c.action == Cancel ? wxID_CANCEL : wxID_OK);
            });
            // Returns only after the dialog's modal run has ended; act.seen shows the handler
            // really ran.
            Run(ID_SET_FREQUENCY);
            EXPECT_TRUE(act.seen);
        }
        EXPECT_EQ(title, "Set Satellite Frequencies");
        EXPECT_EQ(shown, c.shown);
        // OK must write each code to both the document and the store; Cancel and Close write
        // neither, so both keep the stored codes.
        const wxString members[4] = {doc->blueFreq, doc->yellowFreq, doc->greenFreq, doc->redFreq};
        for (int slot = 0; slot < 4; ++slot) {
            EXPECT_EQ(members[slot], c.after[slot]) << KEYS[slot];
            EXPECT_EQ(store->Read(KEYS[slot], "absent"), c.after[slot]) << KEYS[slot];
        }
        // Each case tears down its view and document before the next Make builds new ones.
        view.reset();
        (void)doc.release();
        guitest::FlushEvents();
    }
    // No case, including the code not offered, shows a message box.
    EXPECT_EQ(messages.Count(), 0u);
}

// The coast map only notes a coast file it could not read; the tracker's view shows it, with
// the file and why on the second line.
TEST_F(ViewFixture, UnreadableCoastFileIsShownWhenTheViewLoadsTheMap)
{
    // The shared-files variable is pointed at a path inside the folder that was never made, and an
    // empty locoord.xmp is put in the folder, so the view has an empty coast file to load.
    const char* shared = std::getenv("NIMBRA_SHARED_FILES");
    const std::string sharedBefore = shared ? shared : "";
    setenv("NIMBRA_SHARED_FILES", (folder + "no-shared-files").fn_str(), 1);
    wxFFile(folder + "locoord.xmp", "w").Close(); // empty
    wxLogNull quiet;
    doc = std::make_unique<XCorvaneDoc>();
    view = std::make_unique<XCorvaneView>();
    view->SetDocument(doc.get());
    ASSERT_TRUE(view->OnCreate(doc.get(), 0));
    // The variable is put back as it was, or removed if it was unset, so later tests see the
    // environment unchanged.
    if (shared)
        setenv("NIMBRA_SHARED_FILES", sharedBefore.c_str(), 1);
    else
        unsetenv("NIMBRA_SHARED_FILES");
    std::vector<wxString> coast;
    for (const RecordedMessage& m : messages.Messages())
        if (m.text.StartsWith("Fatal Error - Could not read coast file"))
            coast.push_back(m.text);
    ASSERT_EQ(coast.size(), 1u);
    // One message: the fixed text, a line break, then the file's full path and the reason it could
    // not be read.
    EXPECT_EQ(coast[0], "Fatal Error - Could not read coast file\n" + folder + "locoord.xmp: It is empty.");
}

// Each step sets the receiving flag, may send the toggle, then reads the menu state. Traced: off
// and enabled; toggled on; while receiving it stays checked but disabled; receiving cleared and
// toggled again, it is off and enabled.
TEST_F(ViewFixture, DiagnosticModeTogglesAndIsLockedWhileReceiving)
{
    Make();
    const struct {
        bool receiving;
        bool toggle;
        bool checked, enabled;
    } steps[] = {{false, false, false, true},
                 {false, true, true, true},
                 {true, false, true, false},
                 {false, true, false, true}};
    for (const auto& s : steps) {
        doc->receiving = s.receiving;
        if (s.toggle)
            Run(ID_DIAGNOSTIC_MODE);
        const wxUpdateUIEvent update = Update(ID_DIAGNOSTIC_MODE);
        EXPECT_EQ(update.GetChecked(), s.checked);
        EXPECT_EQ(update.GetEnabled(), s.enabled);
    }
    doc->receiving = false;
}

// Without the receiver link nothing is commanded or received: the self test is armed and waits.
TEST_F(ViewFixture, SelfTestCommandArmsTheTest)
{
    Make();
    // A stale activity and count are set first, so the checks show the command resets them.
    view->session.diagnostics.selfTestActivity = "old";
    view->session.diagnostics.selfTestCount = 7;
    Run(ID_DIAGNOSTIC_ROUTINE);
    EXPECT_TRUE(view->session.diagnostics.diagMode);
    EXPECT_TRUE(view->session.diagnostics.selfTestRunning);
    EXPECT_EQ(view->session.diagnostics.selfTestStep, 0);
    EXPECT_EQ(view->session.diagnostics.selfTestCount, 0);
    EXPECT_TRUE(view->session.diagnostics.selfTestActivity.empty());
    EXPECT_FALSE(view->session.diagnostics.Receiving());
}

// The self-test report: the dialog (not for a remote test) with the document's station values,
// and diag.txt in the picture folder either way. An empty record has no audio.
TEST_F(ViewFixture, SelfTestReportShowsTheDialogAndWritesTheFile)
{
    // GreenFreq "3" appears in the report's satellite line as CH=3 for the green slot.
    store->Write("GreenFreq", "3");
    Make(true);
    doc->minElevation = 10;
    // With the yellow slot off, the satellite line lists only the Blue and Green slots.
    doc->yellowActive = false;
    // First pass: the dialog shows and diag.txt is written. Remote pass: no dialog, but the file
    // is still written. diag.txt is removed before each pass, so the file read is that pass's own.
    for (bool remote : {false, true}) {
        SCOPED_TRACE(remote);
        if (wxFileExists(folder + "diag.txt"))
            wxRemoveFile(folder + "diag.txt");
        messages.Clear();
        view->session.diagnostics.remoteTest = remote;
        wxString title, shownText;
        wxRect rect;
        long style = 0;
        {
            // The handler records the dialog's title, text, style and place, then ends it with OK
            // so Report can return.
            guitest::WhenShown<CReport> act([&](CReport& report) {
                title = report.GetTitle();
                shownText = report.GetTextctrl()->GetValue();
                style = report.GetWindowStyleFlag();
                rect = report.GetRect();
                report.EndModal(wxID_OK);
            });
            view->session.diagnostics.Report();
            // The dialog is seen only when the test is not remote.
            EXPECT_EQ(act.seen, !remote);
        }
        const wxString report = view->session.diagnostics.diagReport;
        EXPECT_TRUE(report.Contains("Min SatElevation = 10 Degrees"));
        EXPECT_TRUE(report.EndsWith("Satellites Used= NOAA 15 (Blue) CH=0 NOAA 19 (Green) CH=3\r\n"))
            << report;
        if (!remote) {
            EXPECT_EQ(title, "Nimbra Hardware Diagnostics");
            EXPECT_EQ(shownText, report);
            EXPECT_EQ(rect.GetPosition(), wxPoint(40, 40));
            EXPECT_TRUE(style & wxRESIZE_BORDER);
        }
        wxString written;
        wxFFile file(folder + "diag.txt", "rb");
        ASSERT_TRUE(file.IsOpened());
        file.ReadAll(&written, wxConvISO8859_1);
        EXPECT_EQ(written, report);
        // Exactly one message in each pass: the no-audio error, because the record is empty.
        ASSERT_EQ(messages.Count(), 1u);
        EXPECT_EQ(messages.Messages()[0].text, "Critical Error - No Audio. Check Antenna Connection.");
    }
}

// The GPS diagnostics window.

const std::string PADDING = std::string(1000, ' '); // batches over 1000 characters read GSV
// The same RMC sentence with status A and with status V; nothing else differs between the two.
const std::string RMC_A = Sentence("GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W");
const std::string RMC_V = Sentence("GPRMC,123519,V,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W");

wxString Text(const std::string& s)
{
    // Keeps each byte as one character whatever its value, so the bytes of a batch reach the
    // window unchanged.
    return wxString::From8BitData(s.c_str());
}

std::string Row(CGPSTest& w, int row)
{
    // Joins one row's id, azimuth, elevation and signal fields with slashes, e.g. "01/083/40/46".
    return (w.GetId(row)->GetValue() + "/" + w.GetAz(row)->GetValue() + "/" + w.GetEl(row)->GetValue() + "/" +
            w.GetSn(row)->GetValue())
        .ToStdString();
}

TEST(CorvaneGPSTest, ControlsTextsAndIds)
{
    CGPSTest window(nullptr);
    EXPECT_EQ(window.GetTitle(), "GPS Diagnostics");
    EXPECT_FALSE(window.HasFlag(wxRESIZE_BORDER));
    const std::vector<guitest::Child> children = guitest::Children(&window);
    // Expected children: the raw field, then three columns of one header text and 16 fields each,
    // then the RMC field, OK, Cancel and the status list. That makes 1 + 3 × 17 + 4 = 56, with
    // headers at 1, 18 and 35 and the last three at 53, 54 and 55.
    std::vector<std::pair<int, std::string>> expected = {{ID_GPSDIAG_RAW, "field"}};
    for (int column = 0; column < 3; ++column) {
        expected.push_back({10002, "text"});
        for (int id = ID_GPSDIAG_FIRST + 16 * column; id < ID_GPSDIAG_FIRST + 16 * (column + 1); ++id)
            expected.push_back({id, "field"});
    }
    expected.insert(expected.end(), {{ID_GPSDIAG_RMC, "field"},
                                     {wxID_OK, "button"},
                                     {wxID_CANCEL, "button"},
                                     {ID_GPSDIAG_STATUS, "choice"}});
    ASSERT_EQ(children.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(children[i].id, expected[i].first) << "child " << i;
        EXPECT_EQ(children[i].kind, expected[i].second) << "child " << i;
        if (expected[i].second == "field")
            EXPECT_TRUE(children[i].text.empty()) << "child " << i;
    }
    for (size_t i : {1u, 18u, 35u})
        EXPECT_EQ(children[i].text, "ID  Azim    Elev    s/n");
    EXPECT_EQ(children[53].text, "OK");
    EXPECT_EQ(children[54].text, "&Cancel");
    EXPECT_EQ(children[55].text, "ComboItem");

    EXPECT_TRUE(window.GetEdit()->IsMultiLine());
    EXPECT_EQ(window.GetEdit()->GetSize(), wxSize(400, 200));
    // The given widths, or a widest value's where that needs more (a whole RMC sentence, a
    // three-digit azimuth).
    EXPECT_EQ(window.GetRmc()->GetSize().GetWidth(),
              std::max(400, FieldWidthFor(window.GetRmc(), kWidestRmcLine)));
    EXPECT_EQ(window.GetId(1)->GetId(), ID_GPSDIAG_FIRST);
    // Each row has four ids in a row from ID_GPSDIAG_FIRST, so row 12 starts at FIRST + 44 and its
    // signal field is the fourth one, FIRST + 47.
    EXPECT_EQ(window.GetSn(12)->GetId(), ID_GPSDIAG_FIRST + 4 * 11 + 3);
    for (int row = 1; row <= 12; ++row)
        EXPECT_EQ(window.GetAz(row)->GetSize().GetWidth(),
                  std::max(30, FieldWidthFor(window.GetAz(row), kWidestAngle)))
            << row;
    // Rows are numbered 1 to 12; asking for 0 or 13 gives no control.
    EXPECT_FALSE(window.GetId(0));
    EXPECT_FALSE(window.GetId(13));
    wxComboBox* status = window.GetStatus();
    ASSERT_TRUE(status);
    EXPECT_EQ(status->GetSize().GetWidth(), 350);
    // The standalone window starts with 14 list entries, while the one the view makes starts
    // empty.
    ASSERT_EQ(status->GetCount(), 14u);
    EXPECT_EQ(status->GetString(0), "ComboItem");
    EXPECT_EQ(status->GetString(13), "Item");
    EXPECT_TRUE(status->GetValue().empty());
}

// The view makes the window with an empty status list; its command shows it and sets the mark;
// batches fill the status list at once and the controls after a GSV sentence.
TEST_F(ViewFixture, GpsDiagnosticsWindowShowsStatusAndSatellites)
{
    Make();
    // The view makes the window when it is created, and keeps it hidden until the command.
    CGPSTest* window = view->gpsTest;
    ASSERT_TRUE(window);
    EXPECT_FALSE(window->IsShown());
    EXPECT_EQ(window->GetStatus()->GetCount(), 0u);
    Run(ID_GPS_DIAGNOSTICS);
    EXPECT_TRUE(view->gpsDiagShown);
    EXPECT_TRUE(window->IsShown());

    // The time to fix is set so the fix message reads "42 Seconds".
    window->monitor.timeToFix = wxTimeSpan::Seconds(42);
    const struct {
        const char* name;
        std::string batch;
        std::vector<wxString> status; // the whole list afterwards
        wxString rmcShown;            // the RMC control (refreshed by GSV sentences only)
    } batches[] = {
        {"no RMC", Sentence("GPGGA,123520,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,"), {}, ""},
        {"fix", RMC_A, {"Valid RMC Data string found after 42 Seconds"}, ""},
        {"fix again", RMC_A, {"Valid RMC Data string found after 42 Seconds"}, ""},
        {"lost with table",
         RMC_V + Sentence("GPGSV,1,1,04,01,40,083,46,02,17,308,00,12,07,344,,14,22,228,45") + PADDING,
         {"Valid RMC Data string found after 42 Seconds", "Lost Fix !!!!"},
         Text(RMC_V.substr(0, RMC_V.size() - 2))},
        {"bad checksum",
         RMC_A.substr(0, RMC_A.size() - 4) + "00\r\n",
         {"Valid RMC Data string found after 42 Seconds", "Lost Fix !!!!"},
         Text(RMC_V.substr(0, RMC_V.size() - 2))},
    };
    // Traced: GGA alone adds nothing. The first valid RMC adds the fix message, and a second adds
    // no duplicate. A void RMC adds "Lost Fix !!!!", and its padded GSV refreshes the RMC field,
    // which shows the sentence without its two-character line end. A bad checksum changes nothing.
    for (const auto& b : batches) {
        SCOPED_TRACE(b.name);
        window->Process(Text(b.batch));
        wxComboBox* status = window->GetStatus();
        ASSERT_EQ(status->GetCount(), b.status.size());
        for (size_t i = 0; i < b.status.size(); ++i)
            EXPECT_EQ(status->GetString(i), b.status[i]);
        if (!b.status.empty())
            EXPECT_EQ(status->GetSelection(), static_cast<int>(b.status.size()) - 1);
        EXPECT_EQ(window->GetRmc()->GetValue(), b.rmcShown);
    }

    // Rows 1 to 4 from the one message ("00" and empty ratios), rows 5 to 12 marked empty.
    const std::string rows[12] = {"01/083/40/46",    "02/308/17/XXXX",  "12/344/07/0",     "14/228/22/45",
                                  "XXXX/00/00/XXXX", "XXXX/00/00/XXXX", "XXXX/00/00/XXXX", "XXXX/00/00/XXXX",
                                  "XXXX/00/00/XXXX", "XXXX/00/00/XXXX", "XXXX/00/00/XXXX", "XXXX/00/00/XXXX"};
    for (int row = 1; row <= 12; ++row)
        EXPECT_EQ(Row(*window, row), rows[row - 1]) << row;
    // The raw field still holds the lost-with-table batch; the later bad-checksum batch, under
    // 1000 characters, did not replace it.
    EXPECT_EQ(window->GetEdit()->GetValue(), Text(batches[3].batch));

    // Message 3 of 3 fills rows 9 to 12 and leaves rows 1 to 4 alone; a short batch changes nothing.
    window->Process(
        Text(Sentence("GPGSV,3,3,12,21,10,100,30,22,20,200,31,23,30,300,32,24,40,045,33") + PADDING));
    EXPECT_EQ(Row(*window, 1), rows[0]);
    EXPECT_EQ(Row(*window, 9), "21/100/10/30");
    EXPECT_EQ(Row(*window, 12), "24/045/40/33");
    // Unpadded, so its satellite 31 must not reach row 9.
    window->Process(Text(Sentence("GPGSV,3,3,12,31,10,100,30,,,,,,,,,,,,")));
    EXPECT_EQ(Row(*window, 9), "21/100/10/30");

    // OK takes the controls into the members and hides the window.
    window->GetStatus()->SetValue("typed");
    // The typed status and the table's values are read into the monitor when OK is pressed.
    guitest::Press(window, wxID_OK);
    guitest::RunEventsUntil([&] { return !window->IsShown(); }, 2000);
    EXPECT_FALSE(window->IsShown());
    EXPECT_EQ(window->monitor.statusText, "typed");
    // Index 8 of the zero-based members is row 9.
    EXPECT_EQ(window->monitor.satId[8], "21");
}

// The window is sized to the text it opens on. A line without a break (a GPS read at the wrong
// speed) that comes while it is open wraps in the raw field; opened on one, the window is as wide
// as the work area allows, and opened on the usual sentences again it is as narrow as before.
TEST_F(ViewFixture, GpsDiagnosticsWindowIsSizedToTheTextItOpensOn)
{
    Make();
    CGPSTest* window = view->gpsTest;
    ASSERT_TRUE(window);
    // A second's batch as a receiver sends it: over 1000 characters, so that its GSV is read.
    std::string usual = RMC_A;
    while (usual.size() <= 1000)
        usual += Sentence("GPGGA,123520,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,");
    usual += Sentence("GPGSV,1,1,04,01,40,083,46,02,17,308,00,12,07,344,,14,22,228,45");
    // 480 filler bytes at the front join the sentences into one line with no break, longer than
    // any usual line.
    const std::string garbled = std::string(480, '\xfd') + usual;
    // Syncing with the display server lets the shown window reach its final size before it is
    // measured.
    const auto open = [&] {
        Run(ID_GPS_DIAGNOSTICS);
        guitest::SyncWithServer();
        EXPECT_TRUE(window->IsShown());
        return window->GetSize().x;
    };
    const auto close = [&] {
        window->Close();
        EXPECT_TRUE(guitest::RunEventsUntil([&] { return !window->IsShown(); }));
    };

    window->Process(Text(usual));
    const int usualWidth = open();
    // Fed while the window is open: only the raw field changes, and the width stays as it was.
    window->Process(Text(garbled));
    guitest::FlushEvents();
    EXPECT_TRUE(window->GetEdit()->GetValue() == Text(garbled)) << "the raw field not fed";
    EXPECT_EQ(window->GetSize().x, usualWidth) << "widened while open";
    close();

    // Opened on the garbled text, the window grows, but no wider than the display's work area.
    const int garbledWidth = open();
    EXPECT_GT(garbledWidth, usualWidth);
    EXPECT_LE(garbledWidth, wxDisplay(window).GetClientArea().width);
    // Narrower text while open leaves the wide size in place.
    window->Process(Text(usual));
    guitest::FlushEvents();
    EXPECT_EQ(window->GetSize().x, garbledWidth) << "narrowed while open";
    close();

    // Reopened after the usual batch, the window is back to its first width.
    EXPECT_EQ(open(), usualWidth) << "kept the width of a line shown before";
    close();
}

} // namespace
