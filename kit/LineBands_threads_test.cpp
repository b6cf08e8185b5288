// A batch of lines and points rasterised in bands on all cores against the same batch stroked in
// one piece on this thread: byte for byte the same picture, whatever crosses the bands' edges.
#include "kit/LineBands.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr int kWidth = 500;
constexpr int kHeight = 400;

const ChartRGB kColours[] = {ChartPens::kRed, ChartPens::kBlue, ChartPens::kDarkGreen, ChartPens::kBrown};

// Long wavy lines across many bands and short strokes, some past the edges.
CLineBatch MakeBatch()
{
    CLineBatch batch;
    for (int line = 0; line < 40; ++line) {
        std::vector<wxPoint> points;
        for (int step = 0; step <= 120; ++step) {
            const double a = step * 0.05 + line;
            points.emplace_back(static_cast<int>(-20 + step * 4.5),
                                static_cast<int>(200 + 180 * std::sin(a * 0.7) + line * 3));
        }
        batch.AddPolyline(kColours[line % 4], points.data(), points.size());
    }
    for (int y = 0; y < kHeight; y += 14) {
        for (int x = 0; x < kWidth; x += 14) {
            const wxPoint stroke[] = {{x, y}, {x + 11, y + 5}};
            batch.AddPolyline(kColours[(x + y) % 4], stroke, 2);
        }
    }
    // Points in runs of a colour, some on the lines, some across band edges.
    for (int y = 3; y < kHeight; y += 29) {
        for (int x = 1; x < kWidth; x += 17) {
            const ChartRGB colour = kColours[(x / 17 + y) % 4];
            for (int r = 0; r < 3; ++r)
                batch.AddRectangle(colour, x - r, y - r, 1, 1);
        }
    }
    return batch;
}

std::vector<unsigned char> Draw(bool inBands)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 0.4, 0.6, 0.8);
    cairo_paint(cr);
    CLineBatch::Geometry g;
    cairo_matrix_init_identity(&g.userToDevice);
    g.right = kWidth;
    g.bottom = kHeight;
    const CLineBatch batch = MakeBatch();
    if (inBands)
        EXPECT_TRUE(batch.Paint(cr, g));
    else
        batch.Stroke(cr, g);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    std::vector<unsigned char> pixels(
        data, data + static_cast<size_t>(cairo_image_surface_get_stride(surface)) * kHeight);
    cairo_surface_destroy(surface);
    return pixels;
}

TEST(LineBandsThreads, BandsDrawTheSamePictureAsOneStroke)
{
    const std::vector<unsigned char> banded = Draw(true);
    const std::vector<unsigned char> whole = Draw(false);
    ASSERT_EQ(banded.size(), whole.size());
    EXPECT_TRUE(banded == whole);
    EXPECT_NE(whole, std::vector<unsigned char>(whole.size(), whole[0])) << "something was drawn";
}

} // namespace
