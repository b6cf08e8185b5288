// The chart pass of the view: reads the document and the view's state into the headless chart
// layers (ChartSheet, ChartOverlays) and draws them through the device context.
#include "zephrin/WXZephrinView.h"

#include "core/DepthLookup.h"
#include "core/WorldMap.h"
#include "platform/Time.h"
#include "zephrin/chart/ChartOverlays.h"
#include "zephrin/chart/ChartSheet.h"
#include "zephrin/chart/Contours.h"
#include "kit/DcPainter.h"
#include "kit/PageFont.h"
#include "zephrin/MyCanvas.h"
#include "zephrin/WXZephrinDoc.h"
#include "zephrin/ZephrinServices.h"

#include <wx/bitmap.h>
#include <wx/brush.h>
#include <wx/combobox.h>
#include <wx/dc.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/graphics.h>

#include <algorithm>

namespace {

// The record chooser's entry at the shown index, empty when the chooser has none there.
wxString ChooserText(const wxComboBox* combo, int index)
{
    if (!combo || index < 0 || index >= static_cast<int>(combo->GetCount()))
        return wxString();
    return combo->GetString(index);
}

// Index into the vector list of the vector label at index, or -1.
int VectorRecordIndex(WXZephrinDoc& doc)
{
    const int index = doc.recordIndex;
    if (index < 0 || index >= doc.vectorLabelCount || index >= WXZephrinDoc::kMaxLabels)
        return -1;
    const int record = doc.vectorLabelRecord[index];
    if (record < 0 || record >= static_cast<int>(doc.windData.vectorRecords.size()))
        return -1;
    return record;
}

} // namespace

void WXZephrinView::OnDraw(wxDC* dc)
{
    WXZephrinDoc* doc = Doc();
    if (!dc || !doc)
        return;
    int width = 0;
    int height = 0;
    dc->GetSize(&width, &height);
    // A window's context (a paint, or the animation's drawing outside one); any other context,
    // paper or a memory picture, is drawn on straight.
    const bool window = !printing && dynamic_cast<wxClientDC*>(dc) && width > 0 && height > 0;
    if (window && !kept.chartStale && kept.picture.Holds(width, height)) {
        // An expose or scroll with nothing changed: the chart as it was drawn.
        pointer.redrawn = true;
        kept.picture.ShowOn(*dc);
        return;
    }
    wxDC* picture = window ? kept.picture.Begin(width, height) : nullptr;
    if (!picture) {
        // Not a window, or no picture to be had: drawn straight onto the context. A page leaves
        // the window alone: the key goes onto the window only when the window is what is drawn.
        DrawChart(dc, !printing);
        if (!printing)
            MarkChartStale();
        return;
    }
    DrawChart(picture, false);
    DrawKeyOn(*picture);
    kept.picture.End();
    kept.chartStale = false;
    kept.picture.ShowOn(*dc);
    // A paint of part of the window (an expose) that had to draw the chart anew: the rest of the
    // window still shows the chart before the change (a key switched off, say), so the new one
    // goes there too, and the window shows one chart that later exposes show again.
    if (canvas && dynamic_cast<wxPaintDC*>(dc) &&
        canvas->GetUpdateRegion().Contains(wxRect(0, 0, width, height)) != wxInRegion)
        canvas->Refresh(false);
}

void WXZephrinView::DrawChart(wxDC* dc, bool keyOnWindow)
{
    WXZephrinDoc* doc = Doc();
    if (!dc || !doc)
        return;
    // Title and record chooser first, then the centre.
    RefreshTitleAndChooser();
    pointer.redrawn = true;
    // Depth profile: the own position is marked where it lay before the centre moves.
    const bool profileShown = display.leftProfile || display.rightProfile;
    const wxPoint profileOwnPosition = profileShown ? PosToXY(doc->lat, doc->lon) : wxPoint();
    SetCentre();

    // The picture mosaic is painted once after it is switched on: onto white when no field is
    // shown, else over the field rendered anew (as every later rendering paints it too).
    const bool fieldWanted = (doc->showBitmap || doc->showContours) && place.scale > 0.99;
    const bool mosaicDue = display.showMosaic && field.mosaicDirty && place.scale > 0.99;
    if (mosaicDue && !fieldWanted)
        DrawSat();
    if (fieldWanted && (doc->renderImage || mosaicDue)) {
        if (mosaicDue)
            place.scale = 5; // the mosaic's own scale, as DrawSat sets it
        DrawPressMap();
    }
    field.busyDrawing = false;

    // A page takes the chart in the screen's pixels, its texts too (the sheet sets the page's
    // scale again itself).
    const bool chartOnPage = printing && !profileShown;
    Fonts pageFonts;
    if (chartOnPage) {
        int w = 0;
        int h = 0;
        dc->GetSize(&w, &h);
        const ChartLayout layout = LayoutChart(w, h, true);
        double userX = 1;
        double userY = 1;
        dc->GetUserScale(&userX, &userY);
        dc->SetUserScale(layout.userScaleX, layout.userScaleY);
        pageFonts.normal = ScreenSizedFont(fonts.normal, *dc);
        pageFonts.small = ScreenSizedFont(fonts.small, *dc);
        pageFonts.label = ScreenSizedFont(fonts.label, *dc);
        dc->SetUserScale(userX, userY);
    }
    const Fonts& shownFonts = chartOnPage ? pageFonts : fonts;
    CDcPainter painter(*dc, &shownFonts.normal, &shownFonts.small, &shownFonts.label);
    painter.SetBatch(kept.picture.BatchFor(dc));
    painter.SetFont(ChartFont::Normal);
    dc->SetBrush(*wxWHITE_BRUSH);

    const bool fieldShown =
        (display.showMosaic || doc->showBitmap || doc->showContours) && place.scale > 0.99;
    if (fieldShown && doc->showContours && field.image.IsOk() && !field.contoursInImage) {
        // The contour lines become part of the image until it is rendered again; once, so that
        // their smoothed edges are not darkened by drawing them over themselves.
        field.contoursInImage = true;
        if (!field.contourPicture.DrawOnto(field.image, [&](wxMemoryDC& memory) { DrawContours(&memory); })) {
            wxBitmap bitmap(field.image);
            wxMemoryDC memory(bitmap);
            DrawContours(&memory);
            memory.SelectObject(wxNullBitmap);
            field.image = bitmap.ConvertToImage();
        }
    }

    ChartSheet sheet;
    sheet.projection = CChartProjection(place.scale, place.centreLat, place.centreLon);
    sheet.docLat = doc->lat;
    sheet.docLon = doc->lon;
    dc->GetSize(&sheet.width, &sheet.height);
    sheet.printing = printing;
    sheet.animating = stepping.animating;
    sheet.showVectors = doc->showVectors;
    sheet.showBitmap = doc->showBitmap;
    sheet.showContours = doc->showContours;
    sheet.showMosaic = display.showMosaic;
    sheet.showSoundings = display.showSoundings;
    sheet.showKey = doc->showKey && !printing; // the key goes onto the window, never onto paper
    sheet.fieldImage = &field.image;
    sheet.recordText = ChooserText(doc->recordCombo, doc->recordIndex);
    const int plotCount = std::min(doc->plotCount, static_cast<int>(WXZephrinDoc::kMaxPlotPoints));
    for (int g = 0; g < plotCount; ++g)
        sheet.plotPoints.push_back(ChartPos{doc->plotPoints[g].lat, doc->plotPoints[g].lon});
    sheet.worldMap = data.worldMap;
    if (data.worldMap && !printing)
        sheet.coastLayer = [&] {
            return kept.coastLayer.Draw(painter, *dc, sheet.projection, *data.worldMap, doc->lat, doc->lon);
        };
    if (const CDepthLookup depth(data.seaDepth, data.seaDepth2); depth.IsOpen())
        sheet.depthAt = [depth](float la, float lo) { return depth.Depth(la, lo); };

    // The record status is text only; it needs nothing drawn before it.
    SetRecordStatus();
    if (profileShown) {
        // The relief view replaces the sheet, in the device context's own coordinates.
        DrawDepthProfile(painter, profileOwnPosition);
    } else {
        DrawChartSheet(painter, sheet);
    }

    ChartOverlays overlays;
    overlays.projection = sheet.projection;
    overlays.docLat = doc->lat;
    overlays.docLon = doc->lon;
    overlays.course = doc->course;
    overlays.speed = doc->speed;
    overlays.now = NowInstant();
    overlays.gribLoaded = doc->gribLoaded;
    overlays.showVectors = doc->showVectors;
    overlays.showBitmap = doc->showBitmap;
    overlays.showContours = doc->showContours;
    const WaveData* shown = doc->showVectors ? doc->ShownVectorRecord() : doc->ShownScalarRecord();
    if (shown)
        overlays.shownValidTime = shown->validTime;
    overlays.windData = &doc->windData;
    overlays.vectorRecord = VectorRecordIndex(*doc);
    overlays.showRoute = display.showRoute;
    const int routeCount = std::min(doc->routeCount, static_cast<int>(WXZephrinDoc::kMaxRoutePoints));
    for (int l = 0; l < routeCount; ++l)
        overlays.route.push_back(ChartPos{doc->routeLat[l], doc->routeLon[l]});
    overlays.showReports = doc->showReports;
    overlays.showTrackHistory = doc->showTrackHistory;
    overlays.showVesselTracks = display.showVesselTracks;
    overlays.showPositionHistory = display.showPositionHistory;
    overlays.reports = &doc->reports;
    overlays.aisActive = live.aisActive;
    if (live.aisActive && live.ais.ships) {
        for (int i = 0; i < CAIS::MaxShips && live.ais.ships[i].mmsi != 0; ++i) {
            const CAIS::AISLog& log = live.ais.ships[i];
            overlays.ships.push_back(
                ChartAisShip{log.mmsi, log.lat, log.lon, log.sog, log.cog, log.lastSeen, log.name});
        }
    }
    if (doc->showReports)
        ZeroYotHot();
    const OverlayTexts texts =
        DrawChartOverlays(painter, overlays, pointer.vesselPoints.data(), kVesselPoints);
    cogText = texts.cogText;
    sogText = texts.sogText;

    painter.ResetOrigin();
    if (keyOnWindow) {
        wxCommandEvent keyEvent; // DrawKey does not read its event: no need of the application's
        DrawKey(keyEvent);
    }
}

ChartRGB WXZephrinView::RGBOf(const wxPen& pen)
{
    const wxColour c = pen.IsOk() ? pen.GetColour() : *wxBLACK;
    return ChartRGB{c.Red(), c.Green(), c.Blue()};
}
