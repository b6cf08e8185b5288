#pragma once
// What the toolkit really bound to the menus: the accelerators on its menu widgets, which may
// differ from what the labels name (it adds the desktop's stock accelerators to standard ids).
#include <wx/string.h>

#include <string>
#include <vector>

class wxFrame;
class wxMenuBar;
class wxMenuItem;

namespace guitest {

// The different accelerators bound to the item, written as the toolkit writes a label's accelerator
// ("Ctrl+Q", "Alt+L", "Ctrl+F4").
std::vector<wxString> BoundAccelerators(wxMenuItem* item);

// Every item of the bar and its submenus whose bound accelerators are not exactly the one its
// label names (or none), as "label: bound, ...".
std::vector<std::string> AcceleratorsNotInLabels(wxMenuBar* bar);

// Opens each menu of the frame's menu bar as the toolkit does when a person opens it (the menu-open
// event, whose handling runs the update handlers of its items and submenus), one after the other,
// and returns what went wrong, as "menu: what": a toolkit assert while it was open, an item that is
// not a check item holding a check mark, a menu whose items got no update at all.
std::vector<std::string> OpenEveryMenu(wxFrame* frame);

} // namespace guitest
