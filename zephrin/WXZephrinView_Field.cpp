// The coloured field, its key and its contour lines: the view's members around the headless
// palette, renderer and tracer (FieldColours, Contours).
#include "zephrin/WXZephrinView.h"

#include "zephrin/chart/ChartOverlays.h"
#include "zephrin/chart/ContourBands.h"
#include "zephrin/chart/Contours.h"
#include "kit/DcPainter.h"
#include "zephrin/chart/FieldColours.h"
#include "zephrin/MyCanvas.h"
#include "zephrin/WXZephrinDoc.h"

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/utils.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>

namespace {

// The view keeps the palette in its own members; the builder works on a CFieldColours.
std::unique_ptr<CFieldColours> ColoursOf(const WXZephrinView& view)
{
    auto colours = std::make_unique<CFieldColours>();
    std::memcpy(colours->paletteRed, view.paletteRed, sizeof view.paletteRed);
    std::memcpy(colours->paletteGreen, view.paletteGreen, sizeof view.paletteGreen);
    std::memcpy(colours->paletteBlue, view.paletteBlue, sizeof view.paletteBlue);
    std::copy(view.paletteFrom, view.paletteFrom + 3, colours->paletteFrom);
    std::copy(view.paletteTo, view.paletteTo + 3, colours->paletteTo);
    std::copy(view.paletteRunning, view.paletteRunning + 3, colours->paletteRunning);
    colours->geopotentialScale = view.geopotentialScale;
    return colours;
}

void StoreColours(WXZephrinView& view, const CFieldColours& colours)
{
    std::memcpy(view.paletteRed, colours.paletteRed, sizeof view.paletteRed);
    std::memcpy(view.paletteGreen, colours.paletteGreen, sizeof view.paletteGreen);
    std::memcpy(view.paletteBlue, colours.paletteBlue, sizeof view.paletteBlue);
    std::copy(colours.paletteFrom, colours.paletteFrom + 3, view.paletteFrom);
    std::copy(colours.paletteTo, colours.paletteTo + 3, view.paletteTo);
    std::copy(colours.paletteRunning, colours.paletteRunning + 3, view.paletteRunning);
    view.geopotentialScale = colours.geopotentialScale;
}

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

void WXZephrinView::FillPalette(int end, int index)
{
    auto colours = ColoursOf(*this);
    colours->FillPalette(end, index);
    StoreColours(*this, *colours);
}

void WXZephrinView::DrawPalette()
{
    auto colours = ColoursOf(*this);
    colours->DrawPalette();
    StoreColours(*this, *colours);
}

void WXZephrinView::DrawPressMap()
{
    wxBusyCursor busy;
    WXZephrinDoc* doc = Doc();
    if (!doc || !fieldImage.IsOk())
        return;
    doc->renderImage = false;
    contoursInImage = false;
    MarkChartStale();
    auto colours = ColoursOf(*this);
    unsigned char* rgb = fieldImage.GetData();
    WaveData* record = doc->ShownScalarRecord();
    if (!record) {
        // No scalar record to show (a file of vectors or observation times only): a white image
        // and no values, so no contour is traced from a stale field.
        colours->DrawPalette();
        std::memset(rgb, 255, static_cast<size_t>(kFieldImageWidth) * kFieldImageHeight * 3);
        for (auto& column : fieldValues)
            std::fill(std::begin(column), std::end(column), std::numeric_limits<double>::quiet_NaN());
    } else {
        RenderRecord(*colours, doc->windData, record, doc->thyrFile, centreLat, centreLon, doc->showBitmap,
                     rgb, fieldValues);
    }
    imageCursor = rgb + static_cast<size_t>(kFieldImageWidth) * kFieldImageHeight * 3;
    StoreColours(*this, *colours);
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
    CDcPainter painter(dc, &font, &smallFont, &labelFont);
    DrawColourKey(painter, *ColoursOf(*this), ShownKind(doc));
}

void WXZephrinView::OnKey(wxCommandEvent& event)
{
    WXZephrinDoc* doc = Doc();
    if (!doc)
        return;
    doc->showKey = !doc->showKey;
    MarkChartStale();
    DrawKey(event);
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
        CContours::DrawContours(fieldValues, kind, geopotentialScale, sink);
    });
}

void WXZephrinView::Contour(double (*grid)[120], int ilb, int iub, int jlb, int jub, double* x, double* y,
                            int nc, double* z, wxMemoryDC* dc)
{
    if (!dc)
        return;
    CDcPainter painter(*dc);
    CPainterContourSink sink(painter);
    CContours::Contour(grid, ilb, iub, jlb, jub, x, y, nc, z, ShownKind(Doc()), geopotentialScale, sink);
}
