#pragma once
// The tracker's canvas: fills the main frame, hands painting and mouse actions to the view and
// shows the satellite pop-up on the right button. Without a view it draws nothing.
#include "kit/MyCanvasBase.h"

class XCorvaneView;
class wxFrame;

class MyCanvas : public MyCanvasBase {
public:
    MyCanvas(XCorvaneView* view, wxFrame* frame, const wxPoint& pos, const wxSize& size, long style);

    void OnDraw(wxDC& dc) override;
    void SetPrinting(bool) override {}
    void OnPointer(Pointer action, const wxPoint& point, wxMouseEvent& event) override;
    void ShowDContextMenu(const wxPoint& point);

    wxFrame* frame;
    XCorvaneView* view;
    wxFrame* mainFrame;
};
