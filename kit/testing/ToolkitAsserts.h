#pragma once
// Toolkit asserts in tests: written to standard error and counted instead of shown in a dialog,
// which nobody is there to answer. The GUI test programs and the programs' test builds
// (kit/testing/TestHooks.h) switch it on; a shipped program keeps the toolkit's own handler.

void LogToolkitAsserts();
int ToolkitAssertCount();
