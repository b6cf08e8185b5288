#pragma once
// A program's dialog layout function: fills parent with its controls and returns the top sizer.
// With setSizer the parent takes the sizer; with callFit as well the sizer sets the parent's
// minimum size and fits it.
class wxDialog;
class wxSizer;
class wxString;
class wxTextCtrl;
class wxWindow;

using DialogLayout = wxSizer* (*)(wxWindow* parent, bool callFit, bool setSizer);

// The end of every layout function: with setSizer the parent takes top; with callFit as well
// top sets the parent's minimum size and fits it, after GrowControls. Returns top. A fitted
// parent grows its controls again each time it opens (the toolkit knows an entry's frame only
// then): each text field from the size its layout gave it to the text it shows then (an editable
// field or a read-only line its value, a field of several lines that wraps each line of its
// value), and fits itself to them; a text that comes while it is open is wrapped or scrolled in
// the field as it is. Fields grown past their layout's size are cut back where the whole dialog
// would be wider than its display's work area, never below the width the layout gave them (a
// field made at its default size: the toolkit's width for it). A fitted top-level window is at
// least as wide as its title bar needs to show its title (TitleBarWidthFor), within the work area.
wxSizer* PlaceDialogLayout(wxWindow* parent, wxSizer* top, bool callFit, bool setSizer);

// Raises the minimum size of each control below window to what the toolkit needs to draw it
// whole, where the size a layout gives is smaller: a size the toolkit can fill is kept. A
// slider takes any length and an editable field scrolls, so only a slider's thickness and a
// read-only one-line field's width (its whole text) count there. Returns whether any grew.
bool GrowControls(wxWindow* window);

// Keeps room in field for widest, a text it is given later (a read-only field's future values, a
// typed value to be seen whole before OK), from the time the dialog is shown on (GrowControls).
void KeepRoomFor(wxTextCtrl* field, const wxString& widest);

// Escape closes the dialog as its close box does. The toolkit's own Escape only presses a Cancel
// button (else the affirmative one, unless the escape identifier names another): a dialog without
// one would ignore the key, or take Escape for its only button, OK.
void CloseOnEscape(wxDialog* dialog);
