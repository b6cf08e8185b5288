#pragma once
// A small rasteriser over a buffer of width x height x 3 bytes (RGB, rows top to bottom): enough
// for the programs' tool pictures, and it needs no display. Shapes are decided at the pixel
// centres, so a picture comes out the same on every machine.
#include <wx/gdicmn.h>
#include <wx/image.h>

#include <vector>

struct PictureRgb {
    unsigned char r, g, b;
};

class PicturePainter {
public:
    PicturePainter(int width, int height, PictureRgb background);

    int Width() const { return w; }
    int Height() const { return h; }
    const std::vector<unsigned char>& Bytes() const { return bytes; }
    // A copy of the picture.
    wxImage Image() const;

    // Pixels outside the picture are left out.
    void Pixel(int x, int y, PictureRgb c);
    void Fill(PictureRgb c) { FillRect(0, 0, w, h, c); }
    void FillRect(int x, int y, int width, int height, PictureRgb c);
    // The one-pixel outline of a rectangle.
    void Frame(int x, int y, int width, int height, PictureRgb c);
    // A line of the given width (square pen) through the points rounded along its longer side.
    void Line(double x0, double y0, double x1, double y1, PictureRgb c, int width = 1);
    // Bresenham's line between whole pixels (square pen). Where a step falls on a tie it picks
    // another pixel than Line, so a picture keeps the one it was drawn with.
    void BresenhamLine(int x0, int y0, int x1, int y1, PictureRgb c, int width = 1);
    void Disc(double cx, double cy, double r, PictureRgb c);
    // Part of a ring from angle a0 to a1 (degrees, clockwise from east on the screen).
    void Arc(double cx, double cy, double r, double a0, double a1, PictureRgb c, double width);
    void Circle(double cx, double cy, double r, PictureRgb c, double width = 1.0)
    {
        Arc(cx, cy, r, 0, 360, c, width);
    }
    // Filled polygon (even-odd rule at the pixel centres).
    void Polygon(const std::vector<wxRealPoint>& points, PictureRgb c);

private:
    int w, h;
    std::vector<unsigned char> bytes;
};
