/*
 * Opens, marks and closes one picture document, and routes the picture window's commands to
 * handlers that live in the other xnimbraDoc files. The constructor links the headless model's
 * redraw requests back to this document's views and makes its hidden magnifier and graph windows.
 * OnOpenDocument has the model read the picture and the vessel track, then sets the file name and
 * title and shows the picture at half size. Modify redraws the views on every change of the
 * modified flag. HasPlaceFor and HasPictureFor let a command go ahead or explain why it cannot.
 */
#include "nimbra/xnimbraDoc.h"

#include "nimbra/NimbraIds.h"
#include "nimbra/NimbraServices.h"
#include "nimbra/ToolBox.h"
#include "nimbra/xnimbraFrame.h"
#include "nimbra/xnimbraView.h"
#include "platform/Messages.h"

#include <wx/utils.h>

// The application's document templates name this class through CLASSINFO, so the framework builds
// each picture document from this class info with the default constructor.
wxIMPLEMENT_DYNAMIC_CLASS(xnimbraDoc, wxDocument);

// Commands come from the picture window's menus and toolbar. Slider steps and a dropped GRIB file
// come as update-UI events with their own ids, so their handlers sit in EVT_UPDATE_UI entries even
// though they act rather than enable items.
wxBEGIN_EVENT_TABLE(xnimbraDoc, wxDocument)
    EVT_MENU(ID_FILE_CLOSE_PICTURE, xnimbraDoc::OnClose)
    EVT_MENU(ID_FILE_ARCHIVE, xnimbraDoc::OnFileSaveAs)
    EVT_MENU(ID_FILE_DELETE, xnimbraDoc::OnFaxDelete)
    EVT_MENU(ID_FILE_EXPORT_MAP, xnimbraDoc::OnFileExporttomapfile)
    EVT_MENU(ID_FILE_LAUNCH_MAP_VIEWER, xnimbraDoc::OnFileLanchmapfileviewer)
    EVT_MENU(ID_FILE_CLEAN_MAP_FILES, xnimbraDoc::OnFileCleanoutoldmapfiles)
    EVT_MENU(ID_VIEW_PIXEL_ZOOM, xnimbraDoc::OnPicturePixelzoom)
    EVT_UPDATE_UI(ID_VIEW_PIXEL_ZOOM, xnimbraDoc::OnUpdatePicturePixelzoom)
    EVT_MENU(ID_VIEW_CONTOURS, xnimbraDoc::OnViewContour)
    EVT_UPDATE_UI(ID_VIEW_CONTOURS, xnimbraDoc::OnUpdateViewContour)
    EVT_MENU(ID_VIEW_PASS_DETAILS, xnimbraDoc::OnViewSatellitepassdetails)
    EVT_UPDATE_UI(ID_VIEW_PASS_DETAILS, xnimbraDoc::OnUpdateViewSatellitepassdetails)
    EVT_MENU(ID_EDIT_UNDO, xnimbraDoc::OnUndo)
    EVT_UPDATE_UI(ID_EDIT_UNDO, xnimbraDoc::OnUpdateUndo)
    EVT_MENU(ID_IMAGE_ZOOM_IN, xnimbraDoc::OnPictureCustomzoom)
    EVT_UPDATE_UI(ID_IMAGE_ZOOM_IN, xnimbraDoc::OnUpdatePictureCustomzoom)
    EVT_MENU(ID_IMAGE_UNDO_ALL, xnimbraDoc::OnUndoAll)
    EVT_UPDATE_UI(ID_IMAGE_UNDO_ALL, xnimbraDoc::OnUpdateUndoAll)
    EVT_MENU(ID_IMAGE_HISTEQ, xnimbraDoc::OnPictureHisteq)
    EVT_MENU(ID_IMAGE_3D, xnimbraDoc::OnPicture3deffect)
    EVT_MENU(ID_IMAGE_SMOOTH, xnimbraDoc::OnPictureSmooth)
    EVT_MENU(ID_OUTLINE_RIGHT, xnimbraDoc::OnNoaaRight)
    EVT_UPDATE_UI(ID_OUTLINE_RIGHT, xnimbraDoc::OnUpdateNoaaRight)
    EVT_MENU(ID_OUTLINE_UP, xnimbraDoc::OnNoaaAdd2secondstotime)
    EVT_UPDATE_UI(ID_OUTLINE_UP, xnimbraDoc::OnUpdateNoaaAdd2secondstotime)
    EVT_MENU(ID_OUTLINE_DOWN, xnimbraDoc::OnNoaaSubtract2seconds)
    EVT_UPDATE_UI(ID_OUTLINE_DOWN, xnimbraDoc::OnUpdateNoaaSubtract2seconds)
    EVT_MENU(ID_OUTLINE_LEFT, xnimbraDoc::OnNoaaLeft)
    EVT_UPDATE_UI(ID_OUTLINE_LEFT, xnimbraDoc::OnUpdateNoaaLeft)
    EVT_MENU(ID_OUTLINE_ROLL_LEFT, xnimbraDoc::OnNoaaRollLeft)
    EVT_UPDATE_UI(ID_OUTLINE_ROLL_LEFT, xnimbraDoc::OnUpdateNoaaRollLeft)
    EVT_MENU(ID_OUTLINE_ROLL_RIGHT, xnimbraDoc::OnNoaaRollRight)
    EVT_UPDATE_UI(ID_OUTLINE_ROLL_RIGHT, xnimbraDoc::OnUpdateNoaaRollRight)
    EVT_MENU(ID_CHANNEL_GRAPH, xnimbraDoc::OnGraph)
    EVT_UPDATE_UI(ID_CHANNEL_GRAPH, xnimbraDoc::OnUpdateGraph)
    EVT_UPDATE_UI(ID_CHANNEL_TEMPERATURE, xnimbraDoc::OnUpdateNoaaSeedpalette)
    EVT_MENU(ID_CHANNEL_WIDE_ENHANCE, xnimbraDoc::OnNoaaEnhance)
    EVT_UPDATE_UI(ID_CHANNEL_WIDE_ENHANCE, xnimbraDoc::OnUpdateNoaaEnhance)
    EVT_MENU(ID_CHANNEL_NARROW_ENHANCE, xnimbraDoc::OnNoaaNarrowenhance)
    EVT_UPDATE_UI(ID_CHANNEL_NARROW_ENHANCE, xnimbraDoc::OnUpdateNoaaNarrowenhance)
    EVT_MENU(ID_CHANNEL_IR_LOW_ENHANCE, xnimbraDoc::OnNoaaIrloenhance)
    EVT_UPDATE_UI(ID_CHANNEL_IR_LOW_ENHANCE, xnimbraDoc::OnUpdateNoaaIrloenhance)
    EVT_MENU(ID_CHANNEL_IR_HIGH_ENHANCE, xnimbraDoc::OnNoaaIrhienhance)
    EVT_UPDATE_UI(ID_CHANNEL_IR_HIGH_ENHANCE, xnimbraDoc::OnUpdateNoaaIrhienhance)
    EVT_MENU(ID_CHANNEL_VISIBLE_ENHANCE, xnimbraDoc::OnNoaaVisibleenhance)
    EVT_UPDATE_UI(ID_CHANNEL_VISIBLE_ENHANCE, xnimbraDoc::OnUpdateNoaaVisibleenhance)
    EVT_UPDATE_UI(ID_CHANNEL_BLEND, xnimbraDoc::OnUpdateNoaaBlend)
    EVT_MENU(ID_CHANNEL_HISTEQ, xnimbraDoc::OnNoaaChannelequalization)
    EVT_UPDATE_UI(ID_CHANNEL_HISTEQ, xnimbraDoc::OnUpdateNoaaChannelequalization)
    EVT_UPDATE_UI(ID_SLIDER_MOVED, xnimbraDoc::OnSliding)
    EVT_UPDATE_UI(ID_SHORT_SLIDER_MOVED, xnimbraDoc::OnShortSliding)
    EVT_MENU(ID_CHANNEL_SET_STATION, xnimbraDoc::OnNoaaResetreferencelocaction)
    EVT_MENU(ID_CHANNEL_RESET_ORIGINAL, xnimbraDoc::OnNoaaResetorigionallocation)
    EVT_MENU(ID_CHANNEL_DEPTH_MAP, xnimbraDoc::OnChannelDepthelevationmap)
    EVT_UPDATE_UI(ID_CHANNEL_DEPTH_MAP, xnimbraDoc::OnUpdateChannelDepthelevationmap)
    EVT_MENU(ID_CHANNEL_ELEVATION_BLEND, xnimbraDoc::OnChannelDepthelevationclouds)
    EVT_UPDATE_UI(ID_CHANNEL_ELEVATION_BLEND, xnimbraDoc::OnUpdateChannelDepthelevationclouds)
    EVT_MENU(ID_CHANNEL_GRIB_OVERLAY, xnimbraDoc::OnChannelGriboverlay)
    EVT_UPDATE_UI(ID_CHANNEL_GRIB_OVERLAY, xnimbraDoc::OnUpdateChannelGriboverlay)
    EVT_MENU(ID_CHANNEL_WIND_BARBS, xnimbraDoc::OnChannelGribwindb)
    EVT_UPDATE_UI(ID_CHANNEL_WIND_BARBS, xnimbraDoc::OnUpdateChannelGribwindb)
    EVT_MENU(ID_CONFIG_WORKING_FOLDER, xnimbraDoc::OnConfigurationSetdefaultdirectory)
    EVT_MENU(ID_UNITS_METRIC, xnimbraDoc::OnConfigurationUnitsMetrickmcelsius)
    EVT_UPDATE_UI(ID_UNITS_METRIC, xnimbraDoc::OnUpdateConfigurationUnitsMetrickmcelsius)
    EVT_MENU(ID_UNITS_NAUTICAL, xnimbraDoc::OnConfigurationUnitsNautical)
    EVT_UPDATE_UI(ID_UNITS_NAUTICAL, xnimbraDoc::OnUpdateConfigurationUnitsNautical)
    EVT_MENU(ID_UNITS_NAUTICAL_US, xnimbraDoc::OnConfigurationUnitsNauticalus)
    EVT_UPDATE_UI(ID_UNITS_NAUTICAL_US, xnimbraDoc::OnUpdateConfigurationUnitsNauticalus)
    EVT_MENU(ID_UNITS_MET, xnimbraDoc::OnConfigurationUnitsMeteorological)
    EVT_UPDATE_UI(ID_UNITS_MET, xnimbraDoc::OnUpdateConfigurationUnitsMeteorological)
    EVT_MENU(ID_UNITS_MET_US, xnimbraDoc::OnConfigurationUnitsMeterologicalus)
    EVT_UPDATE_UI(ID_UNITS_MET_US, xnimbraDoc::OnUpdateConfigurationUnitsMeterologicalus)
    EVT_MENU(ID_GRIB_PRIOR, xnimbraDoc::OnGrbminus)
    EVT_UPDATE_UI(ID_GRIB_PRIOR, xnimbraDoc::OnUpdateGrbminus)
    EVT_COMBOBOX(ID_GRIB_COMBO, xnimbraDoc::OnGribCombo)
    EVT_UPDATE_UI(ID_GRIB_COMBO, xnimbraDoc::OnUpdateGrbcombo)
    EVT_MENU(ID_GRIB_NEXT, xnimbraDoc::OnGrbplus)
    EVT_UPDATE_UI(ID_GRIB_NEXT, xnimbraDoc::OnUpdateGrbplus)
    EVT_UPDATE_UI(ID_DROPPED_GRIB, xnimbraDoc::OnGribDrop)
wxEND_EVENT_TABLE()

xnimbraDoc::xnimbraDoc()
{
    // The model has no views of its own and asks for redraws through this function, which captures
    // the document that owns it.
    model.updateAllViews = [this] { UpdateAllViews(); };
    // Made hidden at construction, so the windows exist before the pointer first moves over the
    // picture.
    RecreateZoom();
    RecreateGraph();
}

bool xnimbraDoc::OnOpenDocument(const wxString& path)
{
    // Services() can be null; the model is then given no coastline.
    const NimbraServices* services = Services();
    {
        // The busy cursor ends with this block, on the failing return as well, before the track is
        // read.
        wxBusyCursor busy; // reading, calibration and registration take a while on a full pass
        // On false the framework drops the document and its window; the application's OpenPicture
        // then finds no document open and closes the hidden main frame.
        if (!model.OpenPicture(path, services ? services->coast : nullptr))
            return false;
    }
    // The track is read only once the picture has been accepted.
    model.ReadTrack(WorkingFolder());
    SetFilename(path, true);
    // Only the file's name is shown: "/data/pass.dib" gives the title "pass.dib".
    SetTitle(wxFileNameFromPath(path));
    // A freshly opened picture counts as unchanged. Through the override below, this call also
    // redraws the views.
    Modify(false);
    // Half size after opening, scrolled to the top.
    if (auto* view = wxDynamicCast(GetFirstView(), xnimbraView))
        view->ShowHalfSize(model.pictureWidth, model.pictureHeight);
    // Redraws once more after the first view has been set to half size.
    UpdateAllViews();
    return true;
}

bool xnimbraDoc::OnSaveDocument(const wxString&)
{
    // Nothing is written. Clearing the flag is all a save does, so the framework has no changes
    // left to ask about.
    Modify(false);
    return true;
}

void xnimbraDoc::Modify(bool modified)
{
    wxDocument::Modify(modified);
    // Every change of the flag redraws all views, whether the flag is set or cleared.
    UpdateAllViews();
}

bool xnimbraDoc::HasPlaceFor(const wxString& refused)
{
    // A picture with a place passes silently; WhyNoPlace gives the second line of the refusal.
    if (model.HasPlace())
        return true;
    ShowMessage(MessageWithCause(refused, WhyNoPlace(model)), "Message", wxOK);
    return false;
}

bool xnimbraDoc::HasPictureFor(const wxString& refused)
{
    // Only a missing picture refuses. A picture that lacks only its place passes here, so file
    // commands still work on it.
    if (model.MissingForPlace() != CPictureModel::Missing::picture)
        return true;
    ShowMessage(MessageWithCause(refused, WhyNoPlace(model)), "Message", wxOK);
    return false;
}

void xnimbraDoc::OnClose(wxCommandEvent&)
{
    if (wxDocManager* manager = GetDocumentManager()) {
        // The manager's close handler ignores the event's details. It closes the manager's current
        // document, which is the one whose window sent this menu command.
        wxCommandEvent close(wxEVT_MENU, wxID_CLOSE);
        manager->OnFileClose(close);
    }
}
