#pragma once
// What a person sees of a frame's toolbar and status bar, for the window tests: the tools that the
// toolbar has moved into its overflow menu for want of room, its choosers too narrow for an entry,
// and the status fields whose text is wider than the field.
#include <wx/string.h>

#include <vector>

class wxControl;
class wxFrame;

namespace testhooks {

// The positions of the toolbar's tools (separators left out) shown only in its overflow menu;
// -1 alone when the toolbar is not the desktop's own toolbar widget.
std::vector<int> ToolsInOverflow(wxFrame* frame);
// The text of the entry that the toolbar's item at position (as ToolsInOverflow counts) has in the
// overflow menu, as the desktop's toolbar makes it; empty for an entry without text, or none.
wxString OverflowMenuText(wxFrame* frame, int position);
// The positions of the toolbar's choosers (combo boxes, choices) too narrow to show one of their
// entries whole: the room the toolkit gave the text, as laid out on the screen, is narrower than
// the entry's text.
std::vector<int> CutToolbarControls(wxFrame* frame);
// The pixels a one-line field or a chooser has for its text, as the toolkit has laid it out on the
// screen: its entry's text area, or a chooser's cell view less the room the cell view keeps beside
// the text it shows now; -1 when that cannot be read.
int TextRoom(wxControl* control);
// Where the toolbar's items (tools, separators, controls) lie along the bar, in pixels from its
// start, as the toolkit has laid them out; empty when the toolbar is not the desktop's own widget.
std::vector<int> ToolPlaces(wxFrame* frame);
// The status fields whose text does not fit in the field.
std::vector<int> CutStatusFields(wxFrame* frame);
// "toolbar overflow=...", "toolbar cut=..." and "statusbar cut=..." lines ("none" when all is
// shown).
wxString DescribeShownControls(wxFrame* frame);

} // namespace testhooks
