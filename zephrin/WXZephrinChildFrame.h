#pragma once
// A chart window: the kit's document window (own menu bar, toolbar and status bar, its own view
// current before it handles an event, commands passed on to the main frame), maximised; with the
// last one gone the program ends.
#include "kit/MyChildFrame.h"

class WXZephrinChildFrame : public MyChildFrame {
    wxDECLARE_CLASS(WXZephrinChildFrame);

public:
    WXZephrinChildFrame(wxDocument* doc, wxView* view, wxFrame* mainFrame);
    ~WXZephrinChildFrame() override;
};
