#pragma once
// Windows that show their controls and read-outs whole on the desktop in use: field widths given
// in pixels were chosen for another desktop's smaller status font, and a toolbar that finds no room
// hides its last tools behind an overflow arrow.
#include <wx/datetime.h>
#include <wx/string.h>

#include <functional>
#include <vector>

class wxControl;
class wxFont;
class wxFrame;
class wxStatusBar;
class wxTextCtrl;
class wxTopLevelWindow;

// The width field i must have to show text whole: the text, its margins and, in the last field of
// a bar with a size grip, the grip drawn over the field's end.
int StatusFieldWidthFor(wxStatusBar* status, int field, const wxString& text);

// How much wider field i, as it is laid out now, must be to show text whole (0 when it does).
int StatusFieldShortfall(wxStatusBar* status, int field, const wxString& text);

// The width field i needs to show whole each text that label gives an instant (the instants of
// ChooserWidthForTimes).
int StatusFieldWidthForTimes(wxStatusBar* status, int field,
                             const std::function<wxString(const wxDateTime&)>& label);

// Sets the widths: a variable field (a negative width) as given; a fixed field as given or, where
// the widest text it shows (widestTexts[i], empty for none) needs more, as wide as that text.
void SetFittingStatusWidths(wxStatusBar* status, std::vector<int> widths,
                            const std::vector<wxString>& widestTexts);

// The width of the bar at which each variable field (a share of what the fixed fields and the
// size grip leave) shows its widest text whole.
int StatusBarWidthFor(wxStatusBar* status, const std::vector<wxString>& widestTexts);

// Widens the frame, within the work area of its display, until its toolbar shows every tool on
// the bar and its status bar each field's widest text.
void WidenToShowControls(wxFrame* frame, const std::vector<wxString>& widestStatusTexts);

// The width a text field needs to show text whole: a one-line field the text on its line; a field
// of several lines that wraps them, each line without a break (one that scrolls sideways needs 0).
int FieldWidthFor(wxTextCtrl* field, const wxString& text);

// The width a window's title bar needs to show its title whole: the title in the bold face of the
// window's font, beside the room of a close button on each side (a centred title keeps clear of
// the buttons at either end). The window manager's own font is not known to the program: this is
// the usual look of a desktop's title bar.
int TitleBarWidthFor(wxTopLevelWindow* window);
// The same for a window of the toolkit's own (GTK's message box) with that title, in font.
int TitleBarWidthFor(const wxString& title, const wxFont& font);

// The width a chooser (a combo box, a choice) needs to show entry whole in its field, measured
// before the chooser is first shown (see WidenChooserForTimes).
int ChooserWidthFor(wxControl* chooser, const wxString& entry);

// The width chooser needs to show whole each label that label gives an instant: an instant of
// every month, on days and at hours of differing digits, on the hour and 45 minutes past (a zone
// that is not whole hours off UTC shows its minutes).
int ChooserWidthForTimes(wxControl* chooser, const std::function<wxString(const wxDateTime&)>& label);

// Widens chooser, where it is narrower, to ChooserWidthForTimes, measured once: call it before the
// chooser is first shown. It keeps that width from then on, so that the tools beside it never move.
void WidenChooserForTimes(wxControl* chooser, const std::function<wxString(const wxDateTime&)>& label);
