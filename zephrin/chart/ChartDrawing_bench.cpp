// One full chart into a 1600 by 1200 memory bitmap: a global 1-degree pressure field with
// colours, isobars and key, wind arrows, and the medium coastline (medcoord.xmp from the folder
// in NIMBRA_BENCH_COAST, made by tools/make-coast-files.sh; without it, a made coast of as many
// points). Needs a display (xvfb-run).
#include "core/GribWriter_testutil.h"
#include "core/WindComponent.h"
#include "core/WorldMap.h"
#include "zephrin/chart/ChartOverlays.h"
#include "zephrin/chart/ChartSheet.h"
#include "zephrin/chart/Contours.h"
#include "kit/DcPainter.h"
#include "zephrin/chart/FieldColours.h"

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/utils.h>

#include <cmath>
#include <cstdio>
#include <memory>

namespace {

constexpr float kCentreLat = 45;
constexpr float kCentreLon = -30;

struct Chart {
    Chart()
    {
        const std::string path = std::string(TEST_BINARY_DIR) + "/bench_chart.grb";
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
        if (wxGetEnv("NIMBRA_BENCH_COAST", &folder)) {
            map->dataFolder = folder + "/";
            wxSetEnv("NIMBRA_SHARED_FILES", folder);
            map->LoadYFileSet("medcoord.xmp");
        } else {
            // Rings of 0.05-degree steps all over the globe, about as many points as medcoord.
            char segment = '1';
            for (int n = 0; n < 250000 && n < CWorldMap::kMaxPoints; ++n) {
                if (n % 200 == 0)
                    segment = segment == '1' ? '2' : '1';
                const double a = (n % 200) * 0.0314;
                const int ring = n / 200;
                map->points[n] = {-70 + (ring % 35) * 4 + 1.5 * std::sin(a),
                                  -180 + (ring / 35) * 10 + 1.5 * std::cos(a), 'A', segment};
                map->pointCount = n + 1;
            }
        }
        image = wxImage(kFieldImageWidth, kFieldImageHeight);
        values.reset(new double[kFieldImageWidth][kFieldImageHeight]);
        colours = std::make_unique<CFieldColours>();
        font = wxFont(12, wxFONTFAMILY_MODERN, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL);
        smallFont = wxFont(10, wxFONTFAMILY_MODERN, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL);
    }

    void Render()
    {
        RenderRecord(*colours, *store, &store->scalarRecords[0], false, kCentreLat, kCentreLon, true,
                     image.GetData(), values.get());
    }

    // The pass of a repaint: isobars into the image, then every layer and the key.
    void Draw(wxMemoryDC& dc)
    {
        const ScalarFieldKind kind = ScalarFieldKindOf(*store, store->scalarRecords[0], false);
        {
            wxBitmap bitmap(image);
            wxMemoryDC memory(bitmap);
            {
                CDcPainter contourPainter(memory);
                CPainterContourSink sink(contourPainter);
                CContours::DrawContours(values.get(), kind, colours->geopotentialScale, sink);
            }
            memory.SelectObject(wxNullBitmap);
            image = bitmap.ConvertToImage();
        }
        CDcPainter painter(dc, &font, &smallFont, &font);
        ChartSheet sheet;
        sheet.projection = CChartProjection(5, kCentreLat, kCentreLon);
        sheet.docLat = kCentreLat;
        sheet.docLon = kCentreLon;
        sheet.width = 1600;
        sheet.height = 1200;
        sheet.showBitmap = sheet.showContours = sheet.showVectors = true;
        sheet.fieldImage = &image;
        sheet.worldMap = map.get();
        DrawChartSheet(painter, sheet);
        ChartOverlays overlays;
        overlays.projection = sheet.projection;
        overlays.docLat = kCentreLat;
        overlays.docLon = kCentreLon;
        overlays.showVectors = true;
        overlays.windData = store.get();
        overlays.vectorRecord = uRecord;
        DrawChartOverlays(painter, overlays, vesselPoints, 4000);
        painter.ResetOrigin();
        DrawColourKey(painter, *colours, kind);
    }

    std::unique_ptr<CWindComponent> store;
    int uRecord = 0;
    std::unique_ptr<CWorldMap> map;
    wxImage image;
    std::unique_ptr<double[][kFieldImageHeight]> values;
    std::unique_ptr<CFieldColours> colours;
    wxFont font;
    wxFont smallFont;
    wxPoint vesselPoints[4000];
};

Chart& TheChart()
{
    static Chart chart;
    return chart;
}

// A change of the shown record: the field is rendered again, then drawn.
void BM_ChartNewRecord(benchmark::State& state)
{
    Chart& chart = TheChart();
    wxBitmap bitmap(1600, 1200);
    wxMemoryDC dc(bitmap);
    for (auto _ : state) {
        chart.Render();
        chart.Draw(dc);
    }
    state.counters["coast_points"] = chart.map->pointCount;
}
BENCHMARK(BM_ChartNewRecord)->Unit(benchmark::kMillisecond);

// An ordinary repaint: the rendered field is reused.
void BM_ChartRepaint(benchmark::State& state)
{
    Chart& chart = TheChart();
    chart.Render();
    wxBitmap bitmap(1600, 1200);
    wxMemoryDC dc(bitmap);
    for (auto _ : state)
        chart.Draw(dc);
}
BENCHMARK(BM_ChartRepaint)->Unit(benchmark::kMillisecond);

// The layers on their own, to see where a repaint's time goes.
void BM_LayerCoastline(benchmark::State& state)
{
    Chart& chart = TheChart();
    wxBitmap bitmap(1600, 1200);
    wxMemoryDC dc(bitmap);
    CDcPainter painter(dc);
    ChartLayout layout = LayoutChart(1600, 1200, false);
    painter.SetLayout(layout);
    for (auto _ : state)
        DrawCoastline(painter, CChartProjection(5, kCentreLat, kCentreLon), *chart.map, kCentreLat,
                      kCentreLon);
}
BENCHMARK(BM_LayerCoastline)->Unit(benchmark::kMillisecond);

void BM_LayerArrows(benchmark::State& state)
{
    Chart& chart = TheChart();
    wxBitmap bitmap(1600, 1200);
    wxMemoryDC dc(bitmap);
    CDcPainter painter(dc);
    painter.SetLayout(LayoutChart(1600, 1200, false));
    for (auto _ : state)
        DrawArrows(painter, CChartProjection(5, kCentreLat, kCentreLon), *chart.store, chart.uRecord);
}
BENCHMARK(BM_LayerArrows)->Unit(benchmark::kMillisecond);

void BM_LayerContoursIntoImage(benchmark::State& state)
{
    Chart& chart = TheChart();
    chart.Render();
    const ScalarFieldKind kind = ScalarFieldKindOf(*chart.store, chart.store->scalarRecords[0], false);
    for (auto _ : state) {
        wxBitmap bitmap(chart.image);
        wxMemoryDC memory(bitmap);
        {
            CDcPainter contourPainter(memory);
            CPainterContourSink sink(contourPainter);
            CContours::DrawContours(chart.values.get(), kind, chart.colours->geopotentialScale, sink);
        }
        memory.SelectObject(wxNullBitmap);
        chart.image = bitmap.ConvertToImage();
    }
}
BENCHMARK(BM_LayerContoursIntoImage)->Unit(benchmark::kMillisecond);

void BM_LayerFieldImage(benchmark::State& state)
{
    Chart& chart = TheChart();
    wxBitmap bitmap(1600, 1200);
    wxMemoryDC dc(bitmap);
    CDcPainter painter(dc);
    painter.SetLayout(LayoutChart(1600, 1200, false));
    for (auto _ : state)
        DrawFieldImage(painter, &chart.image, 5);
}
BENCHMARK(BM_LayerFieldImage)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Memory bitmaps need the toolkit's display.
    wxApp::SetInstance(new wxApp);
    int wxArgc = 1;
    char* wxArgv[] = {argv[0], nullptr};
    if (!wxEntryStart(wxArgc, wxArgv)) {
        std::fprintf(stderr, "no display: run under xvfb-run\n");
        return 1;
    }
    wxInitAllImageHandlers();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    wxEntryCleanup();
    return 0;
}
