// A receiver picture from file to screen: opening a full pass of 2400 rows through the document
// framework (reading, calibration, registration, 60000 coastline points near the pass, its
// window) and drawing it at half size with the grid, the reference cross and the land outline;
// and the drawing alone. Needs a display (run under xvfb-run).
#include "nimbra/NimbraServices.h"
#include "nimbra/picture/PassPicture_testutil.h"
#include "nimbra/xnimbraDoc.h"
#include "nimbra/xnimbraView.h"
#include "platform/Messages.h"
#include "platform/Settings.h"

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/docview.h>
#include <wx/init.h>

#include <cmath>
#include <cstdio>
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

    Fixture()
    {
        folder.SetUp();
        PassPictureLayout layout;
        layout.rows = CPictureModel::kMaxRows;
        path = folder.Write("full pass.dib", layout);
        services.workingFolder = folder.root.string() + "/";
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

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "no display: run under xvfb-run\n");
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return 0;
}
