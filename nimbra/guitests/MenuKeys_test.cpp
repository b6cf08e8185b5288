// Real key presses in a picture window: each accelerator its menus name runs the command it names,
// once, with the keyboard on the picture and in the window as it opens.
#include "kit/MyChildFrame.h"
#include "nimbra/MyCanvas.h"
#include "nimbra/NimbraIds.h"
#include "nimbra/NimbraMenus.h"
#include "kit/testing/KeyPresses.h"
#include "PictureWindow_testutil.h"

#include <wx/menu.h>
#include <wx/toolbar.h>
#include <wx/uiaction.h>

#include <string>
#include <vector>

namespace {

struct PictureKeysTest : PictureWindowTest {
    void SetUp() override
    {
        PictureWindowTest::SetUp();
        // The picture window with the program's menu bar and toolbar.
        services.createChildFrame = [this](wxDocument* picture, wxView* pictureView) {
            auto* window = new MyChildFrame(picture, pictureView, services.mainFrame, "Child Frame",
                                            wxPoint(0, 99), wxSize(800, 600), wxDEFAULT_FRAME_STYLE);
            window->SetMenuBar(MyMenuBarFunc());
            wxToolBar* tools = window->CreateToolBar(wxTB_HORIZONTAL | wxTB_FLAT, wxID_ANY, "ToolBar");
            MyToolBarFunc(tools);
            MyToolBoxFunc(tools);
            return window;
        };
        doc = Open("keys.dib");
        ASSERT_NE(doc, nullptr);
        frame = ViewOf(doc)->childFrame;
        ASSERT_TRUE(guitest::RunEventsUntil([&] { return frame->IsShownOnScreen(); }));
        frame->Raise();
        guitest::SyncWithServer();
        frame->PushEventHandler(&log);
    }
    void TearDown() override
    {
        if (frame)
            frame->RemoveEventHandler(&log);
        PictureWindowTest::TearDown();
    }

    void EachMenuAcceleratorRunsItsCommandOnce(const wxWindow* keeper)
    {
        guitest::PressEachAccelerator(
            {
                {"Ctrl-O", 'o', wxMOD_CONTROL, wxID_OPEN},
                {"Ctrl-f4", WXK_F4, wxMOD_CONTROL, ID_FILE_CLOSE_PICTURE},
                {"Ctrl-P", 'p', wxMOD_CONTROL, wxID_PRINT},
                {"Ctrl-C", 'c', wxMOD_CONTROL, wxID_COPY},
                {"Ctrl-z", 'z', wxMOD_CONTROL, ID_EDIT_UNDO},
                {"Shift-U", 'U', wxMOD_SHIFT, ID_OUTLINE_UP},
                {"Shift-D", 'D', wxMOD_SHIFT, ID_OUTLINE_DOWN},
                {"Alt-l", 'l', wxMOD_ALT, ID_OUTLINE_LEFT},
                {"Alt-r", 'r', wxMOD_ALT, ID_OUTLINE_RIGHT},
                {"Shift-H", 'H', wxMOD_SHIFT, ID_CHANNEL_HISTEQ},
                {"Shift-S", 'S', wxMOD_SHIFT, ID_CHANNEL_SWAP},
                {"Shift-O", 'O', wxMOD_SHIFT, ID_CHANNEL_RESET_ORIGINAL},
                {"Shift-G", 'G', wxMOD_SHIFT, ID_CHANNEL_GRIB_OVERLAY},
            },
            log, keeper);
    }

    xnimbraDoc* doc = nullptr;
    wxFrame* frame = nullptr;
    // Every item enabled, as the commands are in some state of the picture; none runs (Open and
    // Print would show their dialogs).
    guitest::CommandLog log{true};
};

TEST_F(PictureKeysTest, EachMenuAcceleratorRunsItsCommandOnceWithTheKeyboardOnThePicture)
{
    wxWindow* canvas = ViewOf(doc)->canvas;
    canvas->SetFocus();
    ASSERT_TRUE(guitest::RunEventsUntil([&] { return wxWindow::FindFocus() == canvas; }));
    guitest::SyncWithServer();
    EachMenuAcceleratorRunsItsCommandOnce(canvas);
}

TEST_F(PictureKeysTest, EachMenuAcceleratorRunsItsCommandOnceInTheWindowAsOpened)
{
    EachMenuAcceleratorRunsItsCommandOnce(wxWindow::FindFocus());
}

} // namespace
