// Contour lines drawn into a memory picture in bands on all cores, against the same lines drawn
// one by one through a painter: byte for byte the same, with labels that later lines cross, lines
// past the edges, and on a picture that cannot take the bands.
#include "kit/DcPainter.h"
#include "zephrin/chart/ContourBands.h"

#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include <cmath>
#include <cstring>
#include <functional>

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

TEST(ContourBands, TheSamePixelsAsLineByLine)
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
        ASSERT_EQ(banded.GetWidth(), oneByOne.GetWidth());
        const size_t bytes = 3u * kWidth * kHeight;
        EXPECT_EQ(std::memcmp(banded.GetData(), oneByOne.GetData(), bytes), 0);
        // Lines were drawn: dark pixels on the green ground.
        long dark = 0;
        for (size_t b = 0; b < bytes; b += 3)
            if (banded.GetData()[b] < 60 && banded.GetData()[b + 1] < 60)
                ++dark;
        EXPECT_GT(dark, 5000);
    }
}

} // namespace
