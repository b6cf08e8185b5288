#pragma once
// The view of a picture: it owns the picture window and its canvas, and draws the picture at the
// display scale with the grid and the land outline burnt in.
#include <wx/dc.h>
#include <wx/docview.h>
#include <wx/image.h>
#include <wx/string.h>

class CBlend;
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

    // Clipboard and printing (xnimbraView_Print.cpp).
    void OnEditCopy(wxCommandEvent& event);
    void OnUpdateEditCopy(wxUpdateUIEvent& event);
    void OnPrintSetup(wxCommandEvent& event);
    void OnPrintPreview(wxCommandEvent& event);
    using wxView::OnPrint;
    void OnPrint(wxCommandEvent& event);
    // Zoom out, channel swap, pop-up zoom (xnimbraView_Mouse.cpp).
    void OnUpdatePictureHisteq(wxUpdateUIEvent& event);
    void OnPictureZoomout(wxCommandEvent& event);
    void OnUpdatePictureZoomout(wxUpdateUIEvent& event);
    void OnNoaaSwapchannel(wxCommandEvent& event);
    void OnUpdateNoaaSwapchannel(wxUpdateUIEvent& event);
    void OnPopupZoomin(wxCommandEvent& event);
    void OnUpdatePopupZoomin(wxUpdateUIEvent& event);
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
    // Display settings (xnimbraView_Display.cpp): copied from the store when the view is made.
    wxString trackSetting = StoredTrackSetting();
    wxString overlaySetting = StoredOverlaySetting();
    bool fixedArrowLength = false;
    CBlend* blendDialog = nullptr; // destroyed with the view
    // Picture pixels under the cursor at the press and the release of a drag.
    wxPoint pressPixel;
    wxPoint releasePixel;

private:
    wxDECLARE_EVENT_TABLE();
};
