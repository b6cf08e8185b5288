// The chart's pointer handlers: the status read-out, the divider and plotter tools, the pointer
// tool / double-click re-centring and the pop-ups of the position-report vessels under a click.
#include "core/DepthLookup.h"
#include "platform/Messages.h"
#include "platform/Settings.h"
#include "platform/Time.h"
#include "zephrin/MyCanvas.h"
#include "zephrin/chart/PointerTools.h"
#include "zephrin/WXZephrinDoc.h"
#include "zephrin/WXZephrinView.h"
#include "zephrin/ZephrinServices.h"

#include <wx/confbase.h>
#include <wx/dcclient.h>
#include <wx/statusbr.h>

#include <algorithm>

namespace {

// Turns a window pixel into coordinates relative to the canvas centre by subtracting half the
// client size. For example, on an 800 by 600 canvas, (500, 100) becomes (100, -200). Halves are
// integer, so an odd width of 801 takes off 400. Without a canvas the point comes back unchanged.
wxPoint Centred(const wxWindow* canvas, wxPoint p)
{
    if (!canvas)
        return p;
    const wxSize size = canvas->GetClientSize();
    return wxPoint(p.x - size.x / 2, p.y - size.y / 2);
}

// Moves the device origin to the client centre, so points from Centred draw on the right pixel.
// The canvas is dereferenced without a check, so callers test it first.
void CentreOrigin(wxDC& dc, const wxWindow* canvas)
{
    const wxSize size = canvas->GetClientSize();
    dc.SetDeviceOrigin(size.x / 2, size.y / 2);
}

} // namespace

// Every move stores the pointer position and the moved flag, which ReadPointerAgain relies on, and
// refreshes the read-out text. Only a drag goes further, and then only in divider or plotter mode,
// where the measure text is drawn in a box at the top of the canvas.
void WXZephrinView::OnMouseMove(unsigned int, wxPoint point, wxMouseEvent& event)
{
    pointer.at = point;
    pointer.moved = true;
    ReadPointer(point, place.centreLat, place.centreLon);
    WXZephrinDoc* doc = Doc();
    if (!doc || !event.Dragging())
        return;
    // The first drag event after a redraw is swallowed: the flag is cleared and nothing is
    // measured or drawn.
    if (pointer.redrawn) {
        pointer.redrawn = false;
        return;
    }
    // OnLButtonUp records a line only once this flag is set.
    pointer.dragging = true;
    if (!canvas || (!doc->dividerMode && !doc->plotterMode))
        return;
    // Both ends are in window pixels here, so the centring offset cancels. For example, a drag
    // start of (100, 100) and a pointer at (130, 60) give dx = -30 and dy = 40.
    const int dx = pointer.dragStart.x - point.x;
    const int dy = pointer.dragStart.y - point.y;
    const wxString text = doc->dividerMode ? DividerText(place.scale, dx, dy) : PlotterText(dx, dy);
    wxClientDC dc(canvas);
    if (fonts.normal.IsOk())
        dc.SetFont(fonts.normal);
    CentreOrigin(dc, canvas);
    const wxSize size = canvas->GetClientSize();
    // With the origin at the centre, this corner is window x 200 on the top edge. The box is 400
    // by 20 pixels, and the text is drawn at the same corner.
    const wxPoint corner(200 - size.x / 2, -size.y / 2);
    dc.DrawRectangle(corner.x, corner.y, 400, 20);
    dc.DrawText(text, corner);
}

// Re-reads the position under the last pointer spot after a change of data. It does nothing until
// the pointer has moved once, then puts the read-out in status field 0.
void WXZephrinView::ReadPointerAgain()
{
    WXZephrinDoc* doc = Doc();
    if (!doc || !pointer.moved)
        return;
    // Where the next chart pass centres the chart: the change may have moved it (an open centres
    // on its records, a fix moves the position), and the pointer reads that chart.
    const CChartProjection next = CChartProjection::ForPosition(place.scale, doc->lat, doc->lon);
    ReadPointer(pointer.at, next.centreLat, next.centreLon);
    if (childFrame && childFrame->GetStatusBar())
        childFrame->SetStatusText(readout, 0);
}

// Sets readout, pointer.valueText and, with scatterometer times, recordLabel. The centre is a
// parameter rather than taken from place, so that ReadPointerAgain can read the chart about to be
// drawn.
void WXZephrinView::ReadPointer(wxPoint point, float centreLat, float centreLon)
{
    const wxPoint c = Centred(canvas, point);
    float lat = 0;
    float lon = 0;
    // In the left profile the pixel is sheared by its y before the inverse projection. The
    // longitude is then wrapped into -180..180, so 190 becomes -170.
    if (display.leftProfile) {
        CChartProjection(place.scale, centreLat, centreLon)
            .PixToPos(wxPoint(c.x - c.y - 15, c.y), &lat, &lon);
        if (lon > 180)
            lon -= 360;
        else if (lon < -180)
            lon += 360;
    } else {
        PointerPosition(place.scale, centreLat, centreLon, c.x, c.y, &lat, &lon);
    }

    int elevation = 0;
    // Depth is looked up only between 80 S and 80 N; elsewhere the elevation stays 0.
    if (lat > -80 && lat < 80)
        elevation = CDepthLookup(data.seaDepth, data.seaDepth2).Depth(lat, lon);
    readout = PositionReadout(lat, lon, elevation);
    WXZephrinDoc* doc = Doc();
    if (!doc)
        return;

    CWindComponent& store = doc->windData;
    // The vector read-out needs vectors shown and no other scalar field. The v component is found
    // by the label of the current record, and its index is checked against vectorRecords before
    // use.
    if (doc->showVectors && !store.isOtherScalarField) {
        if (WaveData* u = doc->ShownVectorRecord()) {
            const int vIndex = store.FindVSub(doc->vectorLabelRecord[doc->recordIndex]);
            if (vIndex >= 0 && static_cast<size_t>(vIndex) < store.vectorRecords.size()) {
                const double uu = store.UVFact(u, lat, lon);
                const double vv = store.UVFact(&store.vectorRecords[vIndex], lat, lon);
                pointer.valueText = FlowReadout(uu, vv, store.hasWind);
                readout += pointer.valueText;
            }
        }
    }
    WaveData* scalar = doc->ShownScalarRecord();
    // recordIndex must fall inside vectorRecords. The label is the record's valid time minus the
    // per-point seconds, in local time, and it goes to status field 1 only when the bar has more
    // than one field.
    if (store.hasScatterometerTime && scalar && doc->recordIndex >= 0 &&
        static_cast<size_t>(doc->recordIndex) < store.vectorRecords.size()) {
        const int seconds = store.ScattsTime(scalar, lat, lon);
        const wxDateTime valid = store.vectorRecords[doc->recordIndex].validTime;
        if (valid.IsValid()) {
            recordLabel = FormatLocal(valid - wxTimeSpan::Seconds(seconds), "%b-%d %H:%M");
            if (childFrame && childFrame->GetStatusBar() && childFrame->GetStatusBar()->GetFieldsCount() > 1)
                childFrame->SetStatusText(recordLabel, 1);
        }
    }
    if (scalar) {
        // The scalar is sampled only within 85 degrees of latitude, otherwise 0.
        const double v = (lat > -85 && lat < 85) ? store.Pressure(scalar, lat, lon) : 0;
        // When both are shown, pointer.valueText ends up holding the scalar text, while readout
        // carries both.
        pointer.valueText = ScalarReadout(store, v, scalar->parameter, doc->thyrFile);
        readout += pointer.valueText;
    }
}

// Ends a drag by drawing the line from the drag start to the release point. It then appends both
// ends as a pair of positions to the document's plot points. Nothing happens in pointer mode or
// when no drag was seen.
void WXZephrinView::OnLButtonUp(unsigned int, wxPoint point, wxMouseEvent&)
{
    WXZephrinDoc* doc = Doc();
    if (!doc || doc->pointerMode || !pointer.dragging)
        return;
    pointer.dragging = false;
    const wxPoint end = Centred(canvas, point);
    // dragStart is overwritten with centred coordinates here; the next OnLButtonDown sets it again
    // in window pixels.
    pointer.dragStart = Centred(canvas, pointer.dragStart);
    if (canvas) {
        wxClientDC dc(canvas);
        CentreOrigin(dc, canvas);
        dc.DrawLine(pointer.dragStart, end);
    }
    // The pair goes to plotCount and plotCount + 1, so both must fit under kMaxPlotPoints, and a
    // negative count is refused. When the points are full, the line is still drawn on screen but
    // not kept.
    if (doc->plotCount >= 0 && doc->plotCount <= 1997 && doc->plotCount + 2 <= WXZephrinDoc::kMaxPlotPoints) {
        float lat = 0;
        float lon = 0;
        PixToPos(pointer.dragStart, &lat, &lon);
        doc->plotPoints[doc->plotCount].lat = lat;
        doc->plotPoints[doc->plotCount].lon = lon;
        PixToPos(end, &lat, &lon);
        doc->plotPoints[doc->plotCount + 1].lat = lat;
        doc->plotPoints[doc->plotCount + 1].lon = lon;
        doc->plotCount += 2;
        // The kept painting lacks the line: the next paint draws the chart with it.
        MarkChartStale();
    }
}

// Searches the vessels' screen points from pointer.proximityStart for one near the centred click.
// The count is capped at kVesselPoints. The caller treats a negative result as no vessel left, and
// a missing document gives -1.
int WXZephrinView::Proximity(wxPoint point)
{
    WXZephrinDoc* doc = Doc();
    if (!doc)
        return -1;
    const int count = std::min(doc->reports.count, kVesselPoints);
    return FindVesselNear(pointer.vesselPoints.data(), count, pointer.proximityStart, Centred(canvas, point));
}

// With reports shown, this finds every vessel near the click by restarting the search one past
// each hit, and shows each distinct ident once in a message box. If any box was shown the click
// ends there. Otherwise pointer mode re-centres as a double click does, and the drag start is
// recorded.
void WXZephrinView::OnLButtonDown(unsigned int, wxPoint point)
{
    WXZephrinDoc* doc = Doc();
    if (!doc)
        return;
    wxString names[6];
    bool shown = false;
    if (doc->showReports) {
        const CYotreps& reports = doc->reports;
        pointer.proximityStart = 0;
        for (;;) {
            const int i = Proximity(point);
            if (i < 0)
                break;
            // Set before any skip, so each pass of the loop moves past the last hit and the loop
            // ends.
            pointer.proximityStart = i + 1;
            if (static_cast<size_t>(i) >= reports.ident.size())
                continue;
            const wxString& name = reports.ident[i];
            wxString* slot = nullptr;
            bool known = false;
            // One pass both spots a name already shown and finds the first free slot. An empty
            // ident never counts as known and leaves its slot empty, so each such vessel gets its
            // own box.
            for (wxString& s : names) {
                if (!s.empty() && s == name)
                    known = true;
                if (s.empty() && !slot)
                    slot = &s;
            }
            // After six distinct names, further vessels are skipped without a message.
            if (known || !slot)
                continue;
            *slot = name;
            // A speed or time array shorter than ident gives 0 and an empty time.
            const double speed = static_cast<size_t>(i) < reports.speed.size() ? reports.speed[i] : 0;
            wxString when;
            if (static_cast<size_t>(i) < reports.time.size() && reports.time[i].IsValid())
                when = reports.time[i].Format("%y/%m/%d  %H:%M");
            ShowMessage(name + wxString::Format(" Sp %3.1f   ", speed) + when, "Message", wxOK | wxCENTRE);
            shown = true;
        }
    }
    if (shown)
        return;
    if (doc->pointerMode)
        OnLButtonDblClk(0, point);
    pointer.dragStart = point;
}

// Re-centres the document on the clicked position, keeps it in the LAT and LON settings and
// switches the mosaic off. It then either goes through the depth-map command or marks the image
// for re-rendering before ShownChanged.
void WXZephrinView::OnLButtonDblClk(unsigned int, wxPoint point)
{
    WXZephrinDoc* doc = Doc();
    if (!doc)
        return;
    const wxPoint c = Centred(canvas, point);
    float lat = 0;
    float lon = 0;
    if (display.leftProfile) {
        // The sheared left-profile point goes through the view's own PixToPos, with no latitude
        // clamp and no longitude wrap.
        PixToPos(wxPoint(c.x - c.y - 15, c.y), &lat, &lon);
    } else {
        PointerPosition(place.scale, place.centreLat, place.centreLon, c.x, c.y, &lat, &lon);
        // The clamp keeps the centre inside ±80, so 85.3 becomes 80.
        lat = std::clamp(lat, -80.0f, 80.0f);
    }
    doc->lat = lat;
    doc->lon = lon;
    if (wxConfigBase* config = ZephrinSettings()) {
        config->Write("LAT", static_cast<double>(lat));
        config->Write("LON", static_cast<double>(lon));
    }
    display.showMosaic = false;
    // A re-centre switches the depth map off (it was rendered for the old centre); the map
    // command as a toggle does that and redraws.
    if (display.depthMapShown) {
        // Render is an event handler, so it gets a default event. The early return leaves the
        // redraw to that command, and ShownChanged is not called on this path.
        wxCommandEvent spare;
        Render(spare);
        return;
    }
    const CWindComponent& store = doc->windData;
    // These field kinds are drawn as an image, which has to be rendered again for the new centre.
    if (store.isPressureField || store.isTemperatureField || store.isOtherScalarField || store.isCloudField ||
        store.isLayerField)
        doc->renderImage = true;
    doc->ShownChanged();
}
