#pragma once
// A program-like canvas for the tests: a view with a printing flag, and a painting operation
// that draws one text and notes the flag it saw.
#include "kit/MyCanvasBase.h"

#include <wx/dc.h>

#include <vector>

struct TestView {
    bool printing = false;
    std::vector<bool> drawnWhilePrinting; // the flag at every painting on paper or a preview page
    int windowPaints = 0;                 // paintings of the window itself
};

class TestCanvas : public MyCanvasBase {
public:
    TestCanvas(TestView* view, wxWindow* parent)
        : MyCanvasBase(parent, wxID_ANY, wxPoint(0, 0), parent->GetClientSize(), 0x2000), view(view)
    {
    }

    void OnDraw(wxDC& dc) override
    {
        if (!view)
            return;
        if (dc.GetWindow())
            ++view->windowPaints;
        else
            view->drawnWhilePrinting.push_back(view->printing);
        dc.SetFont(*wxNORMAL_FONT);
        dc.DrawText(view->printing ? "chart on paper" : "chart on screen", 20, 20);
    }

    void SetPrinting(bool on) override
    {
        if (view)
            view->printing = on;
    }

    void OnPointer(Pointer action, const wxPoint& logical, wxMouseEvent&) override
    {
        pointer.push_back({action, logical});
    }

    TestView* view;
    struct Action {
        Pointer action;
        wxPoint logical;
    };
    std::vector<Action> pointer;
};
