/*
 * Presses accelerator keys through the X server and checks each against a CommandLog, whose menu
 * handler records the id of every command that reaches the window it is pushed on. The log is
 * cleared before each key, so each key is judged by its own ids alone.
 */
#include "kit/testing/KeyPresses.h"

#include "kit/testing/GuiTest.h"

#include <gtest/gtest.h>
#include <wx/uiaction.h>
#include <wx/window.h>

namespace guitest {

CommandLog::CommandLog(bool enableAll)
{
    Bind(wxEVT_MENU, [this](wxCommandEvent& event) { ids.push_back(event.GetId()); });
    if (enableAll)
        Bind(wxEVT_UPDATE_UI, [](wxUpdateUIEvent& event) { event.Enable(true); });
}

void PressEachAccelerator(const std::vector<AcceleratorKey>& keys, CommandLog& log, const wxWindow* keeper)
{
    wxUIActionSimulator sim;
    for (const auto& k : keys) {
        log.ids.clear();
        sim.Char(k.key, k.modifiers);
        SyncWithServer();
        // Waiting stops at the first id, but the exact comparison below still fails a key that ran
        // two commands or a different one.
        const bool ran = RunEventsUntil([&] { return !log.ids.empty(); }, 3000);
        SyncWithServer(); // a second run of the same key would be queued by now
        EXPECT_TRUE(ran && log.ids == std::vector<int>{k.id})
            << k.accelerator << ": commands " << ::testing::PrintToString(log.ids) << ", expected " << k.id;
        if (!ran) {
            sim.Char(WXK_ESCAPE); // closes a menu the key opened instead
            SyncWithServer();
        }
        EXPECT_EQ(wxWindow::FindFocus(), keeper) << k.accelerator << ": the keyboard stayed where it was";
    }
}

} // namespace guitest
