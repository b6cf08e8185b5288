#pragma once
// Runs a dialog's modal loop in a test: what the test does while the dialog is shown runs inside
// the loop, and a watchdog ends a loop that nothing ended.
#include "kit/testing/Controls.h"

#include <wx/dialog.h>
#include <wx/string.h>
#include <wx/timer.h>
#include <wx/toplevel.h>

#include <functional>
#include <string>
#include <vector>

namespace guitest {

constexpr int TimedOut = -2;
constexpr int NotShown = -3;

// Shows dialog modally, calls whileShown once the loop runs and returns ShowModal's result, or
// TimedOut when the dialog was still open after timeoutMs, or NotShown when its loop ended before
// whileShown ran (a dialog refused, as after a stop, returns Cancel without being shown).
int RunModal(wxDialog& dialog, const std::function<void()>& whileShown, int timeoutMs = 10000);

// Shows dialog until it is drawn, then hides it; returns what a person could not see of it
// (UnseenControls) and the toolkit's warnings and criticals written to standard error meanwhile
// ("(program:1234): Gtk-WARNING **: ..."), a line each, empty when all was seen. Showing fills
// the controls (TransferDataToWindow).
std::string LookAtDialog(wxDialog& dialog);

// A dialog a test makes, by its name in what is reported.
struct NamedDialog {
    const char* name;
    std::function<wxDialog*()> make;
};
// Makes, looks at (LookAtDialog) and destroys each dialog in turn: what was seen amiss, each line
// after its dialog's name; empty when every dialog was drawn whole without a toolkit warning.
std::string LookAtDialogs(const std::vector<NamedDialog>& dialogs);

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
// Escape, typed with the pointer over window (without a window manager the keys go there).
void PressEscapeOver(wxWindow* window);

// Whether the toolkit's entry behind a text field shows what is typed (false for a password field).
bool ShowsTypedText(wxWindow* field);

// Runs act on the first modal dialog of type D once a command the test runs shows it.
template <class D>
class WhenShown : public wxTimer {
public:
    explicit WhenShown(std::function<void(D&)> act) : act(std::move(act)) { Start(20); }
    void Notify() override
    {
        for (wxWindow* w : wxTopLevelWindows)
            if (auto* dialog = dynamic_cast<D*>(w); dialog && dialog->IsModal()) {
                Stop();
                seen = true;
                act(*dialog);
                return;
            }
    }
    bool seen = false;

private:
    std::function<void(D&)> act;
};
} // namespace guitest
