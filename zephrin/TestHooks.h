#pragma once
// Test hooks of the chart viewer, active only when WXZEPHRIN_TEST_DIR names a folder (GUI tests
// that start the real program). Then:
// - every message box is written to DIR/messages.txt ("caption|text", newlines as \n) and
//   answered OK (YES for a question) instead of shown;
// - every dialog shown is written to DIR/dialogs.txt ("title|id=value;...") and accepted with
//   OK once it is up; with WXZEPHRIN_TEST_TICK=ID the check box ID is ticked first, and with
//   WXZEPHRIN_TEST_CLOSE_DIALOGS=1 it is closed as by its close box instead;
// - once the first chart window is up, the window tree goes to DIR/windows.txt;
// - each tick is written to DIR/ticks.txt ("frame count=N passed=0|1 fix=...", "view ticks=N
//   count=M", M the view's ticks since its last 15-tick cycle);
// - the identifiers listed in DIR/command are issued from the chart window (DIR/command.done);
// - the files listed in DIR/drop (one path a line) are dropped on the first chart window through
//   the window's own drop target, as a drag from a file manager ends; then DIR/drop.done holds
//   "dropped", or "no drop target" when the window accepts no files;
// - when the file DIR/quit appears, the program quits through the chart window's Quit command;
// - the toolkit's log (errors, warnings, messages) goes to DIR/log.txt ("error|text", one line
//   each) instead of a log window;
// - when the file DIR/upload_rounds appears, the first chart view's count of 15-tick cycles
//   towards the hourly AIS upload is set to the number it holds (then DIR/upload_rounds.done), so
//   that a test reaches the 241st cycle in seconds; the program's own rhythm is unchanged;
// - DIR/answers, when present, scripts the next modal dialogs, one line each, taken in turn:
//   "ok" or "cancel", then "|ID=VALUE" items that first set a text field, a choice (by its
//   entry's text) or a check box, and "|click=ID" items that first press a button. Every
//   control of such a dialog is written to DIR/controls.txt ("title|class|id=N|key=value...",
//   one line a control, before the answer is applied);
// - the window tree also lists the chart's position, course and speed ("chart lat=...") and the
//   shown modeless dialogs with their list controls ("dialog title=...", "list ...", "row ...");
// - with WXZEPHRIN_TEST_MANUAL_TICKS=1 the main frame's ticker is stopped once the program is
//   up, and each number N written to DIR/tick runs N ticks at once (then DIR/tick.done), so a
//   test drives dead reckoning tick by tick; "view N" runs ticks until the chart view has
//   received N of them (the frame holds back a decoding tick without a GPS fix);
// - DIR/clock holds a number of seconds by which the chart view's clock (Now()) runs ahead of
//   the real one (then DIR/clock.done): ships heard by the AIS receiver age without waiting.
// The tick interval switch (WXZEPHRIN_TICK_MS) is documented with ZephrinTickInterval().
#include <wx/datetime.h>

class WXZephrinFrame;
class WXZephrinView;

namespace TestHooks {
bool Active();
void Start();
void Started();
void Stop();
void FrameTick(const WXZephrinFrame& frame, bool passedToView);
void ViewTick(const WXZephrinView& view);
// The chart view's clock: the real instant, moved ahead by DIR/clock while the hooks are active.
wxDateTime Now();
}  // namespace TestHooks
