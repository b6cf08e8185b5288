// The tool box with its palette status bar, the enhancement and filter commands of a picture
// window, and the temperature palette editor recolouring the picture from idle time.
#include "kit/MyChildFrame.h"
#include "kit/testing/GuiTest.h"
#include "kit/testing/ModalRun.h"
#include "nimbra/CSeed.h"
#include "nimbra/MyCanvas.h"
#include "nimbra/NimbraIds.h"
#include "nimbra/NimbraMenus.h"
#include "nimbra/NimbraServices.h"
#include "nimbra/ToolBox.h"
#include "nimbra/picture/PassPicture_testutil.h"
#include "nimbra/xnimbraDoc.h"
#include "nimbra/xnimbraFrame.h"
#include "nimbra/xnimbraView.h"
#include "platform/Messages.h"
#include "platform/testing/MessageRecorder.h"
#include "platform/Settings.h"
#include "platform/TestChild.h"
#include "PictureWindow_testutil.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/evtloop.h>
#include <wx/menu.h>
#include <wx/slider.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <fstream>
#include <sys/stat.h>
#include <memory>

namespace {

struct PaletteToolsTest : ToolBoxWindowTest {
    PaletteToolsTest() : ToolBoxWindowTest(1201) {}
    // Picture windows with the program's menu bar, so that its accelerators work.
    wxDocChildFrame* MakeWindow(wxDocument* doc, wxView* view) override
    {
        auto* frame = new MyChildFrame(doc, view, mainFrame, "Child Frame", wxPoint(0, 99), wxSize(800, 600),
                                       wxDEFAULT_FRAME_STYLE);
        frame->SetMenuBar(MyMenuBarFunc());
        return frame;
    }

    static xnimbraView* View(xnimbraDoc* doc) { return wxDynamicCast(doc->GetFirstView(), xnimbraView); }

    // A menu command as the picture window's menu gives it.
    static void Command(xnimbraDoc* doc, int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        View(doc)->childFrame->ProcessWindowEvent(event);
    }
    // The state the picture window's menu would show for a command.
    static wxUpdateUIEvent Update(xnimbraDoc* doc, int id)
    {
        wxUpdateUIEvent event(id);
        View(doc)->childFrame->ProcessWindowEvent(event);
        return event;
    }
};

bool StripIsGrey(const wxImage& image)
{
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            if (image.GetRed(x, y) != x || image.GetGreen(x, y) != x || image.GetBlue(x, y) != x)
                return false;
    return true;
}

// Whether every pixel of the picture shows its grey value through the palette (entries 0..254).
bool PictureShows(const CPictureModel& model, const Palette& palette)
{
    for (size_t i = 0; i < model.monoPlane.size(); ++i) {
        const unsigned char v = model.monoPlane[i];
        if (v == 255)
            continue;
        const PictureColour& c = palette[v];
        if (model.picture[i * 3] != c.red || model.picture[i * 3 + 1] != c.green ||
            model.picture[i * 3 + 2] != c.blue)
            return false;
    }
    return true;
}

// The editor's palette for Ref 128 and Spread 128.
Palette Ramp(const SeedColours& colours)
{
    Palette p = GreyPalette();
    CSeedPalette().ChangePalette(p, 128, 128, colours);
    return p;
}

const SeedColours kRgb{255, 0, 0, 0, 255, 0, 0, 0, 255};
const SeedColours kMono{0, 0, 0, 127, 127, 127, 255, 255, 255};

// Runs the toolkit's own event loop for a while with no input and no idle time asked for by the
// test; at `lookAtMs` it records what look() says.
bool LookAfterQuietTime(int lookAtMs, const std::function<bool()>& look)
{
    wxGUIEventLoop loop;
    bool seen = false;
    wxTimer lookTimer, endTimer;
    lookTimer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { seen = look(); });
    endTimer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { loop.Exit(); });
    lookTimer.StartOnce(lookAtMs);
    endTimer.StartOnce(lookAtMs + 50);
    loop.Run();
    return seen;
}

TEST_F(PaletteToolsTest, ToolBoxIsBuiltHiddenWithTheGreyStripAndStaysThroughACloseRequest)
{
    CToolBoxFrame* box = ToolBoxOf(mainFrame);
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->IsShown());
    EXPECT_EQ(box->GetTitle(), "ToolBox");
    EXPECT_EQ(box->GetName(), "ToolBox");
    EXPECT_NE(box->GetToolBar(), nullptr);
    MyShortStatusBar* bar = ShortStatusBar(mainFrame);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar, ShortStatusBar()) << "found through the installed main frame";
    EXPECT_EQ(WideStatusBar(mainFrame), nullptr);
    EXPECT_EQ(bar->slider->GetValue(), 127);
    EXPECT_EQ(bar->slider->GetMin(), 0);
    EXPECT_EQ(bar->slider->GetMax(), 255);
    EXPECT_EQ(bar->temperatureText->GetValue(), "-- C");
    EXPECT_EQ(bar->paletteImage->GetWidth(), 256);
    EXPECT_EQ(bar->paletteImage->GetHeight(), 17);
    EXPECT_TRUE(StripIsGrey(*bar->paletteImage));

    // The window manager's close only hides it: the status bar lives on for the document.
    box->Close(false);
    guitest::FlushEvents();
    EXPECT_EQ(ToolBoxOf(mainFrame), box);
    EXPECT_FALSE(box->IsShown());

    // Built again, there is still one tool box, and the old one is not reached.
    CToolBoxFrame* again = RecreateToolBox(*wxTheApp, mainFrame);
    guitest::FlushEvents();
    EXPECT_EQ(ToolBoxOf(mainFrame), again);
    int boxes = 0;
    for (wxWindow* child : mainFrame->GetChildren())
        boxes += dynamic_cast<CToolBoxFrame*>(child) != nullptr;
    EXPECT_EQ(boxes, 1);
}

TEST_F(PaletteToolsTest, SliderStepsBeforeAnIdleTimeMakeOneNarrowEnhancementOfTheDocument)
{
    xnimbraDoc* doc = Open("pass.dib");
    ASSERT_NE(doc, nullptr);
    MyShortStatusBar* bar = ShortStatusBar();
    ASSERT_NE(bar, nullptr);
    int enhancements = 0;
    doc->model.updateAllViews = [&] { ++enhancements; };

    // Set from code: no scroll event, no enhancement.
    bar->slider->SetValue(90);
    guitest::FlushEvents();
    EXPECT_EQ(enhancements, 0);
    EXPECT_FALSE(bar->sliderMoved);

    for (const wxEventType kind :
         {wxEVT_SCROLL_THUMBTRACK, wxEVT_SCROLL_LINEDOWN, wxEVT_SCROLL_THUMBRELEASE}) {
        wxScrollEvent scroll(kind, bar->slider->GetId(), 100);
        scroll.SetEventObject(bar->slider);
        bar->slider->SetValue(100);
        bar->slider->GetEventHandler()->ProcessEvent(scroll);
    }
    EXPECT_TRUE(bar->sliderMoved);
    EXPECT_EQ(enhancements, 0) << "nothing before idle time";
    guitest::FlushEvents();
    EXPECT_EQ(enhancements, 1);
    EXPECT_EQ(doc->model.enhanceCentre, 100);
    EXPECT_TRUE(doc->model.undoAvailable);
    EXPECT_EQ(bar->temperatureText->GetValue(), doc->model.PixToTempS(100));
    // The strip image shows the ramp; the strip button keeps the grey it was built with.
    EXPECT_EQ(wxColour(bar->paletteImage->GetRed(92, 5), bar->paletteImage->GetGreen(92, 5),
                       bar->paletteImage->GetBlue(92, 5)),
              wxColour(255, 0, 0));
    EXPECT_TRUE(StripIsGrey(bar->paletteButton->GetBitmapLabel().ConvertToImage()));

    // A slider value below the ramp's reach is clamped and shown back on the slider.
    bar->slider->SetValue(3);
    bar->sliderMoved = true;
    guitest::FlushEvents();
    EXPECT_EQ(enhancements, 2);
    EXPECT_EQ(bar->slider->GetValue(), 16);
}

TEST_F(PaletteToolsTest, EnhancementCommandsFollowTheAlignmentAndUndoAfterAFilterRestoresThePicture)
{
    xnimbraDoc* doc = Open("pass.dib");
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(doc->model.aligned);
    for (const int id :
         {ID_CHANNEL_WIDE_ENHANCE, ID_CHANNEL_NARROW_ENHANCE, ID_CHANNEL_VISIBLE_ENHANCE,
          ID_CHANNEL_IR_LOW_ENHANCE, ID_CHANNEL_IR_HIGH_ENHANCE, ID_CHANNEL_HISTEQ, ID_CHANNEL_TEMPERATURE})
        EXPECT_TRUE(Update(doc, id).GetEnabled()) << id;
    EXPECT_FALSE(Update(doc, ID_EDIT_UNDO).GetEnabled());

    const std::vector<unsigned char> original = doc->model.picture;
    Command(doc, ID_IMAGE_SMOOTH);
    ASSERT_NE(doc->model.picture, original);
    EXPECT_TRUE(Update(doc, ID_EDIT_UNDO).GetEnabled());

    // Ctrl-Z typed into the picture window.
    xnimbraView* view = View(doc);
    view->childFrame->Raise();
    guitest::ClickAt(view->canvas);
    wxUIActionSimulator sim;
    sim.Char('z', wxMOD_CONTROL);
    guitest::RunEventsUntil([&] { return doc->model.picture == original; });
    EXPECT_EQ(doc->model.picture, original);
    EXPECT_FALSE(Update(doc, ID_EDIT_UNDO).GetEnabled());

    // Undo All Changes after an enhancement and a zoom: the grey picture at half size.
    Command(doc, ID_CHANNEL_VISIBLE_ENHANCE);
    view->zoomMode = 1;
    view->displayWidth = 1800;
    Command(doc, ID_IMAGE_UNDO_ALL);
    EXPECT_EQ(view->zoomMode, 2);
    EXPECT_EQ(view->displayWidth, 900);
    EXPECT_EQ(view->displayHeight, 600);
    EXPECT_EQ(doc->model.picture, original);
    EXPECT_TRUE(Update(doc, ID_EDIT_UNDO).GetEnabled()) << "Undo All keeps the undo copy";

    // Without an aligned picture the enhancements are disabled; Undo All and Blend stay enabled.
    doc->model.aligned = false;
    EXPECT_FALSE(Update(doc, ID_CHANNEL_WIDE_ENHANCE).GetEnabled());
    EXPECT_FALSE(Update(doc, ID_CHANNEL_TEMPERATURE).GetEnabled());
    EXPECT_FALSE(Update(doc, ID_IMAGE_UNDO_ALL).GetSetEnabled()) << "left as it is";
}

TEST_F(PaletteToolsTest, EditorRecoloursThePictureHalfASecondAfterItOpensWithoutFurtherInput)
{
    xnimbraDoc* doc = Open("pass.dib");
    ASSERT_NE(doc, nullptr);
    const std::vector<unsigned char> plain = doc->model.picture;
    Command(doc, ID_CHANNEL_TEMPERATURE);
    CSeed* editor = View(doc)->seedDialog.get();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->IsShown());
    EXPECT_EQ(editor->GetTitle(), "Advanced Palette Editor");
    EXPECT_EQ(editor->GetParent(), mainFrame);
    EXPECT_EQ(editor->GetRefslide()->GetValue(), 128);
    EXPECT_TRUE(doc->model.undoAvailable) << "the command takes an undo copy";

    // The editor starts from the stored colours (the defaults: red, green, blue) around grey 128
    // and recolours the picture half a second after it opened, with no input in between: the
    // toolkit's own loop runs, the test asks for no idle time.
    EXPECT_TRUE(editor->PaletteDirty());
    EXPECT_EQ(doc->model.picture, plain) << "not before the half second";
    const bool shown = LookAfterQuietTime(1500, [&] { return PictureShows(doc->model, Ramp(kRgb)); });
    EXPECT_TRUE(shown) << "the recolouring came without input";
    EXPECT_FALSE(editor->PaletteDirty());
    // The tool box's strip shows the applied palette too.
    EXPECT_EQ(ShortStatusBar()->paletteImage->GetRed(0, 0), 255);

    // A click on the MONO preset: the picture follows.
    wxButton* mono = dynamic_cast<wxButton*>(editor->FindWindow(ID_SEED_MONO));
    ASSERT_NE(mono, nullptr);
    guitest::ClickAt(mono);
    EXPECT_EQ(editor->GetSred()->GetValue(), 0);
    EXPECT_EQ(editor->GetMgreen()->GetValue(), 127);
    EXPECT_EQ(editor->GetEblue()->GetValue(), 255);
    EXPECT_TRUE(guitest::RunEventsUntil([&] { return PictureShows(doc->model, Ramp(kMono)); }));
    EXPECT_EQ(doc->model.appliedPalette[128], (PictureColour{127, 127, 127}));

    // The reference temperature with the correction from the store.
    EXPECT_EQ(editor->GetTemp()->GetValue(), SeedTemperatureText(doc->model.PixToTemp(128), 0.0, false));
    EXPECT_EQ(editor->GetTunits()->GetLabel(), "C");
}

TEST_F(PaletteToolsTest, EachEditorAppliesItsOwnChange)
{
    xnimbraDoc* first = Open("first.dib");
    xnimbraDoc* second = Open("second.dib");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    Command(first, ID_CHANNEL_TEMPERATURE);
    Command(second, ID_CHANNEL_TEMPERATURE);
    CSeed* a = View(first)->seedDialog.get();
    CSeed* b = View(second)->seedDialog.get();
    ASSERT_TRUE(a && b && a != b);
    wxCommandEvent mono(wxEVT_BUTTON, ID_SEED_MONO);
    a->ProcessWindowEvent(mono);
    b->ProcessWindowEvent(mono);
    const Palette monoPalette = Ramp(kMono);
    EXPECT_TRUE(guitest::RunEventsUntil(
        [&] { return PictureShows(first->model, monoPalette) && PictureShows(second->model, monoPalette); }));
    EXPECT_FALSE(a->PaletteDirty());
    EXPECT_FALSE(b->PaletteDirty());
}

TEST_F(PaletteToolsTest, EditorClosedByTheWindowManagerHidesAndGoesWithItsView)
{
    xnimbraDoc* doc = Open("pass.dib");
    ASSERT_NE(doc, nullptr);
    Command(doc, ID_CHANNEL_TEMPERATURE);
    xnimbraView* view = View(doc);
    CSeed* editor = view->seedDialog.get();
    ASSERT_NE(editor, nullptr);
    guitest::FlushEvents(); // the window is up before the window manager closes it
    editor->Close(false);
    guitest::FlushEvents();
    EXPECT_FALSE(editor->IsShown());
    EXPECT_EQ(view->seedDialog.get(), editor);
    // A second command shows the same editor again.
    Command(doc, ID_CHANNEL_TEMPERATURE);
    EXPECT_EQ(view->seedDialog.get(), editor);
    EXPECT_TRUE(editor->IsShown());

    // OK hides the editor and still brings the last change into the picture.
    wxCommandEvent mono(wxEVT_BUTTON, ID_SEED_MONO);
    editor->ProcessWindowEvent(mono);
    wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
    editor->ProcessWindowEvent(ok);
    EXPECT_FALSE(editor->IsShown());
    EXPECT_TRUE(guitest::RunEventsUntil([&] { return PictureShows(doc->model, Ramp(kMono)); }));

    // Destroyed another way (the main frame's end), the view no longer reaches it.
    editor->Destroy();
    guitest::FlushEvents();
    EXPECT_EQ(view->seedDialog.get(), nullptr);
    Command(doc, ID_CHANNEL_TEMPERATURE);
    EXPECT_NE(view->seedDialog.get(), nullptr);

    // Closing the picture takes its editor along.
    wxWeakRef<wxDialog> last(view->seedDialog.get());
    manager->CloseDocuments(true);
    guitest::FlushEvents();
    EXPECT_EQ(last.get(), nullptr);
}

TEST_F(PaletteToolsTest, PaletteFilesSaveLoadAndReportFailures)
{
    xnimbraDoc* doc = Open("pass.dib");
    ASSERT_NE(doc, nullptr);
    Command(doc, ID_CHANNEL_TEMPERATURE);
    CSeed* editor = View(doc)->seedDialog.get();
    ASSERT_NE(editor, nullptr);
    wxCommandEvent rgb(wxEVT_BUTTON, ID_SEED_RGB);
    editor->ProcessWindowEvent(rgb);
    const Palette saved = doc->model.palette;

    const std::string path = (root / "rgb.pal").string();
    ASSERT_TRUE(editor->SavePaletteFile(path));
    std::string text;
    {
        std::ifstream in(path);
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    EXPECT_EQ(text.rfind("255,0,0,253,1,0,", 0), 0u);

    wxCommandEvent mono(wxEVT_BUTTON, ID_SEED_MONO);
    editor->ProcessWindowEvent(mono);
    EXPECT_EQ(doc->model.palette[0], (PictureColour{0, 0, 0}));
    ASSERT_TRUE(editor->LoadPaletteFile(path));
    for (int i = 0; i < 255; ++i)
        ASSERT_EQ(doc->model.palette[i], saved[i]) << i;
    EXPECT_EQ(editor->GetRefslide()->GetValue(), 127);
    EXPECT_EQ(editor->GetSpreadslide()->GetValue(), 0);
    EXPECT_TRUE(editor->seed.marks[200]);
    EXPECT_TRUE(messages.Messages().empty());

    struct Case {
        const char* name;
        std::function<bool()> act;
        wxString message;
    };
    const std::string empty = (root / "empty.pal").string();
    std::ofstream(empty).flush();
    const std::string large = (root / "large.pal").string();
    std::ofstream(large) << std::string(kMaxPaletteFileBytes + 1, '1');
    std::vector<Case> cases = {
        {"missing file", [&] { return editor->LoadPaletteFile((root / "none.pal").string()); },
         "File open error\n" + (root / "none.pal").string() + ": It does not exist."},
        {"folder not writable", [&] { return editor->SavePaletteFile((root / "no/such.pal").string()); },
         "File open error\n" + (root / "no/such.pal").string() +
             ": No file can be made in its folder: No such file or directory."},
        {"empty file", [&] { return editor->LoadPaletteFile(empty); },
         "File open error\n" + empty + ": It is empty."},
        {"a device", [&] { return editor->SavePaletteFile("/dev/null"); },
         "File open error\n/dev/null: It is a device, not a file."},
        {"oversized file", [&] { return editor->LoadPaletteFile(large); },
         "Not a palette file: it is too large"},
    };
    // A pipe nobody writes to or reads from is refused at once, not waited on.
    const std::string pipe = (root / "pipe.pal").string();
    if (mkfifo(pipe.c_str(), 0600) == 0) {
        cases.push_back({"pipe to read", [&] { return editor->LoadPaletteFile(pipe); },
                         "File open error\n" + pipe + ": It is a pipe, not a file."});
        cases.push_back({"pipe to write", [&] { return editor->SavePaletteFile(pipe); },
                         "File open error\n" + pipe + ": It is a pipe, not a file."});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.Clear();
        const Palette before = doc->model.palette;
        EXPECT_FALSE(c.act());
        ASSERT_EQ(messages.Count(), 1u);
        EXPECT_EQ(messages.Messages()[0].text, c.message);
        EXPECT_EQ(doc->model.palette, before);
    }

    // A save that fails part-way (a full disc) says so and leaves the saved file whole.
    messages.Clear();
    {
        TestFileSizeLimit limit(1024);
        EXPECT_FALSE(editor->SavePaletteFile(path));
    }
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_EQ(messages.Messages()[0].text,
              "File write error\n" + path + ": It cannot be written: File too large.");
    {
        std::ifstream in(path);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), text);
    }

    // A file cut short is read as the format reads it, and the load says how much it held.
    messages.Clear();
    const std::string cut = (root / "cut.pal").string();
    std::ofstream(cut) << "255,0,0,253,";
    ASSERT_TRUE(editor->LoadPaletteFile(cut));
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_EQ(messages.Messages()[0].text,
              wxString::Format("The palette file %s is cut short: it holds 4 of the 765 values.", cut));
    EXPECT_EQ(doc->model.palette[0], (PictureColour{255, 0, 0}));
}

TEST_F(PaletteToolsTest, CorrectionIsStoredAndShownWithTheUnits)
{
    store->Write("Units", "NAUTICALUS");
    xnimbraDoc* doc = Open("pass.dib");
    ASSERT_NE(doc, nullptr);
    doc->model.units = "NAUTICALUS";
    Command(doc, ID_CHANNEL_TEMPERATURE);
    CSeed* editor = View(doc)->seedDialog.get();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->GetTunits()->GetLabel(), "F");
    editor->GetTempcorr()->ChangeValue("2.5");
    wxCommandEvent apply(wxEVT_BUTTON, ID_SEED_APPLY);
    editor->ProcessWindowEvent(apply);
    EXPECT_DOUBLE_EQ(doc->model.tempCorrection, 2.5);
    EXPECT_DOUBLE_EQ(store->ReadDouble("TempCorr", 0.0), 2.5);
    EXPECT_EQ(editor->GetTemp()->GetValue(), SeedTemperatureText(doc->model.PixToTemp(128), 2.5, true));
    EXPECT_TRUE(editor->GetTemp()->GetValue().EndsWith(" F"));
    editor->GetTempcorr()->ChangeValue("warm");
    editor->ProcessWindowEvent(apply);
    EXPECT_DOUBLE_EQ(doc->model.tempCorrection, 0.0);
}

} // namespace
