// A batch of lines and points rasterised in bands on all cores against the same batch stroked in
// one piece on this thread: byte for byte the same picture, whatever crosses the bands' edges
// (a group of lines stroked as one path, points written straight into a band's pixels). Under a clip
// the bands leave the picture alone.
#include "zephrin/chart/LineBands.h"

#include <gtest/gtest.h>

#include <algorithm>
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
    CLineBatch batch(CLineBatch::Grouping::nearbyLines);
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
    // Arrows: a shaft and feathers of one colour (one group), then the mark at the foot in
    // points; many cross the edge of a band.
    for (int y = 100; y < kHeight; y += 37) {
        for (int x = 10; x < kWidth; x += 45) {
            const ChartRGB colour = kColours[(x / 45 + y / 37) % 4];
            const wxPoint shaft[] = {{x, y}, {x + 20, y + 25}, {x + 28, y + 18}};
            batch.AddPolyline(colour, shaft, 3);
            for (int f = 0; f < 3; ++f) {
                const wxPoint feather[] = {{x + 17 - 4 * f, y + 21 - 5 * f},
                                           {x + 25 - 4 * f, y + 14 - 5 * f}};
                batch.AddPolyline(colour, feather, 2);
            }
            for (int r = 0; r < 3; ++r)
                for (int dx = -1; dx <= 1; ++dx)
                    batch.AddPoint(colour, x + dx - r, y - r);
        }
    }
    return batch;
}

// The picture's pixels after the batch; clipped draws through a clip that leaves out a corner.
std::vector<unsigned char> Draw(bool inBands, bool clipped)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 0.4, 0.6, 0.8);
    cairo_paint(cr);
    if (clipped) {
        cairo_rectangle(cr, 0, 0, kWidth, 300);
        cairo_rectangle(cr, 0, 300, 350, kHeight - 300);
        cairo_clip(cr);
    }
    CLineBatch::Geometry g;
    cairo_matrix_init_identity(&g.userToDevice);
    g.right = kWidth;
    g.bottom = kHeight;
    const CLineBatch batch = MakeBatch();
    if (inBands)
        EXPECT_EQ(batch.Paint(cr, g), !clipped);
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
    const std::vector<unsigned char> banded = Draw(true, false);
    const std::vector<unsigned char> whole = Draw(false, false);
    ASSERT_EQ(banded.size(), whole.size());
    EXPECT_TRUE(banded == whole);
    EXPECT_FALSE(std::equal(whole.begin(), whole.end(), Draw(true, true).begin())) << "something was drawn";
}

TEST(LineBandsThreads, UnderAClipTheBatchIsLeftToTheCaller)
{
    const std::vector<unsigned char> banded = Draw(true, true);
    size_t drawn = 0;
    for (size_t p = 0; p + 3 < banded.size(); p += 4)
        if (!std::equal(banded.begin() + p, banded.begin() + p + 4, banded.begin()))
            ++drawn;
    EXPECT_EQ(drawn, 0u);
}

} // namespace
