#include "zephrin/MyBitmapsFunc.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

struct Rgb {
    unsigned char r, g, b;
};

constexpr Rgb MASK{PICTURE_MASK_RED, PICTURE_MASK_GREEN, PICTURE_MASK_BLUE};
constexpr Rgb PAPER{238, 238, 232};
constexpr Rgb WHITE{255, 255, 255};
constexpr Rgb BLACK{0, 0, 0};
constexpr Rgb DARK{60, 60, 60};
constexpr Rgb NAVY{20, 40, 140};
constexpr Rgb BLUE{40, 90, 220};
constexpr Rgb SKY{120, 180, 240};
constexpr Rgb SEA{30, 110, 200};
constexpr Rgb DEEP{10, 40, 120};
constexpr Rgb GREEN{30, 150, 50};
constexpr Rgb LAND{150, 110, 60};
constexpr Rgb RED{210, 30, 30};
constexpr Rgb ORANGE{240, 140, 20};
constexpr Rgb YELLOW{245, 210, 40};
constexpr Rgb BROWN{120, 80, 40};
constexpr Rgb GREY{150, 150, 150};

// A tiny rasteriser over a wxImage: enough for pictograms, and it needs no display.
class Painter {
public:
    Painter(int size, Rgb background) : image(size, size) { Fill(background); }

    void Fill(Rgb c) { FillRect(0, 0, image.GetWidth(), image.GetHeight(), c); }

    void Pixel(int x, int y, Rgb c)
    {
        if (x >= 0 && y >= 0 && x < image.GetWidth() && y < image.GetHeight())
            image.SetRGB(x, y, c.r, c.g, c.b);
    }

    void FillRect(int x, int y, int w, int h, Rgb c)
    {
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i)
                Pixel(i, j, c);
    }

    void Rect(int x, int y, int w, int h, Rgb c)
    {
        Line(x, y, x + w - 1, y, c);
        Line(x, y + h - 1, x + w - 1, y + h - 1, c);
        Line(x, y, x, y + h - 1, c);
        Line(x + w - 1, y, x + w - 1, y + h - 1, c);
    }

    // Line of the given width (square pen).
    void Line(int x0, int y0, int x1, int y1, Rgb c, int width = 1)
    {
        int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
        int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
        int err = dx + dy;
        for (;;) {
            Dot(x0, y0, c, width);
            if (x0 == x1 && y0 == y1)
                break;
            int e2 = 2 * err;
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

    void Circle(double cx, double cy, double r, Rgb c, double width = 1.0)
    {
        for (int y = 0; y < image.GetHeight(); ++y)
            for (int x = 0; x < image.GetWidth(); ++x) {
                double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
                if (std::fabs(d - r) <= width / 2)
                    Pixel(x, y, c);
            }
    }

    void Disc(double cx, double cy, double r, Rgb c)
    {
        for (int y = 0; y < image.GetHeight(); ++y)
            for (int x = 0; x < image.GetWidth(); ++x)
                if (std::hypot(x + 0.5 - cx, y + 0.5 - cy) <= r)
                    Pixel(x, y, c);
    }

    // Filled polygon (even-odd rule, pixel centres).
    void Polygon(const std::vector<wxPoint>& pts, Rgb c)
    {
        for (int y = 0; y < image.GetHeight(); ++y) {
            double py = y + 0.5;
            std::vector<double> xs;
            for (size_t i = 0; i < pts.size(); ++i) {
                const wxPoint& a = pts[i];
                const wxPoint& b = pts[(i + 1) % pts.size()];
                if ((a.y <= py && b.y > py) || (b.y <= py && a.y > py))
                    xs.push_back(a.x + (py - a.y) * (b.x - a.x) / double(b.y - a.y));
            }
            std::sort(xs.begin(), xs.end());
            for (size_t i = 0; i + 1 < xs.size(); i += 2)
                for (int x = 0; x < image.GetWidth(); ++x)
                    if (x + 0.5 >= xs[i] && x + 0.5 <= xs[i + 1])
                        Pixel(x, y, c);
        }
    }

    // Wind-style arrow from tail to head with a filled head.
    void Arrow(int x0, int y0, int x1, int y1, Rgb c, int width = 1)
    {
        Line(x0, y0, x1, y1, c, width);
        double a = std::atan2(y1 - y0, x1 - x0);
        double l = 5;
        wxPoint p1(int(std::lround(x1 - l * std::cos(a - 0.5))),
                   int(std::lround(y1 - l * std::sin(a - 0.5))));
        wxPoint p2(int(std::lround(x1 - l * std::cos(a + 0.5))),
                   int(std::lround(y1 - l * std::sin(a + 0.5))));
        Polygon({wxPoint(x1, y1), p1, p2}, c);
    }

    wxImage image;

private:
    void Dot(int x, int y, Rgb c, int width)
    {
        int lo = -(width - 1) / 2;
        for (int j = lo; j < lo + width; ++j)
            for (int i = lo; i < lo + width; ++i)
                Pixel(x + i, y + j, c);
    }
};

// A sheet of paper with a folded corner.
void Page(Painter& p, int x, int y, int w, int h)
{
    p.Polygon({wxPoint(x, y), wxPoint(x + w - 6, y), wxPoint(x + w, y + 6), wxPoint(x + w, y + h),
               wxPoint(x, y + h)},
              WHITE);
    p.Line(x, y, x + w - 6, y, DARK);
    p.Line(x + w - 6, y, x + w, y + 6, DARK);
    p.Line(x + w, y + 6, x + w, y + h, DARK);
    p.Line(x, y + h, x + w, y + h, DARK);
    p.Line(x, y, x, y + h, DARK);
    p.Line(x + w - 6, y, x + w - 6, y + 6, DARK);
    p.Line(x + w - 6, y + 6, x + w, y + 6, DARK);
}

void Magnifier(Painter& p, Rgb lens)
{
    p.Disc(9.5, 9.5, 7, lens);
    p.Circle(9.5, 9.5, 7, DARK, 2);
    p.Line(15, 15, 21, 21, BROWN, 3);
}

// The coloured pressure field used by the bitmap and contour pictures.
void ColourField(Painter& p)
{
    const Rgb bands[] = {{40, 60, 200},  {40, 160, 220}, {60, 190, 90},
                         {240, 220, 50}, {240, 130, 30}, {210, 40, 30}};
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x) {
            double d = std::hypot(x - 15.0, y - 9.0) + 0.3 * x;
            int band = std::clamp(int(d / 4.0), 0, 5);
            p.Pixel(x, y, bands[5 - band]);
        }
}

void Terrain3D(Painter& p, bool fromLeft)
{
    p.Fill({200, 225, 250});
    // Sea floor and mountain seen in perspective; the eye on one side.
    std::vector<wxPoint> ground{wxPoint(0, 23),  wxPoint(0, 16), wxPoint(5, 18),  wxPoint(10, 7),
                                wxPoint(14, 12), wxPoint(18, 5), wxPoint(23, 14), wxPoint(23, 23)};
    if (!fromLeft)
        for (auto& pt : ground)
            pt.x = 23 - pt.x;
    p.Polygon(ground, LAND);
    p.FillRect(0, 19, 24, 5, SEA);
    int ex = fromLeft ? 2 : 21;
    p.Disc(ex + 0.5, 4.5, 2.5, WHITE);
    p.Disc(ex + 0.5, 4.5, 1.2, BLACK);
    p.Arrow(fromLeft ? 5 : 18, 5, fromLeft ? 10 : 13, 8, RED);
}

void Tape(Painter& p, bool forward, Rgb c)
{
    if (forward)
        p.Polygon({wxPoint(5, 3), wxPoint(20, 12), wxPoint(5, 21)}, c);
    else
        p.Polygon({wxPoint(19, 3), wxPoint(4, 12), wxPoint(19, 21)}, c);
    if (forward)
        p.FillRect(19, 3, 3, 19, c);
    else
        p.FillRect(2, 3, 3, 19, c);
}

void Contours(Painter& p, Rgb c)
{
    for (double r = 3; r <= 18; r += 4)
        p.Circle(14, 10, r, c, 1.3);
    p.Line(0, 23, 23, 23, c);
}

wxImage Grey(const wxImage& colour, double lighten)
{
    wxImage g = colour.ConvertToGreyscale();
    unsigned char* d = g.GetData();
    for (int i = 0; i < g.GetWidth() * g.GetHeight(); ++i) {
        unsigned char v = static_cast<unsigned char>(d[3 * i] + (255 - d[3 * i]) * lighten);
        d[3 * i] = d[3 * i + 1] = d[3 * i + 2] = v;
    }
    return g;
}

wxImage Draw(unsigned long index)
{
    Painter p(24, PAPER);
    switch (index) {
    case 0: // colour key: a column of colour bands with tick marks
        p.Fill(WHITE);
        {
            const Rgb bands[] = {{210, 40, 30}, {240, 130, 30}, {240, 220, 50},
                                 {60, 190, 90}, {40, 160, 220}, {40, 60, 200}};
            for (int i = 0; i < 6; ++i) {
                p.FillRect(3, 1 + 3 * i, 8, 4, bands[i]);
                p.Line(13, 3 + 3 * i, 20, 3 + 3 * i, DARK);
            }
            p.Rect(2, 0, 10, 21, BLACK);
        }
        break;
    case 1: // dividers
        p.Line(12, 4, 5, 21, DARK, 2);
        p.Line(12, 4, 19, 21, DARK, 2);
        p.Disc(12, 4, 3, ORANGE);
        p.Line(12, 0, 12, 2, DARK, 2);
        p.Line(3, 22, 21, 22, RED);
        break;
    case 2: // vector data: wind arrows
        p.Fill(WHITE);
        p.Arrow(1, 21, 10, 13, BLUE);
        p.Arrow(11, 21, 20, 13, BLUE);
        p.Arrow(2, 11, 11, 3, BLUE);
        p.Arrow(12, 11, 21, 3, BLUE);
        break;
    case 3: // picture mosaic: four satellite tiles
        p.FillRect(1, 1, 10, 10, {90, 90, 110});
        p.FillRect(13, 1, 10, 10, {170, 170, 190});
        p.FillRect(1, 13, 10, 10, {200, 200, 210});
        p.FillRect(13, 13, 10, 10, {120, 120, 140});
        p.Line(3, 8, 9, 3, WHITE);
        p.Line(15, 20, 21, 15, WHITE);
        p.Disc(17, 5, 2.5, WHITE);
        break;
    case 4: // satellite dish (masked)
        p.Fill(MASK);
        p.Polygon({wxPoint(3, 4), wxPoint(18, 19), wxPoint(6, 20), wxPoint(2, 14)}, GREY);
        p.Line(8, 14, 16, 6, DARK, 2);
        p.Disc(16, 6, 2, RED);
        p.Line(9, 20, 9, 23, DARK, 2);
        p.Line(4, 23, 14, 23, DARK, 2);
        break;
    case 5: // open folder holding a grid
        p.Polygon(
            {wxPoint(1, 6), wxPoint(8, 6), wxPoint(10, 8), wxPoint(20, 8), wxPoint(20, 21), wxPoint(1, 21)},
            {200, 150, 30});
        p.Polygon({wxPoint(5, 12), wxPoint(23, 12), wxPoint(20, 21), wxPoint(1, 21)}, YELLOW);
        for (int x = 7; x < 20; x += 4)
            p.Line(x, 14, x - 1, 19, BLUE);
        p.Line(5, 16, 20, 16, BLUE);
        break;
    case 6: Terrain3D(p, true); break;
    case 7: // print preview: page and magnifier (masked)
        p.Fill(MASK);
        Page(p, 2, 1, 14, 19);
        for (int y = 5; y < 17; y += 3)
            p.Line(4, y, 11, y, GREY);
        p.Circle(15, 14, 5, DARK, 2);
        p.Disc(15, 14, 4, SKY);
        p.Line(19, 18, 23, 22, BROWN, 3);
        break;
    case 8: // printer (masked)
        p.Fill(MASK);
        Page(p, 6, 1, 12, 9);
        p.FillRect(1, 10, 22, 9, {110, 110, 120});
        p.Rect(1, 10, 22, 9, BLACK);
        p.FillRect(5, 17, 14, 6, WHITE);
        p.Rect(5, 17, 14, 6, DARK);
        p.Disc(19, 13, 1.5, GREEN);
        break;
    case 9: // new blank sheet with a sparkle
        Page(p, 4, 2, 15, 20);
        p.Line(17, 14, 23, 20, ORANGE);
        p.Line(23, 14, 17, 20, ORANGE);
        p.Line(20, 13, 20, 21, YELLOW);
        p.Line(16, 17, 23, 17, YELLOW);
        break;
    case 10: // about: information sign
        p.Disc(12, 12, 11, BLUE);
        p.Disc(12, 6, 2, WHITE);
        p.FillRect(10, 10, 4, 9, WHITE);
        p.FillRect(8, 18, 8, 2, WHITE);
        break;
    case 11: Tape(p, false, GREEN); break;
    case 12: // position: cross hairs over a ring
        p.Fill(WHITE);
        p.Circle(12, 12, 7, RED, 2);
        p.Line(12, 1, 12, 22, BLACK);
        p.Line(1, 12, 22, 12, BLACK);
        p.Disc(12, 12, 2, RED);
        break;
    case 13: // pointer (masked)
        p.Fill(MASK);
        p.Polygon({wxPoint(5, 2), wxPoint(5, 19), wxPoint(9, 15), wxPoint(13, 22), wxPoint(16, 20),
                   wxPoint(12, 14), wxPoint(18, 14)},
                  WHITE);
        p.Line(5, 2, 5, 19, BLACK);
        p.Line(5, 19, 9, 15, BLACK);
        p.Line(9, 15, 13, 22, BLACK);
        p.Line(13, 22, 16, 20, BLACK);
        p.Line(16, 20, 12, 14, BLACK);
        p.Line(12, 14, 18, 14, BLACK);
        p.Line(18, 14, 5, 2, BLACK);
        break;
    case 14: Terrain3D(p, false); break;
    case 15: // e-mail: envelope
        p.FillRect(1, 5, 22, 15, WHITE);
        p.Rect(1, 5, 22, 15, DARK);
        p.Line(1, 5, 12, 13, DARK);
        p.Line(22, 5, 12, 13, DARK);
        p.Line(1, 19, 9, 11, DARK);
        p.Line(22, 19, 15, 11, DARK);
        p.Disc(19, 17, 3, RED);
        break;
    case 16: // plotter: pencil drawing a course line
        p.Fill(WHITE);
        p.Line(1, 22, 8, 16, RED, 2);
        p.Line(8, 16, 12, 17, RED, 2);
        p.Polygon({wxPoint(12, 17), wxPoint(14, 11), wxPoint(22, 3), wxPoint(23, 7), wxPoint(16, 15)},
                  YELLOW);
        p.Line(14, 11, 22, 3, BROWN);
        p.Line(16, 15, 23, 7, BROWN);
        p.Polygon({wxPoint(12, 17), wxPoint(14, 12), wxPoint(16, 15)}, {230, 190, 140});
        break;
    case 17: // weather: sun behind a cloud
        p.Fill(SKY);
        p.Disc(15, 8, 5, YELLOW);
        for (int i = 0; i < 8; ++i) {
            double a = i * M_PI / 4;
            p.Line(int(15 + 7 * std::cos(a)), int(8 + 7 * std::sin(a)), int(15 + 9 * std::cos(a)),
                   int(8 + 9 * std::sin(a)), ORANGE);
        }
        p.Disc(7, 16, 5, WHITE);
        p.Disc(13, 15, 5, WHITE);
        p.FillRect(3, 16, 16, 5, WHITE);
        break;
    case 18: // GPS: a satellite sending to a position mark on the earth
        p.Fill({10, 20, 60});
        p.Disc(12, 34, 14, SEA);
        p.FillRect(2, 3, 6, 4, SKY);
        p.FillRect(16, 3, 6, 4, SKY);
        p.FillRect(9, 2, 6, 6, YELLOW);
        p.Line(8, 5, 9, 5, WHITE);
        p.Line(15, 5, 16, 5, WHITE);
        for (int y = 9; y < 18; y += 3)
            p.Line(12, y, 12, y + 1, WHITE);
        p.Line(7, 10, 9, 13, WHITE);
        p.Line(17, 10, 15, 13, WHITE);
        p.Polygon({wxPoint(9, 17), wxPoint(15, 17), wxPoint(12, 23)}, RED);
        p.Disc(12, 17.5, 3, RED);
        p.Disc(12, 17.5, 1.2, WHITE);
        break;
    case 19: Tape(p, true, GREEN); break;
    case 20: ColourField(p); break;
    case 21:
    case 10076: { // About picture: a sailing boat, 32 by 32
        Painter q(32, SKY);
        q.FillRect(0, 22, 32, 10, SEA);
        q.Polygon({wxPoint(15, 2), wxPoint(15, 20), wxPoint(4, 20)}, WHITE);
        q.Polygon({wxPoint(17, 5), wxPoint(17, 20), wxPoint(26, 20)}, {250, 240, 220});
        q.Line(16, 1, 16, 22, BROWN, 2);
        q.Polygon({wxPoint(5, 22), wxPoint(28, 22), wxPoint(24, 27), wxPoint(9, 27)}, RED);
        q.Disc(27, 6, 3, YELLOW);
        return q.image;
    }
    case 22: // stacked layers
        p.Polygon({wxPoint(12, 13), wxPoint(23, 17), wxPoint(12, 22), wxPoint(1, 17)}, BLUE);
        p.Polygon({wxPoint(12, 8), wxPoint(23, 12), wxPoint(12, 17), wxPoint(1, 12)}, GREEN);
        p.Polygon({wxPoint(12, 2), wxPoint(23, 7), wxPoint(12, 12), wxPoint(1, 7)}, ORANGE);
        break;
    case 23: // bathymetric map: depth bands around land
        p.Fill(DEEP);
        p.Disc(8, 8, 14, {20, 70, 170});
        p.Disc(6, 6, 10, SEA);
        p.Disc(5, 5, 7, {120, 190, 230});
        p.Polygon({wxPoint(0, 0), wxPoint(9, 0), wxPoint(7, 4), wxPoint(4, 7), wxPoint(0, 8)}, GREEN);
        p.Disc(2, 2, 2, LAND);
        break;
    case 24: // AIS: a ship sending radio waves
        p.Fill(WHITE);
        p.Circle(12, 6, 4, GREEN, 1.3);
        p.Circle(12, 6, 7.5, GREEN, 1.3);
        p.FillRect(8, 0, 9, 16, WHITE);
        p.FillRect(0, 11, 24, 13, WHITE);
        p.Line(12, 3, 12, 14, DARK);
        p.Disc(12, 3, 1.5, RED);
        p.Polygon({wxPoint(1, 17), wxPoint(23, 17), wxPoint(19, 23), wxPoint(5, 23)}, NAVY);
        p.FillRect(7, 13, 10, 4, RED);
        break;
    case 25: // zoom in
        Magnifier(p, WHITE);
        p.Line(5, 9, 13, 9, BLACK, 2);
        p.Line(9, 5, 9, 13, BLACK, 2);
        break;
    case 26: // zoom out
        Magnifier(p, WHITE);
        p.Line(5, 9, 13, 9, BLACK, 2);
        break;
    case 27: // contours over a colour field
        ColourField(p);
        Contours(p, BLACK);
        break;
    case 28: // animate: film strip with play mark
        p.FillRect(2, 1, 20, 22, DARK);
        for (int y = 2; y < 22; y += 4) {
            p.FillRect(3, y, 2, 2, WHITE);
            p.FillRect(19, y, 2, 2, WHITE);
        }
        p.FillRect(6, 2, 12, 20, SKY);
        p.Polygon({wxPoint(9, 7), wxPoint(16, 12), wxPoint(9, 17)}, RED);
        break;
    case 29: return Grey(Draw(2), 0.45);
    case 30: return Grey(Draw(20), 0.45);
    case 31: return Grey(Draw(22), 0.45);
    case 32: return Grey(Draw(23), 0.45);
    case 33: return Grey(Draw(27), 0.45);
    case 34: return Grey(Draw(28), 0.45);
    case 35: return Grey(Draw(19), 0.45);
    case 36: return Grey(Draw(11), 0.45);
    case 37: // contour lines alone, drawn in grey (main frame's contour tool)
        p.Fill({235, 235, 235});
        Contours(p, {70, 70, 70});
        p.Line(0, 0, 23, 0, {70, 70, 70});
        return p.image;
    case 38: return Grey(Draw(37), 0.55);
    default: return wxImage();
    }
    return p.image;
}

bool IsMasked(unsigned long index)
{
    return index == 4 || index == 7 || index == 8 || index == 13;
}

} // namespace

wxImage MyPictureImage(unsigned long index)
{
    wxImage image = Draw(index);
    if (image.IsOk() && IsMasked(index))
        image.SetMaskColour(PICTURE_MASK_RED, PICTURE_MASK_GREEN, PICTURE_MASK_BLUE);
    return image;
}

wxBitmap MyBitmapsFunc(unsigned long index)
{
    wxImage image = MyPictureImage(index);
    if (!image.IsOk())
        return wxNullBitmap;
    return wxBitmap(image);
}
