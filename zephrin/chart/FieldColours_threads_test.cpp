// The field image is rendered in bands of rows on all cores: the image, the value grid and the
// pressure flag must be those of one pass pixel by pixel in reading order.
#include "zephrin/chart/FieldColours.h"

#include "core/GribWriter_testutil.h"
#include "core/WindComponent.h"
#include "platform/TestChild.h"
#include "zephrin/chart/ParallelBands.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using Values = std::unique_ptr<double[][kFieldImageHeight]>;

// One pass's output. rgb holds three bytes per pixel, row after row, while values is indexed
// [x][y]. The flag starts false, as a fresh CFieldColours' flag is taken to.
struct Rendering {
    std::unique_ptr<unsigned char[]> rgb{new unsigned char[kFieldImageWidth * kFieldImageHeight * 3]};
    Values values{new double[kFieldImageWidth][kFieldImageHeight]};
    bool geopotentialScale = false;
};

// One pixel after the other, through the projection and the palette's public calls.
Rendering RenderOnePixelAtATime(const ScalarFieldKind& kind, const CFieldColours::ValueAt& valueAt,
                                float centreLat, float centreLon, bool showBitmap)
{
    Rendering r;
    CFieldColours colours;
    colours.DrawPalette();
    const CChartProjection projection(kFieldImageScale, centreLat, centreLon);
    unsigned char* cursor = r.rgb.get();
    for (int y = 0; y < kFieldImageHeight; ++y) {
        for (int x = 0; x < kFieldImageWidth; ++x) {
            float lat = 0, lon = 0;
            // Pixel coordinates go to the projection as offsets from the middle pixel, so x = 0
            // gives -kFieldImageWidth / 2.
            projection.PixToPos(wxPoint(x - kFieldImageWidth / 2, y - kFieldImageHeight / 2), &lat, &lon);
            const double v = valueAt(lat, lon);
            r.values[x][y] = v;
            // Without the bitmap every pixel takes the default colour and FieldColour is never
            // called, yet the value grid is still filled.
            const PaletteColour c = showBitmap ? colours.FieldColour(kind, v) : PaletteColour();
            *cursor++ = c.red;
            *cursor++ = c.green;
            *cursor++ = c.blue;
        }
    }
    // Read only after the whole pass, so it holds whatever the last FieldColour call in reading
    // order left.
    r.geopotentialScale = colours.geopotentialScale;
    return r;
}

void ExpectSame(const Rendering& want, const Rendering& got)
{
    // Compared byte for byte rather than by ==, so a value must match in its exact bits, sign of
    // zero and NaN included.
    EXPECT_EQ(0, std::memcmp(want.rgb.get(), got.rgb.get(), kFieldImageWidth * kFieldImageHeight * 3));
    EXPECT_EQ(0, std::memcmp(want.values.get(), got.values.get(),
                             sizeof(double) * kFieldImageWidth * kFieldImageHeight));
    EXPECT_EQ(want.geopotentialScale, got.geopotentialScale);
}

ScalarFieldKind PressureKind()
{
    ScalarFieldKind kind;
    kind.isPressureField = true;
    return kind;
}

TEST(FieldColoursThreads, StoredRecordRendersAsOnePixelAtATime)
{
    // The record is written, read back and unpacked before the file is removed, so rendering works
    // from the store's memory alone.
    const std::string path = TestProgramFolder() + "field_threads.grb";
    gribtest::GribRecordSpec pressure =
        gribtest::LatLonSpec(70, -80, 10, 10, 0.5, [](double lat, double lon) {
            return 101300 + 1500 * std::sin(lat * 0.1) * std::cos(lon * 0.07);
        });
    pressure.parameter = 2;
    pressure.levelType = 102;
    ASSERT_TRUE(gribtest::WriteGribFile(path, {gribtest::EncodeGribRecord(pressure)}));
    CWindComponent store;
    ASSERT_TRUE(store.OpenFile(path));
    ASSERT_TRUE(store.UnpackWaveData());
    store.CloseFile();
    std::remove(path.c_str());
    WaveData* record = &store.scalarRecords[0];
    const ScalarFieldKind kind = ScalarFieldKindOf(store, *record, false);

    // Both settings are checked, since the value grid and the flag must match even when no colour
    // is drawn.
    for (bool showBitmap : {true, false}) {
        SCOPED_TRACE(showBitmap);
        const Rendering want = RenderOnePixelAtATime(
            kind, [&](double lat, double lon) { return store.Pressure(record, lat, lon); }, 45, -30,
            showBitmap);
        CFieldColours colours;
        Rendering got;
        // The banded render of the same record and centre must give exactly the
        // one-pixel-at-a-time pass.
        RenderRecord(colours, store, record, false, 45, -30, showBitmap, got.rgb.get(), got.values.get());
        got.geopotentialScale = colours.geopotentialScale;
        ExpectSame(want, got);
    }
}

TEST(FieldColoursThreads, GeopotentialFlagIsTheLastChoiceInReadingOrder)
{
    // Heights in the north, pressures in the south, and the other way round; a white band at the
    // bottom makes no choice at all.
    const struct {
        double north, south;
    } cases[] = {{5500, 101000}, {101000, 5500}, {5500, 0}, {0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.north);
        // Rows south of 30 degrees are 0, north of 45 take c.north, and those between take
        // c.south. In the {5500, 0} case, only the northern band holds a non-zero value.
        auto field = [c](double lat, double) { return lat < 30 ? 0.0 : lat > 45 ? c.north : c.south; };
        Rendering want = RenderOnePixelAtATime(PressureKind(), field, 45, -30, true);
        CFieldColours colours;
        // Set before rendering, so a pass in which no pixel chooses shows the flag left untouched
        // rather than reset.
        colours.geopotentialScale = true;
        if (c.north == 0)
            want.geopotentialScale = true; // nothing chooses: the flag stays as it was
        Rendering got;
        colours.RenderField(PressureKind(), field, 45, -30, true, got.rgb.get(), got.values.get());
        got.geopotentialScale = colours.geopotentialScale;
        ExpectSame(want, got);
    }
}

TEST(ParallelBands, EveryBandOnceWhateverTheCount)
{
    // Zero bands must call nothing, and 1000 bands exercise far more bands than threads.
    for (int count : {0, 1, 3, 75, 1000}) {
        // Atomic counters, because bands can run on several threads at once. A count other than 1
        // means a band was skipped or drawn twice.
        std::vector<std::atomic<int>> done(static_cast<size_t>(count));
        ForEachBand(count, [&](int band) { ++done[static_cast<size_t>(band)]; });
        for (int b = 0; b < count; ++b)
            EXPECT_EQ(done[static_cast<size_t>(b)].load(), 1) << count << " " << b;
    }
}

} // namespace
