#pragma once
// The chart viewer's part of the test hooks (kit/testing/TestHooks.h; environment prefix
// "WXZEPHRIN"), for the test build WxZephrinUnderTest only. On top of the program-neutral hooks:
// - commands, drops and quit go to the first chart window;
// - the window tree also lists where the chart canvas lies and its scale ("canvas screen=...")
//   and the chart's position, course and speed ("chart lat=...");
// - each tick is written to DIR/ticks.txt ("frame count=N passed=0|1 fix=...", "view ticks=N
//   count=M", M the view's ticks since its last 15-tick cycle);
// - when the file DIR/upload_rounds appears, the first chart view's count of 15-tick cycles
//   towards the hourly AIS upload is set to the number it holds (then DIR/upload_rounds.done), so
//   that a test reaches the 241st cycle in seconds; the program's own rhythm is unchanged;
// - with WXZEPHRIN_TEST_MANUAL_TICKS=1 the main frame's ticker is stopped once the program is
//   up, and each number N written to DIR/tick runs N ticks at once (then DIR/tick.done), so a
//   test drives dead reckoning tick by tick; "view N" runs ticks until the chart view has
//   received N of them (the frame holds back a decoding tick without a GPS fix).

// Registers the hooks with the program (before the toolkit starts).
void RegisterChartTestHooks();
