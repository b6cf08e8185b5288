#pragma once
// The image viewer's part of the test hooks (kit/testing/TestHooks.h; environment prefix
// "XNIMBRA"), for the test build xnimbraUnderTest only: commands and quit go to the
// first picture window, else to the main frame. With XNIMBRA_TEST_HOLD_START=NAME the start-up
// is held past the tracker's start, no event handled, until the file NAME appears in the hooks'
// folder.
void RegisterNimbraTestHooks();
