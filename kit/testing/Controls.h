#pragma once
// What tests read of a dialog's controls and how they press its buttons: shared by the GUI tests
// and by the test hooks of programs under test.
#include <wx/string.h>

#include <vector>

class wxWindow;

namespace guitest {

// Every control below window (depth first), one line each: "title|class|id=N|..." ending with
// "|width=W|password=0|value=TEXT" for a text field, "|items=A;B|selected=A" for a choice,
// "|checked=0|label=TEXT" for a check box and "|label=TEXT" for any other control. Newlines read
// "\n"; a password field's value shows one "*" a character, never the text.
std::vector<wxString> DescribeControls(wxWindow* window, const wxString& title);

// What a person cannot see of the controls below a shown window, one line each
// ("id=10032|wxSlider|size=20x80|best=34x100"): a control smaller than its best size (but along a
// slider and across a text field, where the best size is only the toolkit's default; a list
// scrolls), a one-line field narrower than its text ("...|text=2026/12/17 06:12:34") and a field
// of several lines that wraps a line of its text (FieldWidthFor).
std::vector<wxString> UnseenControls(wxWindow* window);

// Clicks the button with this identifier as the toolkit reports a click (nothing when there is
// no such window).
void Press(wxWindow* dialog, int id);

} // namespace guitest
