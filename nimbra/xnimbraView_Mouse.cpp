// The pointer over the picture: the read-out, the magnifiers, the rubber band, panning, zooming,
// the reference position, the arrow keys (and their Image menu entries), the channel swap, the
// half turn and the normal view.
#include "nimbra/xnimbraView.h"

#include "core/DepthLookup.h"
#include "nimbra/MyCanvas.h"
#include "nimbra/NimbraIds.h"
#include "nimbra/NimbraServices.h"
#include "nimbra/picture/ViewZoom.h"
#include "nimbra/xnimbraDoc.h"
#include "platform/Settings.h"

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/statusbr.h>
#include <wx/utils.h>

#include <algorithm>

namespace {

PixelPoint Pixel(wxPoint p)
{
    return {p.x, p.y};
}

wxPoint Point(PixelPoint p)
{
    return {p.x, p.y};
}

wxString Units()
{
    return SettingsStore(NIMBRA_SETTINGS)->Read("Units", "NAUTICAL");
}

// A block of the grey plane through the palette into an image of its size; the caller has checked
// that the block lies inside the picture.
void FillFromPicture(wxImage& image, const CPictureModel& model, int left, int top)
{
    const int w = image.GetWidth();
    const int h = image.GetHeight();
    unsigned char* out = image.GetData();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const PictureColour& c =
                model.appliedPalette[model.monoPlane[static_cast<size_t>(top + y) * model.pictureWidth +
                                                     left + x]];
            *out++ = c.red;
            *out++ = c.green;
            *out++ = c.blue;
        }
}

} // namespace

void xnimbraView::Correct(wxPoint* point, double factor)
{
    point->x = static_cast<int>(point->x * factor);
    point->y = static_cast<int>(point->y * factor);
}

void xnimbraView::OnMouseMove(unsigned int, wxPoint point)
{
    mousePosition = point;
    xnimbraDoc* doc = Doc();
    if (!doc)
        return;
    CPictureModel& model = doc->model;
    if (model.pictureHeight < 1)
        return;
    if (!doc->MagnifiersExist())
        doc->RecreateZoom();

    const PixelPoint pixel =
        CanvasToPixel(point.x, point.y, displayWidth, model.pictureWidth, model.pictureHeight);
    cursorPixel = Point(pixel);
    const NimbraServices* services = Services();
    const CDepthLookup depth(services ? services->seaDepth : nullptr,
                             services ? services->seaDepth2 : nullptr);
    ReadPixel(
        model, pixel, Units(), [&depth](float lat, float lon) { return depth.Depth(lat, lon); }, doc->readout,
        cursorLat, cursorLon);
    SetStatusBar();

    if (doc->pixelZoom && doc->MagnifiersExist())
        DrawMagnifiers(pixel.x, pixel.y);
    if (canvas)
        canvas->SetCursor(doc->pictureCursor);

    if (dragging && canvas) {
        EraseBand();
        wxClientDC dc(canvas);
        dc.SetPen(wxPen(wxColour(255, 255, 0), 1, wxPENSTYLE_SOLID));
        const int count = BandPointCount(Pixel(dragStart), Pixel(point));
        for (int m = 0; m < count; ++m) {
            const wxPoint p = Point(BandPoint(Pixel(dragStart), Pixel(point), m));
            bandColours[m] = ShownColour(p);
            dc.DrawPoint(canvas->CalcScrolledPosition(p));
        }
        bandPointCount = count;
        dragEnd = point;
    }
}

void xnimbraView::SetStatusBar()
{
    xnimbraDoc* doc = Doc();
    if (!doc)
        return;
    const ReadoutTexts& t = doc->readout;
    const CPictureModel& model = doc->model;
    wxStatusBar* bar = childFrame ? childFrame->GetStatusBar() : nullptr;
    if (!bar || bar->GetFieldsCount() < 11)
        return;
    const wxString* fields[] = {
        &model.leftChannelName, &model.rightChannelName, &t.xText,         &t.yText,     &t.valueText,
        &t.temperatureText,     &t.latitudeText,         &t.longitudeText, &t.depthText, &t.rangeText};
    for (int i = 0; i < 10; ++i)
        bar->SetStatusText(*fields[i], i + 1);
}

void xnimbraView::DrawMagnifiers(int column, int row)
{
    xnimbraDoc* doc = Doc();
    const CPictureModel& model = doc->model;
    const int w = model.pictureWidth;
    const int h = model.pictureHeight;
    if (model.monoPlane.size() < static_cast<size_t>(w) * h)
        return;
    // Near the edges the previous contents are shown again.
    if (column > 10 && row > 10 && column < w - 15 && row < h - 15)
        FillFromPicture(pixelMapImage, model, column - 5, row - 4);
    {
        wxClientDC dc(doc->pixelMapWindow.get());
        dc.DrawBitmap(wxBitmap(pixelMapImage.Scale(200, 200)), 0, 0);
        dc.DrawLine(50, 0, 50, 100);
        dc.DrawLine(60, 0, 60, 100);
        dc.DrawLine(0, 40, 150, 40);
        dc.DrawLine(0, 50, 150, 50);
    }
    if (column > 75 && row > 75 && column < w - 75 && row < h - 75)
        FillFromPicture(zoomMapImage, model, column - 74, row - 76);
    wxClientDC dc(doc->zoomMapWindow.get());
    dc.DrawBitmap(wxBitmap(zoomMapImage.Scale(300, 300)), 0, 0);
    dc.DrawLine(150, 0, 150, 300);
    dc.DrawLine(0, 152, 300, 152);
}

wxColour xnimbraView::ShownColour(wxPoint logical) const
{
    const wxPoint p = logical - bandBackgroundOrigin;
    if (bandBackground.IsOk() && p.x >= 0 && p.y >= 0 && p.x < bandBackground.GetWidth() &&
        p.y < bandBackground.GetHeight())
        return wxColour(bandBackground.GetRed(p.x, p.y), bandBackground.GetGreen(p.x, p.y),
                        bandBackground.GetBlue(p.x, p.y));
    return canvas ? canvas->GetBackgroundColour() : *wxWHITE;
}

void xnimbraView::EraseBand()
{
    if (!canvas)
        return;
    wxClientDC dc(canvas);
    const int count = std::min(bandPointCount, static_cast<int>(bandColours.size()));
    for (int m = 0; m < count; ++m) {
        dc.SetPen(wxPen(bandColours[m], 1, wxPENSTYLE_SOLID));
        dc.DrawPoint(canvas->CalcScrolledPosition(Point(BandPoint(Pixel(dragStart), Pixel(dragEnd), m))));
    }
}

void xnimbraView::OnLButtonDown(unsigned int, wxPoint point)
{
    if (dragging)
        return;
    if (canvas) {
        scrollOrigin = canvas->CalcUnscrolledPosition(wxPoint(0, 0));
        // The screen cannot be read back here: the band is drawn over what the canvas draws, kept
        // from the press on, and restored from it.
        const wxSize size = canvas->GetClientSize();
        bandBackground = wxImage();
        if (size.x > 0 && size.y > 0) {
            wxBitmap shown(size.x, size.y, 24);
            {
                wxMemoryDC dc(shown);
                dc.SetBackground(wxBrush(canvas->GetBackgroundColour()));
                dc.Clear();
                dc.SetDeviceOrigin(-scrollOrigin.x, -scrollOrigin.y);
                OnDraw(&dc);
            }
            bandBackground = shown.ConvertToImage();
        }
        bandBackgroundOrigin = scrollOrigin;
    }
    pressPoint = point;
    dragging = true;
    bandPointCount = 0;
    dragStart = dragEnd = point;
    pressPixel = cursorPixel;
}

void xnimbraView::OnLButtonUp(unsigned int, wxPoint point)
{
    if (!dragging)
        return;
    dragging = false;
    xnimbraDoc* doc = Doc();
    const bool profile = doc && doc->ProfileDragActive();
    if (!profile && canvas) {
        // -1 would mean "leave as it is" to the canvas: below 0 is 0.
        canvas->Scroll(std::max(scrollOrigin.x + pressPoint.x - point.x, 0),
                       std::max(scrollOrigin.y + pressPoint.y - point.y, 0));
    }
    releasePoint = wxPoint(std::max(point.x, 0), std::max(point.y, 0));
    if (!profile) {
        EraseBand();
        bandPointCount = 0;
    }
    releasePixel = cursorPixel;
    if (!doc)
        return;
    if (profile) {
        wxCommandEvent spare;
        OnChannelBottomthermalprofile(spare);
    }
    if (doc->model.mouseMode == 3) {
        OnLButtonDblClk(0, releasePoint);
        // A pixel without a position (the wedges, the first and last rows) sets nothing: the
        // command stays armed, cross-hair and check mark with it, until a click sets the reference.
        if (!doc->setLocationPending) {
            doc->model.mouseMode = 0;
            doc->pictureCursor = wxCursor(wxCURSOR_HAND);
        }
    }
}

void xnimbraView::OnLButtonDblClk(unsigned int, wxPoint point)
{
    xnimbraDoc* doc = Doc();
    if (!doc)
        return;
    CPictureModel& model = doc->model;
    if (model.mouseMode == 1) {
        outlineEnabled = false;
        const ViewZoom before{zoomMode, displayWidth, displayHeight, pictureRows};
        PixelPoint scroll, client;
        if (canvas) {
            scroll = Pixel(canvas->CalcUnscrolledPosition(wxPoint(0, 0)));
            const wxSize size = canvas->GetClientSize();
            client = {size.x, size.y};
        }
        const PixelPoint target =
            ZoomInTarget(before, scroll, Pixel(point), client, model.pictureWidth, model.pictureHeight);
        if (OnZoom2x() && canvas)
            canvas->Scroll(target.x, target.y);
        model.mouseMode = 0;
        doc->pictureCursor = wxCursor(wxCURSOR_HAND);
        outlineEnabled = true;
    } else if (!model.HasPlace()) {
        // A picture without a place reads no position: there is none to take, and the message
        // says why.
        doc->HasPlaceFor("No reference position was set.");
        doc->pictureCursor = wxCursor(wxCURSOR_HAND);
        doc->setLocationPending = false;
    } else if (doc->readout.hasPosition) {
        // The reference lives in the document only. A pixel the read-out shows "OFF" (the wedges,
        // the first and last rows) has no position, nor has one before the pointer was read.
        model.referenceLat = cursorLat;
        model.referenceLon = cursorLon;
        doc->pictureCursor = wxCursor(wxCURSOR_HAND);
        doc->setLocationPending = false;
    }
    dragging = false;
    doc->UpdateAllViews();
}

bool xnimbraView::OnZoom2x()
{
    xnimbraDoc* doc = Doc();
    if (!doc)
        return false;
    ViewZoom zoom{zoomMode, displayWidth, displayHeight, pictureRows};
    if (!ZoomIn2x(zoom, doc->model.pictureWidth, doc->model.pictureHeight))
        return false;
    zoomMode = zoom.zoomMode;
    displayWidth = zoom.displayWidth;
    displayHeight = zoom.displayHeight;
    pictureRows = zoom.pictureRows;
    // The position asked at the far end is clamped by the canvas; callers scroll where they want.
    if (canvas)
        canvas->SetScrollbars(1, 1, displayWidth, displayHeight, displayWidth, displayHeight, false);
    return true;
}

void xnimbraView::OnUpdatePictureHisteq(wxUpdateUIEvent&)
{
}

void xnimbraView::OnPictureZoomout(wxCommandEvent&)
{
    xnimbraDoc* doc = Doc();
    if (!doc || !canvas)
        return;
    PixelPoint scroll = Pixel(canvas->CalcUnscrolledPosition(wxPoint(0, 0)));
    const wxSize size = canvas->GetClientSize();
    ViewZoom zoom{zoomMode, displayWidth, displayHeight, pictureRows};
    if (!ZoomOut(zoom, doc->model.pictureHeight, scroll, {size.x, size.y}))
        return;
    zoomMode = zoom.zoomMode;
    displayWidth = zoom.displayWidth;
    displayHeight = zoom.displayHeight;
    pictureRows = zoom.pictureRows;
    canvas->SetScrollbars(1, 1, displayWidth, displayHeight, scroll.x, scroll.y, false);
    doc->UpdateAllViews();
}

void xnimbraView::OnUpdatePictureZoomout(wxUpdateUIEvent&)
{
}

void xnimbraView::OnNoaaSwapchannel(wxCommandEvent&)
{
    xnimbraDoc* doc = Doc();
    if (!doc)
        return;
    wxBusyCursor busy; // both planes of every row
    doc->model.SwapChannels();
    doc->UpdateAllViews();
    OnMouseMove(0, mousePosition);
}

void xnimbraView::OnUpdateNoaaSwapchannel(wxUpdateUIEvent&)
{
}

void xnimbraView::OnPictureFlip(wxCommandEvent&)
{
    xnimbraDoc* doc = Doc();
    if (!doc || !doc->model.aligned)
        return;
    wxBusyCursor busy; // every pixel of both planes
    doc->model.TurnPicture();
    OnMouseMove(0, mousePosition);
}

void xnimbraView::OnUpdatePictureFlip(wxUpdateUIEvent& event)
{
    // The turn is the registration's: a picture that was not registered has none to keep in step.
    xnimbraDoc* doc = Doc();
    event.Enable(doc && doc->model.aligned);
}

void xnimbraView::OnPictureNormalView(wxCommandEvent&)
{
    // The size a picture opens at; the mouse mode and the enhancements stay.
    xnimbraDoc* doc = Doc();
    if (!doc)
        return;
    ShowHalfSize(doc->model.pictureWidth, doc->model.pictureHeight);
    doc->UpdateAllViews();
}

void xnimbraView::OnPopupZoomin(wxCommandEvent&)
{
    xnimbraDoc* doc = Doc();
    if (!doc)
        return;
    doc->model.mouseMode = 1;
    doc->pictureCursor = wxCursor(wxCURSOR_MAGNIFIER);
    OnLButtonDblClk(0, mousePosition);
}

void xnimbraView::OnUpdatePopupZoomin(wxUpdateUIEvent& event)
{
    event.Enable(CanZoomIn({zoomMode, displayWidth, displayHeight, pictureRows}));
}

void xnimbraView::OnImageMouseup(wxCommandEvent&)
{
    mousePosition.y = StepBack(mousePosition.y, displayWidth);
    OnMouseMove(0, mousePosition);
}

void xnimbraView::OnImageMousedown(wxCommandEvent&)
{
    mousePosition.y = StepForward(mousePosition.y, displayWidth);
    OnMouseMove(0, mousePosition);
}

void xnimbraView::OnImageMouseleft(wxCommandEvent&)
{
    mousePosition.x = StepBack(mousePosition.x, displayWidth);
    OnMouseMove(0, mousePosition);
}

void xnimbraView::OnImageMouseright(wxCommandEvent&)
{
    mousePosition.x = StepForward(mousePosition.x, displayWidth);
    OnMouseMove(0, mousePosition);
}
