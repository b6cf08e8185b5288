// A receiver picture from file to screen: opening a full pass of 2400 rows through the document
// framework (reading, calibration, registration, 60000 coastline points near the pass, its
// window) and drawing it at half size with the grid, the reference cross and the land outline;
// the drawing alone; and every picture command a user may wait for, as its menu sends it,
// followed by the repaint it asks for, with both depth grids open. Needs a display:
//   xvfb-run -a -s "-screen 0 1920x1200x24" ./xnimbraView_bench
//            --benchmark_repetitions=3 --benchmark_report_aggregates_only=true (one line)
#include "nimbra/NimbraIds.h"
#include "nimbra/NimbraServices.h"
#include "nimbra/picture/GribOverlay.h"
#include "nimbra/picture/GribTestFiles_testutil.h"
#include "nimbra/picture/PassPicture_testutil.h"
#include "nimbra/xnimbraDoc.h"
#include "nimbra/xnimbraView.h"
#include "core/SeaDepth.h"
#include "core/SeaDepth2.h"
#include "platform/Messages.h"
#include "platform/testing/MessageRecorder.h"
#include "platform/Settings.h"

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/docview.h>
#include <wx/init.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>

namespace {

struct PictureWriter : PictureFolder {
    void TestBody() override {}
    using PictureFolder::root;
    using PictureFolder::SetUp;
    using PictureFolder::TearDown;
    using PictureFolder::Write;
};

// A coastline of 60000 points around a position: wavy lines 0.6 degrees apart, 0.05 degrees
// between points, of all three kinds.
CWorldMap* CoastAround(double lat, double lon)
{
    static CWorldMap* coast = new CWorldMap; // kept for the whole run
    int n = 0;
    for (int line = 0; line < 60; ++line)
        for (int k = 0; k < 1000; ++k) {
            CWorldMap::MapPoint& p = coast->points[n++];
            p.lat = lat - 18 + line * 0.6 + 0.3 * std::sin(k * 0.1);
            p.lon = std::remainder(lon - 25 + k * 0.05, 360.0);
            p.kind = "ABC"[line % 3];
            p.segment = char('a' + line % 20);
        }
    coast->pointCount = n;
    coast->loaded = true;
    return coast;
}

struct Fixture {
    ScopedSettingsStore store{NIMBRA_SETTINGS};
    MessageRecorder messages;
    NimbraServices services;
    NimbraServices* before = nullptr;
    PictureWriter folder;
    std::string path;
    std::unique_ptr<wxDocManager> manager;
    CSeaDepth seaDepth;
    CSeaDepth2 seaDepth2;

    Fixture()
    {
        folder.SetUp();
        PassPictureLayout layout;
        layout.rows = CPictureModel::kMaxRows;
        path = folder.Write("full pass.dib", layout);
        services.workingFolder = folder.root.string() + "/";
        services.chartViewerFolder = services.workingFolder;
        // Both depth grids at their full size, sparse: every lookup reads the file as on board.
        std::filesystem::resize_file(MakeFile("ETOPO2.dos.bin"),
                                     uint64_t(CSeaDepth2::kRows) * CSeaDepth2::kColumns * 2);
        std::filesystem::resize_file(MakeFile("tbase.int"), uint64_t(CSeaDepth::kRows) * CSeaDepth::kColumns * 4);
        seaDepth.Init(services.workingFolder);
        seaDepth2.Init(services.workingFolder, CSeaDepth2::Edition::Dos);
        services.seaDepth = &seaDepth;
        services.seaDepth2 = &seaDepth2;
        before = InstallServices(&services);
        manager = std::make_unique<wxDocManager>();
        new wxDocTemplate(manager.get(), "Nimbra Files", "*.dib;*.DIB", "", "dib", "Nimbra Doc",
                          "Nimbra View", CLASSINFO(xnimbraDoc), CLASSINFO(xnimbraView), wxTEMPLATE_VISIBLE);
        // The coastline where the pass lies.
        if (auto* doc = wxDynamicCast(manager->CreateDocument(path, wxDOC_SILENT), xnimbraDoc)) {
            const int middle = doc->model.pictureHeight / 2;
            services.coast = CoastAround(doc->model.lineLatitude[middle], doc->model.lineLongitude[middle]);
            manager->CloseDocuments(true);
            wxTheApp->ProcessIdle();
        }
    }
    std::filesystem::path MakeFile(const char* name)
    {
        const std::filesystem::path p = folder.root / name;
        std::FILE* f = std::fopen(p.c_str(), "wb");
        if (f)
            std::fclose(f);
        return p;
    }
    ~Fixture()
    {
        manager->CloseDocuments(true);
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle(); // deletes the closed windows
        manager.reset();
        InstallServices(before);
        folder.TearDown();
    }
};

void Draw(xnimbraView* view, wxBitmap& bitmap)
{
    wxMemoryDC dc(bitmap);
    view->OnDraw(&dc);
}

void OpenCalibrateRegisterDraw(benchmark::State& state)
{
    Fixture f;
    wxBitmap bitmap(900, 1200, 24);
    for (auto _ : state) {
        auto* doc = wxDynamicCast(f.manager->CreateDocument(f.path, wxDOC_SILENT), xnimbraDoc);
        if (!doc || !doc->model.aligned) {
            state.SkipWithError("the picture did not open registered");
            break;
        }
        Draw(wxDynamicCast(doc->GetFirstView(), xnimbraView), bitmap);
        state.PauseTiming();
        state.counters["land points"] = doc->model.landPointCount;
        f.manager->CloseDocuments(true);
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle(); // deletes the closed windows
        state.ResumeTiming();
    }
}
BENCHMARK(OpenCalibrateRegisterDraw)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void DrawHalfSize(benchmark::State& state)
{
    Fixture f;
    auto* doc = wxDynamicCast(f.manager->CreateDocument(f.path, wxDOC_SILENT), xnimbraDoc);
    if (!doc) {
        state.SkipWithError("the picture did not open");
        return;
    }
    wxBitmap bitmap(900, 1200, 24);
    auto* view = wxDynamicCast(doc->GetFirstView(), xnimbraView);
    for (auto _ : state)
        Draw(view, bitmap);
}
BENCHMARK(DrawHalfSize)->Unit(benchmark::kMillisecond);

// The picture window as a large screen shows it.
wxBitmap& Screen()
{
    static wxBitmap* screen = new wxBitmap(1800, 1200, 24);
    return *screen;
}

void Command(xnimbraView* view, int id)
{
    wxCommandEvent event(wxEVT_MENU, id);
    view->childFrame->ProcessWindowEvent(event);
}

// The GRIB file of u and v wind (written at its first use), three times of the pass's day, over
// the middle of the pass.
std::string WindFile(Fixture& f, const xnimbraDoc& doc)
{
    const std::string path = f.folder.root.string() + "/wind.grb";
    if (!std::filesystem::exists(path))
        gribfixture::Write(path, gribfixture::WindPairs(gribfixture::WindOverPass(doc.model, {0, 600, 1200}), 4));
    return path;
}

// A command on an open full pass: `prepare` (not timed) puts the picture in the state the
// command starts from, then the command and the repaint it asks for are timed.
struct PictureCommand {
    const char* name;
    std::function<void(xnimbraView*)> run;
    std::function<void(Fixture&, xnimbraView*)> prepare;
};

void RunCommand(benchmark::State& state, const PictureCommand& command)
{
    Fixture f;
    auto* doc = wxDynamicCast(f.manager->CreateDocument(f.path, wxDOC_SILENT), xnimbraDoc);
    if (!doc || !doc->model.thermalCalibrated) {
        state.SkipWithError("the picture did not open calibrated");
        return;
    }
    auto* view = wxDynamicCast(doc->GetFirstView(), xnimbraView);
    for (auto _ : state) {
        state.PauseTiming();
        if (command.prepare)
            command.prepare(f, view);
        wxTheApp->ProcessPendingEvents();
        state.ResumeTiming();
        command.run(view);
        Draw(view, Screen());
    }
    state.counters["messages"] = static_cast<double>(f.messages.Count());
}

auto MenuCommand(int id)
{
    return [id](xnimbraView* view) { Command(view, id); };
}

void HalfSize(Fixture&, xnimbraView* view)
{
    view->ShowHalfSize(view->Doc()->model.pictureWidth, view->Doc()->model.pictureHeight);
}

const PictureCommand kCommands[] = {
    // Enhancements: a ramp through the grey plane.
    {"WideEnhance", MenuCommand(ID_CHANNEL_WIDE_ENHANCE), nullptr},
    {"NarrowEnhance", MenuCommand(ID_CHANNEL_NARROW_ENHANCE), nullptr},
    {"IrLowEnhance", MenuCommand(ID_CHANNEL_IR_LOW_ENHANCE), nullptr},
    {"IrHighEnhance", MenuCommand(ID_CHANNEL_IR_HIGH_ENHANCE), nullptr},
    {"VisibleEnhance", MenuCommand(ID_CHANNEL_VISIBLE_ENHANCE), nullptr},
    {"TemperaturePalette",
     [](xnimbraView* view) {
         view->Doc()->PunchPalette(view->Doc()->model.enhancePalette,
                                   CPictureModel::Enhancement::temperature);
     },
     nullptr},
    {"Blend", MenuCommand(ID_CHANNEL_BLEND), nullptr},
    {"ToolBoxSliderStep", [](xnimbraView* view) { view->Doc()->model.OnShortSliding(128); }, nullptr},
    // Filters and undo.
    {"HistogramEqualise", MenuCommand(ID_IMAGE_HISTEQ), nullptr},
    {"ChannelEqualise", MenuCommand(ID_CHANNEL_HISTEQ), nullptr},
    {"ThreeDEffect", MenuCommand(ID_IMAGE_3D), nullptr},
    {"Smooth", MenuCommand(ID_IMAGE_SMOOTH), nullptr},
    {"Undo", MenuCommand(ID_EDIT_UNDO), [](Fixture&, xnimbraView* view) { view->Doc()->model.SaveBuffer(); }},
    {"UndoAll", MenuCommand(ID_IMAGE_UNDO_ALL), nullptr},
    {"SwapChannels", MenuCommand(ID_CHANNEL_SWAP), nullptr},
    // Outline alignment: a move in time fills the per-row tables from the orbit again.
    {"OutlineTwoSecondsLater", MenuCommand(ID_OUTLINE_UP), nullptr},
    {"OutlineRight", MenuCommand(ID_OUTLINE_RIGHT), nullptr},
    {"OutlineRollLeft", MenuCommand(ID_OUTLINE_ROLL_LEFT), nullptr},
    {"ResetReferenceToStation", MenuCommand(ID_CHANNEL_SET_STATION), nullptr},
    // Display switches: the repaint alone.
    {"GridOnOff", MenuCommand(ID_VIEW_GRID), nullptr},
    {"SatelliteElevations", MenuCommand(ID_VIEW_ELEVATIONS), nullptr},
    // Overlays from the depth grids and the GRIB file.
    {"DepthMap", MenuCommand(ID_CHANNEL_DEPTH_MAP), nullptr},
    {"ElevationBlend", MenuCommand(ID_CHANNEL_ELEVATION_BLEND), nullptr},
    {"ContoursOn", MenuCommand(ID_VIEW_CONTOURS),
     [](Fixture&, xnimbraView* view) { view->Doc()->model.showContours = false; }},
    {"GribOverlay", [](xnimbraView* view) { view->Doc()->OpenGrib(Services()->workingFolder + "wind.grb"); },
     [](Fixture& f, xnimbraView* view) {
         WindFile(f, *view->Doc());
         view->Doc()->model.gribLoaded = false;
     }},
    {"GribNextEntry", MenuCommand(ID_GRIB_NEXT),
     [](Fixture& f, xnimbraView* view) {
         xnimbraDoc* doc = view->Doc();
         if (!doc->model.gribLoaded)
             doc->OpenGrib(WindFile(f, *doc));
         SelectGribEntry(doc->model, 0);
     }},
    // Map file export: the export and the file's removal (not timed) for the next round.
    {"ExportMapFile", MenuCommand(ID_FILE_EXPORT_MAP),
     [](Fixture& f, xnimbraView*) { std::filesystem::remove(f.folder.root / "100.ZMP"); }},
    // Zoom: a double-click in zoom mode, from half size to full size and from full size to doubled,
    // and Zoom Out from doubled.
    {"ZoomInToFullSize",
     [](xnimbraView* view) {
         Command(view, ID_IMAGE_ZOOM_IN);
         view->OnLButtonDblClk(0, wxPoint(400, 500));
     },
     HalfSize},
    {"ZoomInToDoubled",
     [](xnimbraView* view) {
         Command(view, ID_IMAGE_ZOOM_IN);
         view->OnLButtonDblClk(0, wxPoint(800, 1000));
     },
     [](Fixture& f, xnimbraView* view) {
         HalfSize(f, view);
         view->OnZoom2x();
     }},
    {"ZoomOutFromDoubled", MenuCommand(ID_IMAGE_ZOOM_OUT),
     [](Fixture& f, xnimbraView* view) {
         HalfSize(f, view);
         view->OnZoom2x();
         view->OnZoom2x();
     }},
};

void RegisterCommands()
{
    for (const PictureCommand& command : kCommands)
        benchmark::RegisterBenchmark(command.name,
                                     [&command](benchmark::State& state) { RunCommand(state, command); })
            ->Unit(benchmark::kMillisecond);
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "no display: run under xvfb-run\n");
        return 1;
    }
    RegisterCommands();
    benchmark::RunSpecifiedBenchmarks();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return 0;
}
