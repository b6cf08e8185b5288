#pragma once
// The toolkit binds the desktop's stock accelerator (Quit: Ctrl+Q, Close: Ctrl+W, ...) to every menu
// item with a standard id whose label names no accelerator. The programs' menus have exactly the
// accelerators their labels name, so a key press never runs a command the menus do not show.
class wxMenu;
class wxMenuBar;

void KeepOnlyLabelledAccelerators(wxMenuBar* bar);
void KeepOnlyLabelledAccelerators(wxMenu* menu);

class wxFrame;

// GTK gives Alt with a letter to the menu title of that mnemonic ("&Tools" takes Alt-T) before any
// menu accelerator, and before the window's own accelerator table whenever no control of the window
// has the keyboard. Once this is called, a key press in the frame that a label of its menu bar names
// as Alt with a letter runs that item's command (when enabled), whichever control has the keyboard
// and whatever mnemonic the letter is.
void AltAcceleratorsBeforeMnemonics(wxFrame* frame);
