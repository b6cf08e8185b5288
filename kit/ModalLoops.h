#pragma once
// A window closed by code that runs inside another window's modal loop (the answer to a queued
// question, a timer, CallAfter, a socket or hand-over event, an idle handler) goes from under that
// loop: when the loop returns, the code that opened it goes on with what was deleted. Such a close
// is asked here, and done from the main event loop once no modal loop is up.
#include <functional>

class wxWindow;

// Watches the modal dialogs and message boxes from now on; call first thing at start
// (InstallGuiMessageHandler does). From then on a window's close box clicked while a modal dialog
// or box is up (which GTK and the toolkit drop: only the window holding the input may close then)
// closes that window once no modal loop is up, as RunWhenNoModalLoop runs an action.
void WatchModalLoops();

// True when the code running now has only the main event loop beneath it: the loop runs, and no
// modal dialog or message box, menu or yield is up.
bool NoModalLoopUp();

// Runs action from the main event loop once NoModalLoopUp; never inside the caller, which may be
// such a loop's work itself. Actions run in the order asked.
void RunWhenNoModalLoop(std::function<void()> action);

// A stop a person asked for: ends the modal dialogs and message boxes that are open, as their
// Cancel or close box does, lets no other one show (it is answered as nobody-there), then runs
// stop as RunWhenNoModalLoop does.
void StopWhenNoModalLoop(std::function<void()> stop);

// True once a stop was asked: nobody is asked anything any more.
bool StopAsked();

// True for a window that is there and stays: not null, not being deleted, and not destroyed. A
// top-level window's Destroy() only schedules its deletion, for the loop's next idle time; until
// then it lives on with IsBeingDeleted() false, and a close or stop queued for it before must not
// close it a second time. Hold the window in a wxWeakRef meanwhile: it may be deleted first.
bool WindowStays(const wxWindow* window);
