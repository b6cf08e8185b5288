#pragma once
// The image viewer's menu bar: every picture window and the hidden main frame carry one of their
// own, with the same contents.
class wxMenuBar;
wxMenuBar* MyMenuBarFunc();
