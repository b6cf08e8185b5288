/*
 * Reads which toolbar tools sit in the overflow menu. It polls a test hook for their positions
 * until at least fewest are there, maps each position to its tool, and drops control tools.
 */
#include "kit/testing/OverflowMenu.h"

#include "kit/testing/GuiTest.h"
#include "kit/testing/ShownControls.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/toolbar.h>

#include <algorithm>

namespace guitest {

std::vector<std::pair<int, const wxToolBarToolBase*>> ToolsInOverflowMenu(wxFrame* frame, size_t fewest)
{
    std::vector<int> hidden;
    EXPECT_TRUE(RunEventsUntil([&] {
        hidden = testhooks::ToolsInOverflow(frame);
        return hidden.size() >= fewest;
    })) << hidden.size()
        << " tools in the overflow menu, expected " << fewest << " at least";
    std::vector<std::pair<int, const wxToolBarToolBase*>> tools;
    // A -1 from the hook is reported as a missing toolbar widget, and any one of them fails the
    // whole read.
    if (std::count(hidden.begin(), hidden.end(), -1) != 0) {
        ADD_FAILURE() << "no toolbar widget";
        return tools;
    }
    for (int position : hidden) {
        const wxToolBarToolBase* tool = frame->GetToolBar()->GetToolByPos(position);
        if (!tool) {
            ADD_FAILURE() << position;
            return {};
        }
        if (!tool->IsControl()) // the record chooser is left out of the menu
            tools.emplace_back(position, tool);
    }
    return tools;
}

} // namespace guitest
