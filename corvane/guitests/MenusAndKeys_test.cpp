// The tracker's menus as a person meets them: every menu opened while idle and while receiving,
// with its modes switched on and off, makes no toolkit assert and puts no mark on an item that is
// not a check item; and each accelerator the menus name, pressed on the map, runs its command once.
#include "CorvaneFixture.h"
#include "corvane/CorvaneIds.h"
#include "corvane/MyCanvas.h"
#include "corvane/MyMenuBarFunc.h"
#include "kit/testing/KeyPresses.h"
#include "kit/testing/MenuCheck.h"

#include <wx/menu.h>
#include <wx/uiaction.h>

#include <string>
#include <vector>

namespace {

struct TrackerMenusTest : TrackerViewFixture {
    void SetUp() override
    {
        MakeFrameAndView("corvane-menus");
        // The frame as the program makes it: its menu bar and the map's canvas.
        frame->SetMenuBar(MyMenuBarFunc());
        frame->canvas = frame->CreateCanvas(view, frame);
        view->canvas = frame->canvas;
        frame->Show();
        ASSERT_TRUE(guitest::RunEventsUntil([&] { return frame->IsShownOnScreen(); }));
    }
    void TearDown() override
    {
        CloseFrame();
        RemoveFolder();
    }
    void Command(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        frame->ProcessWindowEvent(event);
        guitest::FlushEvents();
    }
};

TEST_F(TrackerMenusTest, EveryMenuOpensCleanlyIdleAndReceivingWithItsModesOnAndOff)
{
    const struct {
        int id;
        const char* name;
    } switches[] = {{ID_ZOOM, "Zoom"},
                    {ID_SNR_TEST, "Signal to noise test"},
                    {ID_ELEVATION_10, "10 Degrees"},
                    {ID_ELEVATION_0, "0 Degrees"}};
    for (bool receiving : {false, true}) {
        SCOPED_TRACE(receiving ? "receiving" : "idle");
        wxDynamicCast(view->GetDocument(), XCorvaneDoc)->receiving = receiving;
        EXPECT_EQ(guitest::OpenEveryMenu(frame), std::vector<std::string>{});
        for (const auto& item : switches)
            for (const char* step : {"on", "off"}) {
                Command(item.id);
                EXPECT_EQ(guitest::OpenEveryMenu(frame), std::vector<std::string>{})
                    << item.name << " " << step;
            }
    }
    wxDynamicCast(view->GetDocument(), XCorvaneDoc)->receiving = false;
}

TEST_F(TrackerMenusTest, EachMenuAcceleratorRunsItsCommandOnceWithTheKeyboardOnTheMap)
{
    frame->Raise();
    frame->canvas->SetFocus();
    ASSERT_TRUE(guitest::RunEventsUntil([&] { return wxWindow::FindFocus() == frame->canvas; }));
    guitest::SyncWithServer();
    // Every item enabled, as each is in some state of the tracker.
    guitest::CommandLog log(true);
    frame->PushEventHandler(&log);
    guitest::PressEachAccelerator(
        {
            {"Shift-z", 'Z', wxMOD_SHIFT, ID_ZOOM},
            {"Ctrl-m", 'm', wxMOD_CONTROL, ID_MUTE},
            {"Ctrl-A", 'a', wxMOD_CONTROL, ID_MUX_A},
            {"Ctrl-B", 'b', wxMOD_CONTROL, ID_MUX_B},
            {"Ctrl-C", 'c', wxMOD_CONTROL, ID_MUX_BOTH},
            {"Ctrl-1", '1', wxMOD_CONTROL, ID_RX_CH1},
            {"Ctrl-2", '2', wxMOD_CONTROL, ID_RX_CH2},
            {"Ctrl-3", '3', wxMOD_CONTROL, ID_RX_CH3},
            {"Ctrl-4", '4', wxMOD_CONTROL, ID_RX_CH4},
            // The frame's "Shortcuts" pop-up.
            {"Ctrl-N", 'n', wxMOD_CONTROL, wxID_NEW},
            {"Ctrl-X", 'x', wxMOD_CONTROL, wxID_OPEN},
        },
        log, frame->canvas);
    frame->RemoveEventHandler(&log);
}

} // namespace
