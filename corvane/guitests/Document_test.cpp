// The tracker's document at start: elements, tracked satellites, channels, station, route, clock
// and the Tuning Scope command, over a data folder of its own.
#include "corvane/guitests/CorvaneFixture.h"
#include "corvane/CorvaneIds.h"
#include "corvane/CorvaneServices.h"
#include "corvane/XCorvaneDoc.h"
#include "corvane/station/Station.h"
#include "kit/testing/GuiTest.h"
#include "kit/testing/ModalRun.h"
#include "platform/Messages.h"
#include "platform/Settings.h"
#include "platform/Time.h"
#include "platform/testing/TestClock.h"

#include <gtest/gtest.h>
#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/msgdlg.h>
#include <wx/generic/msgdlgg.h>
#include <wx/log.h>

#include <functional>
#include <memory>
#include <utility>

#include <unistd.h>

namespace {

// Collects the toolkit's log while it lives.
class CapturedLog : public wxLog {
public:
    CapturedLog() : previous(wxLog::SetActiveTarget(this)) {}
    ~CapturedLog() override { wxLog::SetActiveTarget(previous); }
    wxString text;

protected:
    void DoLogTextAtLevel(wxLogLevel, const wxString& message) override { text += message + "\n"; }

private:
    wxLog* previous;
};

struct DocumentFixture : CorvaneFolderFixture {

    // A fixed clock, six weeks after the sample elements' epoch: their age is the same at every run,
    // also across midnight, and no daylight-saving change lies near.
    void SetUp() override
    {
        InstallFolder("corvane-doc");
        SetTestClockAt(EpochMilliseconds(UtcInstant(2024, 7, 1, 12)));
    }
    void TearDown() override
    {
        SetTestClockOffset(0);
        RemoveFolder();
    }
    void Write(const wxString& name, const std::string& text)
    {
        wxFFile file(folder + name, "wb");
        file.Write(text.data(), text.size());
    }
    std::unique_ptr<XCorvaneDoc> Make()
    {
        CapturedLog quiet;
        auto doc = std::make_unique<XCorvaneDoc>();
        log = quiet.text;
        return doc;
    }
    wxString log;
};

TEST_F(DocumentFixture, MissingElementFileSkipsOnlyTheScan)
{
    store->Write("Lat", "-33.5");
    store->Write("Lon", "151.25");
    Write("route.txt", "12, 30.000000, S, 45, 15.000000, W\r\n");
    const auto doc = Make();
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, ELEMENT_FILE_MISSING);
    EXPECT_EQ(messages.Messages()[0].caption, "Message");
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(doc->elements[i].IsEmpty());
    EXPECT_FALSE(doc->redActive || doc->blueActive || doc->yellowActive || doc->greenActive);
    // The rest is set up as with elements.
    EXPECT_EQ(doc->redFreq, "3");
    EXPECT_EQ(doc->blueFreq, "0");
    EXPECT_EQ(doc->yellowFreq, "1");
    EXPECT_EQ(doc->greenFreq, "4");
    EXPECT_DOUBLE_EQ(doc->stationLat, -33.5);
    EXPECT_DOUBLE_EQ(doc->stationLon, 151.25);
    ASSERT_EQ(doc->routeCount, 1);
    EXPECT_FLOAT_EQ(doc->routeLat[0], -12.5f);
    EXPECT_FLOAT_EQ(doc->routeLon[0], -45.25f);
    EXPECT_TRUE(doc->gpsSearchStart.IsValid());
    EXPECT_EQ(UtcFields(doc->nextAos).year, 1985);
}

TEST_F(DocumentFixture, UnreadableRouteFileIsReportedAndLeavesTheRouteEmpty)
{
    ASSERT_TRUE(wxCopyFile(NIMBRA_SOURCE_DIR "/passes/testdata/noaa.txt", folder + "weather.txt"));
    // There, but every read fails (with EIO), even for root.
    ASSERT_EQ(symlink("/proc/self/mem", (folder + "route.txt").fn_str()), 0);
    auto doc = Make();
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, "Memory exception reading route");
    EXPECT_EQ(messages.Messages()[0].caption, "Message");
    EXPECT_EQ(doc->routeCount, 0);
    EXPECT_EQ(doc->routeLat[0], 0);
}

TEST_F(DocumentFixture, ElementsSatellitesDefaultsAndTheAgeWarning)
{
    std::string text;
    {
        wxFFile noaa(NIMBRA_SOURCE_DIR "/passes/testdata/noaa.txt", "rb");
        wxString all;
        ASSERT_TRUE(noaa.ReadAll(&all, wxConvISO8859_1));
        text = all.ToStdString();
    }
    Write("weather.txt", text);
    store->Write("Yellow", "FALSE");
    store->Write("Red", "TRUE");
    const auto doc = Make();
    EXPECT_EQ(messages.Count(), 0u);
    EXPECT_TRUE(doc->blueActive);
    EXPECT_FALSE(doc->yellowActive); // switched off
    EXPECT_TRUE(doc->greenActive);
    EXPECT_FALSE(doc->redActive); // slot 3 holds no set
    EXPECT_EQ(doc->minElevation, 5);
    EXPECT_EQ(doc->comPort, "NONE");
    EXPECT_EQ(doc->tcpPort, "2111");
    EXPECT_EQ(doc->pictureWidth, 1800);
    EXPECT_EQ(doc->maxLines, 2400);
    EXPECT_TRUE(doc->passPlanned);
    EXPECT_EQ(doc->routeCount, 0);
    EXPECT_TRUE(wxFileExists(folder + "route.txt")); // made empty
    // Elements six weeks old are past the 25 days.
    EXPECT_TRUE(log.Contains("Warning: Elements are ")) << log;
}

TEST_F(DocumentFixture, TheSampleElementsAgeWarningSaysToUpdateThem)
{
    // The sample a new data folder gets at first start, as the build ships it; any other bytes,
    // such as the sample's last two sets alone, are the user's own elements.
    std::string sample;
    {
        wxFFile shipped(CorvaneShippedFolder() + "weather.txt", "rb");
        wxString all;
        ASSERT_TRUE(shipped.IsOpened() && shipped.ReadAll(&all, wxConvISO8859_1)) << CorvaneShippedFolder();
        sample = all.ToStdString();
    }
    const struct {
        std::string elements;
        bool note;
    } cases[] = {{sample, true}, {sample.substr(sample.find("NOAA 18")), false}};
    for (const auto& c : cases) {
        Write("weather.txt", c.elements);
        const auto doc = Make();
        EXPECT_EQ(messages.Count(), 0u);
        const wxString warning =
            wxString::Format(ELEMENT_AGE_WARNING, doc->elementSets.RateElements(doc->CorrectedNow()));
        // The age warning as it stands, the note on a line of its own under it.
        EXPECT_TRUE(log.Contains(warning + (c.note ? "\n" + wxString(ELEMENT_SAMPLE_NOTE) : "") + "\n")) << log;
        EXPECT_EQ(log.Contains(ELEMENT_SAMPLE_NOTE), c.note) << log;
    }
}

TEST_F(DocumentFixture, CorruptElementFileIsReportedAndConstructionGoesOn)
{
    Write("weather.txt", "NOAA 15 and nothing that makes a set");
    const auto doc = Make();
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, ELEMENT_FILE_CORRUPT);
    EXPECT_EQ(messages.Messages()[0].caption, "FILE READ ERROR");
    EXPECT_EQ(doc->greenFreq, "4");
    EXPECT_TRUE(doc->gpsSearchStart.IsValid());

    messages.Clear();
    Write("weather.txt", "");
    const auto empty = Make();
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, ELEMENT_FILE_UNREADABLE);
}

TEST_F(DocumentFixture, StationOutOfRangeAndTheClockCorrection)
{
    store->Write("Lat", "-91");
    store->Write("Lon", "20");
    store->Write("TimeErr", -5L);
    const wxDateTime before = NowInstant();
    const auto doc = Make();
    EXPECT_EQ(doc->stationLat, 0);
    EXPECT_EQ(doc->stationLon, 0);
    EXPECT_EQ(doc->timeErr, -5);
    const wxTimeSpan ahead = doc->gpsSearchStart - before;
    EXPECT_GE(ahead.GetSeconds().ToLong(), 4);
    EXPECT_LE(ahead.GetSeconds().ToLong(), 6);
    EXPECT_EQ(doc->utcOffset, UtcMinusLocalSeconds(NowInstant()));
}

// A stored station far too long to be a number is told at start in a box that fits the screen,
// its text and its button inside it: quoted whole, 1,000 characters gave a box some 8,000 pixels
// wide, 300,000 a blank box without a button, and the start waited for a blind Return.
TEST_F(DocumentFixture, ALongStationValueIsToldInABoxThatFitsWithItsButton)
{
    for (size_t length : {1000u, 300000u}) {
        SCOPED_TRACE(length);
        store->Write("Lat", wxString(length, '9') + "x");
        wxSize boxSize;
        bool allInside = true, buttonShown = false;
        guitest::WhenShown<wxGenericMessageDialog> answer([&](wxGenericMessageDialog& box) {
            boxSize = box.GetSize();
            const wxRect inside(box.GetClientSize());
            std::function<void(wxWindow*)> check = [&](wxWindow* parent) {
                for (wxWindow* child : parent->GetChildren()) {
                    const wxRect where(box.ScreenToClient(child->GetScreenPosition()), child->GetSize());
                    allInside = allInside && inside.Contains(where);
                    check(child);
                }
            };
            check(&box);
            const wxWindow* ok = box.FindWindow(wxID_OK);
            buttonShown = ok && ok->IsShown();
            box.EndModal(wxID_OK);
        });
        // The station's message in the toolkit's own box, as a person would see it; the rest
        // recorded.
        const MessageHandler recorder = SetMessageHandler(
            [&](const wxString& text, const wxString& caption, long style, wxWindow* parent) {
                if (!text.StartsWith("The station's latitude"))
                    return recorder(text, caption, style, parent);
                wxGenericMessageDialog box(nullptr, text, caption, style);
                box.ShowModal();
                return wxOK;
            });
        const auto doc = Make();
        SetMessageHandler(recorder);
        EXPECT_TRUE(answer.seen);
        EXPECT_EQ(doc->stationLat, 0);
        EXPECT_GT(boxSize.x, 0);
        EXPECT_LT(boxSize.x, wxGetDisplaySize().x) << "a box narrower than the screen";
        EXPECT_TRUE(allInside) << "its text and button inside it";
        EXPECT_TRUE(buttonShown);
    }
}

TEST(ScopePlace, ClearOfTheMainFrameAndOnTheDisplay)
{
    const wxRect display(0, 0, 1280, 1024);
    const wxSize scope(450, 130);
    const int bars = 60; // the frame's title, menu bar and toolbar
    const struct {
        const char* name;
        wxRect main, display;
        wxPoint want;
        bool clear;
    } cases[] = {
        {"below", {10, 160, 665, 400}, display, {10, 560}, true},
        {"no room below: above", {10, 500, 665, 500}, display, {10, 370}, true},
        {"the whole height: right of it", {0, 0, 665, 1024}, display, {665, 0}, true},
        {"the whole height at the right: left of it", {700, 0, 580, 1024}, display, {250, 0}, true},
        {"partly off the display: kept on it", {-100, 160, 665, 400}, display, {0, 560}, true},
        {"below a panel at the top", {0, 30, 665, 400}, {0, 30, 1280, 994}, {0, 430}, true},
        {"the whole display: the bottom edge", {0, 0, 1280, 1024}, display, {0, 894}, false},
        // A maximised frame as the window manager reports it: past the display's bottom.
        {"maximised, past the bottom: on the display", {2, 18, 1280, 1024}, display, {0, 894}, false},
        {"the whole work area under a panel", {0, 30, 1280, 994}, {0, 30, 1280, 994}, {0, 894}, false},
        {"no room: over as little of the frame as can be", {0, 0, 1000, 1024}, display, {830, 894}, false},
        {"no room: the bars kept free over less above", {0, 60, 1280, 964}, display, {0, 894}, false},
    };
    for (const auto& c : cases) {
        const wxPoint at = ScopePlace(c.main, bars, scope, c.display);
        EXPECT_EQ(std::make_pair(at.x, at.y), std::make_pair(c.want.x, c.want.y)) << c.name;
        EXPECT_TRUE(c.display.Contains(wxRect(at, scope))) << c.name;
        EXPECT_EQ(wxRect(at, scope).Intersects(c.main), !c.clear) << c.name;
        EXPECT_FALSE(wxRect(at, scope).Intersects(wxRect(c.main.x, c.main.y, c.main.width, bars))) << c.name;
    }
}

TEST_F(DocumentFixture, TuningScopeOnlyShowsWhileReceiving)
{
    const auto doc = Make();
    ASSERT_NE(doc->scopeFrame, nullptr);
    EXPECT_EQ(doc->scopeFrame->GetTitle(), "Tuning Scope");
    EXPECT_EQ(doc->scopeFrame->GetName(), "Key");
    EXPECT_FALSE(doc->scopeFrame->IsShown());
    wxCommandEvent command(wxEVT_MENU, ID_TUNING_SCOPE);
    doc->ProcessEvent(command); // meant to be shown: hides it
    EXPECT_FALSE(doc->showScope);
    doc->ProcessEvent(command); // nothing received: stays hidden
    EXPECT_FALSE(doc->showScope);
    EXPECT_FALSE(doc->scopeFrame->IsShown());
    wxUpdateUIEvent update(ID_TUNING_SCOPE);
    doc->ProcessEvent(update);
    EXPECT_FALSE(update.GetEnabled());

    doc->receiving = true;
    doc->ProcessEvent(command);
    EXPECT_TRUE(doc->showScope);
    EXPECT_TRUE(doc->scopeFrame->IsShown());
    wxUpdateUIEvent again(ID_TUNING_SCOPE);
    doc->ProcessEvent(again);
    EXPECT_TRUE(again.GetEnabled());
    EXPECT_TRUE(again.GetChecked());
}

} // namespace

#include "corvane/Position.h"
#include "kit/testing/ModalRun.h"
#include <wx/textctrl.h>

namespace {

TEST(CPosition, FieldsToAndFromTheWindow)
{
    CPosition dialog(nullptr, wxID_ANY, "SetPosition Manually");
    EXPECT_EQ(dialog.GetName(), "dialog");
    for (wxTextCtrl* field : {dialog.GetLatd(), dialog.GetLatm(), dialog.GetLatn(), dialog.GetLond(),
                              dialog.GetLonm(), dialog.GetLonn()})
        ASSERT_NE(field, nullptr);
    dialog.latDeg = 33;
    dialog.latMin = 30.04f;
    dialog.latHemi = 'S';
    dialog.lonDeg = 174;
    dialog.lonMin = 45;
    dialog.lonHemi = 'E';
    dialog.TransferDataToWindow();
    EXPECT_EQ(dialog.GetLatd()->GetValue(), "33");
    EXPECT_EQ(dialog.GetLatm()->GetValue(), "30.0");
    EXPECT_EQ(dialog.GetLatn()->GetValue(), "S");
    EXPECT_EQ(dialog.GetLonm()->GetValue(), "45.0");

    dialog.GetLatd()->SetValue("12");
    dialog.GetLatm()->SetValue(" 7.5");
    dialog.GetLatn()->SetValue("n");
    dialog.GetLond()->SetValue("0");
    dialog.GetLonm()->SetValue("0");
    dialog.GetLonn()->SetValue("w");
    EXPECT_TRUE(dialog.TransferDataFromWindow());
    EXPECT_EQ(dialog.whyNot, "");
    EXPECT_EQ(dialog.latDeg, 12);
    EXPECT_FLOAT_EQ(dialog.latMin, 7.5f);
    EXPECT_EQ(dialog.latHemi, 'n');
    EXPECT_EQ(dialog.lonDeg, 0);
    EXPECT_FLOAT_EQ(dialog.lonMin, 0.0f);
    EXPECT_EQ(dialog.lonHemi, 'w');

    // Texts that are not wholly a number or a hemisphere letter leave the fields as they were and
    // say why (the station's position is checked by the view).
    dialog.GetLatd()->SetValue("12abc");
    dialog.GetLatn()->SetValue("north");
    EXPECT_TRUE(dialog.TransferDataFromWindow());
    EXPECT_EQ(dialog.whyNot,
              "The latitude's degrees box holds \"12abc\": it takes a whole number from 0 to 90.");
    EXPECT_EQ(dialog.latDeg, 12);
    EXPECT_EQ(dialog.latHemi, 'n');
    // The text named is the one typed, whatever its letters.
    dialog.GetLatd()->SetValue(wxString::FromUTF8("12\xc2\xb0"));
    EXPECT_TRUE(dialog.TransferDataFromWindow());
    EXPECT_EQ(dialog.whyNot.utf8_string(),
              "The latitude's degrees box holds \"12\xc2\xb0\": it takes a whole number from 0 to 90.");
    dialog.GetLatd()->SetValue("12");
    dialog.GetLatn()->SetValue("N");
    dialog.GetLonm()->SetValue("75");
    EXPECT_TRUE(dialog.TransferDataFromWindow());
    EXPECT_EQ(dialog.whyNot, "Invalid Position Entered.");
    EXPECT_FLOAT_EQ(dialog.lonMin, 0.0f);
}

// Shown: every field as wide as the control says its text needs, and Return typed in a field is
// OK.
TEST(CPosition, FieldsShowTheirTextWholeAndReturnIsOk)
{
    CPosition dialog(nullptr, wxID_ANY, "SetPosition Manually");
    dialog.latDeg = 89;
    dialog.latMin = 59.9f;
    dialog.latHemi = 'N';
    dialog.lonDeg = 179;
    dialog.lonMin = 35;
    dialog.lonHemi = 'W';
    const int result = guitest::RunModal(dialog, [&] {
        for (wxTextCtrl* field : {dialog.GetLatd(), dialog.GetLatm(), dialog.GetLatn(), dialog.GetLond(),
                                  dialog.GetLonm(), dialog.GetLonn()})
            EXPECT_GE(field->GetSize().x, field->GetSizeFromText(field->GetValue()).x)
                << field->GetId() << " \"" << field->GetValue() << "\"";
        EXPECT_EQ(dialog.GetLatm()->GetValue(), "59.9");
        EXPECT_EQ(dialog.GetLonm()->GetValue(), "35.0");
        // Room for minutes typed to four decimals, a mistyped third digit included.
        for (wxTextCtrl* field : {dialog.GetLatm(), dialog.GetLonm()})
            for (const char* typed : {"59.9999", "35.1250", "123.4567"})
                EXPECT_GE(field->GetSize().x, field->GetSizeFromText(typed).x)
                    << field->GetId() << " " << typed;
        guitest::ClickAt(dialog.GetLonm());
        dialog.GetLonm()->SelectAll();
        guitest::Type("12.5");
        guitest::PressReturn();
    });
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(dialog.whyNot, "");
    EXPECT_EQ(dialog.latDeg, 89);
    EXPECT_FLOAT_EQ(dialog.lonMin, 12.5f) << dialog.GetLonm()->GetValue();
    EXPECT_EQ(dialog.lonHemi, 'W');
}

} // namespace
