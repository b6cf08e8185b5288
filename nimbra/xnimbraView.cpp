#include "nimbra/xnimbraView.h"

#include "kit/MyChildFrame.h"
#include "nimbra/MyCanvas.h"
#include "nimbra/NimbraIds.h"
#include "nimbra/NimbraServices.h"
#include "nimbra/xnimbraDoc.h"
#include "nimbra/xnimbraFrame.h"

#include <wx/dc.h>
#include <wx/utils.h>

#include <cstring>

wxIMPLEMENT_DYNAMIC_CLASS(xnimbraView, wxView);

wxBEGIN_EVENT_TABLE(xnimbraView, wxView)
    EVT_MENU(wxID_COPY, xnimbraView::OnEditCopy)
    EVT_UPDATE_UI(wxID_COPY, xnimbraView::OnUpdateEditCopy)
    EVT_UPDATE_UI(ID_CHANNEL_HISTEQ, xnimbraView::OnUpdatePictureHisteq)
    EVT_MENU(ID_IMAGE_ZOOM_OUT, xnimbraView::OnPictureZoomout)
    EVT_UPDATE_UI(ID_IMAGE_ZOOM_OUT, xnimbraView::OnUpdatePictureZoomout)
    EVT_MENU(ID_HAPPY_FACE, xnimbraView::OnPictureHappyface)
    EVT_UPDATE_UI(ID_HAPPY_FACE, xnimbraView::OnUpdatePictureHappyface)
    EVT_MENU(ID_CHANNEL_SWAP, xnimbraView::OnNoaaSwapchannel)
    EVT_UPDATE_UI(ID_CHANNEL_SWAP, xnimbraView::OnUpdateNoaaSwapchannel)
    EVT_MENU(ID_VIEW_LAND_OUTLINE, xnimbraView::OnViewLandoutline)
    EVT_UPDATE_UI(ID_VIEW_LAND_OUTLINE, xnimbraView::OnUpdateViewLandoutline)
    EVT_MENU(ID_VIEW_GRID, xnimbraView::OnViewGrid)
    EVT_UPDATE_UI(ID_VIEW_GRID, xnimbraView::OnUpdateViewGrid)
    EVT_MENU(ID_CHANNEL_SET_REFERENCE, xnimbraView::OnNoaaSetcursorlocation)
    EVT_UPDATE_UI(ID_CHANNEL_SET_REFERENCE, xnimbraView::OnUpdateNoaaSetcursorlocation)
    EVT_MENU(ID_VIEW_LOW_OVERLAY, xnimbraView::OnViewLowresolutionoverlay)
    EVT_UPDATE_UI(ID_VIEW_LOW_OVERLAY, xnimbraView::OnUpdateViewLowresolutionoverlay)
    EVT_MENU(ID_VIEW_HIGH_OVERLAY, xnimbraView::OnViewStandardresolution)
    EVT_UPDATE_UI(ID_VIEW_HIGH_OVERLAY, xnimbraView::OnUpdateViewStandardresolution)
    EVT_MENU(ID_VIEW_ELEVATIONS, xnimbraView::OnViewSatelliteelevations)
    EVT_UPDATE_UI(ID_VIEW_ELEVATIONS, xnimbraView::OnUpdateViewSatelliteelevations)
    EVT_MENU(ID_CHANNEL_TEMPERATURE, xnimbraView::OnNoaaSeedpalette)
    EVT_MENU(ID_CHANNEL_BLEND, xnimbraView::OnNoaaBlend)
    EVT_MENU(ID_VIEW_TRACK_2000, xnimbraView::OnViewVesseltrack2000nm)
    EVT_UPDATE_UI(ID_VIEW_TRACK_2000, xnimbraView::OnUpdateViewVesseltrack2000nm)
    EVT_MENU(ID_VIEW_TRACK_200, xnimbraView::OnViewVesseltrack200nm)
    EVT_UPDATE_UI(ID_VIEW_TRACK_200, xnimbraView::OnUpdateViewVesseltrack200nm)
    EVT_MENU(ID_VIEW_TRACK_NONE, xnimbraView::OnViewVesseltrackNone)
    EVT_UPDATE_UI(ID_VIEW_TRACK_NONE, xnimbraView::OnUpdateViewVesseltrackNone)
    EVT_MENU(ID_POPUP_ZOOM_IN, xnimbraView::OnPopupZoomin)
    EVT_UPDATE_UI(ID_POPUP_ZOOM_IN, xnimbraView::OnUpdatePopupZoomin)
    EVT_MENU(ID_CHANNEL_FIXED_SHAFT, xnimbraView::OnChannelGribshaftfixed)
    EVT_MENU(ID_CHANNEL_GRIB_COLOURS, xnimbraView::OnChannelGribcolors)
    EVT_UPDATE_UI(ID_CHANNEL_FIXED_SHAFT, xnimbraView::OnUpdateChannelGribshaftfixed)
    EVT_MENU(wxID_PRINT_SETUP, xnimbraView::OnPrintSetup)
    EVT_MENU(wxID_PREVIEW, xnimbraView::OnPrintPreview)
    EVT_MENU(wxID_PRINT, xnimbraView::OnPrint)
wxEND_EVENT_TABLE()

xnimbraDoc* xnimbraView::Doc() const
{
    return wxDynamicCast(GetDocument(), xnimbraDoc);
}

bool xnimbraView::OnCreate(wxDocument* doc, long)
{
    const NimbraServices* services = Nimbra();
    if (services && services->createChildFrame)
        childFrame = services->createChildFrame(doc, this);
    else
        childFrame = new MyChildFrame(doc, this, NimbraMainFrame(), "Child Frame", wxPoint(0, 99),
                                      wxSize(800, 600), wxDEFAULT_FRAME_STYLE);
    canvas = xnimbraFrame::CreateCanvas(this, childFrame);
    SetFrame(childFrame);
    childFrame->SetTitle("Nimbra Picture");
    childFrame->Maximize(true);
    childFrame->Show(true);
    Activate(true);
    return true;
}

bool xnimbraView::OnClose(bool deleteWindow)
{
    if (!GetDocument()->Close())
        return false;
    Activate(false);
    if (canvas) {
        canvas->view = nullptr;
        canvas = nullptr;
    }
    if (childFrame) {
        childFrame->SetTitle(NIMBRA_APP_NAME);
        if (deleteWindow)
            childFrame->Destroy();
        childFrame = nullptr;
        SetFrame(nullptr);
    }
    if (const NimbraServices* services = Nimbra(); services && services->pictureWindowClosed)
        services->pictureWindowClosed();
    return true;
}

void xnimbraView::OnUpdate(wxView*, wxObject*)
{
    if (childFrame && Doc() && !Doc()->model.fileName.empty())
        childFrame->SetTitle(Doc()->model.fileName);
    if (canvas)
        canvas->Refresh(true);
}

void xnimbraView::ShowHalfSize(int width, int height)
{
    zoomMode = 2;
    displayWidth = width / 2;
    pictureRows = height;
    displayHeight = height / 2;
    if (canvas)
        canvas->SetScrollbars(1, 1, displayWidth, displayHeight, 0, 0, false);
}

wxImage xnimbraView::DisplayImage() const
{
    xnimbraDoc* doc = Doc();
    if (!doc)
        return wxImage();
    CPictureModel& model = doc->model;
    const size_t bytes = static_cast<size_t>(model.pictureWidth) * model.pictureHeight * 3;
    if (model.pictureHeight < 1 || model.picture.size() < bytes)
        return wxImage();
    // The overlays are burnt into a copy; the document's picture stays as it was.
    const std::vector<unsigned char> original = model.picture;
    model.ReOverlay();
    wxImage image(model.pictureWidth, model.pictureHeight, false);
    std::memcpy(image.GetData(), model.picture.data(), bytes);
    model.picture = original;
    if (displayWidth > 0 && displayHeight > 0 &&
        (displayWidth != model.pictureWidth || displayHeight != model.pictureHeight))
        image.Rescale(displayWidth, displayHeight, wxIMAGE_QUALITY_NORMAL);
    return image;
}

void xnimbraView::OnDraw(wxDC* dc)
{
    const wxImage image = DisplayImage();
    if (!image.IsOk())
        return;
    wxBusyCursor busy;
    dc->DrawBitmap(wxBitmap(image), 0, 0, false);
}
