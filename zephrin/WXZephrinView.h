#pragma once
// The chart view: makes the chart window and its canvas, receives the tick from the main frame
// and gives the canvas its status texts. The chart itself is not drawn yet: the sheet is blank.
#include <wx/docview.h>

class MyCanvas;

class WXZephrinView : public wxView {
    wxDECLARE_DYNAMIC_CLASS(WXZephrinView);

public:
    WXZephrinView() = default;

    void OnDraw(wxDC* dc) override;
    void OnUpdate(wxView* sender, wxObject* hint = nullptr) override;
    bool OnCreate(wxDocument* doc, long flags) override;
    bool OnClose(bool deleteWindow = true) override;

    // Pointer handlers the canvas calls, in logical coordinates.
    void OnLButtonDblClk(unsigned int flags, wxPoint point);
    void OnLButtonUp(unsigned int flags, wxPoint point, wxMouseEvent& event);
    void OnMouseMove(unsigned int flags, wxPoint point, wxMouseEvent& event);
    void OnLButtonDown(unsigned int flags, wxPoint point);

    // The tick passed on by the main frame (update-UI 6002).
    void OnTimer(wxUpdateUIEvent& event);

    wxFrame* childFrame = nullptr;
    MyCanvas* canvas = nullptr;
    bool printing = false;
    wxString readout;
    wxString recordLabel;
    wxString sogText;
    wxString cogText;
    int viewTicks = 0;

private:
    wxDECLARE_EVENT_TABLE();
};
