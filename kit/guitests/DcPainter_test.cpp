// The painter's points, drawn on the graphics context directly, against the device context's own
// points: byte for byte the same at each scale, and the shapes drawn after them keep the pen's
// outline and the white brush.
#include "kit/DcPainter.h"

#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include <functional>
#include <string>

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

// Strokes of two segments, single segments and points, in turns of colour, crossing one another
// and the bands the batch is drawn in; a label half-way that the later lines cross. All of it lies
// inside the picture in every case (the painter leaves out lines wholly outside it, which shades a
// polyline cut there a little differently at any scale: not what is tested here).
struct BatchScene {
    int strokes;
    template <typename Line, typename Lines, typename Point, typename Pen, typename Text>
    void Draw(Pen pen, Line line, Lines lines, Point point, Text text) const
    {
        for (int i = 0; i < strokes; ++i) {
            pen(kColours[i % 3]);
            const int x = 9 + (i * 37) % 110;
            const int y = 8 + (i * 23) % 85;
            if (i % 4 == 0) {
                const wxPoint joined[] = {{x, y}, {x + 9, y + 14}, {x + 17, y + 3}};
                lines(joined, 3);
            } else {
                line(x, y, x + (i % 7) * 3 - 9, y + (i % 5) * 4 - 8);
            }
            if (i % 3 == 0) {
                point(x, y);
                point(x + 1, y);
                point(x, y + 1);
            }
            if (i == strokes / 2)
                text("Batch 42", x / 2, y / 2);
        }
    }
};

void DrawBatchThroughPainter(wxDC& dc, const Case& c, const BatchScene& scene)
{
    CDcPainter painter(dc);
    painter.SetLayout(ChartLayout{c.userScale, c.userScale, c.originX, c.originY, 0, 0});
    painter.BeginLineBatch();
    scene.Draw([&](ChartRGB k) { painter.SetPen(k); },
               [&](int x1, int y1, int x2, int y2) { painter.DrawLine(x1, y1, x2, y2); },
               [&](const wxPoint* p, int n) {
                   for (int i = 0; i + 1 < n; ++i)
                       painter.DrawLine(p[i], p[i + 1]);
               },
               [&](int x, int y) { painter.DrawPoint(x, y); },
               [&](const wxString& t, int x, int y) { painter.DrawText(t, x, y); });
    painter.EndLineBatch();
    painter.DrawRectangle(5, 5, 30, 20);
}

void DrawBatchThroughContext(wxDC& dc, const Case& c, const BatchScene& scene)
{
    dc.SetUserScale(c.userScale, c.userScale);
    dc.SetDeviceOrigin(c.originX, c.originY);
    scene.Draw([&](ChartRGB k) { dc.SetPen(wxPen(wxColour(k.red, k.green, k.blue), 1, wxPENSTYLE_SOLID)); },
               [&](int x1, int y1, int x2, int y2) { dc.DrawLine(x1, y1, x2, y2); },
               [&](const wxPoint* p, int n) { dc.DrawLines(n, p); },
               [&](int x, int y) { dc.DrawPoint(x, y); },
               [&](const wxString& t, int x, int y) { dc.DrawText(t, x, y); });
    dc.DrawRectangle(5, 5, 30, 20);
}

// A batch goes down in bands on a memory picture at unit scale (and in one piece when small, or
// as it comes at any other scale): byte for byte what the context draws line by line.
TEST(DcPainter, ABatchOfLinesAndPointsMatchesTheContextsOwnDrawing)
{
    const BatchScene scenes[] = {{400}, {12}};
    const Case cases[] = {
        {"unit scale", 1, 0, 0},
        {"unit scale with origin", 1, 40, 30},
        {"printer-like enlargement", 1.25, 30, 8},
        {"reduction", 0.5, 0, 0},
    };
    for (const BatchScene& scene : scenes) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", strokes " + std::to_string(scene.strokes));
            const wxImage got =
                Picture(c, [&](wxDC& dc, const Case& k) { DrawBatchThroughPainter(dc, k, scene); });
            const wxImage want =
                Picture(c, [&](wxDC& dc, const Case& k) { DrawBatchThroughContext(dc, k, scene); });
            ASSERT_EQ(got.GetWidth(), want.GetWidth());
            const long bytes = 3L * got.GetWidth() * got.GetHeight();
            long differing = 0;
            long drawn = 0;
            for (long b = 0; b < bytes; ++b) {
                if (got.GetData()[b] != want.GetData()[b])
                    ++differing;
                if (b % 3 == 0 && got.GetData()[b] > 200 && got.GetData()[b + 1] < 60)
                    ++drawn;
            }
            EXPECT_EQ(differing, 0);
            EXPECT_GT(drawn, 3) << "the red lines are there";
        }
    }
}

} // namespace
