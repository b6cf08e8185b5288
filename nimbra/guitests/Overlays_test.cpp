// The picture window's overlays in real windows: the GRIB wind overlay with its record combo and
// commands, the wind arrows drawn on a bitmap, and the arrow-colour editor. (The depth map and
// contour commands: DepthCommands_test.cpp.)
#include "kit/testing/GuiTest.h"
#include "PictureWindow_testutil.h"
#include "kit/testing/ModalRun.h"
#include "nimbra/CArrowColor.h"
#include "nimbra/NimbraIds.h"
#include "nimbra/NimbraServices.h"
#include "nimbra/picture/GribTestFiles_testutil.h"
#include "nimbra/picture/PassPicture_testutil.h"
#include "nimbra/xnimbraDoc.h"
#include "nimbra/xnimbraView.h"
#include "platform/Messages.h"
#include "platform/testing/MessageRecorder.h"
#include "platform/PeerTools_testutil.h"
#include "platform/Settings.h"
#include "platform/Time.h"

#include <gtest/gtest.h>
#include <wx/bmpbuttn.h>
#include <wx/combobox.h>
#include <wx/config.h>
#include <wx/dcmemory.h>
#include <wx/docview.h>
#include <wx/frame.h>
#include <wx/pen.h>
#include <wx/slider.h>

#include <algorithm>
#include <memory>

namespace {

struct OverlaysTest : PictureFolder {
    ScopedSettingsStore store{NIMBRA_SETTINGS};
    MessageRecorder messages;
    NimbraServices services;
    NimbraServices* before = nullptr;
    std::unique_ptr<wxDocManager> manager;
    xnimbraDoc* doc = nullptr;
    xnimbraView* view = nullptr;

    void SetUp() override
    {
        PictureFolder::SetUp();
        services.workingFolder = root.string() + "/";
        services.pictureFolder = root.string() + "/";
        // Keeps the services that were installed before, so TearDown can pass them back through
        // ClosePictureDocuments once the documents are closed.
        before = InstallServices(&services);
        manager = PictureDocManager();
        PassPictureLayout layout;
        layout.rows = 401;
        doc = wxDynamicCast(manager->CreateDocument(Write("pass.dib", layout), wxDOC_SILENT), xnimbraDoc);
        ASSERT_NE(doc, nullptr);
        view = wxDynamicCast(doc->GetFirstView(), xnimbraView);
        ASSERT_NE(view, nullptr);
        // Events are flushed before the recorder is cleared, so any message raised while the
        // picture opens is dropped and each test counts only its own.
        guitest::FlushEvents();
        messages.Clear(); // a short pass has no telemetry frame to calibrate from
    }
    void TearDown() override
    {
        ClosePictureDocuments(manager, before);
        PictureFolder::TearDown();
    }

    // u and v records around the middle of the pass at these UTC times of the pass's day (HHMM).
    std::string Grib(const std::string& name, std::initializer_list<int> times, int dayOffset = 0)
    {
        const std::string path = root.string() + "/" + name;
        // A failed write is reported through EXPECT_TRUE, but the path is still returned, so the
        // test goes on and fails later where the file is read.
        EXPECT_TRUE(gribfixture::Write(
            path, gribfixture::WindPairs(gribfixture::WindOverPass(doc->model, times, dayOffset), 0)));
        return path;
    }
    void Command(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        doc->ProcessEvent(event);
    }
    bool Updated(int id, bool* checked = nullptr)
    {
        wxUpdateUIEvent event(id);
        doc->ProcessEvent(event);
        if (checked)
            *checked = event.GetChecked();
        // A handler that never called Enable leaves GetSetEnabled false, and that case counts as
        // enabled; otherwise the handler's enabled flag is the answer.
        return !event.GetSetEnabled() || event.GetEnabled();
    }
    // Pixels of a colour after the wind arrows were drawn over black.
    int ArrowPixels(const wxColour& colour)
    {
        // The bitmap takes the view's display size, so a test must set displayWidth and
        // displayHeight before counting.
        wxBitmap bitmap(view->displayWidth, view->displayHeight, 24);
        {
            // The memory DC lives in its own block, so it has released the bitmap before
            // ConvertToImage reads it.
            wxMemoryDC dc(bitmap);
            dc.SetBackground(*wxBLACK_BRUSH);
            dc.Clear();
            view->DrawWindArrows(dc);
        }
        const wxImage image = bitmap.ConvertToImage();
        int count = 0;
        // Only exact RGB matches are counted, so pixels blended into nearby shades do not add to
        // the total.
        for (int y = 0; y < image.GetHeight(); ++y)
            for (int x = 0; x < image.GetWidth(); ++x)
                if (wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)) == colour)
                    ++count;
        return count;
    }
};

TEST_F(OverlaysTest, GribOverlayFillsTheRecordComboAndItsCommandsStepThroughIt)
{
    // Skips the test when the command-line tools that gribfixture::Write needs are not installed.
    NIMBRA_NEED_PEER(gribfixture::ToolsPresent(), "eccodes tools or bzip2 missing");
    // Without a toolbar combo the overlay works all the same.
    doc->OpenGrib(Grib("nocombo.grb", {600, 1200}));
    EXPECT_TRUE(doc->model.gribLoaded);
    EXPECT_EQ(doc->gribCombo, nullptr);
    Command(ID_CHANNEL_GRIB_OVERLAY); // removes it, without a dialog
    EXPECT_FALSE(doc->model.gribLoaded);

    // The toolbar's combo, as the picture window's toolbar holds it.
    auto* combo = new wxComboBox(view->childFrame, ID_GRIB_COMBO, "", wxDefaultPosition, wxDefaultSize, 0,
                                 nullptr, wxCB_READONLY);
    // Four times make four combo entries, each entry standing for one u and v pair of records.
    const std::string path = Grib("wind.grb", {0, 600, 1200, 1800}); // the pass ends at 10:15:30
    doc->OpenGrib(path);
    EXPECT_EQ(messages.Count(), 0u) << (messages.Count() ? messages.Messages()[0].text : wxString());
    ASSERT_EQ(doc->gribCombo, static_cast<wxItemContainer*>(combo));
    ASSERT_EQ(combo->GetCount(), 4u);
    // Labelled by the choosers' one rule, so that a zone with minutes in its offset reads 17:30.
    EXPECT_EQ(combo->GetString(2), LocalRecordLabel(doc->model.windData.vectorRecords[4].validTime));
    // The pass ends at 10:15:30, which is 1h45 from 12:00 and 4h15 from 06:00, so entry 2 (12:00)
    // is the one selected.
    EXPECT_EQ(combo->GetSelection(), 2);
    // Records come as u/v pairs, so combo entry n maps to record 2n: entry 2 is record 4.
    EXPECT_EQ(doc->model.gribRecord, 4);
    bool checked = false;
    EXPECT_TRUE(Updated(ID_CHANNEL_GRIB_OVERLAY, &checked));
    EXPECT_TRUE(checked);
    for (int id : {ID_GRIB_PRIOR, ID_GRIB_COMBO, ID_GRIB_NEXT})
        EXPECT_TRUE(Updated(id)) << id;

    // Next on the last entry stays at 3 and Prior on the first stays at 0, so the steps check that
    // neither end wraps around.
    struct Step {
        int command;
        int selection;
    } steps[] = {{ID_GRIB_NEXT, 3},  {ID_GRIB_NEXT, 3},  {ID_GRIB_PRIOR, 2},
                 {ID_GRIB_PRIOR, 1}, {ID_GRIB_PRIOR, 0}, {ID_GRIB_PRIOR, 0}};
    for (const Step& s : steps) {
        Command(s.command);
        EXPECT_EQ(combo->GetSelection(), s.selection);
        EXPECT_EQ(doc->model.gribRecord, 2 * s.selection);
    }
    // A combo choice reaches the document as a wxEVT_COMBOBOX event, and entry 3 maps to record 6.
    wxCommandEvent chosen(wxEVT_COMBOBOX, ID_GRIB_COMBO);
    chosen.SetInt(3);
    doc->ProcessEvent(chosen);
    EXPECT_EQ(doc->model.gribRecord, 6);

    // The arrows in the view's colours, with and without barbs (12 m/s is 23 knots, 25.7 with the
    // offset: mid).
    view->displayWidth = 900;
    view->displayHeight = 600;
    const int withBarbs = ArrowPixels(wxColour(255, 255, 0));
    EXPECT_GT(withBarbs, 50);
    // A separate shade, (255, 255, 64), is used for grid-point marks, so it is counted apart from
    // the arrows.
    EXPECT_GT(ArrowPixels(wxColour(255, 255, 64)), 9); // grid-point marks
    Command(ID_CHANNEL_WIND_BARBS);
    EXPECT_FALSE(doc->model.showWindBarbs);
    // With barbs off, fewer arrow-coloured pixels are drawn; the second toggle below turns barbs
    // back on for the checks that follow.
    EXPECT_LT(ArrowPixels(wxColour(255, 255, 0)), withBarbs);
    Command(ID_CHANNEL_WIND_BARBS);

    // A compressed file that will not unpack says so; the overlay stays.
    const std::string bad = root.string() + "/bad.grb.bz2";
    // The .bz2 name makes OpenGrib try to unpack the file, and its text content makes that
    // unpacking fail.
    std::ofstream(bad) << "not bzip2";
    doc->OpenGrib(bad);
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_TRUE(messages.Messages()[0].text.StartsWith("Could not unpack the compressed file\n" + bad));
    EXPECT_EQ(combo->GetCount(), 4u);
    EXPECT_TRUE(doc->model.gribLoaded);
    // The same pixel count as before shows that the loaded overlay is drawn unchanged after the
    // failed open.
    EXPECT_EQ(ArrowPixels(wxColour(255, 255, 0)), withBarbs);

    // A file two days old: the warning, and the nearest record all the same.
    messages.Clear();
    // The dayOffset of -2 puts both records two days before the pass's day.
    doc->OpenGrib(Grib("old.grb", {0, 1200}, -2));
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, "Warning - GribFile not current for this picture.");
    EXPECT_EQ(messages.Messages()[0].caption, "Message");
    EXPECT_EQ(combo->GetCount(), 2u);
    EXPECT_EQ(combo->GetSelection(), 1);

    // While an overlay is loaded, the command removes it: the combo is emptied, Next is disabled
    // and no arrows are drawn.
    Command(ID_CHANNEL_GRIB_OVERLAY);
    EXPECT_FALSE(doc->model.gribLoaded);
    EXPECT_EQ(combo->GetCount(), 0u);
    EXPECT_FALSE(Updated(ID_GRIB_NEXT));
    EXPECT_EQ(ArrowPixels(wxColour(255, 255, 0)), 0);

    // Without an overlay the command asks for a file; cancel loads nothing.
    {
        // Answers the native file dialog with Cancel; Answered() shows that a dialog really came
        // up.
        guitest::NativeDialogAnswer cancel(guitest::GtkResponseCancel);
        Command(ID_CHANNEL_GRIB_OVERLAY);
        EXPECT_TRUE(cancel.Answered());
    }
    EXPECT_FALSE(doc->model.gribLoaded);
    Updated(ID_CHANNEL_GRIB_OVERLAY, &checked);
    EXPECT_FALSE(checked);
}

// The arrow-colour editor, run from the view's command in a real modal window.
struct ArrowEditorTest : OverlaysTest {
    // A null pen gives an invalid colour, so the comparison fails instead of dereferencing null.
    wxColour Pen(wxPen* pen) { return pen ? pen->GetColour() : wxColour(); }
    // Sets the slider, then sends the event a user's drag would send, because the editor's fields
    // change on the event and not on SetValue.
    void Move(CArrowColor& editor, wxSlider* slider, int value)
    {
        slider->SetValue(value);
        wxCommandEvent moved(wxEVT_SLIDER, slider->GetId());
        moved.SetEventObject(slider);
        moved.SetInt(value);
        editor.ProcessWindowEvent(moved);
    }
    void RunEditor(const std::function<void(CArrowColor&)>& act)
    {
        // WhenShown runs act once the modal CArrowColor appears; seen is checked only after the
        // menu command has returned.
        guitest::WhenShown<CArrowColor> when(act);
        wxCommandEvent command(wxEVT_MENU, ID_CHANNEL_GRIB_COLOURS);
        view->ProcessEvent(command);
        EXPECT_TRUE(when.seen);
    }
    // The default of -1 tells a missing key apart from any stored colour value, which lies in
    // 0..255.
    long Stored(const char* key) { return SettingsStore(SharedSettingsName)->ReadLong(key, -1); }
};

TEST_F(ArrowEditorTest, EmptyStoreOpensOnTheDefaultsAndMovedSlidersReachOnlyThisView)
{
    RunEditor([&](CArrowColor& editor) {
        EXPECT_EQ(editor.GetTitle(), "Wind/Sea Advanced Palette Editor");
        // The nine values are the red, green and blue of the start, mid and end colours, in the
        // same order as the sliders.
        const int expected[9] = {0, 0, 255, 255, 255, 0, 250, 50, 0};
        wxSlider* sliders[9] = {editor.GetSred(), editor.GetSgreen(), editor.GetSblue(),
                                editor.GetMred(), editor.GetMgreen(), editor.GetMblue(),
                                editor.GetEred(), editor.GetEgreen(), editor.GetEblue()};
        for (int i = 0; i < 9; ++i) {
            EXPECT_EQ(sliders[i]->GetValue(), expected[i]) << i;
            EXPECT_EQ(sliders[i]->GetMax(), 255);
        }
        Move(editor, editor.GetMred(), 10);
        EXPECT_EQ(editor.midRed, 10);
        const wxImage face = editor.GetReftemp()->GetBitmapLabel().ConvertToImage();
        // The Reftemp button's face is painted with the mid colour, so moving mid red to 10 turns
        // it to (10, 255, 0).
        EXPECT_EQ(wxColour(face.GetRed(5, 5), face.GetGreen(5, 5), face.GetBlue(5, 5)), wxColour(10, 255, 0));
        editor.Close(); // the close box
    });
    // Closing the editor still hands its colours to this view's pens, while the settings store is
    // left alone.
    EXPECT_EQ(Pen(view->arrowLowPen), wxColour(0, 0, 255));
    EXPECT_EQ(Pen(view->arrowMidPen), wxColour(10, 255, 0));
    EXPECT_EQ(Pen(view->arrowHighPen), wxColour(250, 50, 0));
    EXPECT_EQ(Stored("GmidRed"), -1) << "the store keeps what it had";
}

TEST_F(ArrowEditorTest, EscapeClosesItAsItsCloseBoxDoes)
{
    RunEditor([&](CArrowColor& editor) {
        Move(editor, editor.GetMred(), 10);
        guitest::PressEscapeOver(&editor);
        EXPECT_FALSE(editor.IsModal()) << "Escape left the editor open";
        if (editor.IsModal())
            editor.Close();
    });
    EXPECT_EQ(Pen(view->arrowMidPen), wxColour(10, 255, 0));
    EXPECT_EQ(Stored("GmidRed"), -1) << "the store keeps what it had";
}

TEST_F(ArrowEditorTest, ApplyAndOKStoreTheSlidersDefaultAloneDoesNot)
{
    // A stored value is written before the editor opens, to show that the editor reads the store
    // when it opens.
    SettingsStore(SharedSettingsName)->Write("GendBlue", 77L);
    RunEditor([&](CArrowColor& editor) {
        EXPECT_EQ(editor.GetEblue()->GetValue(), 77);
        editor.GetSgreen()->SetValue(99); // as the colour chooser leaves it: no slider event
        // Button 10016 is Apply: it reads the sliders' values directly, so 99 reaches startGreen
        // even though no slider event was sent.
        wxCommandEvent apply(wxEVT_BUTTON, 10016);
        editor.ProcessWindowEvent(apply);
        EXPECT_EQ(editor.startGreen, 99);
        editor.Close();
    });
    EXPECT_EQ(Stored("GstartGreen"), 99);
    EXPECT_EQ(Pen(view->arrowLowPen), wxColour(0, 99, 255));

    RunEditor([&](CArrowColor& editor) {
        // Button 10041 is Default: it resets the sliders, and the view's pens take the defaults on
        // close, but the store keeps 99.
        wxCommandEvent defaults(wxEVT_BUTTON, 10041);
        editor.ProcessWindowEvent(defaults);
        EXPECT_EQ(editor.GetSgreen()->GetValue(), 0);
        EXPECT_EQ(editor.GetEblue()->GetValue(), 0);
        editor.Close();
    });
    EXPECT_EQ(Stored("GstartGreen"), 99) << "Default alone stores nothing";
    EXPECT_EQ(Pen(view->arrowLowPen), wxColour(0, 0, 255));

    RunEditor([&](CArrowColor& editor) {
        wxCommandEvent defaults(wxEVT_BUTTON, 10041);
        editor.ProcessWindowEvent(defaults);
        // OK after Default writes the default values, including GendGreen 50, to the store.
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        editor.ProcessWindowEvent(ok);
    });
    EXPECT_EQ(Stored("GstartGreen"), 0);
    EXPECT_EQ(Stored("GendBlue"), 0);
    EXPECT_EQ(Stored("GendGreen"), 50);
    EXPECT_EQ(Pen(view->arrowHighPen), wxColour(250, 50, 0));
}

} // namespace
