#pragma once
// The tracker's single main window: toolbar, four status fields, help, the canvas the view draws
// the world map on, and the heartbeat ticker. Each tick (update-UI 6001) becomes update-UI 6002,
// which the document manager hands to the view.
#include <wx/docview.h>
#include "kit/HelpController.h"

class MyCanvas;
class Ticker;
class XCorvaneView;

class XCorvaneFrame : public wxDocParentFrame {
    wxDECLARE_CLASS(XCorvaneFrame);

public:
    // The wait before the first tick, and the first interval after it (ms).
    static constexpr int FIRST_TICK_MS = 1000;
    static constexpr int START_INTERVAL_MS = 8000;
    // The interval once the user has confirmed Quit (ms).
    static constexpr int STOPPED_INTERVAL_MS = 99999;

    XCorvaneFrame(wxDocManager* manager, wxFrame* parent, const wxString& title, const wxPoint& pos,
                  const wxSize& size, long style);
    ~XCorvaneFrame() override;

    MyCanvas* CreateCanvas(XCorvaneView* view, wxFrame* parent);
    void RecreateToolbar();
    // A first start (no size stored): as wide as every tool and each status field's widest text
    // need, within the display's work area.
    void WidenForFirstStart();
    wxHtmlHelpController& GetAdvancedHtmlHelpController() { return helpController; }
    // The "Shortcuts" pop-up; New and Open are shown disabled (they would close the only document).
    void ShowContextMenu(const wxPoint& point);

    void OnTimer(wxUpdateUIEvent& event);
    void OnClose(wxCommandEvent& event);
    void OnMove(wxMoveEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnRightUp(wxMouseEvent& event);
    void OnHelp(wxHelpEvent& event);

    MyCanvas* canvas = nullptr;
    Ticker* ticker = nullptr;
    HelpController helpController; // laid out before it shows

private:
    wxDECLARE_EVENT_TABLE();
};

// The tracker's document manager: New and Open are disabled and do nothing, since the tracker's
// one document lives as long as the program and its heartbeat.
class CorvaneDocManager : public wxDocManager {
public:
    void OnNewOrOpen(wxCommandEvent& event);
    void OnUpdateNewOrOpen(wxUpdateUIEvent& event);

private:
    wxDECLARE_EVENT_TABLE();
};
