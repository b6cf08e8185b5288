// The chart view's live tracking: the AIS commands, and the tick work that reads the AIS link,
// paints dead-reckoning vectors and alarm rings, refreshes the AIS list and takes the GPS fix.
#include "nav/AISReport.h"
#include "nav/GPSSel.h"
#include "platform/Messages.h"
#include "platform/Settings.h"
#include "platform/Time.h"
#include "zephrin/actions/LiveTracking.h"
#include "zephrin/MyCanvas.h"
#include "zephrin/WXZephrinDoc.h"
#include "zephrin/WXZephrinFrame.h"
#include "zephrin/WXZephrinView.h"
#include "zephrin/ZephrinServices.h"
#include "platform/FileBytes.h"

#include <wx/confbase.h>
#include <wx/dcclient.h>
#include <wx/listctrl.h>
#include <wx/settings.h>

#include <algorithm>
#include <array>

namespace {

WXZephrinFrame* MainFrame()
{
    return Services() ? Services()->mainFrame : nullptr;
}

bool StoreHoldsScalarKind(const CWindComponent& store)
{
    return store.isPressureField || store.isTemperatureField || store.isOtherScalarField ||
           store.isCloudField || store.isLayerField;
}

// A client drawing context of the canvas with its origin at the centre.
void CentreOrigin(wxDC& dc)
{
    const wxSize size = dc.GetSize();
    dc.SetDeviceOrigin(size.x / 2, size.y / 2);
}

} // namespace

void WXZephrinView::LiveTick()
{
    WXZephrinDoc* doc = Doc();
    if (live.aisActive) {
        std::vector<wxString> told;
        live.ais.ReadAIS(&told);
        for (const wxString& text : told)
            ShowMessageWhile(text, "Message", wxOK, live.ais.StillTrue());
        AdvancePosition(stepping.tickCount);
        AdvanceAIS(stepping.tickCount);
    }
    if (stepping.tickCount <= 14)
        return;
    if (live.aisActive) {
        wxCommandEvent unused;
        OnAIS(unused);
        if (AisStatusShown())
            FillAISDlg();
    }
    if (CountUploadRound(&live.uploadRounds) && live.ftpActive && live.aisActive) {
        AISFTPUp();
    }
    stepping.tickCount = 0;
    // The GPS part of the cycle: none while there is no GPS, or its server is away.
    WXZephrinFrame* frame = MainFrame();
    if (!frame || frame->comPort == "NONE" || frame->GpsServerAway() || !doc)
        return;
    FixPosition(frame->gps, &doc->lat, &doc->lon);
    if (frame->gps.fixValid) {
        doc->course = frame->gps.course;
        doc->speed = frame->gps.speed;
        cogText = wxString::Format("COG: %3.1f", doc->course);
        sogText = wxString::Format("SOG: %3.1f", doc->speed);
        frame->SetStatusText("*GPS*", 4);
    } else {
        frame->SetStatusText("gps off", 4);
    }
    if (wxConfigBase* settings = ZephrinSettings()) {
        settings->Write("LAT", doc->lat);
        settings->Write("LON", doc->lon);
    }
    if (StoreHoldsScalarKind(doc->windData))
        doc->renderImage = true;
    // A repaint shows the new position even while the mosaic asks for no redraw.
    MarkChartStale();
    if (!field.busyDrawing)
        doc->ShownChanged();
}

const wxPen& WXZephrinView::VectorPenOf(VectorPen pen) const
{
    return pen == VectorPen::Red ? pens.red : pen == VectorPen::Magenta ? pens.magenta : pens.blue;
}

void WXZephrinView::AdvancePosition(int tick)
{
    WXZephrinDoc* doc = Doc();
    if (!doc)
        return;
    live.drLat = static_cast<float>(doc->lat);
    live.drLon = static_cast<float>(doc->lon);
    const DeadReckoning r = ReckonTick(live.drLat, live.drLon, doc->course, doc->speed, tick);
    if (!r.moved || !canvas)
        return;
    const wxPoint p0 = PosToXY(live.drLat, live.drLon);
    live.drLat = r.lat;
    live.drLon = r.lon;
    const wxPoint p1 = PosToXY(live.drLat, live.drLon);
    if (p1 == wxPoint(0, 0) || !(r.distance < 300))
        return;
    wxClientDC dc(canvas);
    CentreOrigin(dc);
    dc.SetPen(VectorPenOf(OwnVectorPen(doc->speed)));
    dc.DrawLine(p0, p1);
}

void WXZephrinView::AdvanceAIS(int tick)
{
    WXZephrinDoc* doc = Doc();
    if (!doc || !canvas || !live.ais.ships)
        return;
    const wxDateTime now = NowInstant();
    wxClientDC dc(canvas);
    CentreOrigin(dc);
    for (int i = 0; i < CAIS::MaxShips && live.ais.ships[i].mmsi != 0; ++i) {
        const ShipVector v = ReckonShip(live.ais.ships[i], tick, live.drLat, live.drLon, now);
        if (v.skipped || !v.predicted.moved)
            continue;
        const wxPoint p0 = PosToXY(v.lat, v.lon);
        wxPoint p1 = PosToXY(v.predicted.lat, v.predicted.lon);
        if (v.alarm) {
            dc.SetPen(pens.red);
            dc.SetBrush(*wxTRANSPARENT_BRUSH);
            dc.DrawEllipse(p1.x - 30, p1.y - 30, 60, 60);
            dc.DrawEllipse(p1.x - 15, p1.y - 15, 30, 30);
            p1 = PosToXY(static_cast<float>(doc->lat), static_cast<float>(doc->lon));
            const wxPen own = pens.blue;
            dc.SetPen(own);
            dc.DrawEllipse(p1.x - 15, p1.y - 15, 30, 30);
            DrawCross(p1, own);
        }
        // (0, 0) stands for a point not projected; after an alarm p1 is the own vessel, which the
        // chart centres on, so there (0, 0) is a real point and the line to it is drawn.
        if ((!v.alarm && p1 == wxPoint(0, 0)) || !(v.predicted.distance < 300))
            continue;
        dc.SetPen(VectorPenOf(v.pen));
        dc.DrawLine(p0, p1);
    }
}

void WXZephrinView::DrawCross(wxPoint p, wxPen pen)
{
    if (!canvas)
        return;
    wxClientDC dc(canvas);
    const wxSize size = canvas->GetClientSize();
    dc.SetDeviceOrigin(size.x / 2, size.y / 2);
    dc.SetPen(pen);
    dc.DrawLine(p.x - 30, p.y, p.x + 30, p.y);
    dc.DrawLine(p.x, p.y - 30, p.x, p.y + 30);
}

void WXZephrinView::OnAIS(wxCommandEvent&)
{
    for (const wxString& sentence : TakeCompleteSentences(live.ais.aisText))
        live.ais.Process(sentence);
    ShownChanged();
}

void WXZephrinView::FillAISDlg()
{
    if (!live.aisReport)
        return;
    wxListCtrl* list = live.aisReport->GetListctrl();
    if (!list)
        return;
    list->ClearAll();
    const std::vector<AisListRow> rows =
        live.ais.ships ? BuildAisListRows(live.ais.ships.get(), CAIS::MaxShips, NowInstant())
                       : std::vector<AisListRow>();
    // The window keeps its size: the columns share the list's width, beside room for a scroll bar.
    const int scrollBar = std::max(wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, list), 0);
    const std::array<int, 11> widths =
        FitAisListWidths(rows, list->GetClientSize().x - scrollBar,
                         [list](const wxString& text) { return list->GetTextExtent(text).x; });
    for (int c = 0; c < 11; ++c)
        list->InsertColumn(c, kAisListHeadings[c], wxLIST_FORMAT_LEFT, widths[c]);
    // Black under the ships' rows, whose colours are chosen for it; an empty list keeps the list's
    // own background.
    list->SetBackgroundColour(rows.empty() ? wxNullColour : wxColour(0, 0, 0));
    for (size_t r = 0; r < rows.size(); ++r) {
        const long item = list->InsertItem(static_cast<long>(r), AisListCellText(rows[r].cells[0]));
        for (int c = 1; c < 11; ++c)
            list->SetItem(item, c, AisListCellText(rows[r].cells[c]));
        list->SetItemTextColour(item, rows[r].text);
        list->SetItemBackgroundColour(item, wxColour(0, 0, 0));
    }
    live.aisReport->TransferDataToWindow();
    live.aisReport->Refresh();
    live.aisReport->Update();
}

bool WXZephrinView::AisStatusShown() const
{
    return live.aisReport && live.aisReport->IsShown();
}

void WXZephrinView::OnAISStatus(wxCommandEvent&)
{
    if (AisStatusShown()) {
        live.aisReport->Hide();
    } else if (live.aisReport) {
        FillAISDlg();
        live.aisReport->Show();
    }
    place.scale = 0.5f;
}

void WXZephrinView::OnUpdateAISStatus(wxUpdateUIEvent& event)
{
    event.Check(AisStatusShown());
}

void WXZephrinView::OnUpdateAIS(wxUpdateUIEvent& event)
{
    event.Check(live.aisActive);
}

void WXZephrinView::OnAISEnable(wxCommandEvent&)
{
    wxConfigBase* settings = ZephrinSettings();
    if (live.aisActive) {
        live.aisActive = false;
        MarkChartStale();
        settings->Write("AIS Active", "FALSE");
        live.ais.Close();
        settings->Write("AIS Port", "NONE");
        settings->Flush();
        return;
    }
    CGPSSel dialog(MainFrame(), 1, "Select COM port for AIS Reciever", wxDefaultPosition, wxDefaultSize,
                   wxDEFAULT_DIALOG_STYLE);
    dialog.choice = settings->Read("AIS Port", "NONE");
    dialog.ip = settings->Read("AIS IP", "127.0.0.1");
    dialog.port = settings->Read("AIS IPPort", "2114");
    if (dialog.ShowModal() != 5100)
        return;
    settings->Write("AIS Port", dialog.choice);
    settings->Write("AIS IP", dialog.ip);
    settings->Write("AIS IPPort", dialog.port);
    settings->Flush();
    // No source: nothing to open, to say or to wait for; tracking stays off.
    if (dialog.choice == "NONE") {
        live.ais.Close();
        return;
    }
    std::vector<wxString> problems;
    const int opened = live.ais.Open(&problems);
    for (const wxString& text : problems)
        ShowMessageWhile(text, "Message", wxOK, live.ais.StillTrue());
    if (opened != 0)
        ShowMessageWhile("AIS Could not be opened", "Message", wxOK, live.ais.StillTrue());
    // A port or server that is not there now stays chosen and tracking on, as GPS does: the
    // ticks take it once it is there.
    settings->Write("AIS Active", "TRUE");
    settings->Flush();
    live.aisActive = true;
    MarkChartStale();
}

void WXZephrinView::OnReadAIS(wxCommandEvent&)
{
    // A recording of sentences; anything but a plain file is refused at once.
    constexpr size_t kMaxAisReplayBytes = 64 << 20;
    if (std::string bytes;
        ReadPlainFile(wxString("ais.txt"), bytes, kMaxAisReplayBytes) == PlainFileProblem::None) {
        // Bytes from the receiver are Latin-1.
        wxString text = wxString::From8BitData(bytes.data(), bytes.size());
        for (const wxString& sentence : TakeCompleteSentences(text))
            live.ais.Process(sentence);
    }
    ShownChanged();
}

void WXZephrinView::OnClearAIS(wxCommandEvent&)
{
    live.ais.ClearAIS();
}
