#pragma once
// The picture document: one open receiver picture. The picture and everything computed from it
// live in the headless model; the document opens it, reads the vessel track and tells its view.
#include "nimbra/picture/PictureModel.h"

#include <wx/cursor.h>
#include <wx/docview.h>
#include <wx/frame.h>
#include <wx/weakref.h>

#include <functional>

class xnimbraDoc : public wxDocument {
    wxDECLARE_DYNAMIC_CLASS(xnimbraDoc);

public:
    xnimbraDoc();

    // Reads, checks, calibrates and registers the picture and reads the track; a refused file
    // gives its message and false (the framework then drops the document and its window).
    bool OnOpenDocument(const wxString& path) override;
    // Pictures are never written back.
    bool OnSaveDocument(const wxString& path) override;
    void Modify(bool modified) override;

    // Close (10058): closes the current document.
    void OnClose(wxCommandEvent& event);

    // Archive, delete, working folder and units (xnimbraDoc_Files.cpp).
    void OnFileSaveAs(wxCommandEvent& event);
    void OnFaxDelete(wxCommandEvent& event);
    void OnConfigurationSetdefaultdirectory(wxCommandEvent& event);
    void OnConfigurationUnitsMetrickmcelsius(wxCommandEvent& event);
    void OnUpdateConfigurationUnitsMetrickmcelsius(wxUpdateUIEvent& event);
    void OnConfigurationUnitsNautical(wxCommandEvent& event);
    void OnUpdateConfigurationUnitsNautical(wxUpdateUIEvent& event);
    void OnConfigurationUnitsNauticalus(wxCommandEvent& event);
    void OnUpdateConfigurationUnitsNauticalus(wxUpdateUIEvent& event);
    void OnConfigurationUnitsMeteorological(wxCommandEvent& event);
    void OnUpdateConfigurationUnitsMeteorological(wxUpdateUIEvent& event);
    void OnConfigurationUnitsMeterologicalus(wxCommandEvent& event);
    void OnUpdateConfigurationUnitsMeterologicalus(wxUpdateUIEvent& event);
    // Asks for a folder (chooseFolder gives an empty text when cancelled) until one is confirmed;
    // false when cancelled.
    bool ChoosePictureFolder(const std::function<wxString()>& chooseFolder);
    // The chosen folder (without its final "/") becomes the picture folder of the Open dialog,
    // the program and the store.
    void SetPictureFolder(const wxString& chosen);
    // The display units of every open picture and of the store.
    void SetUnits(const wxString& units);
    // Map file export (xnimbraDoc_Export.cpp).
    void OnFileExporttomapfile(wxCommandEvent& event);
    void OnFileLanchmapfileviewer(wxCommandEvent& event);
    void OnFileCleanoutoldmapfiles(wxCommandEvent& event);
    // Pixel zoom and zoom in (xnimbraDoc_Zoom.cpp).
    void OnPicturePixelzoom(wxCommandEvent& event);
    void OnUpdatePicturePixelzoom(wxUpdateUIEvent& event);
    void OnPictureCustomzoom(wxCommandEvent& event);
    void OnUpdatePictureCustomzoom(wxUpdateUIEvent& event);
    // Contours, depth and elevation, GRIB wind overlay (xnimbraDoc_Overlays.cpp).
    void OnViewContour(wxCommandEvent& event);
    void OnUpdateViewContour(wxUpdateUIEvent& event);
    void OnChannelDepthelevationmap(wxCommandEvent& event);
    void OnUpdateChannelDepthelevationmap(wxUpdateUIEvent& event);
    void OnChannelDepthelevationclouds(wxCommandEvent& event);
    void OnUpdateChannelDepthelevationclouds(wxUpdateUIEvent& event);
    void OnChannelGriboverlay(wxCommandEvent& event);
    void OnUpdateChannelGriboverlay(wxUpdateUIEvent& event);
    void OnChannelGribwindb(wxCommandEvent& event);
    void OnUpdateChannelGribwindb(wxUpdateUIEvent& event);
    void OnGrbminus(wxCommandEvent& event);
    void OnUpdateGrbminus(wxUpdateUIEvent& event);
    void OnGribCombo(wxCommandEvent& event);
    void OnUpdateGrbcombo(wxUpdateUIEvent& event);
    void OnGrbplus(wxCommandEvent& event);
    void OnUpdateGrbplus(wxUpdateUIEvent& event);
    // Pass details and the profile graph (xnimbraDoc_Details.cpp).
    void OnViewSatellitepassdetails(wxCommandEvent& event);
    void OnUpdateViewSatellitepassdetails(wxUpdateUIEvent& event);
    void OnGraph(wxCommandEvent& event);
    void OnUpdateGraph(wxUpdateUIEvent& event);
    // Makes this document's hidden "Graph Map" window, a child of the main frame.
    void RecreateGraph();
    // The main frame's "Graph Map" window (made anew when there is none) in graphWindow.
    wxFrame* GraphWindow();
    // Undo, enhancements and filters (xnimbraDoc_Enhance.cpp).
    void OnUndo(wxCommandEvent& event);
    void OnUpdateUndo(wxUpdateUIEvent& event);
    void OnUndoAll(wxCommandEvent& event);
    void OnUpdateUndoAll(wxUpdateUIEvent& event);
    void OnPictureHisteq(wxCommandEvent& event);
    void OnPicture3deffect(wxCommandEvent& event);
    void OnPictureSmooth(wxCommandEvent& event);
    void OnUpdateNoaaSeedpalette(wxUpdateUIEvent& event);
    void OnNoaaEnhance(wxCommandEvent& event);
    void OnUpdateNoaaEnhance(wxUpdateUIEvent& event);
    void OnNoaaNarrowenhance(wxCommandEvent& event);
    void OnUpdateNoaaNarrowenhance(wxUpdateUIEvent& event);
    void OnNoaaIrloenhance(wxCommandEvent& event);
    void OnUpdateNoaaIrloenhance(wxUpdateUIEvent& event);
    void OnNoaaIrhienhance(wxCommandEvent& event);
    void OnUpdateNoaaIrhienhance(wxUpdateUIEvent& event);
    void OnNoaaVisibleenhance(wxCommandEvent& event);
    void OnUpdateNoaaVisibleenhance(wxUpdateUIEvent& event);
    void OnUpdateNoaaBlend(wxUpdateUIEvent& event);
    void OnNoaaChannelequalization(wxCommandEvent& event);
    void OnUpdateNoaaChannelequalization(wxUpdateUIEvent& event);
    // Outline alignment and reference position (xnimbraDoc_Align.cpp).
    void OnNoaaRight(wxCommandEvent& event);
    void OnUpdateNoaaRight(wxUpdateUIEvent& event);
    void OnNoaaAdd2secondstotime(wxCommandEvent& event);
    void OnUpdateNoaaAdd2secondstotime(wxUpdateUIEvent& event);
    void OnNoaaSubtract2seconds(wxCommandEvent& event);
    void OnUpdateNoaaSubtract2seconds(wxUpdateUIEvent& event);
    void OnNoaaLeft(wxCommandEvent& event);
    void OnUpdateNoaaLeft(wxUpdateUIEvent& event);
    void OnNoaaRollLeft(wxCommandEvent& event);
    void OnUpdateNoaaRollLeft(wxUpdateUIEvent& event);
    void OnNoaaRollRight(wxCommandEvent& event);
    void OnUpdateNoaaRollRight(wxUpdateUIEvent& event);
    void OnNoaaResetreferencelocaction(wxCommandEvent& event);
    void OnNoaaResetorigionallocation(wxCommandEvent& event);

    CPictureModel model;

    // Profile graph (xnimbraDoc_Details.cpp): the window is owned by the main frame.
    wxWeakRef<wxFrame> graphWindow;
    bool graphOn = false;
    // Set reference location: the cursor the view puts on the canvas, and the pending click.
    wxCursor pictureCursor;
    bool setLocationPending = false;

private:
    wxDECLARE_EVENT_TABLE();
};
