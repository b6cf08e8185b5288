#pragma once
// A program's dialog layout function: fills parent with its controls and returns the top sizer.
// With setSizer the parent takes the sizer; with callFit as well the sizer sets the parent's
// minimum size and fits it.
class wxDialog;
class wxSizer;
class wxWindow;

using DialogLayout = wxSizer* (*)(wxWindow* parent, bool callFit, bool setSizer);

// The end of every layout function: with setSizer the parent takes top; with callFit as well
// top sets the parent's minimum size and fits it. Returns top.
wxSizer* PlaceDialogLayout(wxWindow* parent, wxSizer* top, bool callFit, bool setSizer);

// Escape closes the dialog as its close box does. The toolkit's own Escape only presses a Cancel
// button (else the affirmative one, unless the escape identifier names another): a dialog without
// one would ignore the key, or take Escape for its only button, OK.
void CloseOnEscape(wxDialog* dialog);
