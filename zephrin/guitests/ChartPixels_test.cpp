// The chart's drawing against reference pictures made before its drawing was sped up
// (zephrin/testdata/chart-pixels): the scene of the drawing benchmark at three scales, drawn as
// the chart window draws it, into its picture in memory with lines on all cores. Edges may be
// shaded differently, so the pictures are held to the neighbourhood rule
// (kit/testing/PictureNeighbourhood.h), and the rule is shown to catch the smallest changes a
// person would see. NIMBRA_WRITE_CHART_PIXELS=<folder> writes the pictures there instead.
#include "kit/testing/KeptPicture.h"
#include "kit/testing/PictureChecksum.h"
#include "kit/testing/PictureNeighbourhood.h"
#include "zephrin/chart/ChartScene_testutil.h"
#include "zephrin/chart/ParallelBands.h"

#include <gtest/gtest.h>
#include <wx/filename.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>

namespace {

struct Scene {
    const char* name;
    chartscene::View view;
};

const Scene kScenes[] = {
    {"pressure-scale5", {600, 400, 5, chartscene::kCentreLat, chartscene::kCentreLon, false}},
    {"zoomed-scale2", {800, 600, 2, chartscene::kCentreLat, chartscene::kCentreLon, true}},
    {"close-scale05", {800, 600, 0.5f, 40, -20, true}},
};

wxImage Reference(const char* name)
{
    wxImage want;
    want.LoadFile(wxString(NIMBRA_SOURCE_DIR) + "/zephrin/testdata/chart-pixels/" + name + ".png",
                  wxBITMAP_TYPE_PNG);
    return want;
}

// The scene's chart as the window draws it after a change of record.
wxImage DrawScene(chartscene::Chart& chart, const chartscene::View& view)
{
    CChartPicture picture;
    chart.Render();
    return chart.DrawPicture(picture, view);
}

TEST(ChartPixels, ScenesMatchTheirReferencePictures)
{
    wxInitAllImageHandlers();
    chartscene::Chart chart(false);
    wxString writeTo;
    const bool writing = wxGetEnv("NIMBRA_WRITE_CHART_PIXELS", &writeTo);
    for (const Scene& scene : kScenes) {
        SCOPED_TRACE(scene.name);
        const wxImage got = DrawScene(chart, scene.view);
        const wxString file = wxString(scene.name) + ".png";
        if (writing) {
            ASSERT_TRUE(got.SaveFile(wxFileName(writeTo, file).GetFullPath(), wxBITMAP_TYPE_PNG));
            continue;
        }
        const wxString kept = KeepPicture(got, "chart-pixels-" + file);
        const NeighbourhoodComparison c = CompareNeighbourhoods(got, Reference(scene.name));
        ASSERT_TRUE(c.sameSize);
        EXPECT_TRUE(c.Passes()) << c.drawingOutside << " and " << c.referenceOutside << " of " << c.pixels
                                << " pixels outside the other's neighbourhoods (picture " << kept << ")";
    }
}

// Forwards everything to a painter but the lines and points of one wind arrow: the first whose
// foot lies within reach of the chart's centre. An arrow starts with its pen and its shaft.
class ArrowLeftOut : public CChartPainter {
public:
    explicit ArrowLeftOut(CChartPainter& to) : to(to) {}
    void SetLayout(const ChartLayout& layout) override { to.SetLayout(layout); }
    void ResetOrigin() override { to.ResetOrigin(); }
    void SetPen(ChartRGB colour) override
    {
        dropping = false;
        penJustSet = true;
        to.SetPen(colour);
    }
    void SetFont(ChartFont font) override { to.SetFont(font); }
    void SetWhiteBackground() override { to.SetWhiteBackground(); }
    void DrawLine(int x1, int y1, int x2, int y2) override
    {
        if (penJustSet && !dropped && std::abs(x1) < kReach && std::abs(y1) < kReach)
            dropping = dropped = true;
        penJustSet = false;
        if (!dropping)
            to.DrawLine(x1, y1, x2, y2);
    }
    void DrawPoint(int x, int y) override
    {
        if (!dropping)
            to.DrawPoint(x, y);
    }
    void DrawRectangle(int x, int y, int w, int h) override { to.DrawRectangle(x, y, w, h); }
    void DrawEllipse(int x, int y, int w, int h) override { to.DrawEllipse(x, y, w, h); }
    void DrawText(const wxString& text, int x, int y) override { to.DrawText(text, x, y); }
    void DrawImage(const wxImage* image, const wxRect& source, const wxRect& dest) override
    {
        to.DrawImage(image, source, dest);
    }
    bool RowMayShow(int y, int margin) const override { return to.RowMayShow(y, margin); }
    bool ColumnMayShow(int x, int margin) const override { return to.ColumnMayShow(x, margin); }
    using CChartPainter::DrawLine;

    bool dropped = false;

private:
    static constexpr int kReach = 30;
    CChartPainter& to;
    bool dropping = false;
    bool penJustSet = false;
};

// The isobars into the field image without the level nearest to the value at its centre.
void ContoursWithoutOneLevel(chartscene::Chart& chart)
{
    const ScalarFieldKind kind = chart.Kind();
    std::vector<double> levels = CContours::Levels(kind, chart.colours->geopotentialScale);
    const double centre = chart.values[kFieldImageWidth / 2][kFieldImageHeight / 2];
    levels.erase(std::min_element(levels.begin(), levels.end(), [&](double a, double b) {
        return std::fabs(a - centre) < std::fabs(b - centre);
    }));
    static double grid[CContours::kGridColumns][CContours::kGridRows];
    double x[CContours::kGridColumns];
    double y[CContours::kGridRows];
    for (int i = 0; i < CContours::kGridColumns; ++i) {
        x[i] = CContours::kGridStep * i;
        for (int j = 0; j < CContours::kGridRows; ++j)
            grid[i][j] = chart.values[CContours::kGridStep * i][CContours::kGridStep * j];
    }
    for (int j = 0; j < CContours::kGridRows; ++j)
        y[j] = CContours::kGridStep * j;
    chart.contourPicture.DrawOnto(chart.image, [&](wxMemoryDC& memory) {
        DrawContourLines(memory, [&](CContourSink& sink) {
            CContours::Contour(grid, 2, CContours::kGridColumns - 2, 2, CContours::kGridRows - 2, x, y,
                               static_cast<int>(levels.size()), levels.data(), kind,
                               chart.colours->geopotentialScale, sink);
        });
    });
}

// The field between the two isobar levels round the centre's value one step of the key (500
// palette entries, ten of its rows) further along the palette.
void OneColourBandMoved(chartscene::Chart& chart)
{
    const ScalarFieldKind kind = chart.Kind();
    const std::vector<double> levels = CContours::Levels(kind, chart.colours->geopotentialScale);
    const double centre = chart.values[kFieldImageWidth / 2][kFieldImageHeight / 2];
    const auto above = std::upper_bound(levels.begin(), levels.end(), centre);
    ASSERT_TRUE(above != levels.begin() && above != levels.end());
    const double low = *(above - 1);
    const double high = *above;
    unsigned char* rgb = chart.image.GetData();
    for (int y = 0; y < kFieldImageHeight; ++y)
        for (int x = 0; x < kFieldImageWidth; ++x) {
            const double v = chart.values[x][y];
            const std::optional<double> p = chart.colours->PalettePosition(kind, v);
            if (v < low || v >= high || !p)
                continue;
            const PaletteColour c = chart.colours->ColourAt(*p + 500);
            unsigned char* pixel = rgb + (static_cast<long>(y) * kFieldImageWidth + x) * 3;
            pixel[0] = c.red;
            pixel[1] = c.green;
            pixel[2] = c.blue;
        }
}

TEST(ChartPixels, TheRuleCatchesWhatAPersonWouldSee)
{
    const wxRect kWhole;
    wxInitAllImageHandlers();
    chartscene::Chart chart(false);
    const Scene& scene = kScenes[0];
    const wxImage reference = Reference(scene.name);
    ASSERT_TRUE(reference.IsOk());
    bool arrowDropped = false;
    const struct {
        const char* change;
        std::function<void(chartscene::View&)> view;
        std::function<void()> field; // changes the field image after its rendering
        bool ownContours;            // the change draws the isobars itself
        // The part of the chart compared: one arrow (some 90 pixels) is less than 0.2 % of any
        // picture above 45000 pixels, so it is caught in the part of the chart round it.
        wxRect part;
    } changes[] = {
        {"one isobar level left out", nullptr, [&] { ContoursWithoutOneLevel(chart); }, true, kWhole},
        {"one arrow left out",
         [&](chartscene::View& v) {
             v.overlaysThrough = [&](CChartPainter& painter, const ChartOverlays& o, wxPoint* points) {
                 ArrowLeftOut dropping(painter);
                 DrawChartOverlays(dropping, o, points, 4000);
                 arrowDropped = dropping.dropped;
             };
         },
         nullptr, false, wxRect(200, 125, 200, 150)},
        {"the key moved by 2 pixels", [](chartscene::View& v) { v.keyAt = wxPoint(2, 0); }, nullptr, false,
         kWhole},
        {"a field colour changed by one palette step", nullptr, [&] { OneColourBandMoved(chart); }, false,
         kWhole},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.change);
        chartscene::View view = scene.view;
        if (c.view)
            c.view(view);
        CChartPicture picture;
        chart.Render();
        if (c.field)
            c.field();
        const wxImage got = chart.DrawPicture(picture, view, !c.ownContours);
        const wxRect part = c.part.IsEmpty() ? wxRect(0, 0, got.GetWidth(), got.GetHeight()) : c.part;
        const NeighbourhoodComparison result =
            CompareNeighbourhoods(got.GetSubImage(part), reference.GetSubImage(part));
        ASSERT_TRUE(result.sameSize);
        EXPECT_FALSE(result.Passes()) << result.drawingOutside << " and " << result.referenceOutside << " of "
                                      << result.pixels << " pixels fail";
        KeepPicture(got, "chart-pixels-changed-" + std::to_string(&c - changes) + ".png");
    }
    EXPECT_TRUE(arrowDropped) << "an arrow lies near the centre";
}

TEST(ChartPixels, OneTwoAndEightThreadsDrawTheSamePicture)
{
    chartscene::Chart chart(false);
    const chartscene::View view = kScenes[1].view;
    std::vector<std::uint64_t> sums;
    for (int threads : {1, 2, 8}) {
        LimitBandThreads(threads);
        sums.push_back(PictureChecksum(DrawScene(chart, view)));
    }
    LimitBandThreads(0);
    EXPECT_EQ(sums[0], sums[1]);
    EXPECT_EQ(sums[0], sums[2]);
}

} // namespace
