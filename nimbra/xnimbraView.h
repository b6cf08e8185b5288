#pragma once
// The view of a picture: it owns the picture window and its canvas, and draws the picture at the
// display scale with its overlays (elevation labels, grid, reference cross, vessel track, land
// outline and wind arrows), on the screen and on the printed page.
#include "nimbra/picture/PictureModel.h"
#include "nimbra/SeedDialogRef.h"

#include <wx/dc.h>
#include <wx/docview.h>
#include <wx/font.h>
#include <wx/image.h>
#include <wx/pen.h>

#include <vector>
#include <wx/string.h>

class CBlend;
class MyCanvas;
class wxPen;
class wxMenu;
class xnimbraDoc;

class xnimbraView : public wxView {
    wxDECLARE_DYNAMIC_CLASS(xnimbraView);

public:
    xnimbraView();
    ~xnimbraView() override;
    xnimbraView(const xnimbraView&) = delete;
    xnimbraView& operator=(const xnimbraView&) = delete;

    bool OnCreate(wxDocument* doc, long flags) override;
    bool OnClose(bool deleteWindow) override;
    void OnDraw(wxDC* dc) override;
    void OnUpdate(wxView* sender, wxObject* hint) override;

    // The picture of width x height pixels at half size, scrolled to the top.
    void ShowHalfSize(int width, int height);
    // The display scale: display width / 1800, 1.0 when the width is 0.
    double DisplayScale() const;
    // The picture as drawn before its overlays: the RGB picture, combined with the contour image
    // while contours are shown (an invalid image while there is no picture).
    wxImage WorkImage() const;
    // The drawing steps of OnDraw, in their order (s is the display scale, h the picture rows).
    void DrawElevationLabels(wxDC& dc, double s, int h);
    void DrawGrid(wxDC& dc, double s);
    void DrawReferenceCross(wxDC& dc, double s);
    void DrawVesselTrack(wxDC& dc, double s);
    void DrawLandOutline(wxDC& dc, double s);
    // The canvas's right-click menu, to be shown at a logical canvas point.
    static wxMenu* MakeCanvasMenu();

    xnimbraDoc* Doc() const;

    // Clipboard and printing (xnimbraView_Print.cpp).
    void OnEditCopy(wxCommandEvent& event);
    void OnUpdateEditCopy(wxUpdateUIEvent& event);
    void OnPrintSetup(wxCommandEvent& event);
    void OnPrintPreview(wxCommandEvent& event);
    using wxView::OnPrint;
    void OnPrint(wxCommandEvent& event);
    wxPrintout* OnCreatePrintout() override;
    // Zoom out, channel swap, pop-up zoom, flip and normal view (xnimbraView_Mouse.cpp).
    void OnUpdatePictureHisteq(wxUpdateUIEvent& event);
    void OnPictureZoomout(wxCommandEvent& event);
    void OnUpdatePictureZoomout(wxUpdateUIEvent& event);
    void OnNoaaSwapchannel(wxCommandEvent& event);
    void OnUpdateNoaaSwapchannel(wxUpdateUIEvent& event);
    void OnPopupZoomin(wxCommandEvent& event);
    void OnUpdatePopupZoomin(wxUpdateUIEvent& event);
    // The canvas's mouse and arrow keys (xnimbraView_Mouse.cpp); points are logical canvas
    // positions, flags are always 0.
    void OnMouseMove(unsigned int flags, wxPoint point);
    void SetStatusBar();
    void Correct(wxPoint* point, double factor);
    void OnLButtonDown(unsigned int flags, wxPoint point);
    void OnLButtonUp(unsigned int flags, wxPoint point);
    void OnLButtonDblClk(unsigned int flags, wxPoint point);
    // One zoom step in; false at the widest display.
    bool OnZoom2x();
    void OnImageMouseup(wxCommandEvent& event);
    void OnImageMousedown(wxCommandEvent& event);
    void OnImageMouseleft(wxCommandEvent& event);
    void OnImageMouseright(wxCommandEvent& event);
    // Image menu: the half turn (undone by Undo) and the size a picture opens at.
    void OnPictureFlip(wxCommandEvent& event);
    void OnUpdatePictureFlip(wxUpdateUIEvent& event);
    void OnPictureNormalView(wxCommandEvent& event);
    // Display switches (xnimbraView_Display.cpp).
    void OnPictureHappyface(wxCommandEvent& event);
    void OnUpdatePictureHappyface(wxUpdateUIEvent& event);
    void OnViewLandoutline(wxCommandEvent& event);
    void OnUpdateViewLandoutline(wxUpdateUIEvent& event);
    void OnViewGrid(wxCommandEvent& event);
    void OnUpdateViewGrid(wxUpdateUIEvent& event);
    void OnNoaaSetcursorlocation(wxCommandEvent& event);
    void OnUpdateNoaaSetcursorlocation(wxUpdateUIEvent& event);
    void OnViewLowresolutionoverlay(wxCommandEvent& event);
    void OnUpdateViewLowresolutionoverlay(wxUpdateUIEvent& event);
    void OnViewStandardresolution(wxCommandEvent& event);
    void OnUpdateViewStandardresolution(wxUpdateUIEvent& event);
    void OnViewSatelliteelevations(wxCommandEvent& event);
    void OnUpdateViewSatelliteelevations(wxUpdateUIEvent& event);
    void OnNoaaBlend(wxCommandEvent& event);
    void OnViewVesseltrack2000nm(wxCommandEvent& event);
    void OnUpdateViewVesseltrack2000nm(wxUpdateUIEvent& event);
    void OnViewVesseltrack200nm(wxCommandEvent& event);
    void OnUpdateViewVesseltrack200nm(wxUpdateUIEvent& event);
    void OnViewVesseltrackNone(wxCommandEvent& event);
    void OnUpdateViewVesseltrackNone(wxUpdateUIEvent& event);
    void OnChannelGribshaftfixed(wxCommandEvent& event);
    void OnUpdateChannelGribshaftfixed(wxUpdateUIEvent& event);
    // The blend dialog of this view, made at its first use.
    void ActivateBlend();
    // The stored "Overlay" and "Track" settings, with their defaults.
    static wxString StoredOverlaySetting();
    static wxString StoredTrackSetting();
    // Profile graph of the last drag, from pressPixel to releasePixel (xnimbraView_Graph.cpp).
    void OnChannelBottomthermalprofile(wxCommandEvent& event);
    // Temperature palette editor (xnimbraView_Palette.cpp).
    void OnNoaaSeedpalette(wxCommandEvent& event);
    // The view's palette editor, made on first use with the main frame as parent.
    void ActivateSeed();
    // Arrow colours and the wind arrows (xnimbraView_GribColours.cpp).
    void DrawWindArrows(wxDC& dc);
    void OnChannelGribcolors(wxCommandEvent& event);

    wxDocChildFrame* childFrame = nullptr;
    MyCanvas* canvas = nullptr;
    int displayWidth = 1;
    int displayHeight = 1;
    int zoomMode = 2; // 2 half size, 1 full size, 0 doubled
    int pictureRows = 0;
    bool printing = false;
    // The wind arrows' colours by speed class, owned by the view; while null the arrows take the
    // colours of the store.
    wxPen* arrowLowPen = nullptr;
    wxPen* arrowMidPen = nullptr;
    wxPen* arrowHighPen = nullptr;
    bool fixedArrowLength = false;

    // Pointer state (xnimbraView_Mouse.cpp).
    wxPoint mousePosition;
    wxPoint cursorPixel;
    double cursorLat = 0;
    double cursorLon = 0;
    wxImage pixelMapImage{20, 20};
    wxImage zoomMapImage{150, 150};
    bool dragging = false;
    wxPoint pressPoint;
    wxPoint scrollOrigin;
    wxPoint pressPixel;
    wxPoint releasePixel;
    wxPoint releasePoint;
    wxPoint dragStart;
    wxPoint dragEnd;
    std::vector<wxColour> bandColours = std::vector<wxColour>(6000);
    int bandPointCount = 0;
    // The land outline may be drawn (not while a double-click zoom is under way).
    bool outlineEnabled = true;

    wxFont labelFont;
    wxPen* orangePen = nullptr;
    wxPen* bluePen = nullptr;
    wxPen* redPen = nullptr;
    wxPen* magentaPen = nullptr;
    wxPen* brownPen = nullptr;
    wxPen* greenPen = nullptr;
    wxPen* paleGreenPen = nullptr;
    wxString trackSetting;   // "Track": "2000", "200" or "NONE"
    wxString overlaySetting; // "Overlay": "LOW" or "STD"

    SeedDialogRef seedDialog;
    CBlend* blendDialog = nullptr; // destroyed with the view

private:
    void DrawMagnifiers(int column, int row);
    void EraseBand();
    // What the canvas showed at the press, under which the rubber band is drawn.
    wxColour ShownColour(wxPoint logical) const;
    wxImage bandBackground;
    wxPoint bandBackgroundOrigin;

    wxDECLARE_EVENT_TABLE();
};
