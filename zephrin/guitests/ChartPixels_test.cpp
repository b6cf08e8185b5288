// The chart's drawing, pixel by pixel, against reference pictures made before its drawing was
// sped up (zephrin/testdata/chart-pixels): the scene of the drawing benchmark at three scales.
// Lines joined into one stroke may shade their anti-aliased edges differently where they cross;
// nothing else may change. NIMBRA_WRITE_CHART_PIXELS=<folder> writes the pictures there instead.
#include "zephrin/chart/ChartScene_testutil.h"

#include <gtest/gtest.h>
#include <wx/filename.h>

namespace {

struct Scene {
    const char* name;
    chartscene::View view;
};

// At most this share of the pixels may differ.
constexpr double kMaxDifferingShare = 0.005;

const Scene kScenes[] = {
    {"pressure-scale5", {600, 400, 5, chartscene::kCentreLat, chartscene::kCentreLon, false}},
    {"zoomed-scale2", {800, 600, 2, chartscene::kCentreLat, chartscene::kCentreLon, true}},
    {"close-scale05", {800, 600, 0.5f, 40, -20, true}},
};

wxImage DrawScene(chartscene::Chart& chart, const Scene& scene)
{
    wxBitmap bitmap(scene.view.width, scene.view.height, 24);
    {
        wxMemoryDC dc(bitmap);
        chart.Render();
        chart.Draw(dc, scene.view);
        dc.SelectObject(wxNullBitmap);
    }
    return bitmap.ConvertToImage();
}

TEST(ChartPixels, ScenesMatchTheirReferencePictures)
{
    wxInitAllImageHandlers();
    chartscene::Chart chart(false);
    wxString writeTo;
    const bool writing = wxGetEnv("NIMBRA_WRITE_CHART_PIXELS", &writeTo);
    for (const Scene& scene : kScenes) {
        SCOPED_TRACE(scene.name);
        const wxImage got = DrawScene(chart, scene);
        const wxString file = wxString(scene.name) + ".png";
        if (writing) {
            ASSERT_TRUE(got.SaveFile(wxFileName(writeTo, file).GetFullPath(), wxBITMAP_TYPE_PNG));
            continue;
        }
        got.SaveFile(wxString(TEST_BINARY_DIR) + "/chart-pixels-" + file, wxBITMAP_TYPE_PNG);
        wxImage want;
        ASSERT_TRUE(want.LoadFile(wxString(NIMBRA_SOURCE_DIR) + "/zephrin/testdata/chart-pixels/" + file,
                                  wxBITMAP_TYPE_PNG));
        ASSERT_EQ(want.GetWidth(), got.GetWidth());
        ASSERT_EQ(want.GetHeight(), got.GetHeight());
        const long pixels = static_cast<long>(got.GetWidth()) * got.GetHeight();
        long differing = 0;
        const unsigned char* a = got.GetData();
        const unsigned char* b = want.GetData();
        for (long p = 0; p < pixels; ++p)
            if (a[3 * p] != b[3 * p] || a[3 * p + 1] != b[3 * p + 1] || a[3 * p + 2] != b[3 * p + 2])
                ++differing;
        EXPECT_LE(differing, static_cast<long>(pixels * kMaxDifferingShare))
            << differing << " of " << pixels << " pixels differ (picture in " << TEST_BINARY_DIR << ")";
    }
}

} // namespace
