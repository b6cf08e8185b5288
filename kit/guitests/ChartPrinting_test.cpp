// The one-page canvas printout, the print commands' outcomes and the print preview's life.
#include "kit/MyPrintout.h"
#include "kit/PrintCommands.h"
#include "kit/testing/GuiTest.h"
#include "platform/Messages.h"
#include "platform/testing/MessageRecorder.h"

#include "kit/testing/PrintFile.h"
#include "TestCanvas.h"

#include <gtest/gtest.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/prntbase.h>
#include <wx/statusbr.h>
#include <wx/weakref.h>

namespace {

// Settings made before the toolkit started its printing, as a program's member made with its
// application object is; a case changes them, and each case starts from those made at load.
const wxPrintData settingsAsMadeAtLoad;
wxPrintData settingsMadeAtLoad;

class ChartWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        settingsMadeAtLoad = settingsAsMadeAtLoad;
        frame = new wxFrame(nullptr, wxID_ANY, "chart", wxDefaultPosition, wxSize(400, 300));
        canvas = new TestCanvas(&view, frame);
        frame->Show();
    }
    void TearDown() override
    {
        if (frame)
            frame->Destroy();
        guitest::FlushEvents();
    }

    TestView view;
    wxWeakRef<wxFrame> frame;
    TestCanvas* canvas = nullptr;
};

TEST_F(ChartWindow, PrintoutIsOnePageDrawnByTheCanvasWhilePrinting)
{
    MyPrintout printout("ignored", canvas);
    EXPECT_EQ(printout.GetTitle(), "Printout");
    // Any page range asked for prints page 1 only.
    const std::vector<PrintedPage> pages = ParsePages(PrintToPostScript(printout, 1, 5));
    ASSERT_EQ(pages.size(), 1u);
    ASSERT_EQ(pages[0].texts.size(), 1u);
    EXPECT_EQ(pages[0].texts[0].text, "chart on paper");
    EXPECT_EQ(view.drawnWhilePrinting, std::vector<bool>{true});
    EXPECT_FALSE(view.printing);
    EXPECT_TRUE(printout.HasPage(1));
    EXPECT_FALSE(printout.HasPage(2));
}

TEST_F(ChartWindow, PrintoutWithoutDeviceContextFails)
{
    MyPrintout printout("Printout", canvas);
    EXPECT_FALSE(printout.OnPrintPage(1));
    EXPECT_TRUE(view.drawnWhilePrinting.empty());
}

TEST(PrintCommand, OutcomeDecidesSettingsAndMessage)
{
    struct Case {
        bool printed;
        wxPrinterError error;
        bool settingsTaken;
        const char* message;
    };
    const Case cases[] = {
        {true, wxPRINTER_NO_ERROR, true, nullptr},
        {false, wxPRINTER_CANCELLED, false, "You canceled printing"},
        {false, wxPRINTER_ERROR, false,
         "There was a problem printing.\nPerhaps your current printer is not set correctly?"},
    };
    for (const Case& c : cases) {
        MessageRecorder messages;
        wxPrintData settings;
        settings.SetNoCopies(1);
        wxPrintData used;
        used.SetNoCopies(3);
        FinishPrintCommand(c.printed, c.error, used, settings);
        EXPECT_EQ(settings.GetNoCopies(), c.settingsTaken ? 3 : 1);
        if (c.message) {
            ASSERT_EQ(messages.Count(), 1u);
            EXPECT_EQ(messages.Messages()[0].text, c.message);
            EXPECT_EQ(messages.Messages()[0].caption, "Printing");
            EXPECT_EQ(messages.Messages()[0].style, wxOK);
        } else {
            EXPECT_EQ(messages.Count(), 0u);
        }
    }
}

TEST_F(ChartWindow, CancelledPrintDialogIsReportedAndKeepsTheSettings)
{
    MessageRecorder messages;
    wxPrintData settings;
    settings.SetNoCopies(4);
    guitest::NativeDialogAnswer cancel(guitest::GtkResponseCancel);
    // The test hooks record the answer here; it must come before the command goes on.
    size_t messagesWhenAnswered = 99;
    cancel.WhenAnswered([&] { messagesWhenAnswered = messages.Count(); });
    PrintCommand(canvas, settings, canvas);
    ASSERT_TRUE(cancel.Answered());
    EXPECT_EQ(messagesWhenAnswered, 0u) << "told of the answer before the cancelled print was reported";
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, "You canceled printing");
    EXPECT_EQ(messages.Messages()[0].caption, "Printing");
    EXPECT_EQ(settings.GetNoCopies(), 4);
    EXPECT_TRUE(view.drawnWhilePrinting.empty());
}

TEST_F(ChartWindow, SettingsMadeBeforeTheToolkitStartedServeThePrintDialogsAndThePreview)
{
    ASSERT_NE(settingsMadeAtLoad.GetNativeData()->GetClassInfo(),
              wxPrintData().GetNativeData()->GetClassInfo())
        << "made with the fallback printing's native part";
    settingsMadeAtLoad.SetNoCopies(3);
    settingsMadeAtLoad.SetOrientation(wxLANDSCAPE);
    const wxPrintData renewed = WithCurrentNativePart(settingsMadeAtLoad);
    EXPECT_EQ(renewed.GetNativeData()->GetClassInfo(), wxPrintData().GetNativeData()->GetClassInfo());
    EXPECT_EQ(renewed.GetNoCopies(), 3);
    EXPECT_EQ(renewed.GetOrientation(), wxLANDSCAPE);

    MessageRecorder messages;
    {
        guitest::NativeDialogAnswer cancel(guitest::GtkResponseCancel);
        PrintCommand(canvas, settingsMadeAtLoad, canvas);
        ASSERT_TRUE(cancel.Answered());
    }
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, "You canceled printing");
    EXPECT_EQ(settingsMadeAtLoad.GetNoCopies(), 3);
    {
        guitest::NativeDialogAnswer cancel(guitest::GtkResponseCancel);
        PrintSetupCommand(settingsMadeAtLoad, canvas);
        ASSERT_TRUE(cancel.Answered());
    }
    EXPECT_EQ(settingsMadeAtLoad.GetOrientation(), wxLANDSCAPE);

    wxWeakRef<wxFrame> preview(
        PrintPreviewCommand(canvas, settingsMadeAtLoad, nullptr, "Nimbra Print Preview"));
    ASSERT_TRUE(preview);
    EXPECT_TRUE(guitest::RunEventsUntil([&] { return !view.drawnWhilePrinting.empty(); }));
    preview->Close(true);
    EXPECT_TRUE(guitest::RunEventsUntil([&] { return !preview; }));
    EXPECT_EQ(messages.Count(), 1u);
}

TEST_F(ChartWindow, PreviewShowsTheCanvasAndClosesWithIt)
{
    MessageRecorder messages;
    wxPrintData settings;
    settings.SetNoCopies(2);
    wxWeakRef<wxFrame> preview(PrintPreviewCommand(canvas, settings, nullptr, "Tormalin Print Preview"));
    EXPECT_FALSE(view.printing);
    EXPECT_EQ(settings.GetNoCopies(), 2);
    if (!preview) {
        // No usable printer: the failure is reported and the chart draws as before.
        ASSERT_EQ(messages.Count(), 1u);
        EXPECT_EQ(messages.Messages()[0].text,
                  "There was a problem previewing.\nPerhaps your current printer is not set correctly?");
        EXPECT_EQ(messages.Messages()[0].caption, "Previewing");
        GTEST_SKIP() << "no print preview on this machine";
    }
    EXPECT_EQ(messages.Count(), 0u);
    EXPECT_EQ(preview->GetTitle(), "Tormalin Print Preview");
    EXPECT_EQ(preview->GetName(), "frame");
    EXPECT_EQ(canvas->OpenPreviews(), 1);
    // The preview draws the page through the canvas, with the printing flag set only meanwhile.
    EXPECT_TRUE(guitest::RunEventsUntil([&] { return !view.drawnWhilePrinting.empty(); }));
    for (bool printing : view.drawnWhilePrinting)
        EXPECT_TRUE(printing);
    EXPECT_FALSE(view.printing);

    // The chart window goes while its preview is open: the preview goes with it.
    frame->Destroy();
    EXPECT_TRUE(guitest::RunEventsUntil([&] { return !frame && !preview; }));
}

// The preview opens at a size that shows its buttons whole and the page at once: 600 by 650, wider
// where the buttons need it, within the work area of a screen of any size.
TEST_F(ChartWindow, PreviewOpensShowingItsButtonsAndThePage)
{
    // Its parent the program's main frame, hidden as the chart viewer's is.
    auto* mainFrame = new wxFrame(nullptr, wxID_ANY, "main");
    wxWeakRef<wxFrame> preview(
        PrintPreviewCommand(canvas, wxPrintData(), mainFrame, "Tormalin Print Preview"));
    if (!preview)
        GTEST_SKIP() << "no print preview on this machine";
    auto* frame = dynamic_cast<wxPreviewFrame*>(preview.get());
    ASSERT_NE(frame, nullptr);
    wxPreviewCanvas* page = nullptr;
    for (wxWindow* child : frame->GetChildren())
        if (auto* c = dynamic_cast<wxPreviewCanvas*>(child))
            page = c;
    ASSERT_NE(page, nullptr);
    guitest::SyncWithServer();
    ASSERT_TRUE(guitest::RunEventsUntil([&] { return !view.drawnWhilePrinting.empty(); }));
    guitest::SyncWithServer();

    const wxRect area = wxDisplay(frame).GetClientArea();
    const wxSize size = frame->GetSize();
    EXPECT_GE(size.x, std::min(600, area.width)) << size.x << "x" << size.y;
    EXPECT_GE(size.y, std::min(650, area.height)) << size.x << "x" << size.y;
    EXPECT_LE(size.x, area.width);
    EXPECT_LE(size.y, area.height);
    wxWindow* buttons = frame->GetControlBar();
    ASSERT_NE(buttons, nullptr);
    EXPECT_GE(buttons->GetSize().x, buttons->GetBestSize().x) << "buttons squashed";
    EXPECT_GE(buttons->GetSize().y, buttons->GetBestSize().y) << "buttons squashed";
    // The page: white, on the canvas's darker ground, over much of the frame.
    EXPECT_GT(page->GetClientSize().y, size.y / 2);
    const std::vector<unsigned char> pixels = guitest::WindowPixels(page);
    size_t white = 0;
    for (size_t i = 0; i + 2 < pixels.size(); i += 3)
        white += pixels[i] == 255 && pixels[i + 1] == 255 && pixels[i + 2] == 255;
    EXPECT_GT(white, pixels.size() / 3 / 4) << "no page shown";
    preview->Close(true);
    EXPECT_TRUE(guitest::RunEventsUntil([&] { return !preview; }));
    mainFrame->Destroy();
}

TEST_F(ChartWindow, PreviewNamesItsPageWhileLaidOutAFewPixelsWideWithoutADrawingError)
{
    wxWeakRef<wxFrame> preview(PrintPreviewCommand(canvas, wxPrintData(), nullptr, "Nimbra Print Preview"));
    if (!preview)
        GTEST_SKIP() << "no print preview on this machine";
    wxStatusBar* bar = preview->GetStatusBar();
    auto* buttons =
        dynamic_cast<wxPreviewControlBar*>(dynamic_cast<wxPreviewFrame*>(preview.get())->GetControlBar());
    ASSERT_TRUE(bar && buttons && buttons->GetPrintPreview());
    ASSERT_TRUE(guitest::RunEventsUntil(
        [&] { return bar->IsShownOnScreen() && bar->GetStatusText() == "Page 1 of 1"; }));
    const wxSize laidOut = bar->GetSize();
    // Under a window manager the first preview of a session renders its page while the frame waits
    // for the manager's borders, its bars laid out a pixel or two wide.
    bar->SetSize(2, 2);
    bar->SetStatusText("");
    testing::internal::CaptureStderr();
    EXPECT_TRUE(buttons->GetPrintPreview()->RenderPage(1));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "nothing on standard error";
    // The page's name is kept and shown once the bar has its size.
    EXPECT_EQ(bar->GetStatusText(), "Page 1 of 1");
    bar->SetSize(laidOut);
    wxRect field;
    EXPECT_TRUE(bar->GetFieldRect(0, field) && !field.IsEmpty());
    preview->Close(true);
    EXPECT_TRUE(guitest::RunEventsUntil([&] { return !preview; }));
}

TEST_F(ChartWindow, ViewCanClosePreviewsItself)
{
    wxWeakRef<wxFrame> preview(PrintPreviewCommand(canvas, wxPrintData(), nullptr, "Nimbra Print Preview"));
    if (!preview)
        GTEST_SKIP() << "no print preview on this machine";
    canvas->ClosePreviews();
    EXPECT_EQ(canvas->OpenPreviews(), 0);
    EXPECT_TRUE(guitest::RunEventsUntil([&] { return !preview; }));
    // The chart window works on after its preview went.
    EXPECT_TRUE(frame->IsEnabled());
}

} // namespace
