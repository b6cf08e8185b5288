// Work on a full pass: calibration of 1800 x 2400 pixels, a palette over all of them, the 3D effect.
#include "nimbra/picture/PictureModel.h"
#include "nimbra/picture/SyntheticPass_testutil.h"

#include "platform/Messages.h"
#include "platform/testing/MessageRecorder.h"
#include "platform/Settings.h"

#include <benchmark/benchmark.h>
#include <wx/init.h>

namespace {

std::vector<unsigned char> FullPass()
{
    SyntheticPass pass;
    pass.rows = CPictureModel::kMaxRows;
    return pass.Build();
}

CalibrationServices SouthboundTrack()
{
    CalibrationServices s;
    s.groundTrack = [](int row) {
        GroundTrackPoint p;
        p.latitude = 60.0 - 0.01 * row;
        p.longitude = 5.0;
        return p;
    };
    return s;
}

void CalibrateFullPass(benchmark::State& state)
{
    const std::vector<unsigned char> raw = FullPass();
    CPictureModel model;
    const CalibrationServices services = SouthboundTrack();
    for (auto _ : state) {
        model.SetPicture(raw.data(), kWidth, CPictureModel::kMaxRows);
        if (model.OnNoaaCalibrate(services) != CalibrationResult::Calibrated)
            state.SkipWithError("not calibrated");
        model.SaveTemp();
    }
}
BENCHMARK(CalibrateFullPass)->Unit(benchmark::kMillisecond);

// Calibration's copy of the coast points on a full pass out of a table of a million points over
// the whole globe, as a detailed coastline holds: most of them are passed over by the reach test.
void CoastOfFullPass(benchmark::State& state)
{
    const std::vector<unsigned char> raw = FullPass();
    std::vector<CWorldMap::MapPoint> coast;
    for (int i = 0; i < 1000000; ++i)
        coast.push_back(
            {-80 + 160.0 * (i % 1000) / 1000, -180 + 360.0 * (i / 1000) / 1000, 'A', char(i / 1000 % 100)});
    CPictureModel model;
    CalibrationServices services;
    services.groundTrack = [](int row) {
        GroundTrackPoint p;
        p.latitude = 70.0 - 0.03 * row;
        p.longitude = 10.0 + 0.005 * row;
        p.altitude = 850;
        return p;
    };
    services.coastPoints = coast.data();
    services.coastPointCount = static_cast<int>(coast.size());
    for (auto _ : state) {
        model.SetPicture(raw.data(), kWidth, CPictureModel::kMaxRows);
        model.OnNoaaCalibrate(services);
        benchmark::DoNotOptimize(model.landPointCount);
    }
    state.counters["kept"] = model.landPointCount;
}
BENCHMARK(CoastOfFullPass)->Unit(benchmark::kMillisecond);

void PaletteFullPass(benchmark::State& state)
{
    const std::vector<unsigned char> raw = FullPass();
    CPictureModel model;
    model.SetPicture(raw.data(), kWidth, CPictureModel::kMaxRows);
    model.SaveTemp();
    int centre = 0;
    for (auto _ : state) {
        // A slider step: narrow ramp, undo copy, one look-up per pixel.
        model.OnShortSliding(centre++ & 0xFF);
        benchmark::DoNotOptimize(model.picture.data());
    }
}
BENCHMARK(PaletteFullPass)->Unit(benchmark::kMillisecond);

void ThreeDEffectFullPass(benchmark::State& state)
{
    const std::vector<unsigned char> raw = FullPass();
    CPictureModel model;
    model.SetPicture(raw.data(), kWidth, CPictureModel::kMaxRows);
    model.SaveTemp();
    for (auto _ : state) {
        state.PauseTiming();
        model.RestoreBitmap(); // the received grey picture again
        state.ResumeTiming();
        model.OnPicture3deffect();
        benchmark::DoNotOptimize(model.picture.data());
    }
}
BENCHMARK(ThreeDEffectFullPass)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    wxInitializer wx;
    ScopedSettingsStore settings(SharedSettingsName); // never the user's own store
    MessageRecorder messages;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
