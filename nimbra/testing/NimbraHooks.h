#pragma once
// The image viewer's part of the test hooks (kit/testing/TestHooks.h; environment prefix
// "XNIMBRA"), for the test build xnimbraUnderTest only: commands and quit go to the
// first picture window, else to the main frame.
void RegisterNimbraTestHooks();
