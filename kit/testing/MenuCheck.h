#pragma once
// What the toolkit really bound to the menus: the accelerators on its menu widgets, which may
// differ from what the labels name (it adds the desktop's stock accelerators to standard ids).
#include <wx/string.h>

#include <string>
#include <vector>

class wxMenuBar;
class wxMenuItem;

namespace guitest {

// The different accelerators bound to the item, written as the toolkit writes a label's accelerator
// ("Ctrl+Q", "Alt+L", "Ctrl+F4").
std::vector<wxString> BoundAccelerators(wxMenuItem* item);

// Every item of the bar and its submenus whose bound accelerators are not exactly the one its
// label names (or none), as "label: bound, ...".
std::vector<std::string> AcceleratorsNotInLabels(wxMenuBar* bar);

} // namespace guitest
