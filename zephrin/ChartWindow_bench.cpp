// The chart window of a document, 1600 by 1200, as the user sees it: an expose or scroll with
// nothing changed, a repaint after a change that needs no new field, a change of the shown
// record and a tick of the forecast animation; each timed from the start of the view's paint until the X server has done its part
// (the toolkit's wait for the next frame is not counted). The document holds global 1-degree pressure and wind at two forecast times; the
// coastline is medcoord.xmp from the folder in NIMBRA_BENCH_COAST (tools/make-coast-files.sh)
// when set. Needs a display of at least
// 1700 by 1300 (xvfb-run -s "-screen 0 1920x1440x24").
#include "core/GribWriter_testutil.h"
#include "core/WorldMap.h"
#include "platform/Messages.h"
#include "platform/testing/MessageRecorder.h"
#include "platform/Settings.h"
#include "platform/TestChild.h"
#include "zephrin/MyCanvas.h"
#include "zephrin/WXZephrinDoc.h"
#include "zephrin/WXZephrinView.h"
#include "zephrin/testing/ViewAccess.h"

#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <cairo.h>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/graphics.h>
#include <wx/init.h>
#include <wx/utils.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>

namespace {

// Waits until the X server has carried out every request so far.
void SyncDisplay()
{
    using GetDefault = void* (*)();
    using Sync = void (*)(void*);
    static const auto getDefault = reinterpret_cast<GetDefault>(dlsym(RTLD_DEFAULT, "gdk_display_get_default"));
    static const auto sync = reinterpret_cast<Sync>(dlsym(RTLD_DEFAULT, "gdk_display_sync"));
    if (getDefault && sync)
        sync(getDefault());
}

// The chart view, timing each of its paints up to the X server's work for it.
class TimedView : public WXZephrinView {
public:
    void OnDraw(wxDC* dc) override
    {
        const auto start = std::chrono::steady_clock::now();
        WXZephrinView::OnDraw(dc);
        if (cairo_t* cr = dc->GetGraphicsContext() ? static_cast<cairo_t*>(dc->GetGraphicsContext()->GetNativeContext()) : nullptr)
            cairo_surface_flush(cairo_get_target(cr));
        SyncDisplay();
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        painted = true;
    }
    double seconds = 0;
    bool painted = false;
};

struct ChartWindow {
    ChartWindow()
    {
        store->Write("WD", wxString(TestProgramFolder()));
        const std::string path = TestProgramFolder() + "chart_window_bench.grb";
        std::vector<std::string> records;
        for (int t = 0; t < 2; ++t) {
            for (int parameter : {2, 33, 34}) {
                gribtest::GribRecordSpec s =
                    gribtest::LatLonSpec(90, 0, -90, 359, 1, [parameter, t](double lat, double lon) {
                        if (parameter == 2)
                            return 101300 + 1500 * std::sin(lat * 0.1 + t) * std::cos(lon * 0.07);
                        if (parameter == 33)
                            return 12 * std::sin(lon * 0.05 + t) + lat * 0.02;
                        return 9 * std::cos(lat * 0.08 - t);
                    });
                s.parameter = parameter;
                s.levelType = parameter == 2 ? 102 : 105;
                s.year = 2026;
                s.month = 3;
                s.day = 5;
                s.p1 = 6 * t;
                records.push_back(gribtest::EncodeGribRecord(s));
            }
        }
        gribtest::WriteGribFile(path, records);

        frame = new wxFrame(nullptr, wxID_ANY, "chart", wxPoint(0, 0), wxDefaultSize);
        frame->CreateStatusBar(5);
        frame->SetClientSize(1600, 1200);
        doc = new WXZephrinDoc;
        view = new TimedView;
        view->SetDocument(doc);
        Inside(view).childFrame = frame;
        canvas = new MyCanvas(view, frame, wxPoint(0, 0), frame->GetClientSize(), 0);
        Inside(view).canvas = canvas;
        wxString folder;
        if (wxGetEnv("NIMBRA_BENCH_COAST", &folder)) {
            map = std::make_unique<CWorldMap>();
            map->dataFolder = folder + "/";
            wxSetEnv("NIMBRA_SHARED_FILES", folder);
            map->LoadYFileSet("medcoord.xmp");
            Inside(view).data.worldMap = map.get();
        }
        frame->Show();
        for (int i = 0; i < 500 && !frame->IsShownOnScreen(); ++i) {
            wxTheApp->Yield(true);
            wxMilliSleep(10);
        }
        doc->OpenGrib(path);
        std::remove(path.c_str());
        if (Paint() == 0)
            std::fprintf(stderr, "the chart window did not paint\n");
    }
    ~ChartWindow()
    {
        canvas->view = nullptr;
        Inside(view).canvas = nullptr;
        Inside(view).childFrame = nullptr;
        delete view;
        frame->Destroy();
        wxTheApp->Yield(true);
    }
    // Seconds the paint of the whole window took; 0 when none came.
    double Paint()
    {
        view->painted = false;
        canvas->Refresh(false);
        for (int i = 0; i < 100000 && !view->painted; ++i)
            wxTheApp->Yield(true);
        return view->painted ? view->seconds : 0;
    }

    ScopedSettingsStore store{"RIRAV1"};
    MessageRecorder messages;
    std::unique_ptr<CWorldMap> map;
    wxFrame* frame = nullptr;
    WXZephrinDoc* doc = nullptr;
    TimedView* view = nullptr;
    MyCanvas* canvas = nullptr;
};

ChartWindow* theWindow = nullptr;

// The window exposed (or scrolled) with nothing changed.
void BM_WindowExpose(benchmark::State& state)
{
    for (auto _ : state)
        state.SetIterationTime(theWindow->Paint());
}
BENCHMARK(BM_WindowExpose)->UseManualTime()->Unit(benchmark::kMillisecond);

// A change that the field image does not depend on (course, GPS, AIS, route): the chart is
// drawn again over the rendered field.
void BM_WindowRepaintAfterChange(benchmark::State& state)
{
    for (auto _ : state) {
        theWindow->view->MarkChartStale();
        state.SetIterationTime(theWindow->Paint());
    }
}
BENCHMARK(BM_WindowRepaintAfterChange)->UseManualTime()->Unit(benchmark::kMillisecond);

// The next forecast time, and back: a new field image, contours, arrows and the rest.
void BM_WindowRecordChange(benchmark::State& state)
{
    wxCommandEvent command;
    bool forward = true;
    for (auto _ : state) {
        if (forward)
            theWindow->doc->OnPlotNextgribrecord(command);
        else
            theWindow->doc->OnPlotPreviousgibrecord(command);
        forward = !forward;
        state.SetIterationTime(theWindow->Paint());
    }
}
BENCHMARK(BM_WindowRecordChange)->UseManualTime()->Unit(benchmark::kMillisecond);

// A tick of the forecast animation: the next record drawn at once on the window, outside a
// paint. Its time bounds the records a second the animation can show (the tick that steps it
// comes once a second in the program).
void BM_WindowAnimationTick(benchmark::State& state)
{
    Inside(theWindow->view).stepping.animating = true;
    wxUpdateUIEvent tick;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        theWindow->view->OnTimer(tick);
        SyncDisplay();
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    Inside(theWindow->view).stepping.animating = false;
}
BENCHMARK(BM_WindowAnimationTick)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    wxApp::SetInstance(new wxApp);
    int wxArgc = 1;
    char* wxArgv[] = {argv[0], nullptr};
    if (!wxEntryStart(wxArgc, wxArgv)) {
        std::fprintf(stderr, "no display: run under xvfb-run\n");
        return 1;
    }
    wxInitAllImageHandlers();
    wxEventLoop loop;
    wxEventLoopActivator active(&loop);
    benchmark::Initialize(&argc, argv);
    {
        ChartWindow window;
        theWindow = &window;
        benchmark::RunSpecifiedBenchmarks();
        theWindow = nullptr;
    }
    wxEntryCleanup();
    return 0;
}
