#pragma once
// The picture document: one open receiver picture. The picture and everything computed from it
// live in the headless model; the document opens it, reads the vessel track and tells its view.
#include "nimbra/picture/PictureModel.h"
#include "nimbra/picture/PictureReadout.h"

#include <wx/cursor.h>
#include <wx/docview.h>
#include <wx/frame.h>
#include <wx/weakref.h>

class wxItemContainer;
#include <functional>

class xnimbraDoc : public wxDocument {
    wxDECLARE_DYNAMIC_CLASS(xnimbraDoc);

public:
    xnimbraDoc();
    // Deletes the document's magnifier windows.
    ~xnimbraDoc() override;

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
    // A GRIB file dropped on a picture window (6007 from the main frame): opened over any overlay.
    void OnGribDrop(wxUpdateUIEvent& event);
    // Loads a GRIB file as the wind overlay (the menu command and a dropped file).
    void OpenGrib(const wxString& path);
    // The record combo of the picture window's toolbar, looked up at every open (may be null).
    wxItemContainer* gribCombo = nullptr;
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
    // A tool-box slider step (6006) and the wide bar's (6003): the narrow-band enhancement centred
    // on the slider.
    void OnShortSliding(wxUpdateUIEvent& event);
    void OnSliding(wxUpdateUIEvent& event);
    // Maps the grey plane through the 256 colours, shows them on the tool-box strip and redraws;
    // the picture then shows `kind`.
    void PunchPalette(const Palette& colours, CPictureModel::Enhancement kind);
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

    // Makes the magnifier windows ("Zoom Map", "Pixel Map") this document lacks, hidden.
    void RecreateZoom();
    // Whether both magnifier windows of this document exist.
    bool MagnifiersExist() const;

    // Whether graph mode takes a drag instead of panning (xnimbraDoc_Details.cpp); the view then
    // draws the profile between the picture pixels of the press and the release.
    bool ProfileDragActive() const;

    // A command that needs the picture's place (the grid, the coastline, a GRIB overlay, a
    // reference position, depths): false, after a message whose first line is `refused` and whose
    // second says why, when the picture has none (WhyNoPlace).
    bool HasPlaceFor(const wxString& refused);
    // A command on the picture file: false, after a message that says so, in a window without one.
    bool HasPictureFor(const wxString& refused);

    CPictureModel model;

    // The read-out under the pointer, shown by every view of the document.
    ReadoutTexts readout;
    // The magnifiers follow the pointer; their windows are cleared when the window manager closes them.
    bool pixelZoom = false;
    wxWeakRef<wxFrame> zoomMapWindow;
    wxWeakRef<wxFrame> pixelMapWindow;
    // Cursor of the mouse mode (model.mouseMode); empty (the system's) until the mode first changes.
    wxCursor pictureCursor;
    // Profile graph (xnimbraDoc_Details.cpp): the window is owned by the main frame.
    wxWeakRef<wxFrame> graphWindow;
    // Graph mode: the graph window is on the screen, however it came there or went.
    bool GraphOn() const;
    // Set Reference Location waits for its click.
    bool setLocationPending = false;

private:
    // Lets the model reach the tool box's strip, slider and text.
    void ConnectToolBox();

    wxDECLARE_EVENT_TABLE();
};
