#pragma once
// A document window of any program: a top-level document child frame with its own menu bar,
// toolbar and status bar. Before it handles an event it makes its own view the current one (a
// click on a bare X server need not have, and a command would run on another document), and
// commands that its view, document and the document manager leave go on to the main frame (its
// parent) and then to the application, as they would from an MDI child. Its File menu may list the
// recent files, kept current until the window goes.
#include <wx/docview.h>

class wxMenu;

class MyChildFrame : public wxDocChildFrame {
    wxDECLARE_CLASS(MyChildFrame);

public:
    MyChildFrame(wxDocument* doc, wxView* view, wxFrame* mainFrame, const wxString& title, const wxPoint& pos,
                 const wxSize& size, long style);
    ~MyChildFrame() override;

    // Lists the manager's recent files at the end of menu, a menu of this window's bar, from now
    // until the window goes.
    void ListRecentFilesIn(wxDocManager* manager, wxMenu* menu);

protected:
    bool TryBefore(wxEvent& event) override;
    bool TryAfter(wxEvent& event) override;

private:
    wxDocManager* historyManager = nullptr;
    wxMenu* historyMenu = nullptr;
};
