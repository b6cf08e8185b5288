#pragma once
// The toolkit binds the desktop's stock accelerator (Quit: Ctrl+Q, Close: Ctrl+W, ...) to every menu
// item with a standard id whose label names no accelerator. The programs' menus have exactly the
// accelerators their labels name, so a key press never runs a command the menus do not show.
class wxMenu;
class wxMenuBar;

void KeepOnlyLabelledAccelerators(wxMenuBar* bar);
void KeepOnlyLabelledAccelerators(wxMenu* menu);
