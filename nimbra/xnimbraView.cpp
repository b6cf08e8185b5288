/*
 * Builds and draws one picture window. OnCreate makes the child frame, either through the services
 * hook or as a default frame under the main frame, then the canvas. OnDraw turns the document
 * model's RGB bytes into WorkImage, with contour bits masked out. It then scales either the
 * visible part or the whole picture, clips to the picture's area and runs the overlay steps in a
 * fixed order. The pens are made with new in the constructor, from fixed colours and the settings
 * store, and deleted in the destructor. OnClose unhooks the canvas from the view before the frame
 * goes.
 */
#include "nimbra/xnimbraView.h"

#include "kit/MaximiseFrame.h"
#include "kit/MyChildFrame.h"
#include "nimbra/MyCanvas.h"
#include "nimbra/NimbraIds.h"
#include "nimbra/NimbraServices.h"
#include "nimbra/picture/OverlayLines.h"
#include "nimbra/picture/ViewZoom.h"
#include "nimbra/xnimbraDoc.h"
#include "nimbra/xnimbraFrame.h"

#include "platform/Settings.h"

#include <wx/config.h>
#include <wx/dc.h>
#include <wx/graphics.h>
#include <wx/menu.h>
#include <wx/utils.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

// Lets the document template make views from class info, which needs the default constructor.
wxIMPLEMENT_DYNAMIC_CLASS(xnimbraView, wxView);

// While this view is active, these menu commands and their update-UI checks come to it.
wxBEGIN_EVENT_TABLE(xnimbraView, wxView)
    EVT_MENU(wxID_COPY, xnimbraView::OnEditCopy)
    EVT_UPDATE_UI(wxID_COPY, xnimbraView::OnUpdateEditCopy)
    EVT_UPDATE_UI(ID_CHANNEL_HISTEQ, xnimbraView::OnUpdatePictureHisteq)
    EVT_MENU(ID_IMAGE_ZOOM_OUT, xnimbraView::OnPictureZoomout)
    EVT_UPDATE_UI(ID_IMAGE_ZOOM_OUT, xnimbraView::OnUpdatePictureZoomout)
    EVT_MENU(ID_IMAGE_FLIP, xnimbraView::OnPictureFlip)
    EVT_UPDATE_UI(ID_IMAGE_FLIP, xnimbraView::OnUpdatePictureFlip)
    EVT_MENU(ID_IMAGE_NORMAL_VIEW, xnimbraView::OnPictureNormalView)
    EVT_MENU(ID_IMAGE_CURSOR_UP, xnimbraView::OnImageMouseup)
    EVT_MENU(ID_IMAGE_CURSOR_DOWN, xnimbraView::OnImageMousedown)
    EVT_MENU(ID_IMAGE_CURSOR_LEFT, xnimbraView::OnImageMouseleft)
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

namespace {

// DisplayScale divides the display width by this: a display 900 pixels wide gives scale 0.5.
constexpr int kCanvasWidthAtScaleOne = 1800;
// Elevation labels are drawn at this x position, whatever the scale.
constexpr int kLabelColumn = 80;
// One elevation label for every 50 picture rows.
constexpr int kLabelRowStep = 50;
// Each arm reaches 15 pixels beyond the centre, so a cross spans 31 pixels.
constexpr int kCrossArm = 15;
// A track segment is drawn only when it moves at most 149 canvas pixels along each axis.
constexpr int kTrackJump = 149;
// Number of track points kept under the "200" track setting.
constexpr int kShortTrack = 200;

// A picture pixel on the canvas: both coordinates times the scale, truncated toward zero.
wxPoint Scaled(const PixelPoint& p, double s)
{
    // For example, (101, 7) at scale 0.5 gives (50, 3).
    return wxPoint(static_cast<int>(p.x * s), static_cast<int>(p.y * s));
}

unsigned char Low8(long value)
{
    // A stored value of 300 gives 44, and -1 gives 255.
    return static_cast<unsigned char>(value & 0xFF);
}

} // namespace

xnimbraView::xnimbraView()
    : labelFont(16, wxFONTFAMILY_MODERN, wxFONTSTYLE_SLANT, wxFONTWEIGHT_BOLD, false, "",
                wxFONTENCODING_SYSTEM)
{
    // These pens are owned by the view and deleted in the destructor.
    orangePen = new wxPen(wxColour(250, 50, 0), 1, wxPENSTYLE_SOLID);
    bluePen = new wxPen(wxColour(0, 0, 255), 1, wxPENSTYLE_SOLID);
    redPen = new wxPen(wxColour(255, 0, 0), 1, wxPENSTYLE_SOLID);
    magentaPen = new wxPen(wxColour(255, 0, 255), 1, wxPENSTYLE_SOLID);
    brownPen = new wxPen(wxColour(174, 87, 0), 1, wxPENSTYLE_SOLID);
    greenPen = new wxPen(wxColour(0, 128, 0), 1, wxPENSTYLE_SOLID);
    paleGreenPen = new wxPen(wxColour(153, 249, 170), 1, wxPENSTYLE_SOLID);

    // The arrow colours; only the low 8 bits of each value count.
    long v[9] = {0, 255, 0, 255, 0, 255, 250, 0, 0};
    const char* keys[9] = {"GstartRed", "GstartBlue", "GstartGreen", "GmidRed",  "GmidBlue",
                           "GmidGreen", "GendRed",    "GendBlue",    "GendGreen"};
    if (wxConfigBase* config = SettingsStore(NIMBRA_SETTINGS))
        for (int i = 0; i < 9; ++i)
            v[i] = config->ReadLong(keys[i], v[i]);
    // The keys go red, blue, green, but wxColour takes red, green, blue, hence indexes 0, 2, 1.
    // With no store the defaults give blue for low, yellow (255, 255, 0) for mid and (250, 0, 0)
    // for high.
    arrowLowPen = new wxPen(wxColour(Low8(v[0]), Low8(v[2]), Low8(v[1])), 1, wxPENSTYLE_SOLID);
    arrowMidPen = new wxPen(wxColour(Low8(v[3]), Low8(v[5]), Low8(v[4])), 1, wxPENSTYLE_SOLID);
    arrowHighPen = new wxPen(wxColour(Low8(v[6]), Low8(v[8]), Low8(v[7])), 1, wxPENSTYLE_SOLID);

    // The defaults are set first so that they hold when there is no settings store.
    overlaySetting = "STD";
    trackSetting = "2000";
    if (wxConfigBase* config = SettingsStore(NIMBRA_SETTINGS)) {
        overlaySetting = config->Read("Overlay", "STD");
        trackSetting = config->Read("Track", "2000");
    }
}

xnimbraView::~xnimbraView()
{
    // Deleting a null pen does nothing, so an arrow pen left null is harmless here.
    for (wxPen* pen : {orangePen, bluePen, redPen, magentaPen, brownPen, greenPen, paleGreenPen, arrowLowPen,
                       arrowMidPen, arrowHighPen})
        delete pen;
}

xnimbraDoc* xnimbraView::Doc() const
{
    // Null when the view has no document or the document is not an xnimbraDoc.
    return wxDynamicCast(GetDocument(), xnimbraDoc);
}

bool xnimbraView::OnCreate(wxDocument* doc, long)
{
    const NimbraServices* services = Services();
    // The services hook, when present, supplies the frame; otherwise a default child frame opens
    // under the main frame.
    if (services && services->createChildFrame)
        childFrame = services->createChildFrame(doc, this);
    else
        childFrame = new MyChildFrame(doc, this, MainFrame(), "Child Frame", wxPoint(0, 99), wxSize(800, 600),
                                      wxDEFAULT_FRAME_STYLE);
    // The view knows its frame before the canvas is made, and the canvas is made only after the
    // frame has been maximised.
    SetFrame(childFrame);
    childFrame->SetTitle("Nimbra Picture");
    MaximiseFrame(childFrame);
    canvas = xnimbraFrame::CreateCanvas(this, childFrame);
    const wxSize size = childFrame->GetSize();
    childFrame->SetSize(-1, -1, size.x, size.y, wxSIZE_AUTO);
    childFrame->Show(true);
    // Makes this the current view, so the menu commands in the table reach it.
    Activate(true);
    if (services && services->childMenuBar)
        services->childMenuBar->Refresh(true);
    return true;
}

bool xnimbraView::OnClose(bool deleteWindow)
{
    // The document may refuse to close, and then the view and its window stay as they are.
    if (!GetDocument()->Close())
        return false;
    if (canvas) {
        // The canvas can outlive this view, so its back pointer is cleared before the view goes.
        canvas->view = nullptr;
        canvas = nullptr;
    }
    if (childFrame)
        childFrame->SetTitle(NIMBRA_APP_NAME);
    SetFrame(nullptr);
    Activate(false);
    // The frame is destroyed only when the caller asks for it; either way the view forgets it.
    if (deleteWindow && childFrame)
        childFrame->Destroy();
    childFrame = nullptr;
    // The services hook is told after the view has been detached from its frame and canvas.
    if (const NimbraServices* services = Services(); services && services->pictureWindowClosed)
        services->pictureWindowClosed();
    return true;
}

void xnimbraView::OnUpdate(wxView*, wxObject*)
{
    // The title follows the file name only when there is one; otherwise it keeps its last value.
    if (childFrame && Doc() && !Doc()->model.fileName.empty())
        childFrame->SetTitle(Doc()->model.fileName);
    if (canvas)
        canvas->Refresh(true);
}

void xnimbraView::ShowHalfSize(int width, int height)
{
    // Example: a 2048 x 1000 picture gets a display of 1024 x 500, scrolling one pixel per unit
    // from (0, 0), while pictureRows keeps all 1000 rows.
    zoomMode = 2;
    displayWidth = width / 2;
    pictureRows = height;
    displayHeight = height / 2;
    if (canvas)
        canvas->SetScrollbars(1, 1, displayWidth, displayHeight, 0, 0, false);
}

double xnimbraView::DisplayScale() const
{
    // Example: 3600 gives 2.0 and 900 gives 0.5. A width of 0 would give 0, which is replaced by
    // 1.0.
    const double s = displayWidth / static_cast<double>(kCanvasWidthAtScaleOne);
    return s == 0 ? 1.0 : s;
}

wxImage xnimbraView::WorkImage() const
{
    xnimbraDoc* doc = Doc();
    if (!doc)
        return wxImage();
    const CPictureModel& model = doc->model;
    // The width is cast to size_t before multiplying, so the byte count is worked out in size_t
    // and not in int.
    const size_t bytes = static_cast<size_t>(model.pictureWidth) * model.pictureHeight * 3;
    // A picture buffer shorter than width x height x 3 yields an invalid image, and OnDraw then
    // draws nothing.
    if (model.pictureHeight < 1 || model.pictureWidth < 1 || model.picture.size() < bytes)
        return wxImage();
    // The buffer is not cleared because memcpy overwrites all of it.
    wxImage image(model.pictureWidth, model.pictureHeight, false);
    unsigned char* rgb = image.GetData();
    std::memcpy(rgb, model.picture.data(), bytes);
    if (model.showContours && !model.contourImage.empty()) {
        // Destination AND NOT source: a colour bit set in the contour image is cleared in the
        // picture, so white lines on black show black and black leaves the picture as it is.
        // (Done on the bytes: raster operations do not work on every display.)
        const size_t n = std::min(bytes, model.contourImage.size());
        const unsigned char* contour = model.contourImage.data();
        for (size_t i = 0; i < n; ++i)
            rgb[i] &= static_cast<unsigned char>(~contour[i]);
    }
    return image;
}

void xnimbraView::OnDraw(wxDC* dcp)
{
    if (!dcp)
        return;
    wxDC& dc = *dcp;
    wxBusyCursor busy;
    // Overlay lines in their own colours, one pixel wide, not blended into the picture.
    if (wxGraphicsContext* gc = dc.GetGraphicsContext())
        gc->SetAntialiasMode(wxANTIALIAS_NONE);
    // A repaint during a drag (one queued by a zoom or pan just before the press) keeps the
    // band's anchor: the band is drawn from where the press was.
    if (!dragging)
        dragStart = wxPoint(0, 0);
    // The release point is forgotten on every repaint.
    releasePoint = wxPoint(0, 0);
    const double s = DisplayScale();
    // The window's size and the scroll origin, in picture-canvas coordinates.
    int cw = 0, ch = 0, ox = 0, oy = 0;
    if (canvas) {
        canvas->GetClientSize(&cw, &ch);
        canvas->CalcUnscrolledPosition(0, 0, &ox, &oy);
    }
    // With no canvas, or one with no client area, the device context's own size is used.
    if (cw < 1 || ch < 1)
        dc.GetSize(&cw, &ch);
    wxImage work = WorkImage();
    if (!work.IsOk())
        return;
    const int w = work.GetWidth();
    const int h = work.GetHeight();

    // Engaged only while printing; it lifts the page clip when OnDraw returns.
    std::optional<wxDCClipper> page;
    if (printing && cw > 0) {
        // The part of the picture visible in the window, fitted to the page and centred on it;
        // nothing of what lies beside the window.
        int pw = 0, ph = 0;
        dc.GetSize(&pw, &ph);
        // The window, trimmed to what is left of the display beyond the scroll origin. For
        // example, a display 1000 wide scrolled to x 600 in an 800-wide window gives 400.
        PixelPoint shown{cw, ch};
        if (displayWidth > 0 && displayHeight > 0)
            shown = {std::min(cw, displayWidth - ox), std::min(ch, displayHeight - oy)};
        const PageFit fit = FitOnPage({ox, oy}, shown, {pw, ph});
        // Scale and origin are set before the clip, so the clip rectangle is given in logical
        // picture coordinates.
        dc.SetUserScale(fit.scale, fit.scale);
        dc.SetDeviceOrigin(fit.deviceOrigin.x, fit.deviceOrigin.y);
        // At least 1 x 1, so the clip rectangle is never empty.
        page.emplace(dc, wxRect(ox, oy, std::max(shown.x, 1), std::max(shown.y, 1)));
    }

    // Example at s 2 with a 1800 x 600 picture in a 1000 x 800 window: 1200 > 800 takes this
    // branch. At s 1 only the width exceeds the window, so the else branch draws the whole
    // picture.
    if ((s >= 1 && h * s > ch && w * s > cw) || (s > 1 && (h * s > ch || w * s > cw))) {
        // Larger than the window: only the visible part is scaled, so that no zoom step makes an
        // image of the whole display, and it lies where the overlays put its pixels.
        const VisiblePart part = VisiblePicturePart(s, {ox, oy}, {cw, ch}, w, h);
        if (part.size.x > 0 && part.size.y > 0) {
            // The source rectangle runs from first to end. It is rescaled to size and drawn at
            // topLeft; an empty part draws nothing.
            wxImage cut = work.GetSubImage(
                wxRect(part.first.x, part.first.y, part.end.x - part.first.x, part.end.y - part.first.y));
            cut.Rescale(part.size.x, part.size.y, wxIMAGE_QUALITY_NORMAL);
            dc.DrawBitmap(wxBitmap(cut), part.topLeft.x, part.topLeft.y, false);
        }
    } else if (displayWidth > 0 && displayHeight > 0) {
        // The image is rescaled only when the display size differs. At half size, for example,
        // 2048 x 1000 becomes 1024 x 500.
        if (displayWidth != w || displayHeight != h)
            work.Rescale(displayWidth, displayHeight, wxIMAGE_QUALITY_NORMAL);
        dc.DrawBitmap(wxBitmap(work), 0, 0, false);
    }

    // The overlays belong to the picture: none runs on over the blank canvas beside it.
    const wxSize shown = displayWidth > 0 && displayHeight > 0
                             ? wxSize(displayWidth, displayHeight)
                             : wxSize(static_cast<int>(w * s), static_cast<int>(h * s));
    // This clip stays in force to the end of OnDraw, across every overlay step.
    wxDCClipper onPicture(dc, wxRect(shown));
    // The overlays are drawn in this order, so each one lies over those before it and the wind
    // arrows end up on top.
    DrawElevationLabels(dc, s, h);
    DrawGrid(dc, s);
    DrawReferenceCross(dc, s);
    DrawVesselTrack(dc, s);
    DrawLandOutline(dc, s);
    DrawWindArrows(dc);
}

void xnimbraView::DrawElevationLabels(wxDC& dc, double s, int h)
{
    // Doc() is not null here because OnDraw reaches this only with a valid WorkImage, and that
    // needs a document.
    const CPictureModel& model = Doc()->model;
    if (!model.showElevations)
        return;
    dc.SetTextForeground(wxColour(240, 40, 40));
    dc.SetTextBackground(wxColour(100, 100, 100));
    dc.SetBackgroundMode(wxBRUSHSTYLE_SOLID);
    dc.SetFont(labelFont);
    // Capping at kMaxRows keeps the elevation and azimuth indexes inside their tables.
    const int rows = std::min(h, CPictureModel::kMaxRows);
    auto label = [&](int r) {
        return wxString::Format("%2.1f %2.1f", model.lineElevation[r], model.lineAzimuth[r]);
    };
    if (!model.flipped) {
        // Example at s 0.5: row 100 is labelled at y 50.
        for (int r = 0; r < rows; r += kLabelRowStep)
            dc.DrawText(label(r), kLabelColumn, static_cast<int>(r * s));
    } else {
        // The turned picture: the table index falls as the labels go down. Index h is one past
        // the rows the tables were filled for, so the walk starts a step below it.
        for (int r = h; r > 0; r -= kLabelRowStep)
            if (r < rows)
                dc.DrawText(label(r), kLabelColumn, static_cast<int>(h * s - r * s));
    }
    // The transparent background is restored so that later text is not boxed.
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
}

void xnimbraView::DrawGrid(wxDC& dc, double s)
{
    // A local green pen, unlike the owned pens.
    dc.SetPen(wxPen(wxColour(0, 255, 0), 1, wxPENSTYLE_SOLID));
    wxPoint last;
    TraceGrid(Doc()->model, s, [&](const OverlayStep& step) {
        const wxPoint p(step.to.x, step.to.y);
        // A step with no line only moves the pen, so the grid breaks between its lines.
        if (step.line)
            dc.DrawLine(last, p);
        last = p;
    });
}

void xnimbraView::DrawReferenceCross(wxDC& dc, double s)
{
    const CPictureModel& model = Doc()->model;
    PixelPoint left, right;
    model.LatToPix(model.referenceLat, model.referenceLon, left, right);
    // Example: a left pixel at (100, 200) at s 0.5 becomes (52, 98), and its horizontal arm runs
    // from x 37 to x 67.
    const wxPoint l = Scaled(left, s) + wxPoint(2, -2), r = Scaled(right, s) + wxPoint(2, -2);
    dc.SetPen(*bluePen);
    dc.DrawLine(l.x - kCrossArm, l.y, l.x + kCrossArm, l.y);
    dc.DrawLine(r.x - kCrossArm, r.y, r.x + kCrossArm, r.y);
    dc.DrawLine(l.x, l.y - kCrossArm, l.x, l.y + kCrossArm);
    dc.DrawLine(r.x, r.y - kCrossArm, r.x, r.y + kCrossArm);
}

void xnimbraView::DrawVesselTrack(wxDC& dc, double s)
{
    const CPictureModel& model = Doc()->model;
    dc.SetPen(*magentaPen);
    if (trackSetting == "NONE")
        return;
    // The count is capped by the table size, and by 200 under the "200" setting.
    int n = std::min(model.trackCount, CPictureModel::kMaxTrackPoints);
    if (trackSetting == "200" && n > kShortTrack)
        n = kShortTrack;
    if (n < 1)
        return;
    PixelPoint left, right;
    // Only the left point of each position is used for the track.
    model.LatToPix(model.trackLat[0], model.trackLon[0], left, right);
    wxPoint previous = Scaled(left, s);
    for (int i = 1; i < n; ++i) {
        model.LatToPix(model.trackLat[i], model.trackLon[i], left, right);
        const wxPoint p = Scaled(left, s);
        const int dx = p.x - previous.x, dy = p.y - previous.y;
        // Example: (100, 100) to (300, 120) moves 200 in x, so that segment is left out. So is any
        // segment with an end at or left of x 0 or at or above y 0.
        if (std::abs(dx) <= kTrackJump && std::abs(dy) <= kTrackJump && p.x > 0 && p.y > 0 &&
            previous.x > 0 && previous.y > 0)
            dc.DrawLine(previous, p);
        // The track moves on even past a segment it leaves out, so the next segment starts from
        // the skipped point.
        previous = p;
    }
}

void xnimbraView::DrawLandOutline(wxDC& dc, double s)
{
    // Red is the pen until the outline's first kind marker changes it.
    dc.SetPen(*redPen);
    if (!outlineEnabled)
        return;
    // Calibration kept the points on the picture: every one of them is drawn, however far it
    // lies from the picture's top.
    OutlineTrace onScreen;
    onScreen.scale = s;
    onScreen.onlyOnPicture = true;
    wxPoint last;
    TraceLandOutline(Doc()->model, onScreen, [&](const OverlayStep& step) {
        // Any other kind keeps the pen in use.
        if (step.kind == 'A')
            dc.SetPen(*orangePen);
        else if (step.kind == 'B')
            dc.SetPen(*bluePen);
        else if (step.kind == 'C')
            dc.SetPen(*brownPen);
        const wxPoint p(step.to.x, step.to.y);
        if (step.line)
            dc.DrawLine(last, p);
        last = p;
    });
}

wxMenu* xnimbraView::MakeCanvasMenu()
{
    // The caller owns the returned menu; wxMENU_TEAROFF asks for a menu that can be torn off.
    auto* menu = new wxMenu(wxMENU_TEAROFF);
    menu->Append(ID_POPUP_ZOOM_IN, "&Zoom in", "Zoom in 2 times");
    menu->Append(ID_IMAGE_ZOOM_OUT, "Zoom &Out", "Zoom Out");
    menu->AppendSeparator();
    menu->Append(ID_CHANNEL_NARROW_ENHANCE, "&Narrow Band Enhance",
                 "Use colour to enhance a narrow tonal range");
    menu->Append(ID_CHANNEL_WIDE_ENHANCE, "&Wide Band Enhance", "Use colour to enhance a wide tonal range");
    menu->AppendSeparator();
    menu->Append(ID_FILE_DELETE, "&Delete", "Delete current picture");
    return menu;
}
