/*
 * Draws shapes into a packed RGB buffer, three bytes per pixel and row after row, and copies it
 * into a wxImage on request. Every shape ends in Pixel, which drops points outside the picture, so
 * shapes may reach past the edges. Line and BresenhamLine stamp a square pen through FillRect at
 * each step. Disc, Arc and Polygon test the centre of every pixel in the picture.
 */
#include "kit/PicturePainter.h"

#include <algorithm>
#include <cmath>

PicturePainter::PicturePainter(int width, int height, PictureRgb background)
    : w(width), h(height), bytes(size_t(width) * height * 3)
{
    Fill(background);
}

wxImage PicturePainter::Image() const
{
    // The image is made without clearing it, since the copy overwrites all of its w*h*3 bytes.
    wxImage image(w, h, false);
    std::copy(bytes.begin(), bytes.end(), image.GetData());
    return image;
}

void PicturePainter::Pixel(int x, int y, PictureRgb c)
{
    if (x < 0 || y < 0 || x >= w || y >= h)
        return;
    // In a picture 4 wide, pixel (2, 1) starts at byte (1*4 + 2)*3 = 18.
    unsigned char* p = &bytes[(size_t(y) * w + x) * 3];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
}

void PicturePainter::FillRect(int x, int y, int width, int height, PictureRgb c)
{
    for (int j = y; j < y + height; ++j)
        for (int i = x; i < x + width; ++i)
            Pixel(i, j, c);
}

void PicturePainter::Frame(int x, int y, int width, int height, PictureRgb c)
{
    Line(x, y, x + width - 1, y, c);
    Line(x, y + height - 1, x + width - 1, y + height - 1, c);
    Line(x, y, x, y + height - 1, c);
    Line(x + width - 1, y, x + width - 1, y + height - 1, c);
}

void PicturePainter::Line(double x0, double y0, double x1, double y1, PictureRgb c, int width)
{
    // There is one step per pixel along the longer span, rounded up, and at least one step. From
    // (0, 0) to (3.2, 1) that gives n = 4, so five points are stamped; a line of zero length
    // stamps its start twice.
    const int n = std::max(1, int(std::ceil(std::max(std::fabs(x1 - x0), std::fabs(y1 - y0)))));
    // This offset centres the pen. Width 3 gives -1 and covers x-1..x+1. Width 2 gives 0 (the
    // division truncates) and covers x..x+1.
    const int lo = -(width - 1) / 2;
    for (int k = 0; k <= n; ++k) {
        const int x = int(std::lround(x0 + (x1 - x0) * k / n));
        const int y = int(std::lround(y0 + (y1 - y0) * k / n));
        FillRect(x + lo, y + lo, width, width, c);
    }
}

void PicturePainter::BresenhamLine(int x0, int y0, int x1, int y1, PictureRgb c, int width)
{
    const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    const int lo = -(width - 1) / 2;
    // err holds dx plus a negative dy. Doubled, it chooses whether this step moves in x, in y, or
    // in both on a diagonal.
    int err = dx + dy;
    for (;;) {
        FillRect(x0 + lo, y0 + lo, width, width, c);
        if (x0 == x1 && y0 == y1)
            break;
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

void PicturePainter::Disc(double cx, double cy, double r, PictureRgb c)
{
    // The cost grows with the size of the picture, not with the size of the disc.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (std::hypot(x + 0.5 - cx, y + 0.5 - cy) <= r)
                Pixel(x, y, c);
}

void PicturePainter::Arc(double cx, double cy, double r, double a0, double a1, PictureRgb c, double width)
{
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
            // The angle is folded into [0, 360). Screen y grows downward, so the angle increases
            // clockwise.
            double a = std::atan2(dy, dx) * 180 / M_PI;
            if (a < 0)
                a += 360;
            // A pixel is kept when its centre lies within half the width of the ring and its angle
            // lies between a0 and a1 inclusive.
            if (std::fabs(std::hypot(dx, dy) - r) <= width / 2 && a >= a0 && a <= a1)
                Pixel(x, y, c);
        }
}

void PicturePainter::Polygon(const std::vector<wxRealPoint>& points, PictureRgb c)
{
    for (int y = 0; y < h; ++y) {
        const double py = y + 0.5;
        std::vector<double> xs;
        for (size_t i = 0; i < points.size(); ++i) {
            const wxRealPoint& a = points[i];
            const wxRealPoint& b = points[(i + 1) % points.size()];
            // The half-open test counts a vertex shared by two edges once and skips horizontal
            // edges, whose crossing would divide by zero. The edge from the last point back to the
            // first closes the shape.
            if ((a.y <= py && b.y > py) || (b.y <= py && a.y > py))
                xs.push_back(a.x + (py - a.y) * (b.x - a.x) / (b.y - a.y));
        }
        std::sort(xs.begin(), xs.end());
        // Sorted crossings pair off into the spans that lie inside the polygon.
        for (size_t i = 0; i + 1 < xs.size(); i += 2)
            for (int x = 0; x < w; ++x)
                if (x + 0.5 >= xs[i] && x + 0.5 <= xs[i + 1])
                    Pixel(x, y, c);
    }
}
