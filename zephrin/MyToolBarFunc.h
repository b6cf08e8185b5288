#pragma once
// The chart viewer's toolbar with the GRIB record chooser. A chart window and the hidden main
// frame carry slightly different ones (the main frame's contour tool stands before the bitmap
// tool, has its own grey pictures, and its chooser is narrower).
class wxFrame;
class wxToolBar;

enum class ToolbarLayout { ChartWindow, MainFrame };

// Position of the record chooser: right after "Email Grib", counting tools and separators.
int RecordChooserPosition(bool useAis);

// Replaces the frame's toolbar by a new one with all tools and the record chooser (6003);
// "Enable AIS Tracking" (10051) is left out unless useAis. Returns the toolbar.
wxToolBar* MyToolBarFunc(wxFrame* frame, ToolbarLayout layout, bool useAis);
