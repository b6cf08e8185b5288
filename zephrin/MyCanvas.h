#pragma once
// The drawing window of one chart window. Painting goes to the view, after which the view's
// record label, speed and course go into status fields 1 to 3; mouse events go to the view's
// pointer handlers in logical coordinates, with the read-out into field 0 after every move; a
// right-button release opens the canvas pop-up.
#include "kit/MyCanvasBase.h"

class WXZephrinView;

class MyCanvas : public MyCanvasBase {
public:
    MyCanvas(WXZephrinView* view, wxFrame* frame, const wxPoint& pos, const wxSize& size, long style);
    ~MyCanvas() override;

    void OnDraw(wxDC& dc) override;
    void OnPointer(Pointer action, const wxPoint& point, wxMouseEvent& event) override;
    void SetPrinting(bool on) override;
    void ShowDContextMenu(const wxPoint& point);

    WXZephrinView* view = nullptr;

private:
    void SetStatus(const wxString& text, int field);
};

// The canvas pop-up menu (built for each pop-up).
class wxMenu;
wxMenu* MakeCanvasMenu();
