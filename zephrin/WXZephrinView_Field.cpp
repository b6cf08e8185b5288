// The coloured field, its key and its contour lines: the view's members around the headless
// palette, renderer and tracer (FieldColours, Contours).
#include "zephrin/WXZephrinView.h"

#include "zephrin/chart/ChartOverlays.h"
#include "zephrin/chart/ContourBands.h"
#include "zephrin/chart/Contours.h"
#include "kit/DcPainter.h"
#include "zephrin/MyCanvas.h"
#include "zephrin/WXZephrinDoc.h"

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/utils.h>

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

// Kind of the shown scalar record; no kind at all (nothing coloured, no levels) without one.
ScalarFieldKind ShownKind(WXZephrinDoc* doc)
{
    if (!doc)
        return ScalarFieldKind();
    const WaveData* record = doc->ShownScalarRecord();
    if (!record)
        return ScalarFieldKind();
    return ScalarFieldKindOf(doc->windData, *record, doc->thyrFile);
}

} // namespace

double (*WXZephrinView::Field::Columns())[kFieldImageHeight]
{
    // The vector holds the values column after column, as a [width][height] array would.
    return reinterpret_cast<double(*)[kFieldImageHeight]>(values.data());
}

void WXZephrinView::DrawPressMap()
{
    wxBusyCursor busy;
    WXZephrinDoc* doc = Doc();
    if (!doc || !field.image.IsOk())
        return;
    doc->renderImage = false;
    field.contoursInImage = false;
    MarkChartStale();
    unsigned char* rgb = field.image.GetData();
    WaveData* record = doc->ShownScalarRecord();
    if (!record) {
        // No scalar record to show (a file of vectors or observation times only): a white image
        // and no values, so no contour is traced from a stale field.
        field.colours.DrawPalette();
        std::memset(rgb, 255, static_cast<size_t>(kFieldImageWidth) * kFieldImageHeight * 3);
        std::fill(field.values.begin(), field.values.end(), std::numeric_limits<double>::quiet_NaN());
    } else {
        RenderRecord(field.colours, doc->windData, record, doc->thyrFile, place.centreLat, place.centreLon,
                     doc->showBitmap, rgb, field.Columns());
    }
    // Every new field image carries the mosaic while it is on.
    if (display.showMosaic)
        PaintMosaicOver();
}

void WXZephrinView::DrawKey(wxCommandEvent&)
{
    if (!canvas)
        return;
    wxClientDC dc(canvas);
    DrawKeyOn(dc);
}

void WXZephrinView::DrawKeyOn(wxDC& dc)
{
    WXZephrinDoc* doc = Doc();
    if (!doc || !doc->showKey)
        return;
    CDcPainter painter(dc, &fonts.normal, &fonts.small, &fonts.label);
    painter.SetBatch(kept.picture.BatchFor(&dc));
    DrawColourKey(painter, field.colours, ShownKind(doc));
}

void WXZephrinView::OnKey(wxCommandEvent& event)
{
    WXZephrinDoc* doc = Doc();
    if (!doc)
        return;
    doc->showKey = !doc->showKey;
    // Not through ShownChanged: the key goes onto the window at once, over the chart as it is;
    // switched off it stays until the chart is next drawn.
    MarkChartStale();
    DrawKey(event);
    // A key that comes covers the latitude labels until the chart is drawn with them beside it.
    if (doc->showKey && canvas)
        canvas->Refresh(false);
}

void WXZephrinView::OnUpdateKey(wxUpdateUIEvent& event)
{
    WXZephrinDoc* doc = Doc();
    event.Check(doc && doc->showKey);
}

void WXZephrinView::DrawContours(wxMemoryDC* dc)
{
    if (!dc)
        return;
    const ScalarFieldKind kind = ShownKind(Doc());
    DrawContourLines(*dc, [&](CContourSink& sink) {
        CContours::DrawContours(field.Columns(), kind, field.colours.geopotentialScale, sink);
    });
}

