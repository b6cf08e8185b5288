#pragma once
// The tracker's menus: the main frame's menu bar (File, View, Capture, Satellite, Help) and the
// canvas's satellite pop-up.
#include <wx/menu.h>

wxMenuBar* MyMenuBarFunc();
// The canvas's right-click menu (its Red item has a blank before the bracket, the menu bar's not).
wxMenu* SatellitePopupMenu();
