#pragma once
// The chart of the drawing benchmark and of the pixel comparison: a global 1-degree pressure field
// with colours, isobars and key, wind arrows and a coastline, drawn through the headless layers
// as the view draws them. The coastline is medcoord.xmp from the folder in NIMBRA_BENCH_COAST
// when asked for (made by tools/make-coast-files.sh), else a made coast of as many points.
// Memory bitmaps need the toolkit's display.
#include "core/GribWriter_testutil.h"
#include "core/WindComponent.h"
#include "core/WorldMap.h"
#include "kit/DcPainter.h"
#include "platform/TestChild.h"
#include "zephrin/chart/ChartOverlays.h"
#include "zephrin/chart/ChartPicture.h"
#include "zephrin/chart/ChartSheet.h"
#include "zephrin/chart/CoastLayer.h"
#include "zephrin/chart/ContourBands.h"
#include "zephrin/chart/Contours.h"
#include "zephrin/chart/FieldColours.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/utils.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

namespace chartscene {

constexpr float kCentreLat = 45;
constexpr float kCentreLon = -30;

// What a drawing of the scene shows beyond the field, arrows, coast and key.
struct View {
    int width = 1600;
    int height = 1200;
    float scale = 5;
    float centreLat = kCentreLat;
    float centreLon = kCentreLon;
    bool withRouteAndShips = false;
    bool coastFromLayer = true; // as the view draws it, else stroked anew
    // Where the colour key's top-left corner lies (the window's corner for the view).
    wxPoint keyAt{0, 0};
    // Draws the overlays through the painter given (the view draws them as they are).
    std::function<void(CChartPainter&, const ChartOverlays&, wxPoint* vesselPoints)> overlaysThrough{};
};

struct Chart {
    // With benchCoast, the medium coastline of NIMBRA_BENCH_COAST where it is set.
    explicit Chart(bool benchCoast)
    {
        const std::string path = TestProgramFolder() + "chart_scene.grb";
        auto recordSpec = [](int parameter, auto f) {
            gribtest::GribRecordSpec s = gribtest::LatLonSpec(90, 0, -90, 359, 1, f);
            s.parameter = parameter;
            s.levelType = parameter == 2 ? 102 : 105;
            s.level = parameter == 2 ? 0 : 10;
            return gribtest::EncodeGribRecord(s);
        };
        gribtest::WriteGribFile(
            path,
            {recordSpec(2,
                        [](double lat, double lon) {
                            return 101300 + 1500 * std::sin(lat * 0.1) * std::cos(lon * 0.07);
                        }),
             recordSpec(33, [](double lat, double lon) { return 12 * std::sin(lon * 0.05) + lat * 0.02; }),
             recordSpec(34, [](double lat, double lon) { return 9 * std::cos(lat * 0.08); })});
        store = std::make_unique<CWindComponent>();
        store->OpenFile(path);
        store->UnpackWaveData();
        store->CloseFile();
        std::remove(path.c_str());
        for (int i = 0; i < static_cast<int>(store->vectorRecords.size()); ++i)
            if (store->vectorRecords[i].parameter == 33)
                uRecord = i;

        map = std::make_unique<CWorldMap>();
        wxString folder;
        if (benchCoast && wxGetEnv("NIMBRA_BENCH_COAST", &folder)) {
            map->dataFolder = folder + "/";
            wxSetEnv("NIMBRA_SHARED_FILES", folder);
            map->LoadYFileSet("medcoord.xmp");
        } else {
            // Rings of 0.05-degree steps all over the globe, about as many points as medcoord,
            // in the three kinds of line.
            char segment = '1';
            for (int n = 0; n < 250000 && n < CWorldMap::kMaxPoints; ++n) {
                if (n % 200 == 0)
                    segment = segment == '1' ? '2' : '1';
                const double a = (n % 200) * 0.0314;
                const int ring = n / 200;
                const char kind = ring % 7 == 3 ? 'B' : ring % 11 == 5 ? 'C' : 'A';
                map->points[n] = {-70 + (ring % 35) * 4 + 1.5 * std::sin(a),
                                  -180 + (ring / 35) * 10 + 1.5 * std::cos(a), kind, segment};
                map->pointCount = n + 1;
            }
        }
        image = wxImage(kFieldImageWidth, kFieldImageHeight);
        values.reset(new double[kFieldImageWidth][kFieldImageHeight]);
        colours = std::make_unique<CFieldColours>();
        font = wxFont(12, wxFONTFAMILY_MODERN, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL);
        smallFont = wxFont(10, wxFONTFAMILY_MODERN, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL);
    }

    // A change of the shown record: the field image and value grid are rendered again.
    void Render(float centreLat = kCentreLat, float centreLon = kCentreLon)
    {
        RenderRecord(*colours, *store, &store->scalarRecords[0], false, centreLat, centreLon, true,
                     image.GetData(), values.get());
    }

    ScalarFieldKind Kind() const { return ScalarFieldKindOf(*store, store->scalarRecords[0], false); }

    // The isobars become part of the field image.
    void ContoursIntoImage()
    {
        contourPicture.DrawOnto(image, [&](wxMemoryDC& memory) {
            DrawContourLines(memory, [&](CContourSink& sink) {
                CContours::DrawContours(values.get(), Kind(), colours->geopotentialScale, sink);
            });
        });
    }

    // The layers and the key over the field image, as a repaint draws them.
    void DrawLayers(wxDC& dc, const View& view = View(), CPaintBatch* batch = nullptr)
    {
        CDcPainter painter(dc, &font, &smallFont, &font);
        painter.SetBatch(batch);
        ChartSheet sheet;
        sheet.projection = CChartProjection(view.scale, view.centreLat, view.centreLon);
        sheet.docLat = view.centreLat;
        sheet.docLon = view.centreLon;
        sheet.width = view.width;
        sheet.height = view.height;
        sheet.showBitmap = sheet.showContours = sheet.showVectors = true;
        sheet.fieldImage = &image;
        sheet.worldMap = map.get();
        if (view.coastFromLayer) {
            sheet.coastLayer = [&] {
                return coastLayer.Draw(painter, dc, sheet.projection, *map, view.centreLat, view.centreLon);
            };
        }
        DrawChartSheet(painter, sheet);
        ChartOverlays overlays;
        overlays.projection = sheet.projection;
        overlays.docLat = view.centreLat;
        overlays.docLon = view.centreLon;
        overlays.showVectors = true;
        overlays.windData = store.get();
        overlays.vectorRecord = uRecord;
        if (view.withRouteAndShips) {
            overlays.now = wxDateTime(wxLongLong(1767225600000LL)); // 2026-01-01 00:00 UTC
            overlays.showRoute = true;
            for (int l = 0; l < 12; ++l)
                overlays.route.push_back(
                    ChartPos{view.centreLat - 3 + 0.5 * l, view.centreLon - 4 + 0.8 * l});
            overlays.aisActive = true;
            for (int s = 0; s < 4; ++s)
                overlays.ships.push_back(
                    ChartAisShip{244000000 + s, static_cast<int>((view.centreLat + 1 - s) * 600000),
                                 static_cast<int>((view.centreLon + 2 + s) * 600000), 30 * s, 900 * s,
                                 overlays.now, s == 2 ? wxString("Base Station") : wxString()});
        }
        if (view.overlaysThrough)
            view.overlaysThrough(painter, overlays, vesselPoints);
        else
            DrawChartOverlays(painter, overlays, vesselPoints, 4000);
        painter.ResetOrigin();
        if (view.keyAt != wxPoint(0, 0)) {
            ChartLayout moved;
            moved.originX = view.keyAt.x;
            moved.originY = view.keyAt.y;
            painter.SetLayout(moved);
        }
        DrawColourKey(painter, *colours, Kind());
    }

    // The pass of a repaint: isobars into the image, then every layer and the key.
    void Draw(wxDC& dc, const View& view = View())
    {
        ContoursIntoImage();
        DrawLayers(dc, view);
    }

    // The pass as the chart window makes it: into its picture in memory, lines on all cores.
    // Without contours the field image is taken as it is.
    bool DrawInto(CChartPicture& picture, const View& view = View(), bool contours = true)
    {
        wxDC* dc = picture.Begin(view.width, view.height);
        if (!dc)
            return false;
        if (contours)
            ContoursIntoImage();
        DrawLayers(*dc, view, picture.BatchFor(dc));
        picture.End();
        return true;
    }
    wxImage DrawPicture(CChartPicture& picture, const View& view = View(), bool contours = true)
    {
        return DrawInto(picture, view, contours) ? picture.ToImage() : wxImage();
    }

    std::unique_ptr<CWindComponent> store;
    int uRecord = 0;
    std::unique_ptr<CWorldMap> map;
    CCoastLayer coastLayer;
    CChartPicture contourPicture;
    wxImage image;
    std::unique_ptr<double[][kFieldImageHeight]> values;
    std::unique_ptr<CFieldColours> colours;
    wxFont font;
    wxFont smallFont;
    wxPoint vesselPoints[4000];
};

} // namespace chartscene
