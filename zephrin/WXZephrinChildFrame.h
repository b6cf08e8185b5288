#pragma once
// A chart window: the kit's document window (own menu bar, toolbar and status bar, its own view
// current before it handles an event, commands passed on to the main frame), maximised; with the
// last one gone the program ends.
#include "kit/MyChildFrame.h"

class WXZephrinFrame;
class wxDocManager;
class wxMenu;
class wxMenuBar;

class WXZephrinChildFrame : public MyChildFrame {
    wxDECLARE_CLASS(WXZephrinChildFrame);

public:
    WXZephrinChildFrame(wxDocument* doc, wxView* view, wxFrame* mainFrame);
    ~WXZephrinChildFrame() override;

    // The manager whose recent files the File menu lists, and that menu (set by MakeChartWindow).
    wxDocManager* historyManager = nullptr;
    wxMenu* historyMenu = nullptr;
};

// Lists the manager's recent files at the end of menu and keeps the list current as files are
// opened, until StopListingRecentFiles, which must come before the menu goes.
void ListRecentFiles(wxDocManager* manager, wxMenu* menu);
void StopListingRecentFiles(wxDocManager* manager, wxMenu* menu);

// Makes the chart window of a new view with everything it shows: menu bar (without the AIS menu
// when AIS is off, with the recent files of the manager), icon, four status fields and toolbar.
// The main frame's toolbar goes: the chart window has its own.
wxDocChildFrame* MakeChartWindow(wxDocument* doc, wxView* view, WXZephrinFrame* mainFrame,
                                 wxDocManager* manager, bool aisOn);
