#pragma once
// The tracker's part of the test hooks (kit/testing/TestHooks.h; environment prefix "WXCORVANE"),
// for the test build wxcorvaneUnderTest only: commands, drops and quit go to the main frame.
void RegisterCorvaneTestHooks();
