#pragma once
// The view of a picture: it owns the picture window and its canvas, and draws the picture at the
// display scale with the grid and the land outline burnt in.
#include <wx/docview.h>
#include <wx/image.h>

class MyCanvas;
class xnimbraDoc;

class xnimbraView : public wxView {
    wxDECLARE_DYNAMIC_CLASS(xnimbraView);

public:
    xnimbraView() = default;

    bool OnCreate(wxDocument* doc, long flags) override;
    bool OnClose(bool deleteWindow) override;
    void OnDraw(wxDC* dc) override;
    void OnUpdate(wxView* sender, wxObject* hint) override;

    // The picture of width x height pixels at half size, scrolled to the top.
    void ShowHalfSize(int width, int height);
    // The picture as drawn: the RGB picture with its overlays burnt in, scaled to the display
    // size (an invalid image while there is no picture).
    wxImage DisplayImage() const;

    xnimbraDoc* Doc() const;

    wxDocChildFrame* childFrame = nullptr;
    MyCanvas* canvas = nullptr;
    int displayWidth = 1;
    int displayHeight = 1;
    int zoomMode = 2; // 2 half size, 1 full size, 0 doubled
    int pictureRows = 0;
    bool printing = false;
};
