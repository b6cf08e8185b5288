#pragma once
// A chart window: the kit's document window (own menu bar, toolbar and status bar, its own view
// current before it handles an event, commands passed on to the main frame), maximised; with the
// last one gone the program ends.
#include "kit/MyChildFrame.h"

class WXZephrinFrame;
class wxDocManager;
class wxMenuBar;

class WXZephrinChildFrame : public MyChildFrame {
    wxDECLARE_CLASS(WXZephrinChildFrame);

public:
    WXZephrinChildFrame(wxDocument* doc, wxView* view, wxFrame* mainFrame);
    ~WXZephrinChildFrame() override;
};

// Makes the chart window of a new view with everything it shows: menu bar (without the AIS menu
// when AIS is off, with the recent files of the manager), icon, four status fields and toolbar.
// The main frame's toolbar goes: the chart window has its own.
wxDocChildFrame* MakeChartWindow(wxDocument* doc, wxView* view, WXZephrinFrame* mainFrame,
                                 wxDocManager* manager, bool aisOn);
