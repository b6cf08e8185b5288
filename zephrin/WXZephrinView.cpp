/*
 * The chart view's own bodies: building its state from the program's services and settings, making
 * and closing its window, opening the file handed over for a new chart, and keeping the title,
 * record chooser and record status current. View switches and zoom change this view's state and
 * then redraw through the document's ShownChanged, while MarkChartStale only flags the kept
 * picture so that the next OnDraw draws it afresh. The tick either steps the animation through the
 * records, drawing each one at once, or runs the live tick. The document's recordIndex, label
 * tables and recordCombo are shared state: the chooser refresh, the status text and the tick all
 * read or move them.
 */
#include "zephrin/WXZephrinView.h"

#include "core/DepthLookup.h"
#include "core/SeaDepth.h"
#include "core/SeaDepth2.h"
#include "kit/PrintCommands.h"
#include "nav/AISReport.h"
#include "platform/Messages.h"
#include "platform/Settings.h"
#include "platform/Time.h"
#include "zephrin/MyCanvas.h"
#include "zephrin/WXZephrinDoc.h"
#include "zephrin/WXZephrinFrame.h"
#include "zephrin/ZephrinIds.h"
#include "zephrin/ZephrinServices.h"

#include <wx/app.h>
#include <wx/combobox.h>
#include <wx/confbase.h>
#include <wx/dcclient.h>
#include <wx/docview.h>
#include <wx/utils.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

// Lets the document/view framework create this view from its class info through the default
// constructor.
wxIMPLEMENT_DYNAMIC_CLASS(WXZephrinView, wxView);

// Each command has its update-UI partner for check marks and enabling. ID_TICK_VIEW arrives as an
// update-UI event and serves as the tick. The zoom presets rely on a gap-free id run, which is
// checked below.
wxBEGIN_EVENT_TABLE(WXZephrinView, wxView)
    EVT_MENU(ID_RENDER, WXZephrinView::Render)
    EVT_UPDATE_UI(ID_RENDER, WXZephrinView::OnUpdateRender)
    EVT_MENU(ID_LEFT3D, WXZephrinView::OnView3dplot)
    EVT_UPDATE_UI(ID_LEFT3D, WXZephrinView::OnUpdateView3dplot)
    EVT_MENU(ID_RIGHT3D, WXZephrinView::OnViewRight3dplot)
    EVT_UPDATE_UI(ID_RIGHT3D, WXZephrinView::OnUpdateViewRight3dplot)
    EVT_MENU(ID_SOUNDINGS, WXZephrinView::OnViewSoundings)
    EVT_UPDATE_UI(ID_SOUNDINGS, WXZephrinView::OnUpdateViewSoundings)
    EVT_MENU_RANGE(ID_ZOOM1X, ID_ZOOM7X, WXZephrinView::OnScaleZoom)
    EVT_UPDATE_UI_RANGE(ID_ZOOM1X, ID_ZOOM7X, WXZephrinView::OnUpdateScaleZoom)
    EVT_MENU(ID_ZOOMIN, WXZephrinView::OnZoomIn)
    EVT_MENU(ID_ZOOMOUT, WXZephrinView::OnZoomOut)
    EVT_MENU(ID_MOSAIC, WXZephrinView::ReadSat)
    EVT_UPDATE_UI(ID_MOSAIC, WXZephrinView::OnUpdateReadSat)
    EVT_DROP_FILES(WXZephrinView::Drop)
    EVT_MENU(ID_KEY, WXZephrinView::OnKey)
    EVT_UPDATE_UI(ID_KEY, WXZephrinView::OnUpdateKey)
    EVT_MENU(ID_TRACK, WXZephrinView::OnTrack)
    EVT_UPDATE_UI(ID_TRACK, WXZephrinView::OnUpdateTrack)
    EVT_UPDATE_UI(ID_TICK_VIEW, WXZephrinView::OnTimer)
    EVT_MENU(ID_AISENABLE, WXZephrinView::OnAISEnable)
    EVT_UPDATE_UI(ID_AISENABLE, WXZephrinView::OnUpdateAIS)
    EVT_MENU(ID_AISSTATUS, WXZephrinView::OnAISStatus)
    EVT_UPDATE_UI(ID_AISSTATUS, WXZephrinView::OnUpdateAISStatus)
    EVT_MENU(ID_READAIS, WXZephrinView::OnReadAIS)
    EVT_MENU(ID_CLEARAIS, WXZephrinView::OnClearAIS)
    EVT_MENU(ID_AISFTP, WXZephrinView::OnAISFTP)
    EVT_UPDATE_UI(ID_AISFTP, WXZephrinView::OnUpdateAISFTP)
    EVT_MENU(wxID_PRINT_SETUP, WXZephrinView::OnPrintSetup)
    EVT_MENU(wxID_PREVIEW, WXZephrinView::OnPrintPreview)
    EVT_MENU(wxID_PRINT, WXZephrinView::OnPrint)
    EVT_MENU(ID_SHOWCROSS, WXZephrinView::OnShowCross)
    EVT_UPDATE_UI(ID_SHOWCROSS, WXZephrinView::OnUpdateShowCross)
    EVT_MENU(ID_SHOWTRACK, WXZephrinView::OnShowTrack)
    EVT_UPDATE_UI(ID_SHOWTRACK, WXZephrinView::OnUpdateShowTrack)
    EVT_MENU(ID_YOTTRACK, WXZephrinView::OnYotTrack)
    EVT_UPDATE_UI(ID_YOTTRACK, WXZephrinView::OnUpdateYotTrack)
    EVT_MENU(ID_ANIMATE, WXZephrinView::OnAnimate)
    EVT_UPDATE_UI(ID_ANIMATE, WXZephrinView::OnUpdateAnimate)
wxEND_EVENT_TABLE()

namespace {

// Put before the document's file path in the child frame's title.
constexpr const char* kChartTitle = "Tormalin 9.53";

} // namespace

// Gives an empty string for a null table, a negative index, or an index at or past count or
// kMaxLabels. With count 3, index 3 is empty even if an older open left a label there.
wxString LabelAt(const wxString* labels, int count, int index)
{
    if (!labels || index < 0 || index >= count || index >= WXZephrinDoc::kMaxLabels)
        return wxString();
    return labels[index];
}

// Chooses between the two tables. With no GRIB it gives a fixed text. With vector labels and no
// scatterometer time it gives the vector label, marked matched or unmatched against the scalar
// label at the same index when a scalar table exists. Otherwise it gives the scalar label. With
// vector "12Z" and scalar "12Z" at index 1 the result is "12Z Matched overlay.".
wxString RecordStatusText(bool gribLoaded, const wxString* vectorLabels, int vectorLabelCount,
                          const wxString* bitmapLabels, int bitmapLabelCount, int recordIndex,
                          bool hasScatterometerTime)
{
    if (!gribLoaded)
        return "NO GRIB LOADED";
    // A scatterometer time skips the vector table entirely, so only the scalar label shows.
    if (vectorLabelCount > 0 && !hasScatterometerTime) {
        wxString text = LabelAt(vectorLabels, vectorLabelCount, recordIndex);
        if (bitmapLabelCount > 0) {
            // An index past the scalar table cannot match.
            const bool inScalars = recordIndex >= 0 && recordIndex < bitmapLabelCount;
            if (inScalars && LabelAt(bitmapLabels, bitmapLabelCount, recordIndex) == text)
                text += " Matched overlay.";
            else
                text += " UNMATCHED!";
        }
        return text;
    }
    return LabelAt(bitmapLabels, bitmapLabelCount, recordIndex);
}

namespace {

// The preset scales of the zoom commands "1x" to "7x", one per id from ID_ZOOM1X on.
constexpr float kPresetScales[] = {75.0f, 50.0f, 10.0f, 5.0f, 2.0f, 0.5f, 0.2f};
static_assert(ID_ZOOM2X == ID_ZOOM1X + 1 && ID_ZOOM3X == ID_ZOOM1X + 2 && ID_ZOOM4X == ID_ZOOM1X + 3 &&
                  ID_ZOOM5X == ID_ZOOM1X + 4 && ID_ZOOM6X == ID_ZOOM1X + 5 && ID_ZOOM7X == ID_ZOOM1X + 6,
              "one handler serves the preset zoom ids: they run in order without a gap");
static_assert(std::size(kPresetScales) == static_cast<size_t>(ID_ZOOM7X - ID_ZOOM1X + 1),
              "a scale for every preset zoom id");

// The scale of a preset zoom command by its id (the event table routes only those ids here).
float PresetScale(int id)
{
    // The clamp keeps the index inside the table for any id. ID_ZOOM1X + 2 gives 10.0.
    return kPresetScales[std::clamp(id, int(ID_ZOOM1X), int(ID_ZOOM7X)) - ID_ZOOM1X];
}

} // namespace

// The test is on the old scale, so the last step can land below the limit: 0.019 goes to about
// 0.0146, which then stays. The division is done in double and narrowed back.
float ZoomedIn(float scale)
{
    if (scale > 0.015f)
        return static_cast<float>(static_cast<double>(scale) / 1.3);
    return scale;
}

// Same rule upward: 90 goes to 117, and the next step is refused because 117 is not below 100.
float ZoomedOut(float scale)
{
    if (scale < 100.0f)
        return static_cast<float>(static_cast<double>(scale) * 1.3);
    return scale;
}

// Runs before OnCreate, so it has no window yet. It fills only state: data files, value grid,
// fonts, a white field image, and AIS and upload settings.
WXZephrinView::WXZephrinView()
{
    // The busy cursor lasts for the whole constructor, while the settings are read.
    wxBusyCursor busy;

    if (const ZephrinServices* services = Services()) {
        data.worldMap = services->worldMap;
        data.seaDepth = services->seaDepth;
        data.seaDepth2 = services->seaDepth2;
    }
    // Not part of the state until rendered, but never left as garbage for a read-out to find.
    field.values.assign(static_cast<size_t>(kFieldImageWidth) * kFieldImageHeight, 0.0);

    fonts.normal = wxFont(12, wxFONTFAMILY_MODERN, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, "",
                          wxFONTENCODING_DEFAULT);
    fonts.small = wxFont(10, wxFONTFAMILY_MODERN, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, "",
                         wxFONTENCODING_DEFAULT);
    fonts.label = wxFont(12, wxFONTFAMILY_MODERN, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, "",
                         wxFONTENCODING_DEFAULT);

    // Created without clearing, then every byte of its three colour bytes per pixel is set to 255,
    // so the image starts white.
    field.image.Create(kFieldImageWidth, kFieldImageHeight, false);
    std::memset(field.image.GetData(), 255, static_cast<size_t>(kFieldImageWidth) * kFieldImageHeight * 3);

    wxConfigBase* config = ZephrinSettings();
    // AIS on with no port ("NONE") has nothing to take: it is off.
    if (config->Read("AIS Active", "FALSE") == "TRUE" && config->Read("AIS Port", "NONE") != "NONE") {
        live.aisActive = true;
        // Taken by the ticks, as the GPS port is: the window comes first, and a port or server
        // that is not there is said once through the ticks' messages and taken when it comes.
        live.ais.Keep();
        // Live AIS starts at scale 0.5 rather than the default 5.
        place.scale = 0.5f;
    }
    live.ftpActive = config->Read("FTPACTIVE", "FALSE") == "TRUE";
    // With no upload id stored, one is made from year, Julian day number, hour and minute, run
    // together, plus ".txt". It is written and flushed so later runs keep the same id.
    if (config->Read("FTPID", "NONE") == "NONE") {
        const wxDateTime now = NowInstant();
        const wxString id =
            wxString::Format("%i%i%i%i", static_cast<int>(now.GetYear()),
                             static_cast<int>(now.GetJulianDayNumber()), static_cast<int>(now.GetHour()),
                             static_cast<int>(now.GetMinute())) +
            ".txt";
        config->Write("FTPID", id);
        config->Flush();
    }
}

WXZephrinView::~WXZephrinView()
{
    // The canvas's back pointer is cleared before the canvas is deleted. OnClose may already have
    // set canvas to null, and then nothing is deleted here.
    if (canvas) {
        canvas->view = nullptr;
        delete canvas;
        canvas = nullptr;
    }
}

WXZephrinDoc* WXZephrinView::Doc() const
{
    // Null when there is no document or it is of another class. Every caller here checks for that.
    return wxDynamicCast(GetDocument(), WXZephrinDoc);
}

void WXZephrinView::HandOverCoastline(CWorldMap* map)
{
    data.worldMap = map;
    // Not through ShownChanged: the coastline is this view's own, not its document's (the program
    // hands it to each chart view in turn once loaded), and the pointer's read-out does not use it.
    MarkChartStale();
    if (canvas)
        canvas->Refresh(false);
}

// Returning false fails the creation of the view. The frame and canvas come from the program's
// main frame. The AIS report is made once, with the main frame as parent, and kept across calls.
bool WXZephrinView::OnCreate(wxDocument* doc, long)
{
    ZephrinServices* services = Services();
    if (!services || !services->createChildFrame || !services->mainFrame)
        return false; // a chart window needs the program's main frame
    childFrame = services->createChildFrame(doc, this);
    childFrame->SetTitle("DrawingView");
    canvas = services->mainFrame->CreateCanvas(this, childFrame);
    childFrame->Show(true);
    Activate(true);
    if (!live.aisReport)
        live.aisReport = new CAISReport(services->mainFrame, wxID_ANY, "AIS Summary", wxPoint(40, 40),
                                        wxSize(20, 40), wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    return true;
}

bool WXZephrinView::OnClose(bool deleteWindow)
{
    // A document that refuses to close keeps the whole view open. Nothing below runs in that case.
    if (!GetDocument()->Close())
        return false;
    if (canvas) {
        // Previews are closed and the back pointer cleared before the pointer is dropped. The
        // canvas itself is left to the frame, whose destruction takes it.
        canvas->ClosePreviews();
        canvas->view = nullptr;
    }
    canvas = nullptr;
    if (childFrame)
        childFrame->SetTitle(wxTheApp->GetAppDisplayName());
    SetFrame(nullptr);
    Activate(false);
    // The member is cleared before Destroy so that nothing in this view reaches a frame being torn
    // down.
    if (deleteWindow && childFrame) {
        wxFrame* frame = childFrame;
        childFrame = nullptr;
        frame->Destroy();
    }
    return true;
}

void WXZephrinView::OnChangeFilename()
{
    OpenHandedOverFile();
}

bool WXZephrinView::OpenHandedOverFile()
{
    ZephrinServices* services = Services();
    if (!services || services->fileToOpen.empty())
        return false;
    // Copied first because the member is cleared next.
    const wxString path = services->fileToOpen;
    // One hand-over only, even when the open fails or reports a message. The open draws the
    // chart as it leaves it (ShownChanged).
    services->fileToOpen.clear();
    if (WXZephrinDoc* doc = Doc()) {
        // The extension test looks anywhere in the path and only in all-lower or all-upper case.
        // ".Trk" goes to OpenGrib.
        if (path.Contains(".trk") || path.Contains(".TRK"))
            doc->OpenYotreps(path);
        else
            doc->OpenGrib(path);
    }
    // True once a path was taken, even when there is no document to open it.
    return true;
}

void WXZephrinView::ShownChanged()
{
    if (WXZephrinDoc* doc = Doc())
        doc->ShownChanged();
}

void WXZephrinView::OnUpdate(wxView*, wxObject*)
{
    // The framework's naming of a new chart hands its file over first; should one still wait, it
    // is opened here.
    OpenHandedOverFile();
    MarkChartStale();
    if (canvas)
        canvas->Refresh(true);
    wxCommandEvent event;
    // DrawKey takes a command event, so an empty one is passed just to draw the key again.
    DrawKey(event);
}

void WXZephrinView::ZeroYotHot()
{
    // 99999 lies outside any window, so Proximity cannot match a point left from an earlier
    // drawing.
    for (wxPoint& p : pointer.vesselPoints)
        p = wxPoint(99999, 99999);
}

wxPoint WXZephrinView::PosToXY(float lat, float lon)
{
    // A projection is built from the current scale and centre on each call, so it follows the
    // centre SetCentre last chose.
    return CChartProjection(place.scale, place.centreLat, place.centreLon).PosToXY(lat, lon);
}

void WXZephrinView::PixToPos(wxPoint p, float* lat, float* lon)
{
    CChartProjection(place.scale, place.centreLat, place.centreLon).PixToPos(p, lat, lon);
}

void WXZephrinView::SetCentre()
{
    WXZephrinDoc* doc = Doc();
    if (!doc)
        return;
    // The centre follows the document's own position, not the pointer or an earlier centre.
    const CChartProjection projection = CChartProjection::ForPosition(place.scale, doc->lat, doc->lon);
    place.centreLat = projection.centreLat;
    place.centreLon = projection.centreLon;
}

void WXZephrinView::RefreshTitleAndChooser()
{
    WXZephrinDoc* doc = Doc();
    if (!doc)
        return;
    if (childFrame)
        childFrame->SetTitle(wxString(kChartTitle) + " " + doc->gribPath);
    // Marks a fresh paint so the drag handler can skip the first move that follows.
    pointer.redrawn = true;
    // Looked up on every pass and stored on the document, where the tick reads it. It is null with
    // no frame or no such control.
    doc->recordCombo = childFrame ? wxDynamicCast(childFrame->FindWindow(ID_GRBCOMBO), wxComboBox) : nullptr;
    // While animating, the tick sets the selection itself and the list is left alone.
    if (stepping.animating || !doc->recordCombo)
        return;
    wxComboBox* combo = doc->recordCombo;
    const wxString* labels = nullptr;
    int count = 0;
    // Records loaded but not on show (the open dialog cancelled) list no time.
    if (doc->gribLoaded && doc->vectorLabelCount > 0) {
        labels = doc->vectorLabels;
        count = doc->vectorLabelCount;
    } else if (doc->gribLoaded && doc->bitmapLabelCount > 0) {
        labels = doc->bitmapLabels;
        count = doc->bitmapLabelCount;
    }
    count = std::min(count, static_cast<int>(WXZephrinDoc::kMaxLabels));
    // Refill only when the entries differ: clearing a chooser on every paint makes it flicker
    // and loses the user's open drop-down.
    bool same = static_cast<int>(combo->GetCount()) == count;
    for (int i = 0; same && i < count; ++i)
        same = combo->GetString(i) == labels[i];
    if (!same) {
        combo->Clear();
        for (int i = 0; i < count; ++i)
            combo->Append(labels[i]);
    }
    // The selection is set only for an index inside the list and only when it differs.
    if (count > 0 && doc->recordIndex >= 0 && doc->recordIndex < count &&
        combo->GetSelection() != doc->recordIndex)
        combo->SetSelection(doc->recordIndex);
}

void WXZephrinView::SetRecordStatus()
{
    WXZephrinDoc* doc = Doc();
    if (!doc)
        return;
    recordLabel =
        RecordStatusText(doc->gribLoaded, doc->vectorLabels, doc->vectorLabelCount, doc->bitmapLabels,
                         doc->bitmapLabelCount, doc->recordIndex, doc->windData.hasScatterometerTime);
}

void WXZephrinView::OnTimer(wxUpdateUIEvent&)
{
    // Counts every tick. Animation resets it, and the live tick uses it for its 15-tick cycle.
    ++stepping.tickCount;
    WXZephrinDoc* doc = Doc();
    if (stepping.animating && doc) {
        stepping.tickCount = 0;
        // Advances while either table has a later entry. With 4 vector and 2 scalar labels, index
        // 0 steps to 1.
        if (doc->recordIndex < doc->vectorLabelCount - 1 || doc->recordIndex < doc->bitmapLabelCount - 1)
            ++doc->recordIndex;
        const CWindComponent& store = doc->windData;
        if (store.isTemperatureField || store.isOtherScalarField || store.isCloudField ||
            store.isLayerField || store.isPressureField)
            doc->renderImage = true;
        if (doc->recordCombo && doc->recordIndex >= 0 &&
            doc->recordIndex < static_cast<int>(doc->recordCombo->GetCount()))
            doc->recordCombo->SetSelection(doc->recordIndex);
        // Drawn at once, inside the tick, not through ShownChanged: a paint would come after the
        // step past the last record has gone back to the first, and the last would never show.
        if (canvas) {
            MarkChartStale();
            // PrepareDC applies the canvas's scroll offset before drawing onto the client area.
            wxClientDC dc(canvas);
            canvas->PrepareDC(dc);
            canvas->OnDraw(dc);
        }
        // Wraps when the index reaches the last entry of either table. In the 4-and-2 example,
        // index 1 equals 2 - 1 and goes back to 0.
        if (doc->recordIndex == doc->vectorLabelCount - 1 || doc->recordIndex == doc->bitmapLabelCount - 1)
            doc->recordIndex = 0;
        // The observer hears of every tick, on both the animation path and the live path.
        Observer().ViewTicked(*this);
        return;
    }
    // Not animating: AIS input, vectors and the 15-tick cycle instead of record steps.
    LiveTick();
    Observer().ViewTicked(*this);
}

// Zoom and display switches.

void WXZephrinView::SetScale(float value)
{
    place.scale = value;
    ShownChanged();
}

void WXZephrinView::OnScaleZoom(wxCommandEvent& event)
{
    SetScale(PresetScale(event.GetId()));
}

void WXZephrinView::OnUpdateScaleZoom(wxUpdateUIEvent& event)
{
    // Exact comparison holds because OnScaleZoom stores the very table value. After ID_ZOOM5X the
    // scale is 2.0f and only "5x" is checked. After a zoom step none may be.
    event.Check(place.scale == PresetScale(event.GetId()));
}

void WXZephrinView::OnZoomIn(wxCommandEvent&)
{
    const float zoomed = ZoomedIn(place.scale);
    // At a limit ZoomedIn returns the same scale, and no redraw is asked for.
    if (zoomed != place.scale)
        SetScale(zoomed);
}

void WXZephrinView::OnZoomOut(wxCommandEvent&)
{
    const float zoomed = ZoomedOut(place.scale);
    if (zoomed != place.scale)
        SetScale(zoomed);
}

void WXZephrinView::OnViewSoundings(wxCommandEvent&)
{
    // Without a depth grid the switch stays as it was and nothing is redrawn.
    if (!DepthGridOpenOrSaySo(CDepthLookup(data.seaDepth, data.seaDepth2)))
        return;
    display.showSoundings = !display.showSoundings;
    ShownChanged();
}

void WXZephrinView::OnUpdateViewSoundings(wxUpdateUIEvent& event)
{
    event.Check(display.showSoundings);
}

void WXZephrinView::OnTrack(wxCommandEvent&)
{
    display.showRoute = !display.showRoute;
    ShownChanged();
}

void WXZephrinView::OnUpdateTrack(wxUpdateUIEvent& event)
{
    event.Check(display.showRoute);
}

void WXZephrinView::OnYotTrack(wxCommandEvent&)
{
    if (WXZephrinDoc* doc = Doc()) {
        // Track history is the document's switch, so it goes to the document's ShownChanged
        // directly.
        doc->showTrackHistory = !doc->showTrackHistory;
        doc->ShownChanged();
    }
}

void WXZephrinView::OnUpdateYotTrack(wxUpdateUIEvent& event)
{
    WXZephrinDoc* doc = Doc();
    event.Check(doc && doc->showTrackHistory);
}

void WXZephrinView::OnShowCross(wxCommandEvent&)
{
    display.showPositionHistory = !display.showPositionHistory;
    ShownChanged();
}

void WXZephrinView::OnUpdateShowCross(wxUpdateUIEvent& event)
{
    event.Check(display.showPositionHistory);
}

void WXZephrinView::OnShowTrack(wxCommandEvent&)
{
    display.showVesselTracks = !display.showVesselTracks;
    ShownChanged();
}

void WXZephrinView::OnUpdateShowTrack(wxUpdateUIEvent& event)
{
    event.Check(display.showVesselTracks);
}

void WXZephrinView::OnAnimate(wxCommandEvent&)
{
    stepping.animating = !stepping.animating;
    // Only flags the picture; the tick moves through the records and draws them.
    MarkChartStale();
}

void WXZephrinView::OnUpdateAnimate(wxUpdateUIEvent& event)
{
    event.Check(stepping.animating);
    WXZephrinDoc* doc = Doc();
    // Offered only with GRIB records loaded that have at least one label in either table.
    event.Enable(doc && doc->gribLoaded && (doc->bitmapLabelCount > 0 || doc->vectorLabelCount > 0));
}

// Print commands: one page, drawn by the canvas as on the screen.

void WXZephrinView::OnPrintSetup(wxCommandEvent&)
{
    const ZephrinServices* services = Services();
    // Without the program's shared print data there is nothing to set up or print with.
    if (!services || !services->printData)
        return;
    PrintSetupCommand(*services->printData, canvas);
}

void WXZephrinView::OnPrint(wxCommandEvent&)
{
    const ZephrinServices* services = Services();
    if (!services || !services->printData || !canvas)
        return;
    PrintCommand(canvas, *services->printData, canvas);
}

void WXZephrinView::OnPrintPreview(wxCommandEvent&)
{
    const ZephrinServices* services = Services();
    if (!services || !services->printData || !canvas)
        return;
    // The flag covers only the preview call and is cleared once it returns.
    printing = true;
    PrintPreviewCommand(canvas, *services->printData, services->mainFrame, "Tormalin Print Preview");
    printing = false;
}
