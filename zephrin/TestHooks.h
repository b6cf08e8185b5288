#pragma once
// Test hooks of the chart viewer, active only when WXZEPHRIN_TEST_DIR names a folder (GUI tests
// that start the real program). Then:
// - every message box is written to DIR/messages.txt ("caption|text", newlines as \n) and
//   answered OK (YES for a question) instead of shown;
// - every dialog shown is written to DIR/dialogs.txt ("title|id=value;...") and accepted with
//   OK once it is up; with WXZEPHRIN_TEST_TICK=ID the check box ID is ticked first, and with
//   WXZEPHRIN_TEST_CLOSE_DIALOGS=1 it is closed as by its close box instead;
// - once the first chart window is up, the window tree goes to DIR/windows.txt;
// - each tick is written to DIR/ticks.txt ("frame count=N passed=0|1 fix=...", "view ticks=N");
// - the identifiers listed in DIR/command are issued from the chart window (DIR/command.done);
// - the files listed in DIR/drop (one path a line) are dropped on the first chart window through
//   the window's own drop target, as a drag from a file manager ends; then DIR/drop.done holds
//   "dropped", or "no drop target" when the window accepts no files;
// - when the file DIR/quit appears, the program quits through the chart window's Quit command;
// - the toolkit's log (errors, warnings, messages) goes to DIR/log.txt ("error|text", one line
//   each) instead of a log window;
// - when the file DIR/upload_rounds appears, the first chart view's count of 15-tick cycles
//   towards the hourly AIS upload is set to the number it holds (then DIR/upload_rounds.done), so
//   that a test reaches the 241st cycle in seconds; the program's own rhythm is unchanged.
// The tick interval switch (WXZEPHRIN_TICK_MS) is documented with ZephrinTickInterval().
class WXZephrinFrame;
class WXZephrinView;

namespace TestHooks {
bool Active();
void Start();
void Started();
void Stop();
void FrameTick(const WXZephrinFrame& frame, bool passedToView);
void ViewTick(const WXZephrinView& view);
}  // namespace TestHooks
