#pragma once
// Runs a dialog's modal loop in a test: what the test does while the dialog is shown runs inside
// the loop, and a watchdog ends a loop that nothing ended.
#include "kit/testing/Controls.h"

#include <wx/dialog.h>
#include <wx/string.h>

#include <functional>
#include <string>
#include <vector>

namespace guitest {

constexpr int TimedOut = -2;

// Shows dialog modally, calls whileShown once the loop runs and returns ShowModal's result, or
// TimedOut when the dialog was still open after timeoutMs.
int RunModal(wxDialog& dialog, const std::function<void()>& whileShown, int timeoutMs = 10000);

// One child window as a test sees it: identifier, kind and label (or first value).
struct Child {
    int id;
    std::string kind;
    wxString text;
};

// The dialog's child windows, in creation order (which is also the keyboard order).
std::vector<Child> Children(wxWindow* dialog);

// A real click at the middle of a window and the typing of text, through the X server.
void ClickAt(wxWindow* window);
void Type(const wxString& text);
void PressReturn();

// Whether the toolkit's entry behind a text field shows what is typed (false for a password field).
bool ShowsTypedText(wxWindow* field);
} // namespace guitest
