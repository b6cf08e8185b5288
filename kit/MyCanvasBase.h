#pragma once
// The shared part of every program's MyCanvas, the scrolled drawing window of a document window.
// The program's MyCanvas derives from it and supplies its constructor, its view pointer, OnDraw
// (the scrolled window's paint hook, also used for printing), SetPrinting and OnPointer.
#include "kit/PrintableCanvas.h"

#include <wx/scrolwin.h>

class MyCanvasBase : public wxScrolledWindow, public PrintableCanvas {
public:
    MyCanvasBase(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                 const wxString& name = "panel");
    ~MyCanvasBase() override;

    // The paint hook: the toolkit calls it with a device context prepared for the scroll position.
    void OnDraw(wxDC& dc) override = 0;

    // What the pointer did on the canvas, as the programs' views take it.
    enum class Pointer {
        LeftDown,
        LeftUp,
        LeftDoubleClick,
        Move, // moving or dragging
        RightUp,
    };

    // Every mouse event of the canvas (buttons, motion, wheel, entering and leaving) comes here;
    // the five pointer actions go on to OnPointer at their logical position (the scroll offset
    // included). None is passed on to the toolkit's default handling.
    void OnMouseEvent(wxMouseEvent& event);

    // A pointer action at its logical position; the event is the one it came from.
    virtual void OnPointer(Pointer action, const wxPoint& logical, wxMouseEvent& event);

#ifdef __WXGTK__
    // A canvas takes no typed text: keys skip the input method, which would swallow every
    // printable key and with it the Shift-letter menu accelerators.
    int GTKIMFilterKeypress(GdkEventKey* event) const override;
#endif

private:
    wxDECLARE_EVENT_TABLE();
};
