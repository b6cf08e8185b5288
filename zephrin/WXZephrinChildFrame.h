#pragma once
// A chart window: a top-level document window with its own menu bar, toolbar and status bar.
// Before it handles an event it makes its own view the current one (a click on a bare X server
// need not have), and commands that its view, document and the document manager leave go on to
// the main frame and then to the application, as they would from an MDI child.
#include <wx/docview.h>

class WXZephrinChildFrame : public wxDocChildFrame {
    wxDECLARE_CLASS(WXZephrinChildFrame);

public:
    WXZephrinChildFrame(wxDocument* doc, wxView* view, wxFrame* mainFrame);
    ~WXZephrinChildFrame() override;

protected:
    bool TryBefore(wxEvent& event) override;
    bool TryAfter(wxEvent& event) override;
};
