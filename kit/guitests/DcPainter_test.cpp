// The painter's points, drawn on the graphics context directly (at unit scale a run of them as
// one fill), against the device context's own points: byte for byte the same at each scale, and
// the shapes drawn after them keep the pen's outline and the white brush.
#include "kit/DcPainter.h"

#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include <functional>

namespace {

struct Case {
    const char* name;
    double userScale;
    int originX;
    int originY;
};

const Case kCases[] = {
    {"unit scale", 1, 0, 0},
    {"screen layout with origin", 1, 150, 100},
    {"printer-like enlargement", 1.25, 30, 20},
    {"reduction", 0.5, 0, 0},
};

const ChartRGB kColours[] = {ChartPens::kRed, ChartPens::kBlue, ChartPens::kGreen};

// Points in runs of each colour, between lines and framed shapes, drawn through a painter.
void DrawThroughPainter(wxDC& dc, const Case& c)
{
    CDcPainter painter(dc);
    painter.SetLayout(ChartLayout{c.userScale, c.userScale, c.originX, c.originY, 0, 0});
    for (int n = 0; n < 3; ++n) {
        painter.SetPen(kColours[n]);
        for (int r = 0; r < 3; ++r) {
            painter.DrawPoint(10 + 40 * n - r, 10 - r);
            painter.DrawPoint(11 + 40 * n - r, 10 - r);
            painter.DrawPoint(9 + 40 * n - r, 10 - r);
        }
        painter.DrawLine(40 * n, 20, 40 * n + 30, 50);
        painter.DrawPoint(40 * n + 30, 50);
        painter.DrawRectangle(40 * n, 60, 25, 15);
        // A point drawn twice stays a point.
        painter.DrawPoint(40 * n + 5, 80);
        painter.DrawPoint(40 * n + 5, 80);
        painter.DrawEllipse(40 * n, 90, 20, 20);
    }
}

// The same through the device context itself.
void DrawThroughContext(wxDC& dc, const Case& c)
{
    dc.SetUserScale(c.userScale, c.userScale);
    dc.SetDeviceOrigin(c.originX, c.originY);
    for (int n = 0; n < 3; ++n) {
        const ChartRGB k = kColours[n];
        dc.SetPen(wxPen(wxColour(k.red, k.green, k.blue), 1, wxPENSTYLE_SOLID));
        for (int r = 0; r < 3; ++r) {
            dc.DrawPoint(10 + 40 * n - r, 10 - r);
            dc.DrawPoint(11 + 40 * n - r, 10 - r);
            dc.DrawPoint(9 + 40 * n - r, 10 - r);
        }
        dc.DrawLine(40 * n, 20, 40 * n + 30, 50);
        dc.DrawPoint(40 * n + 30, 50);
        dc.DrawRectangle(40 * n, 60, 25, 15);
        dc.DrawPoint(40 * n + 5, 80);
        dc.DrawPoint(40 * n + 5, 80);
        dc.DrawEllipse(40 * n, 90, 20, 20);
    }
}

wxImage Picture(const Case& c, const std::function<void(wxDC&, const Case&)>& draw)
{
    wxBitmap bitmap(200, 160, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        // A coloured ground, so that the smoothing of every edge shows.
        dc.SetBrush(wxBrush(wxColour(90, 140, 200)));
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.DrawRectangle(0, 0, 200, 160);
        dc.SetBrush(*wxWHITE_BRUSH);
        draw(dc, c);
    }
    return bitmap.ConvertToImage();
}

TEST(DcPainter, PointsAndTheShapesAfterThemMatchTheContextsOwnDrawing)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const wxImage got = Picture(c, DrawThroughPainter);
        const wxImage want = Picture(c, DrawThroughContext);
        ASSERT_EQ(got.GetWidth(), want.GetWidth());
        const long bytes = 3L * got.GetWidth() * got.GetHeight();
        long differing = 0;
        for (long b = 0; b < bytes; ++b)
            if (got.GetData()[b] != want.GetData()[b])
                ++differing;
        EXPECT_EQ(differing, 0);
        // Something was drawn at all: the red points are there.
        long red = 0;
        for (long b = 0; b < bytes; b += 3)
            if (got.GetData()[b] > 200 && got.GetData()[b + 1] < 60)
                ++red;
        EXPECT_GT(red, 3);
    }
}

} // namespace
