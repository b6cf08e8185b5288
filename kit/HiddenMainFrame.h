#pragma once
// The end of a program whose main frame is hidden: without a document window it would run on
// unseen.
#include <functional>

class wxDocManager;
class wxFrame;

// Asked as a document window closes: once no modal loop uses the main frame (a box may be up over
// it), the main frame is closed, no veto, if no document is left. Both are looked up only then:
// either may have gone meanwhile. Asked by two windows that close in the same turn of the loop,
// the frame is closed once.
void CloseMainFrameWhenNoDocumentLeft(std::function<wxFrame*()> mainFrame,
                                      std::function<wxDocManager*()> manager);
