#pragma once
// Test hooks of a program's test build (never linked into a shipped program), active only when
// PREFIX_TEST_DIR names a folder; PREFIX is the program's own ("WXZEPHRIN", ...), so that a
// program started by another under test does not take the other's requests. Then, in DIR:
// - every message box is written to messages.txt ("caption|text", newlines as \n) and answered
//   OK (YES for a question) instead of shown; "exit|settings written" ends the file at exit;
//   with PREFIX_TEST_SHOW_MESSAGES=1 each that only informs is shown after that in a modal box of
//   the toolkit's own (wxGenericMessageDialog), which the dialog rules below answer;
// - every modal dialog shown is written to dialogs.txt ("title|id=value;...", password fields
//   masked; a file dialog: "message|folder=PATH;", the folder it starts in) and accepted with OK once it is
//   up; with PREFIX_TEST_TICK=ID the check box ID is ticked first, and with
//   PREFIX_TEST_CLOSE_DIALOGS=1 it is closed as by its close box instead;
//   with PREFIX_TEST_HOLD_DIALOGS=NAME it is answered only once the file DIR/NAME exists;
// - answers, when present, scripts the next modal dialogs, one line each, taken in turn: "ok" or
//   "cancel", then "|ID=VALUE" items that first set a text field, a choice (by its entry's text)
//   or a check box, and "|click=ID" items that first press a button; in a file dialog "|path=PATH"
//   first chooses that file. Every control of such a dialog is written to controls.txt (see
//   DescribeControls) before the answer is applied;
// - once the command window is up, the window tree goes to windows.txt (menus, tools, status
//   fields, where each frame is, which tools sit in the toolbar's overflow menu and which status
//   fields cut their text, what the program adds of a frame, the shown modeless dialogs with
//   their list controls); a file "dump" asks for it again;
// - the identifiers listed in "command" are issued from the command window (then command.done);
// - the files listed in "drop" (one path a line) are dropped on the command window through its
//   own drop target, as a drag from a file manager ends; then drop.done holds "dropped", or
//   "no drop target" when the window accepts no files;
// - "tool" (or "menu") holds an identifier: the command window's toolbar tool (or menu item) with
//   it is pressed (or chosen) as by a click (then tool.done, menu.done); "close" holds a window's
//   title: that window is closed as by its close box (then close.done);
// - "size" holds a width and a height: the command window takes that size (then size.done);
// - "print-dialog" holds "cancel" or "file PATH": the toolkit's next print dialog (a native window
//   the modal answers above do not reach) is cancelled, or prints to that file through the
//   dialog's "Print to File" printer (then print-dialog.done); as it is answered (before the
//   request that showed it is done), "print dialog|cancel" or "print dialog|file=PATH" goes to
//   dialogs.txt;
// - when the file "quit" appears, the program quits through the command window's Quit command;
// - the toolkit's log (errors, warnings, messages) goes to log.txt ("error|text", one line each);
//   with PREFIX_TEST_SHOW_LOG=1 it also goes on to the program's own log target, and every message
//   (the log's among them) that message-answers does not answer is shown in the shipped program's
//   box, as without the hooks; each such box is written to boxes.txt as it shows and goes
//   ("up|caption|text", "down|caption|text"); nothing but the test's keys answers these boxes;
// - "clock" holds a number of seconds by which the time service's clock runs ahead of the real
//   one (then clock.done): heard ships age without waiting;
// - PREFIX_TEST_TICK_MS (10 to 1000) is the time service's tick interval, to keep tests quick;
// - PREFIX_TEST_CLOCK_AT (seconds since 1970-01-01 00:00 UTC) sets the time service's clock to
//   that instant at the start, from where it runs on in real time (a "clock" request later moves
//   it from the real time again).
// Request files, and done files that hold text, are written under another name and renamed, so
// that each is read whole.
#include <wx/string.h>

#include <functional>
#include <string>

class wxFrame;
class wxMBConv;

namespace testhooks {

// What a program adds to the hooks.
struct ProgramHooks {
    std::string envPrefix;
    // The window that commands, dropped files and the quit request go to (null while none is up).
    std::function<wxFrame*()> commandWindow;
    // Lines the program adds about one of its frames to the window tree.
    std::function<void(wxString& out, wxFrame* frame)> describeFrame;
    // The program's own requests, looked for at every poll (ten times a second).
    std::function<void()> poll;
};

// Whether the hooks are on (PREFIX_TEST_DIR is set; PREFIX as given to Start).
bool Active();
// Takes over messages, the log and modal dialogs, and sets the tick interval. Call first thing
// at start-up; does nothing when PREFIX_TEST_DIR is not set.
void Start(ProgramHooks hooks);
// Starts looking for requests (once the program is up).
void Started();
// Stops looking and writes the exit line (after the settings were written).
void Stop();

// The value of PREFIX_TEST_<name>, or an empty text.
wxString Setting(const char* name);

// Helpers for a program's own requests. The request folder, ending with "/" (empty when off).
wxString RequestFolder();
// The text of request file DIR/name, which is removed once read (false, and nothing logged, when
// there is none).
bool TakeRequest(const wxString& name, wxString* text);
// A whole number from DIR/name; a leading "view " is reported through view.
bool TakeNumber(const wxString& name, long* number, bool* view = nullptr);
// Writes DIR/name (empty), as the answer to a request.
void Done(const wxString& name);
// Appends a line to DIR/file.
void Append(const wxString& file, const wxString& line);
// The text with its newlines as "\n".
wxString OneLine(wxString text);

} // namespace testhooks
