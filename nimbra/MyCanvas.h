#pragma once
// The scrolled canvas of a picture window: paints through its view while it has one, keeps the
// picture window's status bar, and shows the picture's right-click menu.
#include "kit/MyCanvasBase.h"

class wxStatusBar;
class xnimbraView;

// The picture window's 11 status fields: the variable field 0, then the read-out's fields, each as
// wide as the picture window's layout gives it or as its widest read-out needs.
void SetPictureStatusWidths(wxStatusBar* status);

class MyCanvas : public MyCanvasBase {
public:
    MyCanvas(xnimbraView* view, wxWindow* parent, const wxPoint& pos, const wxSize& size, long style);

    void OnDraw(wxDC& dc) override;
    void SetPrinting(bool printing) override;
    // Pointer actions go to the view's pointer handlers at their logical position; arrow keys
    // step the read-out.
    void OnPointer(Pointer action, const wxPoint& logical, wxMouseEvent& event) override;
    void OnChar(wxKeyEvent& event);

    // The pop-up menu at a logical canvas point (scroll offset included); waits until it closes.
    void ShowDContextMenu(const wxPoint& point);

    // Null once the view has closed.
    xnimbraView* view = nullptr;
};
