// The Satellite menu's switches and minimum-elevation commands on a document with its view: each
// command changes the document, is stored (and flushed) at once and shows in its menu entry.
#include "corvane/guitests/CorvaneFixture.h"
#include "corvane/CorvaneIds.h"
#include "corvane/CorvaneServices.h"
#include "corvane/XCorvaneDoc.h"
#include "corvane/XCorvaneView.h"
#include "kit/testing/GuiTest.h"
#include "platform/Messages.h"
#include "platform/Settings.h"
#include "platform/Time.h"

#include <gtest/gtest.h>
#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>

#include <memory>

namespace {

// Builds a document and a view joined to it in a folder of its own, with a three-set element file
// copied in, so the Satellite commands have slots to switch and a store to write.
struct SatelliteMenuFixture : CorvaneFolderFixture {
    std::unique_ptr<XCorvaneDoc> doc;
    std::unique_ptr<XCorvaneView> view;

    void SetUp() override
    {
        // The element file is copied after the folder exists and before the document is
        // constructed; the starting states in SWITCHES rest on the three sets that file holds.
        InstallFolder("corvane-sat");
        // NOAA 15, 17 and 18 in slots 0 to 2; slot 3 stays "EMPTY".
        ASSERT_TRUE(wxCopyFile(NIMBRA_SOURCE_DIR "/passes/testdata/noaa.txt", folder + "weather.txt"));
        // wxLogNull holds back wxWidgets log output until SetUp returns, which covers the
        // document's construction.
        wxLogNull quiet; // the element age warning
        doc = std::make_unique<XCorvaneDoc>();
        view = std::make_unique<XCorvaneView>();
        // Joining the view to the document is what lets TearDown drop the document through the
        // view.
        view->SetDocument(doc.get());
    }
    void TearDown() override
    {
        // A document deletes itself when its last view goes.
        view.reset();
        (void)doc.release();
        // The folder goes last, once neither object can still write to it.
        RemoveFolder();
    }
    // What the store's file holds, to see that a command flushed it.
    wxString StoredFile() const
    {
        wxString text;
        // Opened in binary mode, so the text compared is the bytes the store wrote; a missing file
        // leaves text empty, and the Contains checks then fail.
        wxFFile file(store.Path(), "rb");
        if (file.IsOpened())
            file.ReadAll(&text);
        return text;
    }
    // Sends an update-UI event for id through handler and returns it, so the caller reads what the
    // handlers set on it: checked, enabled and whether a check was set at all.
    wxUpdateUIEvent Update(wxEvtHandler& handler, int id) const
    {
        wxUpdateUIEvent update(id);
        handler.ProcessEvent(update);
        return update;
    }
};

struct Switch {
    int id;
    const char* key;
    // Pointer to one of the document's bool members, read and written as (*doc).*flag.
    bool XCorvaneDoc::*flag;
    bool atStart; // the key defaults to "TRUE"; slot 3 holds no set
};

// The four slots in slot order; Red is the slot the three-set file leaves empty, so it starts off.
const Switch SWITCHES[] = {
    {ID_BLUE_ACTIVE, "Blue", &XCorvaneDoc::blueActive, true},
    {ID_YELLOW_ACTIVE, "Yellow", &XCorvaneDoc::yellowActive, true},
    {ID_GREEN_ACTIVE, "Green", &XCorvaneDoc::greenActive, true},
    {ID_RED_ACTIVE, "Red", &XCorvaneDoc::redActive, false},
};

TEST_F(SatelliteMenuFixture, SwitchesFlipStoreAndCheckTheirEntry)
{
    for (const Switch& s : SWITCHES) {
        SCOPED_TRACE(s.key);
        ASSERT_EQ((*doc).*s.flag, s.atStart);
        // Off, then on again; an empty slot cannot be switched on and stores "FALSE" both times.
        const bool expected[] = {false, s.atStart};
        for (const bool state : expected) {
            // Cleared before each command so the check below sees this command set it.
            doc->redraw = false;
            wxCommandEvent command(wxEVT_MENU, s.id);
            // ProcessEvent returns true only when some handler took the command.
            EXPECT_TRUE(doc->ProcessEvent(command));
            EXPECT_EQ((*doc).*s.flag, state);
            EXPECT_TRUE(doc->redraw);
            const wxString value = state ? "TRUE" : "FALSE";
            EXPECT_EQ(store->Read(s.key, ""), value);
            // The key=value line in the file shows the store was flushed, not only changed in
            // memory.
            EXPECT_TRUE(StoredFile().Contains(wxString(s.key) + "=" + value)) << StoredFile();
            const wxUpdateUIEvent update = Update(*doc, s.id);
            // GetSetChecked shows a handler set the check, so GetChecked is not just its default.
            EXPECT_TRUE(update.GetSetChecked());
            EXPECT_EQ(update.GetChecked(), state);
            EXPECT_TRUE(update.GetEnabled());
        }
    }
    // While receiving, every switch's entry must be disabled.
    doc->receiving = true;
    for (const Switch& s : SWITCHES)
        EXPECT_FALSE(Update(*doc, s.id).GetEnabled()) << s.key;
}

const struct {
    int id;
    long degrees;
} ELEVATIONS[] = {
    {ID_ELEVATION_0, 0},   {ID_ELEVATION_5, 5},   {ID_ELEVATION_10, 10},
    {ID_ELEVATION_15, 15}, {ID_ELEVATION_20, 20}, {ID_ELEVATION_30, 30},
};

TEST_F(SatelliteMenuFixture, ElevationCommandsStoreTheValueAndCheckOnlyTheirEntry)
{
    for (const auto& chosen : ELEVATIONS) {
        SCOPED_TRACE(chosen.degrees);
        doc->redraw = false;
        wxCommandEvent command(wxEVT_MENU, chosen.id);
        // The elevation commands go through the view, unlike the switches, which the document
        // takes.
        EXPECT_TRUE(view->ProcessEvent(command));
        EXPECT_EQ(doc->minElevation, chosen.degrees);
        EXPECT_TRUE(doc->redraw);
        // The default -1 matches no table value, so a missing key fails even for 0 degrees.
        EXPECT_EQ(store->ReadLong("iElevation", -1), chosen.degrees);
        // The newline ends the match at the value, so a stored 100 would not pass for 10.
        EXPECT_TRUE(StoredFile().Contains(wxString::Format("iElevation=%ld\n", chosen.degrees)))
            << StoredFile();
        // Only the chosen entry is checked, each time, so choosing another clears the previous
        // one.
        for (const auto& entry : ELEVATIONS) {
            const wxUpdateUIEvent update = Update(*view, entry.id);
            EXPECT_EQ(update.GetChecked(), entry.id == chosen.id) << entry.degrees;
            EXPECT_TRUE(update.GetEnabled()) << entry.degrees;
        }
    }
    // While receiving, every elevation entry must be disabled.
    doc->receiving = true;
    for (const auto& entry : ELEVATIONS)
        EXPECT_FALSE(Update(*view, entry.id).GetEnabled()) << entry.degrees;
}

TEST_F(SatelliteMenuFixture, PlanningSkipsReceptionAndWithNoSatelliteHoldsTheTimeZero)
{
    // No satellite is switched on.
    for (const Switch& s : SWITCHES)
        (*doc).*s.flag = false;
    const wxDateTime before = doc->nextAos;
    doc->passPlanned = false;
    // While receiving, the timer's planning step must leave nextAos and passPlanned as they were.
    doc->receiving = true;
    wxCommandEvent unused;
    view->ActivateTimer(unused);
    EXPECT_EQ(doc->nextAos, before);
    EXPECT_FALSE(doc->passPlanned);

    doc->receiving = false;
    view->ActivateTimer(unused);
    // With no satellite active, both times are set to the epoch, 0 ms, and the pass still counts
    // as planned.
    EXPECT_EQ(EpochMilliseconds(doc->nextAos), 0);
    EXPECT_EQ(EpochMilliseconds(doc->nextLos), 0);
    EXPECT_TRUE(doc->passPlanned);
}

} // namespace
