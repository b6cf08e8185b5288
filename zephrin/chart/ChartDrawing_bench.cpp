// One full chart into a 1600 by 1200 picture in memory as the chart window draws it: a global 1-degree pressure field with
// colours, isobars and key, wind arrows, and the medium coastline (medcoord.xmp from the folder
// in NIMBRA_BENCH_COAST, made by tools/make-coast-files.sh; without it, a made coast of as many
// points). Needs a display (xvfb-run). NIMBRA_BENCH_PICTURE=<file.png> saves the chart of a record
// change there, to compare the drawing before and after a change pixel by pixel.
#include "zephrin/chart/ChartScene_testutil.h"

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/init.h>

#include <cstdio>

namespace {

using chartscene::Chart;
using chartscene::kCentreLat;
using chartscene::kCentreLon;

Chart& TheChart()
{
    static Chart chart(true);
    return chart;
}

// A change of the shown record: the field is rendered again, then drawn.
void BM_ChartNewRecord(benchmark::State& state)
{
    Chart& chart = TheChart();
    CChartPicture picture;
    for (auto _ : state) {
        chart.Render();
        chart.DrawInto(picture);
    }
    state.counters["coast_points"] = chart.map->pointCount;
}
BENCHMARK(BM_ChartNewRecord)->Unit(benchmark::kMillisecond);

// An ordinary repaint: the rendered field is reused.
void BM_ChartRepaint(benchmark::State& state)
{
    Chart& chart = TheChart();
    chart.Render();
    CChartPicture picture;
    for (auto _ : state)
        chart.DrawInto(picture);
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
    CLineBatch batch(CLineBatch::Grouping::nearbyLines); // as the chart window's picture groups them
    painter.SetBatch(&batch);
    painter.SetLayout(LayoutChart(1600, 1200, false));
    for (auto _ : state) {
        DrawArrows(painter, CChartProjection(5, kCentreLat, kCentreLon), *chart.store, chart.uRecord);
        painter.Flush();
    }
}
BENCHMARK(BM_LayerArrows)->Unit(benchmark::kMillisecond);

void BM_LayerFieldRender(benchmark::State& state)
{
    Chart& chart = TheChart();
    for (auto _ : state)
        chart.Render();
}
BENCHMARK(BM_LayerFieldRender)->Unit(benchmark::kMillisecond);

void BM_LayerContoursIntoImage(benchmark::State& state)
{
    Chart& chart = TheChart();
    chart.Render();
    for (auto _ : state)
        chart.ContoursIntoImage();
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
    wxString picture;
    if (wxGetEnv("NIMBRA_BENCH_PICTURE", &picture)) {
        CChartPicture chartPicture;
        TheChart().Render();
        if (!TheChart().DrawPicture(chartPicture).SaveFile(picture, wxBITMAP_TYPE_PNG))
            return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    wxEntryCleanup();
    return 0;
}
