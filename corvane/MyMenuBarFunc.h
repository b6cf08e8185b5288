#pragma once
// The tracker's menus: the main frame's menu bar (File, View, Capture, Satellite, Help) and the
// canvas's satellite pop-up.
#include <wx/menu.h>

#include <wx/string.h>

struct keps;
class wxToolBar;

wxMenuBar* MyMenuBarFunc();
// The canvas's right-click menu (its Red item has a blank before the bracket, the menu bar's not).
// With the four slots' sets, each satellite item names the set its slot holds.
wxMenu* SatellitePopupMenu(const keps* sets = nullptr);

// "&Yellow (NOAA 18 ) active": the satellite item of a slot, naming the set it holds.
wxString SatelliteItemLabel(int slot, const keps& set);
// Names the sets the four slots hold in the menu bar's satellite items and the toolbar's satellite
// buttons (tips); either may be null. Changes only what differs.
void ShowSlotNames(wxMenuBar* bar, wxToolBar* toolBar, const keps* sets);
