#pragma once
// The chart viewer's menu bar: a fresh, complete bar of eight menus on every call. Taking out the
// AIS menu and listing the recent files are the caller's work.
class wxMenuBar;

wxMenuBar* MyMenuBarFunc();
