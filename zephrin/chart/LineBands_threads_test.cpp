// A batch of lines and points rasterised in bands on all cores against the same batch stroked in
// one piece by cairo on this thread, whatever crosses the bands' edges (a group of lines stroked as
// one path, points written straight into a band's pixels). On pixels with alpha the bands stroke
// with cairo too: byte for byte the same picture. On pixels without, they lay the lines down
// themselves: the same picture as a person sees it, and byte for byte the same on any number of
// cores. Under a clip the bands leave the picture alone.
#include "kit/testing/PictureNeighbourhood.h"
#include "zephrin/chart/LineBands.h"
#include "zephrin/chart/ParallelBands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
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
std::vector<unsigned char> Draw(bool inBands, bool clipped, cairo_format_t format = CAIRO_FORMAT_RGB24,
                                const CLineBatch& batch = MakeBatch())
{
    cairo_surface_t* surface = cairo_image_surface_create(format, kWidth, kHeight);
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

// 32-bit pixels (a stride of 4 * kWidth) as three bytes a pixel, red first.
std::vector<unsigned char> Rgb(const std::vector<unsigned char>& pixels)
{
    std::vector<unsigned char> rgb;
    for (size_t p = 0; p + 3 < pixels.size(); p += 4) {
        uint32_t value = 0;
        std::memcpy(&value, &pixels[p], 4);
        rgb.push_back(static_cast<unsigned char>(value >> 16));
        rgb.push_back(static_cast<unsigned char>(value >> 8));
        rgb.push_back(static_cast<unsigned char>(value));
    }
    return rgb;
}

TEST(LineBandsThreads, WithAlphaBandsDrawTheSamePictureAsOneStroke)
{
    const std::vector<unsigned char> banded = Draw(true, false, CAIRO_FORMAT_ARGB32);
    const std::vector<unsigned char> whole = Draw(false, false, CAIRO_FORMAT_ARGB32);
    ASSERT_EQ(banded.size(), whole.size());
    EXPECT_TRUE(banded == whole);
    EXPECT_FALSE(whole == Draw(true, true, CAIRO_FORMAT_ARGB32)) << "something was drawn";
}

TEST(LineBandsThreads, WithoutAlphaBandsLookLikeOneStroke)
{
    const std::vector<unsigned char> banded = Rgb(Draw(true, false));
    const std::vector<unsigned char> whole = Rgb(Draw(false, false));
    ASSERT_EQ(banded.size(), whole.size());
    const long allowed = static_cast<long>(kMaxFailingShare * kWidth * kHeight);
    EXPECT_LE(PixelsOutsideNeighbourhoods(banded.data(), whole.data(), kWidth, kHeight), allowed);
    EXPECT_LE(PixelsOutsideNeighbourhoods(whole.data(), banded.data(), kWidth, kHeight), allowed);
    // The rule sees a line added.
    const wxPoint extra[] = {{5, 5}, {495, 395}};
    CLineBatch more = MakeBatch();
    more.AddPolyline(ChartPens::kRed, extra, 2);
    const std::vector<unsigned char> withExtra = Rgb(Draw(true, false, CAIRO_FORMAT_RGB24, more));
    EXPECT_GT(PixelsOutsideNeighbourhoods(withExtra.data(), whole.data(), kWidth, kHeight), allowed);
}

TEST(LineBandsThreads, OneTwoAndEightCoresDrawTheSamePicture)
{
    std::vector<std::vector<unsigned char>> pictures;
    for (int threads : {1, 2, 8}) {
        LimitBandThreads(threads);
        pictures.push_back(Draw(true, false));
    }
    LimitBandThreads(0);
    EXPECT_TRUE(pictures[0] == pictures[1]);
    EXPECT_TRUE(pictures[0] == pictures[2]);
}

// Lines along a row, a column and a slant, each on its own: a line along a row or column covers
// its own pixels in its colour and none beside them; its round ends cover most of the end pixels
// and none beyond; a slanted line leaves no gap; a line with ends far off is drawn across.
TEST(LineBandsThreads, ThinLinesCoverTheirPixels)
{
    CLineBatch batch;
    const wxPoint row[] = {{10, 10}, {60, 10}};
    const wxPoint column[] = {{100, 20}, {100, 90}};
    const wxPoint slant[] = {{150, 20}, {200, 60}};
    batch.AddPolyline(ChartPens::kRed, row, 2);
    batch.AddPolyline(ChartPens::kRed, column, 2);
    batch.AddPolyline(ChartPens::kRed, slant, 2);
    // Ends far off the picture, as a projection can put them.
    const wxPoint far[] = {{-2000000000, 200}, {2000000000, 200}};
    batch.AddPolyline(ChartPens::kRed, far, 2);
    const std::vector<unsigned char> rgb = Rgb(Draw(true, false, CAIRO_FORMAT_RGB24, batch));
    const auto at = [&](int x, int y) { return rgb.data() + (static_cast<size_t>(y) * kWidth + x) * 3; };
    const auto red = [&](int x, int y) { return at(x, y)[0] == 255 && at(x, y)[1] == 0 && at(x, y)[2] == 0; };
    const auto ground = [&](int x, int y) {
        return at(x, y)[0] == at(0, 399)[0] && at(x, y)[1] == at(0, 399)[1] && at(x, y)[2] == at(0, 399)[2];
    };
    const auto mostlyRed = [&](int x, int y) { return at(x, y)[0] > 220 && at(x, y)[1] < 40 && !red(x, y); };
    for (int x = 10; x <= 60; ++x) {
        EXPECT_TRUE(x == 10 || x == 60 ? mostlyRed(x, 10) : red(x, 10)) << x;
        EXPECT_TRUE(ground(x, 9) && ground(x, 11)) << x;
    }
    for (int y = 20; y <= 90; ++y) {
        EXPECT_TRUE(y == 20 || y == 90 ? mostlyRed(100, y) : red(100, y)) << y;
        EXPECT_TRUE(ground(99, y) && ground(101, y)) << y;
    }
    EXPECT_TRUE(ground(9, 10) && ground(61, 10) && ground(100, 19) && ground(100, 91));
    for (int x = 0; x < kWidth; ++x)
        EXPECT_TRUE(red(x, 200) && ground(x, 199) && ground(x, 201)) << x;
    // Every column of the slant has a pixel mostly red.
    for (int x = 150; x <= 200; ++x) {
        int reddest = 0;
        for (int y = 15; y <= 65; ++y)
            reddest = std::max(reddest, at(x, y)[0] - at(x, y)[2]);
        EXPECT_GT(reddest, 150) << x;
    }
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
