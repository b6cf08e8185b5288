#pragma once
// The tracker's only view. It takes the main frame's canvas when it is created and gives it back
// when it closes. The world map, the heartbeat and the receiver come later; for now it draws
// nothing and answers the mouse with nothing.
#include <wx/docview.h>

class MyCanvas;
class XCorvaneDoc;

class XCorvaneView : public wxView {
    wxDECLARE_DYNAMIC_CLASS(XCorvaneView);

public:
    XCorvaneView() = default;

    bool OnCreate(wxDocument* doc, long flags) override;
    bool OnClose(bool deleteWindow) override;
    void OnDraw(wxDC* dc) override;
    void OnUpdate(wxView* sender, wxObject* hint) override;
    // The main frame keeps its own title; it is not the document's window.
    void OnChangeFilename() override {}

    void OnLButtonUp(int flags, const wxPoint& point);
    void OnLButtonDown(int flags, const wxPoint& point);
    void OnLButtonDblClk(int flags, const wxPoint& point);
    void OnMouseMove(int flags, const wxPoint& point);

    // Element files dropped on the tracker window (the first is taken).
    void Drop(wxDropFilesEvent& event);

    XCorvaneDoc* Doc() const;

    MyCanvas* canvas = nullptr;

private:
    wxDECLARE_EVENT_TABLE();
};
