#pragma once
// The shared part of every program's MyCanvas, the scrolled drawing window of a document window.
// The program's MyCanvas derives from it and supplies its constructor, its view pointer, OnDraw
// (the scrolled window's paint hook, also used for printing), SetPrinting and OnMouseEvent.
#include "kit/PrintableCanvas.h"

#include <wx/scrolwin.h>

class MyCanvasBase : public wxScrolledWindow, public PrintableCanvas {
public:
    MyCanvasBase(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                 const wxString& name = "panel");
    ~MyCanvasBase() override;

    // The paint hook: the toolkit calls it with a device context prepared for the scroll position.
    void OnDraw(wxDC& dc) override = 0;

    // Every mouse event of the canvas (buttons, motion, wheel, entering and leaving) comes here.
    // None is passed on to the toolkit's default handling.
    virtual void OnMouseEvent(wxMouseEvent& event);

private:
    wxDECLARE_EVENT_TABLE();
};
