#pragma once
// The image viewer's menu bar, as far as its commands exist: File (Open, Close, Exit) and Help
// (About).
class wxMenuBar;
wxMenuBar* MyMenuBarFunc();
