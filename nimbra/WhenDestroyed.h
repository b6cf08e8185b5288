#pragma once
// Ties a window's end to another object's: the view's tool dialogs go with the view, the graph
// window hides when its document goes, without either owner knowing about them.
#include <wx/tracker.h>

#include <functional>

// Runs action once, while owner is being destroyed (its own members are gone by then: the action
// must not reach them).
void WhenDestroyed(wxTrackable* owner, std::function<void()> action);
