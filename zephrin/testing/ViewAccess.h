#pragma once
// Test builds only: the chart view's private state for the GUI tests, the benches and the test
// hooks. The view names this struct its friend; the shipped program never defines it.
//   Inside(view).place.scale = 5;
#include "zephrin/WXZephrinView.h"

#include <memory>

struct WXZephrinViewTestAccess {
    explicit WXZephrinViewTestAccess(WXZephrinView& view)
        : childFrame(view.childFrame), canvas(view.canvas), printing(view.printing), readout(view.readout),
          recordLabel(view.recordLabel), cogText(view.cogText), sogText(view.sogText), place(view.place),
          display(view.display), stepping(view.stepping), pointer(view.pointer), live(view.live),
          field(view.field), kept(view.kept), pens(view.pens), fonts(view.fonts), data(view.data)
    {
    }

    wxFrame*& childFrame;
    MyCanvas*& canvas;
    bool& printing;
    wxString& readout;
    wxString& recordLabel;
    wxString& cogText;
    wxString& sogText;
    WXZephrinView::Place& place;
    WXZephrinView::Display& display;
    WXZephrinView::Stepping& stepping;
    WXZephrinView::Pointer& pointer;
    WXZephrinView::Live& live;
    WXZephrinView::Field& field;
    WXZephrinView::Kept& kept;
    WXZephrinView::Pens& pens;
    WXZephrinView::Fonts& fonts;
    WXZephrinView::DataFiles& data;
};

inline WXZephrinViewTestAccess Inside(WXZephrinView& view)
{
    return WXZephrinViewTestAccess(view);
}

inline WXZephrinViewTestAccess Inside(WXZephrinView* view)
{
    return WXZephrinViewTestAccess(*view);
}

inline WXZephrinViewTestAccess Inside(const std::unique_ptr<WXZephrinView>& view)
{
    return WXZephrinViewTestAccess(*view);
}
