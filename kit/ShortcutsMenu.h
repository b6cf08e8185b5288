#pragma once
// The "Shortcuts" pop-up of a main frame: New and Open, answered by the document manager's
// standard commands. The image viewer's has Open only.
#include <wx/gdicmn.h>
#include <wx/menu.h>

#include <memory>

class wxFrame;

std::unique_ptr<wxMenu> MakeShortcutsMenu(bool withNew = true);

// Pops the menu up on window at point (window coordinates) and discards it when it closes.
void ShowShortcutsMenu(wxWindow* window, const wxPoint& point, bool withNew = true);

// The keys the pop-up shows (Ctrl-N, Ctrl-X) run its commands in frame, which shows it.
void UseShortcutsMenuKeys(wxFrame* frame, bool withNew = true);
