#pragma once
// The scrolled canvas of a picture window: paints through its view while it has one.
#include "kit/MyCanvasBase.h"

class xnimbraView;

class MyCanvas : public MyCanvasBase {
public:
    MyCanvas(xnimbraView* view, wxWindow* parent, const wxPoint& pos, const wxSize& size, long style);

    void OnDraw(wxDC& dc) override;
    void SetPrinting(bool printing) override;

    // Null once the view has closed.
    xnimbraView* view = nullptr;
};
