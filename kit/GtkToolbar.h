#pragma once
// The desktop's own toolbar widget behind a toolkit toolbar, through the few GTK calls needed
// (looked up in the toolkit already loaded, so that no GTK headers are needed to build).
class wxToolBar;

// The GtkToolbar of the toolbar (the toolkit wraps it in an event box); null when there is none.
void* GtkToolbarWidget(wxToolBar* tools);

// Gives the toolbar's buttons and separators thin margins instead of the theme's wide ones, so
// that a long toolbar keeps its tools on the bar at usual screen widths.
void TightenToolbar(wxToolBar* tools);
