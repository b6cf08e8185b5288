/*
 * Turns the frame's heartbeat into the tracker's work and draws the world map. Each ID_TICK_VIEW
 * update-UI event reaches OnTimer, which retries kept pictures, refreshes labels and icons, and
 * probes or re-asks for the receiver. It then either does an idle GPS and mail pass or asks the
 * session's heartbeat which step to run: diagnostics, demodulator, planning or pass checks. The
 * view holds the reception session, the pass planner and the map; the document holds the station,
 * elements, planned pass and the receiving flag that most handlers read to choose a path or enable
 * a menu entry. OnFaxReceivefax and OnFaxStop bracket a reception: receiving is set before the
 * capture starts and cleared after the stop, which then re-plans through ActivateTimer.
 */
#include "corvane/XCorvaneView.h"

#include "corvane/CorvaneIds.h"
#include "corvane/CorvaneServices.h"
#include "corvane/FrequencySel.h"
#include "corvane/GPSTest.h"
#include "corvane/LiveDrawing.h"
#include "corvane/MyCanvas.h"
#include "corvane/MyMenuBarFunc.h"
#include "corvane/Position.h"
#include "corvane/XCorvaneDoc.h"
#include "corvane/XCorvaneFrame.h"
#include "kit/DcPainter.h"
#include "kit/ModalLoops.h"
#include "kit/Report.h"
#include "kit/Ticker.h"
#include "corvane/station/Station.h"
#include "passes/PassReport.h"
#include "passes/diag/FrequencySettings.h"
#include "passes/usb/ReceiverCommands.h"
#include "platform/CLocale.h"
#include "platform/Messages.h"

#include <wx/combobox.h>
#include <wx/confbase.h>
#include <wx/dcclient.h>
#include <wx/filefn.h>
#include <wx/log.h>
#include <wx/radiobox.h>
#include <wx/statusbr.h>
#include <wx/utils.h>

#include <algorithm>
#include <chrono>
#include <cstring>

wxIMPLEMENT_DYNAMIC_CLASS(XCorvaneView, wxView);

namespace {

// Handlers called from code rather than from a menu take this event; without services a
// function-local static event is returned, so callers always get a valid reference.
wxCommandEvent& DirectEvent()
{
    static wxCommandEvent unused;
    return Services() ? Services()->directEvent : unused;
}

// The services' picture folder is used when services exist and it is not empty; otherwise the
// document's own folder is used.
wxString PictureFolder(const XCorvaneDoc& doc)
{
    return Services() && !Services()->pictureFolder.empty() ? Services()->pictureFolder : doc.pictureFolder;
}

// Writes a field only when the main frame and its status bar exist and the index is below the
// bar's field count, so a call for a field the bar lacks does nothing.
void SetStatus(const wxString& text, int field)
{
    XCorvaneFrame* frame = MainFrame();
    if (frame && frame->GetStatusBar() && field < frame->GetStatusBar()->GetFieldsCount())
        frame->SetStatusText(text, field);
}

} // namespace

namespace {

// The receiver's command byte for each multiplexer and channel command.
struct ReceiverCommandItem {
    int id;
    char command;
};
// Looked up by FindItem from OnReceiverCommand; each id here must lie in one of the two menu
// ranges of the event table.
constexpr ReceiverCommandItem RECEIVER_COMMANDS[] = {
    {ID_MUX_A, rx::MUX_A},      {ID_MUX_B, rx::MUX_B},      {ID_MUX_BOTH, rx::MUX_BOTH},
    {ID_RX_CH1, rx::CHANNEL_1}, {ID_RX_CH2, rx::CHANNEL_2}, {ID_RX_CH3, rx::CHANNEL_3},
    {ID_RX_CH4, rx::CHANNEL_4},
};
// Checks that each range is exactly as long as its table rows, three mux ids and four channel ids,
// so the range entries in the event table reach these ids and no others.
static_assert(ID_MUX_BOTH - ID_MUX_A == 2 && ID_RX_CH4 - ID_RX_CH1 == 3,
              "the receiver command ids are two ranges");

// The minimum elevation, in degrees, of each elevation command.
struct ElevationItem {
    int id;
    long degrees;
};
// Menu id to minimum elevation; OnElevation applies the degrees, and OnUpdateElevation checks the
// entry whose degrees equal the document's minimum.
constexpr ElevationItem ELEVATIONS[] = {
    {ID_ELEVATION_0, 0},   {ID_ELEVATION_5, 5},   {ID_ELEVATION_10, 10},
    {ID_ELEVATION_15, 15}, {ID_ELEVATION_20, 20}, {ID_ELEVATION_30, 30},
};
// The event table covers these ids as one range, so six table rows must span exactly five id
// steps.
static_assert(ID_ELEVATION_30 - ID_ELEVATION_0 == 5, "the elevation ids are one range");

// A linear search of a small constexpr table by id; it returns a pointer into the table, or
// nullptr when the id is absent, which every caller treats as nothing to do.
template <typename Item, size_t N>
const Item* FindItem(const Item (&items)[N], int id)
{
    for (const Item& item : items)
        if (item.id == id)
            return &item;
    return nullptr;
}

} // namespace

// ID_TICK_VIEW is the frame's heartbeat passed on as a second update-UI event; the other entries
// are menu and toolbar commands with their update-UI handlers.
wxBEGIN_EVENT_TABLE(XCorvaneView, wxView)
    EVT_DROP_FILES(XCorvaneView::Drop)
    EVT_UPDATE_UI(ID_TICK_VIEW, XCorvaneView::OnTimer)
    EVT_MENU(ID_START_RECEIVING, XCorvaneView::OnFaxReceivefax)
    EVT_MENU(ID_STOP_RECEIVING, XCorvaneView::OnFaxStop)
    EVT_UPDATE_UI(ID_START_RECEIVING, XCorvaneView::OnUpdateFaxReceivefax)
    EVT_UPDATE_UI(ID_STOP_RECEIVING, XCorvaneView::OnUpdateFaxStop)
    EVT_MENU_RANGE(ID_ELEVATION_0, ID_ELEVATION_30, XCorvaneView::OnElevation)
    EVT_UPDATE_UI_RANGE(ID_ELEVATION_0, ID_ELEVATION_30, XCorvaneView::OnUpdateElevation)
    EVT_MENU(ID_SET_FREQUENCY, XCorvaneView::OnSetFreq)
    EVT_MENU(ID_DIAGNOSTIC_MODE, XCorvaneView::OnDiagmode)
    EVT_UPDATE_UI(ID_DIAGNOSTIC_MODE, XCorvaneView::OnUpdateDiagmode)
    EVT_MENU(ID_DIAGNOSTIC_ROUTINE, XCorvaneView::OnAdvancedDiagRoutine)
    EVT_MENU(ID_GPS_DIAGNOSTICS, XCorvaneView::OnGpsdiag)
    EVT_UPDATE_UI(ID_GPS_DIAGNOSTICS, XCorvaneView::OnUpdateGpsdiag)
    EVT_MENU(ID_ZOOM, XCorvaneView::OnViewLargescale)
    EVT_UPDATE_UI(ID_ZOOM, XCorvaneView::OnUpdateLargescale)
    EVT_MENU(ID_LESS_OUTLINES, XCorvaneView::OnDecrease)
    EVT_UPDATE_UI(ID_LESS_OUTLINES, XCorvaneView::OnUpdateDecrease)
    EVT_MENU(ID_MORE_OUTLINES, XCorvaneView::OnIncrease)
    EVT_UPDATE_UI(ID_MORE_OUTLINES, XCorvaneView::OnUpdateIncrease)
    EVT_MENU(ID_MUTE, XCorvaneView::OnMute)
    EVT_UPDATE_UI(ID_MUTE, XCorvaneView::OnUpdateMute)
    // Two ranges: the frequency dialog's id lies between them.
    EVT_MENU_RANGE(ID_MUX_A, ID_MUX_BOTH, XCorvaneView::OnReceiverCommand)
    EVT_MENU_RANGE(ID_RX_CH1, ID_RX_CH4, XCorvaneView::OnReceiverCommand)
    EVT_UPDATE_UI_RANGE(ID_MUX_A, ID_MUX_BOTH, XCorvaneView::OnUpdateReceiverCommand)
    EVT_UPDATE_UI_RANGE(ID_RX_CH1, ID_RX_CH4, XCorvaneView::OnUpdateReceiverCommand)
wxEND_EVENT_TABLE()

bool XCorvaneView::OnCreate(wxDocument*, long)
{
    // The view uses the main frame instead of making its own; the canvas was made by the frame and
    // is pointed back at this view.
    if (XCorvaneFrame* frame = MainFrame()) {
        SetFrame(frame);
        if (frame->GetStatusBar())
            firstStatus = frame->GetStatusBar()->GetStatusText(0);
        canvas = frame->canvas;
        if (canvas)
            canvas->view = this;
    }
    // The GPS test window is made once here, shown by OnGpsdiag, hidden at each stop and destroyed
    // in the destructor.
    gpsTest = new CGPSTest(MainFrame());
    gpsTest->GetStatus()->Clear();
    gpsDiagShown = false;
    LoadMap();
    if (const XCorvaneDoc* doc = Doc())
        ShowSlotNames(*doc);
    Activate(true);
    return true;
}

void XCorvaneView::LoadMap()
{
    wxBusyCursor busy;
    // The map is marked unloaded, set to low resolution and pointed at the working folder before
    // anything is read.
    worldMap.loaded = false;
    worldMap.resolution = "LOW";
    worldMap.dataFolder = WorkingFolder();
    // The coarse coastline keeps the frequent redraws cheap.
    worldMap.LoadAll("SMALL", 5);
    // Each read failure collected by the loader is shown in its own box, one after another.
    for (const wxString& text : worldMap.TakeReadFailures())
        ShowMessage(text, "Message", wxOK);
    // The track setting is read as text, with "2000" when the key is absent.
    map.trackSetting = CorvaneSettings()->Read("Track", "2000");
    // One icon file per element slot, in slot order.
    static const char* const files[CElements::SLOTS] = {"ico3.ico", "ico4.ico", "ico2.ico", "ico1.ico"};
    wxLogNull quiet; // a missing icon leaves its satellite without one
    for (int slot = 0; slot < CElements::SLOTS; ++slot) {
        const wxString path = WorkingFolder() + files[slot];
        // Only an existing file is loaded; a slot whose file is absent keeps an unloaded bitmap,
        // which MapInput then passes on as nullptr.
        if (wxFileExists(path))
            satIcon[slot].LoadFile(path, wxBITMAP_TYPE_ICO);
    }
}

// Collects what the map draws from the document and the view into one value, so Draw and DrawIcons
// both work from the same snapshot.
TrackerMapInput XCorvaneView::MapInput(const XCorvaneDoc& doc, int width, int height)
{
    TrackerMapInput in;
    in.width = width;
    in.height = height;
    in.now = doc.CorrectedNow();
    in.stationLat = doc.stationLat;
    in.stationLon = doc.stationLon;
    in.elements = doc.elements;
    // The four active flags in slot order blue, yellow, green, red, the same order used for
    // info.active and the frequency codes.
    const bool active[CElements::SLOTS] = {doc.blueActive, doc.yellowActive, doc.greenActive, doc.redActive};
    std::copy(std::begin(active), std::end(active), in.active);
    in.minElevation = doc.minElevation;
    in.passSat = doc.passSat;
    in.receiving = doc.receiving;
    in.routeLat = doc.routeLat;
    in.routeLon = doc.routeLon;
    in.routeCount = doc.routeCount;
    in.message = mapMessage;
    // The rows of the live picture received so far: none (no black block) before the first.
    const PassCapture* capture = session.capture.get();
    // Rows are capped at PREVIEW_HEIGHT, so a demodulator reporting more rows still shows only
    // PREVIEW_HEIGHT of them; outside a running reception the count is 0.
    const int rows = doc.receiving && capture && capture->Running()
                         ? std::min(capture->demod.PreviewRows(), apt::PREVIEW_HEIGHT)
                         : 0;
    // Three bytes per pixel: for example 10 rows need PREVIEW_WIDTH times 30 bytes.
    const size_t bytes = static_cast<size_t>(apt::PREVIEW_WIDTH) * rows * 3;
    // The copy happens only when the demodulator's buffer holds at least that many bytes; with
    // fewer, no preview is shown.
    if (rows > 0 && capture->demod.Preview().size() >= bytes) {
        // The image is recreated only when its height changes, so successive ticks with the same
        // row count reuse its buffer; the width never changes.
        if (!preview.IsOk() || preview.GetHeight() != rows)
            preview.Create(apt::PREVIEW_WIDTH, rows, false);
        std::memcpy(preview.GetData(), capture->demod.Preview().data(), bytes);
        in.preview = &preview;
    }
    // A slot whose icon did not load gets nullptr, so the map draws no icon for it.
    for (int slot = 0; slot < CElements::SLOTS; ++slot)
        in.icons[slot] = satIcon[slot].IsOk() ? &satIcon[slot] : nullptr;
    return in;
}

// Draws the icons straight onto the canvas through a client DC, outside any paint, with the layout
// origin at the client area's centre.
void XCorvaneView::RefreshIcons(XCorvaneDoc& doc)
{
    if (!canvas)
        return;
    int width = 0, height = 0;
    canvas->GetClientSize(&width, &height);
    wxClientDC dc(canvas);
    CDcPainter painter(dc);
    ChartLayout layout;
    layout.originX = width / 2;
    layout.originY = height / 2;
    painter.SetLayout(layout);
    // While a pass is received no full drawing comes to erase them: where an icon stood is drawn
    // anew from the map (the paint draws the icons where they are now).
    const wxPoint origin(layout.originX, layout.originY);
    // Icon rectangles are held relative to the layout origin; the old ones are saved before
    // DrawIcons moves them.
    wxRect before[CElements::SLOTS];
    for (int slot = 0; slot < CElements::SLOTS; ++slot)
        before[slot] = map.IconRect(slot);
    map.DrawIcons(painter, MapInput(doc, width, height));
    // Only an old rectangle that was not empty and differs from the new one is refreshed, shifted
    // by the origin into canvas coordinates; false keeps the background from being erased first.
    for (int slot = 0; slot < CElements::SLOTS; ++slot)
        if (!before[slot].IsEmpty() && before[slot] != map.IconRect(slot))
            canvas->RefreshRect(wxRect(before[slot].GetPosition() + origin, before[slot].GetSize()), false);
}

// Marks the document for a full redraw and has all views update, which reaches OnUpdate and
// refreshes the canvas.
void XCorvaneView::ChangeMap()
{
    if (XCorvaneDoc* doc = Doc()) {
        doc->redraw = true;
        doc->UpdateAllViews();
    }
}

void XCorvaneView::OnViewLargescale(wxCommandEvent&)
{
    // Toggles between 70 and 40; any other value goes to 70.
    map.mapScale = map.mapScale == 70 ? 40 : 70;
    ChangeMap();
}

void XCorvaneView::OnUpdateLargescale(wxUpdateUIEvent& event)
{
    // The entry shows checked in the 40 state.
    event.Check(map.mapScale == 40);
}

void XCorvaneView::OnIncrease(wxCommandEvent&)
{
    // Grows by two only while at most 5, so the count stops at 6 or 7 depending on its parity.
    if (map.outlineCount <= 5)
        map.outlineCount += 2;
    ChangeMap();
}

void XCorvaneView::OnDecrease(wxCommandEvent&)
{
    // Shrinks by two while above zero.
    if (map.outlineCount > 0)
        map.outlineCount -= 2;
    ChangeMap();
}

void XCorvaneView::OnUpdateIncrease(wxUpdateUIEvent& event)
{
    const XCorvaneDoc* doc = Doc();
    // Both outline commands are disabled while a pass is received or when there is no document.
    event.Enable(doc && !doc->receiving);
}

void XCorvaneView::OnUpdateDecrease(wxUpdateUIEvent& event)
{
    // Decrease shares Increase's rule.
    OnUpdateIncrease(event);
}

void XCorvaneView::OnMute(wxCommandEvent&)
{
    // Only toggles the flag; this file does not read it elsewhere.
    mute = !mute;
}

void XCorvaneView::OnUpdateMute(wxUpdateUIEvent& event)
{
    event.Check(mute);
}

void XCorvaneView::OnReceiverCommand(wxCommandEvent& event)
{
    const XCorvaneDoc* doc = Doc();
    // The document's receiving flag goes with the command; ids outside the table are ignored.
    if (const ReceiverCommandItem* item = FindItem(RECEIVER_COMMANDS, event.GetId()))
        session.ReceiverCommand(item->command, doc && doc->receiving);
}

void XCorvaneView::OnUpdateReceiverCommand(wxUpdateUIEvent& event)
{
    const XCorvaneDoc* doc = Doc();
    // Receiver commands are enabled only during a reception.
    event.Enable(doc && doc->receiving);
}

void XCorvaneView::ConnectDiagnostics()
{
    // The self test starts and stops a reception as the capture commands do (the session gives
    // it the receiver link); the diagnostics take the reception's capture buffers on each tick.
    CReceiverDiagnostics::Hooks& hooks = session.diagnostics.hooks;
    // The self test reuses the same start and stop handlers, so it goes through CanStart and the
    // receiving flag like any other reception.
    hooks.startReception = [this] { OnFaxReceivefax(DirectEvent()); };
    hooks.stopReception = [this] { OnFaxStop(DirectEvent()); };
    // The report comes at the end of a tick: it is shown once the tick has returned, so that the
    // heartbeat goes on while it is read.
    hooks.showReport = [](const wxString& text) {
        ShowDialogWhenFree("Nimbra Hardware Diagnostics\n" + text, [text] {
            // A resizable report dialog, parented to the main frame, shows the whole text modally.
            CReport report(MainFrame(), wxID_ANY, _("Nimbra Hardware Diagnostics"), wxPoint(40, 40),
                           wxSize(20, 40), wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER);
            report.text = text;
            report.ShowModal();
        });
    };
    // Each scope column the diagnostics produce is drawn by DrawScopeBlock.
    hooks.scopeBlock = [this](int scopeX) { DrawScopeBlock(scopeX); };
    // Gathers what a diagnostics report names; without a document only the serial text and picture
    // folder are filled.
    hooks.reportInfo = [this] {
        CReceiverDiagnostics::ReportInfo info;
        info.serialText = session.serialText;
        if (XCorvaneDoc* doc = Doc()) {
            // minElevation is narrowed to int for the report.
            info.minElevation = static_cast<int>(doc->minElevation);
            info.elementAgeDays = doc->elementSets.RateElements(doc->CorrectedNow());
            info.active = {doc->blueActive, doc->yellowActive, doc->greenActive, doc->redActive};
            info.codes = {doc->blueFreq, doc->yellowFreq, doc->greenFreq, doc->redFreq};
            for (int slot = 0; slot < CElements::SLOTS; ++slot)
                info.names[slot] = SlotSetName(doc->elementSets.elements[slot]);
        }
        // The report names the services' folder, or the working folder when there are no services,
        // not the document's folder that PictureFolder would fall back to.
        info.pictureFolder = Services() ? Services()->pictureFolder : WorkingFolder();
        return info;
    };
}

void XCorvaneView::DiagnosticsTick(XCorvaneDoc& doc)
{
    // During a reception a white 400 by 20 box at the canvas's top left is redrawn on each tick
    // with the diagnostics status text.
    if (canvas && doc.receiving) {
        wxClientDC dc(canvas);
        dc.SetBrush(*wxWHITE_BRUSH);
        dc.SetPen(*wxBLACK_PEN);
        dc.DrawRectangle(0, 0, 400, 20);
        dc.DrawText(session.diagnostics.StatusText(), 5, 5);
    }
    // A local self test always shows the scope; a remote one, started from a command file, leaves
    // the choice as it was.
    if (!session.diagnostics.remoteTest)
        doc.showScope = true;
    if (doc.showScope && doc.scopeFrame && !doc.scopeFrame->IsShown())
        doc.ShowScope();
    // A zero interval from the step leaves the ticker's interval unchanged.
    if (const int interval = session.DiagnosticsStep(doc.showScope))
        SetTickInterval(interval);
}

void XCorvaneView::DemodulatorTick(XCorvaneDoc& doc, const wxDateTime& now, bool stopAtLos)
{
    if (!session.capture)
        return;
    // passSat outside 0 to SLOTS-1 means no pass satellite, and elevation 0 is then reported.
    const bool slot = doc.passSat >= 0 && doc.passSat < CElements::SLOTS;
    const double elevation = slot ? ElevationAt(doc.elements[doc.passSat], doc.Search(), now) : 0;
    SetFirstStatus(session.capture->demod.StatusText(elevation));
    // The View toggle reaches the demodulator: it draws the scope only while the frame shows.
    if (doc.showScope && doc.scopeFrame && !doc.scopeFrame->IsShown())
        doc.ShowScope();
    // The drawing targets the canvas and, only when the scope is wanted, the scope frame.
    CLiveDrawing drawing(canvas, doc.showScope ? doc.scopeFrame : nullptr);
    // A false step ends the reception through the same stop path the menu uses.
    if (!session.DemodulatorStep(stopAtLos, doc.showScope && doc.scopeFrame, &drawing))
        OnFaxStop(DirectEvent());
}

void XCorvaneView::DrawScopeBlock(int scopeX)
{
    const XCorvaneDoc* doc = Doc();
    // Draws only while the diagnostics' scope is on and the document's scope frame exists and is
    // shown.
    if (!doc || !session.diagnostics.showScope || !doc->scopeFrame || !doc->scopeFrame->IsShown())
        return;
    wxClientDC dc(doc->scopeFrame);
    // Column 0 starts a sweep: a blue box a quarter of the picture width wide and 64 high, two
    // vertical blue lines and two horizontal green lines.
    if (scopeX == 0) {
        const int width = doc->pictureWidth / 4;
        dc.SetPen(*wxBLUE_PEN);
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawLine(400, 64, 400, 0);
        dc.DrawLine(160, 64, 160, 0);
        dc.DrawRectangle(0, 0, width, 64);
        dc.SetPen(*wxGREEN_PEN);
        dc.DrawLine(0, 5, width, 5);
        dc.DrawLine(0, 54, width, 54);
        return;
    }
    const auto& level = session.diagnostics.scopeLevel;
    dc.SetPen(*wxRED_PEN);
    // Other columns join the previous level to this one; level 255 maps to y 0 and level 0 to y 63
    // by integer division, so high levels are drawn near the top.
    dc.DrawLine(scopeX - 1, (255 - level[scopeX - 1]) / 4, scopeX, (255 - level[scopeX]) / 4);
}

void XCorvaneView::OnSetFreq(wxCommandEvent&)
{
    XCorvaneDoc* doc = Doc();
    if (!doc)
        return;
    // Pointers to the four code strings in slot order, so one loop fills the dialog and another
    // writes the result back.
    wxString* members[4] = {&doc->blueFreq, &doc->yellowFreq, &doc->greenFreq, &doc->redFreq};
    CFrequencySel dialog(MainFrame(), wxID_ANY, _("Set Satellite Frequencies"));
    for (int slot = 0; slot < 4; ++slot) {
        wxRadioBox* box = dialog.GetBox(slot);
        box->SetSelection(FrequencySelection(slot, *members[slot], box->GetSelection()));
    }
    // Cancel leaves every code untouched.
    if (dialog.ShowModal() != wxID_OK)
        return;
    std::array<int, 4> selections;
    for (int slot = 0; slot < 4; ++slot)
        selections[slot] = dialog.GetBox(slot)->GetSelection();
    SatelliteFrequencies frequencies;
    // The selections are turned into codes and written to the settings; the document's four codes
    // are then overwritten from the result.
    ApplyFrequencySelections(selections, frequencies, CorvaneSettings());
    for (int slot = 0; slot < 4; ++slot)
        *members[slot] = frequencies.codes[slot];
}

void XCorvaneView::OnDiagmode(wxCommandEvent&)
{
    // The menu entry is disabled while receiving: a reception runs wholly in one mode.
    session.diagnostics.diagMode = !session.diagnostics.diagMode;
}

void XCorvaneView::OnUpdateDiagmode(wxUpdateUIEvent& event)
{
    XCorvaneDoc* doc = Doc();
    event.Check(session.diagnostics.diagMode);
    // Disabled while receiving; with no document the entry stays enabled.
    event.Enable(!doc || !doc->receiving);
}

void XCorvaneView::OnAdvancedDiagRoutine(wxCommandEvent&)
{
    session.diagnostics.StartSelfTest();
}

void XCorvaneView::OnGpsdiag(wxCommandEvent&)
{
    if (!gpsTest)
        return;
    // The flag lets ReadGpsBatch feed each later batch to the test window.
    gpsDiagShown = true;
    gpsTest->Show();
}

void XCorvaneView::OnUpdateGpsdiag(wxUpdateUIEvent&)
{
}

bool XCorvaneView::OnClose(bool deleteWindow)
{
    // When the base close refuses, the view stays linked and false is returned.
    if (!wxView::OnClose(deleteWindow))
        return false;
    if (canvas) {
        // Clearing the canvas's back pointer keeps it from reaching this view after the close.
        canvas->view = nullptr;
        canvas = nullptr;
    }
    Activate(false);
    // The main frame is the program's, not this view's: it must not go with the view.
    SetFrame(nullptr);
    return true;
}

void XCorvaneView::OnDraw(wxDC* dc)
{
    // Every paint re-plans first, so a switch or elevation change shows in the next plan.
    wxCommandEvent unused;
    ActivateTimer(Services() ? Services()->directEvent : unused);
    XCorvaneDoc* doc = Doc();
    // ActivateTimer returns early by itself without a document, so it runs before these checks.
    if (!doc || !dc || !canvas)
        return;
    int width = 0, height = 0;
    canvas->GetClientSize(&width, &height);
    CDcPainter painter(*dc);
    TrackerMapInput in = MapInput(*doc, width, height);
    // A paint of part of the map (an icon's old place, a window moved off it) draws the icons
    // where the rest of the map shows them.
    const wxRegion& update = canvas->GetUpdateRegion();
    // keepIcons is true for a partial paint only: a non-empty update region that does not fully
    // contain the client rectangle; a full or empty region draws the icons at their new places.
    in.keepIcons = !update.IsEmpty() && update.Contains(wxRect(0, 0, width, height)) != wxInRegion;
    // The document's redraw flag goes with the drawing.
    map.Draw(painter, worldMap, in, doc->redraw);
}

void XCorvaneView::ActivateTimer(wxCommandEvent&)
{
    XCorvaneDoc* doc = Doc();
    // No re-plan during a reception, so the pass being received stays the planned one.
    if (!doc || doc->receiving)
        return;
    // The current plan is copied in and the planner's result copied back, so the planner may keep
    // or replace it; passPlanned comes only from the result.
    PassPlan plan;
    plan.nextAos = doc->nextAos;
    plan.nextLos = doc->nextLos;
    plan.passSat = doc->passSat;
    // The pass text goes to the planner as std::string and comes back as wxString.
    plan.passText = doc->passText.ToStdString();
    planner.ActivateTimer(doc->Search(), doc->CorrectedNow(), plan);
    doc->nextAos = plan.nextAos;
    doc->nextLos = plan.nextLos;
    doc->passSat = plan.passSat;
    doc->passText = wxString(plan.passText);
    doc->passPlanned = plan.passPlanned;
}

void XCorvaneView::SetElevation(long degrees)
{
    if (XCorvaneDoc* doc = Doc())
        doc->SetMinimumElevation(degrees);
}

void XCorvaneView::OnElevation(wxCommandEvent& event)
{
    if (const ElevationItem* item = FindItem(ELEVATIONS, event.GetId()))
        SetElevation(item->degrees);
}

void XCorvaneView::OnUpdateElevation(wxUpdateUIEvent& event)
{
    const XCorvaneDoc* doc = Doc();
    const ElevationItem* item = FindItem(ELEVATIONS, event.GetId());
    // Elevation entries are disabled while receiving; the checked entry is the one whose degrees
    // equal the document's minimum.
    event.Enable(doc && !doc->receiving);
    event.Check(doc && item && doc->minElevation == item->degrees);
}

void XCorvaneView::OnUpdate(wxView*, wxObject*)
{
    // Each document update becomes a full canvas refresh.
    if (canvas)
        canvas->Refresh();
}

void XCorvaneView::OnLButtonUp(int, const wxPoint&)
{
}
void XCorvaneView::OnLButtonDown(int, const wxPoint&)
{
}
void XCorvaneView::OnLButtonDblClk(int, const wxPoint& point)
{
    XCorvaneDoc* doc = Doc();
    if (!doc || !canvas)
        return;
    int width = 0, height = 0;
    canvas->GetClientSize(&width, &height);
    double lat = 0, lon = 0;
    // The clicked point becomes a latitude and longitude, offered in the dialog as degrees,
    // minutes and hemisphere.
    map.PositionAt(point, width, height, &lat, &lon);
    CPosition dialog(MainFrame(), -1, _("SetPosition Manually"));
    const PositionFields offered = FieldsFromPosition(lat, lon);
    dialog.latDeg = offered.latDeg;
    dialog.latMin = offered.latMin;
    dialog.latHemi = offered.latHemi;
    dialog.lonDeg = offered.lonDeg;
    dialog.lonMin = offered.lonMin;
    dialog.lonHemi = offered.lonHemi;
    if (dialog.ShowModal() != wxID_OK)
        return;
    // A non-empty whyNot is the dialog's own reason to refuse the entry; it is shown and the
    // station stays as it was.
    if (!dialog.whyNot.empty()) {
        ShowMessage(dialog.whyNot, "Message", wxOK);
        return;
    }
    PositionFields entered;
    entered.latDeg = dialog.latDeg;
    entered.latMin = dialog.latMin;
    entered.latHemi = dialog.latHemi;
    entered.lonDeg = dialog.lonDeg;
    entered.lonMin = dialog.lonMin;
    entered.lonHemi = dialog.lonHemi;
    // Fields that do not form a position are refused with a message, and the station stays as it
    // was.
    if (!PositionFromFields(entered, &lat, &lon)) {
        ShowMessage(_(INVALID_POSITION), "Message", wxOK);
        return;
    }
    doc->stationLat = lat;
    doc->stationLon = lon;
    wxConfigBase* config = CorvaneSettings();
    // All the digits the value needs: six would store 89 59.99999999 N as "90", which is refused.
    config->Write("Lat", wxString(RoundTripCDecimal(lat)));
    config->Write("Lon", wxString(RoundTripCDecimal(lon)));
    // Flushed at once so the position is in the settings store before the map is redrawn.
    config->Flush();
    ChangeMap();
}
void XCorvaneView::OnMouseMove(int, const wxPoint&)
{
}

void XCorvaneView::Drop(wxDropFilesEvent& event)
{
    // Only the first dropped file is taken; the others are ignored.
    if (event.GetNumberOfFiles() < 1)
        return;
    if (XCorvaneDoc* doc = Doc())
        doc->DropElementFile(event.GetFiles()[0]);
}

XCorvaneDoc* XCorvaneView::Doc() const
{
    // nullptr when there is no document or it is of another class; each caller here checks for
    // that.
    return wxDynamicCast(GetDocument(), XCorvaneDoc);
}

XCorvaneView::~XCorvaneView()
{
    if (XCorvaneFrame* frame = MainFrame(); frame && frame->ticker) {
        // The heartbeat is slowed and stopped first, so no further tick reaches a view being torn
        // down.
        frame->ticker->interval = heartbeat::STOPPED_TICK_MS;
        frame->ticker->Stop();
    }
    // Cleared before the stop below, so OnFaxStop neither takes held element updates nor redraws.
    viewAlive = false;
    // A pass still received when the program ends is saved as one that ends by itself; its
    // thread is joined before the link goes.
    if (session.capture && session.capture->Running())
        OnFaxStop(DirectEvent());
    // Pictures still kept get one more try; those lost are named.
    for (const wxString& text : session.pictures.Flush())
        ShowMessage(text, "Message", wxOK);
    // The unit is told to stop before the link goes.
    session.Close();
    // The GPS test window made in OnCreate goes with the view.
    if (gpsTest)
        gpsTest->Destroy();
}

void XCorvaneView::SetTickInterval(int ms)
{
    // Without a frame or ticker the interval is not changed.
    if (XCorvaneFrame* frame = MainFrame(); frame && frame->ticker)
        frame->ticker->interval = ms;
}

TickState XCorvaneView::State(const XCorvaneDoc& doc, const wxDateTime& now) const
{
    // A snapshot of the document's pass and GPS state at the given time; the session adds its own
    // fields.
    TickState state;
    state.now = now;
    state.receiving = doc.receiving;
    state.passPlanned = doc.passPlanned;
    state.nextAos = doc.nextAos;
    state.nextLos = doc.nextLos;
    state.gpsFixFound = doc.gpsFixFound;
    session.FillState(state);
    return state;
}

namespace {
int64_t SteadyMs()
{
    // Milliseconds of the monotonic clock, so changes of the wall clock do not move the link's
    // waits.
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
} // namespace

void XCorvaneView::Probe(XCorvaneDoc& doc, const wxDateTime& now)
{
    if (XCorvaneFrame* frame = MainFrame())
        frame->SetTitle("Nimbra 8.43 -- Probing Hardware ->");
    // A port set to "NONE" is left closed.
    if (doc.comPort != "NONE")
        doc.ComOpen();
    // The GPS time-to-fix count starts at the probe.
    doc.gpsSearchStart = now;
    // The window is not held up while the link waits for its receiver.
    wxString why;
    // The first-run setting, "TRUE" when absent, goes to OpenLink, and the interval it returns
    // becomes the ticker's.
    SetTickInterval(session.OpenLink(doc.stationLat, doc.stationLon,
                                     CorvaneSettings()->Read("First", "TRUE") == "TRUE", SteadyMs(), &why));
    if (!why.empty())
        ShowMessage(why, "Message");
    // Asked right after opening, and on each later tick that does not probe.
    AskWithoutReceiver();
    session.StartStream();
}

void XCorvaneView::ShowSlotNames(const XCorvaneDoc& doc)
{
    // The global ShowSlotNames labels the menu bar and toolbar from the document's elements.
    if (XCorvaneFrame* frame = MainFrame())
        ::ShowSlotNames(frame->GetMenuBar(), frame->GetToolBar(), doc.elements);
}

void XCorvaneView::AskWithoutReceiver()
{
    // The session decides from the steady time whether the question is due now.
    if (session.AskWithoutReceiver(SteadyMs()))
        OfferToStop();
}

void XCorvaneView::OfferToStop()
{
    // Asked from the tick, answered whenever somebody comes: the answer acts on the tracker as it
    // is then, which may be long after, with the view gone or the receiver found meanwhile.
    wxWeakRef<XCorvaneView> self(this);
    ShowMessageThen(_("Nimbra USB receiver not detected.\nPlease stop this program - Connect the "
                      "Nimbra USB unit and restart.\nWould you like me to stop the program ?") +
                        "\n" + RECEIVER_NOT_DETECTED_HELP,
                    _("Confirm"), wxYES_NO | wxCANCEL | wxNO_DEFAULT, [self](int answer) {
                        // Nothing happens unless the answer is Yes, the view still exists and the
                        // receiver still has not answered.
                        if (answer != wxYES || !self || self->session.ReceiverAnswers())
                            return;
                        if (Services())
                            Services()->stopRequested = true;
                        // The answer may come inside another box's or dialog's loop: those are
                        // ended, and the close (which takes the view with it) waits for them.
                        StopWhenNoModalLoop([] {
                            // The main frame is closed only if it still exists once the modal
                            // loops have ended.
                            if (XCorvaneFrame* main = MainFrame(); WindowStays(main))
                                main->Close(false);
                        });
                    });
}

bool XCorvaneView::IdleTick(XCorvaneDoc& doc, const wxDateTime& now)
{
    // GPS and the command file are handled on every idle tick, before the block check.
    doc.UpdateGPS();
    CheckMail();
    // When no blocks are to be taken, the tick ends after GPS and mail, and the caller skips
    // status and work.
    if (!Heartbeat::TakesBlocks(doc.receiving))
        return false;
    const IdleActions idle = session.IdleRead();
    SetTickInterval(idle.intervalMs);
    // A forgotten fix restarts the time-to-fix count from now.
    if (idle.forgetFix) {
        doc.gpsFixFound = false;
        doc.gpsSearchStart = now;
    }
    // The first-run self test takes the whole tick and writes "FALSE" to First, so later probes
    // pass false to OpenLink.
    if (idle.firstRunSelfTest) {
        OnAdvancedDiagRoutine(DirectEvent());
        CorvaneSettings()->Write("First", "FALSE");
        return false;
    }
    if (!idle.batch.empty())
        ReadGpsBatch(doc, idle.batch, now);
    // Tells OnTimer whether the rest of the tick, status and work, is to run.
    return idle.fullTick;
}

void XCorvaneView::ReadGpsBatch(XCorvaneDoc& doc, const wxString& batch, const wxDateTime& now)
{
    doc.gps.ReadGps(batch);
    const FixActions fix = Heartbeat::BatchFix(doc.gps.fix, doc.gpsFixFound, doc.gpsSearchStart, now);
    if (fix.firstFix) {
        // Time to fix runs from the last search start, set at a probe, at a stop or when a fix was
        // lost.
        doc.timeToFix = now - doc.gpsSearchStart;
        doc.gpsFixFound = true;
    }
    // The fix is served once and then cleared, so the next batch must bring its own.
    if (fix.serveFix) {
        doc.UpdateGPS();
        doc.gps.fix = false;
    }
    if (fix.fixLost) {
        doc.gpsSearchStart = now;
        doc.gpsFixFound = false;
    }
    // After the reader, so that a fix found in this batch shows its own time to fix.
    if (gpsDiagShown && gpsTest) {
        gpsTest->monitor.timeToFix = doc.timeToFix;
        gpsTest->Process(batch);
    }
}

void XCorvaneView::FollowStation(XCorvaneDoc& doc)
{
    // A redraw already asked for works them out at its paint; none is done while receiving.
    if (doc.receiving || doc.redraw || !map.OutlinesMoved(doc.stationLat, doc.stationLon))
        return;
    // A station that moved the outlines asks for one full redraw.
    doc.redraw = true;
    doc.UpdateAllViews();
}

void XCorvaneView::ShowStatus(XCorvaneDoc& doc, const TickState& state)
{
    const StatusActions status = session.heartbeat.Status(state);
    // Field 1 shows the clock, field 2 the duration and field 3 the time left.
    SetStatus(status.duration, 2);
    SetStatus(status.left, 3);
    SetStatus(status.clock, 1);
    if (status.redrawAll)
        doc.UpdateAllViews();
    if (XCorvaneFrame* frame = MainFrame())
        frame->SetTitle(status.title);
}

void XCorvaneView::SetFirstStatus(const wxString& text)
{
    // firstStatus keeps the text without the note, so ShowKeptPictures can tell the field's own
    // text from a help text.
    firstStatus = text;
    SetStatus(WithKeptPicturesNote(firstStatus, session.pictures.Kept().size()), 0);
}

void XCorvaneView::ShowKeptPictures()
{
    XCorvaneFrame* frame = MainFrame();
    wxStatusBar* bar = frame ? frame->GetStatusBar() : nullptr;
    if (!bar)
        return;
    // The note follows the number of pictures still kept.
    const wxString wanted = WithKeptPicturesNote(firstStatus, session.pictures.Kept().size());
    const wxString shown = bar->GetStatusText(0);
    // The field's own text, with or without an older note: a help text shown there stays.
    if (shown != wanted && shown.StartsWith(firstStatus))
        bar->SetStatusText(wanted, 0);
}

void XCorvaneView::OnTimer(wxUpdateUIEvent&)
{
    XCorvaneDoc* doc = Doc();
    if (!doc)
        return;
    // The corrected time is read once, so the whole tick works with the same now.
    const wxDateTime now = doc->CorrectedNow();
    // Pictures the picture folder did not take, tried again while the tracker runs, passes or not.
    for (const wxString& text : session.pictures.Retry(now))
        ShowMessage(text, "Message", wxOK);
    ShowKeptPictures();
    // Any update of the elements (dialog, drop, command file) shows in the labels at the next tick.
    ShowSlotNames(*doc);
    // Begin decides whether this tick refreshes the icons and whether it probes.
    const TickBegin begin = session.heartbeat.Begin();
    if (begin.refreshIcons)
        RefreshIcons(*doc);
    if (begin.probe)
        Probe(*doc, now);
    else
        AskWithoutReceiver();
    // The driver thread may not show a message itself: what it found is shown here, once.
    if (const wxString problem = session.usb ? session.usb->TakeDriverProblem() : wxString();
        !problem.empty())
        ShowMessage(problem, "Message", wxOK);
    // Idle work only when not receiving; a reception tick goes straight to status and work.
    if (!doc->receiving) {
        const bool fullTick = IdleTick(*doc, now);
        FollowStation(*doc);
        if (!fullTick)
            return;
    }
    const TickState state = State(*doc, now);
    ShowStatus(*doc, state);

    const WorkActions work = session.heartbeat.Work(state);
    // Diagnostics and demodulator steps end the tick; only NO_STEP goes on to planning and the
    // pass checks.
    switch (work.step) {
    case WorkActions::DIAGNOSTICS_STEP: DiagnosticsTick(*doc); return;
    case WorkActions::DEMODULATOR_STEP: DemodulatorTick(*doc, now, work.stopAtLos); return;
    case WorkActions::NO_STEP: break;
    }
    if (work.dropPlan)
        doc->passPlanned = false;
    if (work.plan)
        ActivateTimer(DirectEvent());
    if (!work.passChecks)
        return;
    // The state is taken again, since the planning above may have changed the next pass.
    if (Heartbeat::AosReached(State(*doc, now))) {
        // A planned pass is received normally: SNR and diagnostic modes are cleared before the
        // start.
        session.snrMode = false;
        session.diagnostics.diagMode = false;
        OnFaxReceivefax(DirectEvent());
    }
    wxString report;
    // Each tick that reaches here updates the route and route.txt in the working folder; only a
    // failed write with a report shows a message.
    if (session.route.Update(doc->stationLat, doc->stationLon, doc->routeLat, doc->routeLon, doc->routeCount,
                             WorkingFolder() + "route.txt", &report,
                             doc->gpsFixFound) == RouteLog::WRITE_FAILED &&
        !report.empty())
        ShowMessage(report, "Message", wxOK);
}

void XCorvaneView::CheckMail()
{
    XCorvaneDoc* doc = Doc();
    if (!doc)
        return;
    MailCommands commands;
    wxString report;
    const CommandFile::Result result = session.CheckMail(PictureFolder(*doc), &commands, &report);
    if (result == CommandFile::FAILED && !report.empty())
        ShowMessage(report, "Message", wxOK);
    // Only a command file that was read acts; FAILED shows its report when there is one, and any
    // other result does nothing more.
    if (result != CommandFile::READ)
        return;
    wxCommandEvent& event = DirectEvent();
    // Each satellite flag calls the document's own menu handler for that satellite.
    if (commands.blue)
        doc->OnSatelliteBluenoaa15active(event);
    if (commands.red)
        doc->OnSatelliteRednoaa19active(event);
    if (commands.green)
        doc->OnSatelliteGreennoaa14active(event);
    if (commands.yellow)
        doc->OnSatelliteYellownoaa16active(event);
    // Only an elevation of 0 or more is applied.
    if (commands.elevation >= 0)
        SetElevation(commands.elevation);
    if (commands.diag) {
        // Marked remote, so DiagnosticsTick leaves the scope choice as it is.
        session.diagnostics.remoteTest = true;
        OnAdvancedDiagRoutine(event);
    }
    // New elements are read from weather.txt in the working folder into the document's element
    // sets.
    if (commands.elements)
        LoadElementFile(WorkingFolder() + "weather.txt", doc->elementSets, doc->CorrectedNow());
}

void XCorvaneView::OnFaxReceivefax(wxCommandEvent& event)
{
    XCorvaneDoc* doc = Doc();
    // The session decides from the receiving flag whether a start is allowed; a refused start does
    // nothing.
    if (!doc || !session.CanStart(doc->receiving))
        return;
    // Started by hand: a pass stopped by hand is wanted again after all.
    if (event.GetId() == ID_START_RECEIVING && planner.TakeBack(doc->CorrectedNow()))
        ActivateTimer(DirectEvent());
    wxConfigBase* config = CorvaneSettings();
    // A lambda, so the start can be rebuilt after a re-plan has changed the document.
    auto startOfPlan = [&] {
        SessionStart start;
        start.passText = doc->passText;
        start.passPlanned = doc->passPlanned;
        start.nextAos = doc->nextAos;
        start.nextLos = doc->nextLos;
        start.now = doc->CorrectedNow();
        start.stationLat = doc->stationLat;
        start.stationLon = doc->stationLon;
        start.channels.blue = doc->blueFreq;
        start.channels.yellow = doc->yellowFreq;
        start.channels.green = doc->greenFreq;
        start.channels.red = doc->redFreq;
        start.maxLines = doc->maxLines;
        // The sample rate comes from settings, 22050 when the key is absent.
        start.sampleRate = static_cast<int>(config->ReadLong("Frequency", 22050));
        return start;
    };
    SessionStart start = startOfPlan();
    // Started by hand before any plan, or after the planned pass: planned now, so that the
    // receiver is tuned to the satellite of the next pass (the start refuses when there is none).
    if (!session.CanTune(start)) {
        ActivateTimer(DirectEvent());
        start = startOfPlan();
    }
    // The scope shows from the start only in saturation mode.
    doc->showScope = session.saturationMode;
    // Set before the thread starts, so no idle tick reads the receiver's blocks beside it.
    doc->receiving = true;
    wxString error;
    if (!session.StartCapture(start, &error)) {
        // A failed start clears the flag again and shows the error.
        doc->receiving = false;
        ShowMessage(error, "Message", wxOK);
        return;
    }
    // The visible flag is flushed at once, so the settings show the reception while it lasts.
    config->Write("Satellite Visible", "TRUE");
    config->Flush();
    // The capture sets its own tick interval.
    SetTickInterval(session.heartbeat.CaptureStarted());
    doc->redraw = true;
    doc->UpdateAllViews();
}

void XCorvaneView::OnFaxStop(wxCommandEvent& event)
{
    XCorvaneDoc* doc = Doc();
    // Only a running reception is stopped; a second stop does nothing.
    if (!doc || !doc->receiving)
        return;
    const wxDateTime now = doc->CorrectedNow();
    // Stopped by hand within the planned pass: its satellite is still up, and that pass is not
    // to be planned and received again.
    if (event.GetId() == ID_STOP_RECEIVING && doc->passSat >= 0 && doc->passSat < CElements::SLOTS &&
        PassCapture::PassInView(doc->passPlanned, doc->nextAos, doc->nextLos, now))
        planner.LeaveOut(doc->elements[doc->passSat], doc->nextLos);
    SessionStop stop;
    stop.pictureFolder = PictureFolder(*doc);
    stop.dataFolder = WorkingFolder();
    stop.now = now;
    // The session gets a function, so the document's picture serial is read only when the session
    // calls it.
    stop.takeSerial = [doc] { return doc->TakePictureSerial(); };
    const CaptureResult result = session.StopCapture(stop);
    // Cleared only after the stop has returned, so no idle tick reads blocks while the capture
    // ends.
    doc->receiving = false;
    gpsDiagShown = false;
    if (gpsTest)
        gpsTest->Hide();
    doc->showScope = false;
    if (doc->scopeFrame)
        doc->scopeFrame->Hide();
    if (wxConfigBase* config = CorvaneSettings()) {
        config->Write("Satellite Visible", "FALSE");
        config->Flush();
    }
    SetFirstStatus("Pass has ended - - Waiting");
    if (!result.dumpError.empty())
        ShowMessage(result.dumpError, "Message", wxOK);
    // The number of lines received is kept on the document.
    doc->pictureLines = result.lines;
    // GPS state is reset, so the next time to fix is counted from the stop.
    doc->gpsFixFound = false;
    doc->gps.fix = false;
    doc->gpsSearchStart = now;
    SetTickInterval(session.heartbeat.CaptureStopped());
    // The save's outcome goes to the document only when a picture was wanted.
    if (result.pictureWanted)
        doc->PictureSaveDone(result.picture.saved, result.picture.message);
    // Element updates kept during the pass, before the next plan; at the program's end the
    // document takes them as it goes, after this view.
    if (viewAlive)
        doc->TakeHeldElementUpdates();
    // receiving is already false here, so ActivateTimer plans the next pass instead of returning
    // early.
    ActivateTimer(DirectEvent());
    if (viewAlive) { // not from the destructor: the view can no longer draw
        doc->redraw = true;
        doc->UpdateAllViews();
    }
}

void XCorvaneView::OnUpdateFaxReceivefax(wxUpdateUIEvent& event)
{
    const XCorvaneDoc* doc = Doc();
    // Start is disabled and shown checked during a reception.
    event.Enable(doc && !doc->receiving);
    event.Check(doc && doc->receiving);
}

void XCorvaneView::OnUpdateFaxStop(wxUpdateUIEvent& event)
{
    const XCorvaneDoc* doc = Doc();
    // Stop is enabled only during a reception.
    event.Enable(doc && doc->receiving);
}
