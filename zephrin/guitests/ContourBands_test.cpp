// Contour lines drawn into a memory picture in bands on all cores, against the same lines drawn
// one by one through a painter: the same as a person sees them (the bands lay the lines down
// themselves, their edges shaded a little differently), with labels that later lines cross, lines
// past the edges, and on a picture that cannot take the bands. The bands come out byte for byte
// the same on any number of cores.
#include "kit/DcPainter.h"
#include "kit/testing/PictureNeighbourhood.h"
#include "zephrin/chart/ContourBands.h"
#include "zephrin/chart/ParallelBands.h"

#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

namespace {

constexpr int kWidth = 400;
constexpr int kHeight = 300;

// Rows of wavy lines cell by cell, as a tracer sends them: joined runs, reversed steps, a label
// every so often that the next rows' lines run through, and some lines past the edges.
void Trace(CContourSink& sink)
{
    for (int row = 0; row < 60; ++row) {
        for (int cell = -2; cell < 52; ++cell) {
            const int x = cell * 8;
            const int y = row * 5 + static_cast<int>(4 * std::sin(cell * 0.7 + row));
            const int y2 = row * 5 + static_cast<int>(4 * std::sin((cell + 1) * 0.7 + row));
            if ((cell + row) % 7 == 3)
                sink.DrawLine(x + 8, y2, x, y); // backwards: not joined
            else
                sink.DrawLine(x, y, x + 8, y2);
            if (row % 9 == 4 && cell == 20 + row % 5)
                sink.DrawText(wxString::Format("%d", 1000 + row), x, y);
        }
    }
    sink.DrawLine(-50, -50, -20, -30); // wholly outside
}

wxImage Picture(const std::function<void(wxDC&)>& draw, double userScale = 1)
{
    wxBitmap bitmap(kWidth, kHeight, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(wxBrush(wxColour(120, 170, 90)));
        dc.Clear();
        dc.SetUserScale(userScale, userScale);
        draw(dc);
    }
    return bitmap.ConvertToImage();
}

TEST(ContourBands, WhatThePainterDrawsLineByLine)
{
    for (double scale : {1.0, 0.75}) {
        SCOPED_TRACE(scale);
        const wxImage banded = Picture([](wxDC& dc) { DrawContourLines(dc, Trace); }, scale);
        const wxImage oneByOne = Picture(
            [](wxDC& dc) {
                CDcPainter painter(dc);
                CPainterContourSink sink(painter);
                Trace(sink);
            },
            scale);
        const NeighbourhoodComparison c = CompareNeighbourhoods(banded, oneByOne);
        EXPECT_TRUE(c.Passes()) << c.drawingOutside << " and " << c.referenceOutside << " of " << c.pixels;
        // Lines were drawn: dark pixels on the green ground.
        const size_t bytes = 3u * kWidth * kHeight;
        long dark = 0;
        for (size_t b = 0; b < bytes; b += 3)
            if (banded.GetData()[b] < 60 && banded.GetData()[b + 1] < 60)
                ++dark;
        EXPECT_GT(dark, 5000);
    }
}

TEST(ContourBands, OneTwoAndEightCoresDrawTheSamePicture)
{
    std::vector<wxImage> pictures;
    for (int threads : {1, 2, 8}) {
        LimitBandThreads(threads);
        pictures.push_back(Picture([](wxDC& dc) { DrawContourLines(dc, Trace); }));
    }
    LimitBandThreads(0);
    const size_t bytes = 3u * kWidth * kHeight;
    EXPECT_EQ(std::memcmp(pictures[0].GetData(), pictures[1].GetData(), bytes), 0);
    EXPECT_EQ(std::memcmp(pictures[0].GetData(), pictures[2].GetData(), bytes), 0);
}

} // namespace
