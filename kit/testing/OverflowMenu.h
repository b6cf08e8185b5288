#pragma once
// The tools a frame's toolbar offers in its overflow menu, read for the window tests.
#include <cstddef>
#include <utility>
#include <vector>

class wxFrame;
class wxToolBarToolBase;

namespace guitest {

// The tools of the frame's toolbar in its overflow menu with their positions, read once at least
// fewest went there; its controls are left out, as the menu leaves them out. Fails the test when
// fewest never went there, or the toolbar is not the desktop's own widget (no tools then), or a
// position has no tool.
std::vector<std::pair<int, const wxToolBarToolBase*>> ToolsInOverflowMenu(wxFrame* frame, size_t fewest);

} // namespace guitest
