/*
 * Draws the viewer's small pictures in code through a PicturePainter, choosing the drawing with a
 * switch on the index. Shared helpers draw recurring parts: arrows, pages, magnifiers, a colour
 * field, contours, terrain and tape controls. Grey pictures are built by drawing a colour picture
 * again and turning it grey. Pictures that are filled with the mask colour first get a mask set
 * afterwards in MyPictureImage. IsMasked has to name the same indexes that fill with MASK,
 * otherwise transparency goes wrong.
 */
#include "zephrin/MyBitmapsFunc.h"

#include "kit/PicturePainter.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using Rgb = PictureRgb;

// Untouched pixels of a masked picture keep this colour, and those are the pixels that become
// transparent.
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

// Wind-style arrow from tail to head with a filled head.
void Arrow(PicturePainter& p, int x0, int y0, int x1, int y1, Rgb c, int width = 1)
{
    p.BresenhamLine(x0, y0, x1, y1, c, width);
    // The head's two back corners lie 5 pixels behind the tip, at 0.5 radians on either side of
    // the line's direction.
    double a = std::atan2(y1 - y0, x1 - x0);
    double l = 5;
    wxPoint p1(int(std::lround(x1 - l * std::cos(a - 0.5))), int(std::lround(y1 - l * std::sin(a - 0.5))));
    wxPoint p2(int(std::lround(x1 - l * std::cos(a + 0.5))), int(std::lround(y1 - l * std::sin(a + 0.5))));
    // The filled triangle covers the line's end, so the tip stays sharp even on wide lines.
    p.Polygon({wxPoint(x1, y1), p1, p2}, c);
}

// A sheet of paper with a folded corner.
void Page(PicturePainter& p, int x, int y, int w, int h)
{
    // A pentagon with the top-right corner cut off 6 pixels each way; the two last lines draw the
    // fold.
    p.Polygon({wxPoint(x, y), wxPoint(x + w - 6, y), wxPoint(x + w, y + 6), wxPoint(x + w, y + h),
               wxPoint(x, y + h)},
              WHITE);
    p.BresenhamLine(x, y, x + w - 6, y, DARK);
    p.BresenhamLine(x + w - 6, y, x + w, y + 6, DARK);
    p.BresenhamLine(x + w, y + 6, x + w, y + h, DARK);
    p.BresenhamLine(x, y + h, x + w, y + h, DARK);
    p.BresenhamLine(x, y, x, y + h, DARK);
    p.BresenhamLine(x + w - 6, y, x + w - 6, y + 6, DARK);
    p.BresenhamLine(x + w - 6, y + 6, x + w, y + 6, DARK);
}

void Magnifier(PicturePainter& p, Rgb lens)
{
    // The lens is centred on pixel centres (9.5, 9.5) with radius 7, and the handle runs
    // down-right from (15, 15).
    p.Disc(9.5, 9.5, 7, lens);
    p.Circle(9.5, 9.5, 7, DARK, 2);
    p.BresenhamLine(15, 15, 21, 21, BROWN, 3);
}

// The coloured pressure field used by the bitmap and contour pictures.
void ColourField(PicturePainter& p)
{
    const Rgb bands[] = {{40, 60, 200},  {40, 160, 220}, {60, 190, 90},
                         {240, 220, 50}, {240, 130, 30}, {210, 40, 30}};
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x) {
            // Distance from (15, 9) plus a leftward skew of 0.3 times x. At (15, 9), d is 4.5,
            // giving band 1 and so bands[4], orange. At (0, 23), d is about 20.5, which clamps to
            // band 5 and gives bands[0], blue.
            double d = std::hypot(x - 15.0, y - 9.0) + 0.3 * x;
            int band = std::clamp(int(d / 4.0), 0, 5);
            p.Pixel(x, y, bands[5 - band]);
        }
}

void Terrain3D(PicturePainter& p, bool fromLeft)
{
    p.Fill({200, 225, 250});
    // Sea floor and mountain seen in perspective; the eye on one side.
    std::vector<wxRealPoint> ground{{0, 23},  {0, 16}, {5, 18},  {10, 7},
                                    {14, 12}, {18, 5}, {23, 14}, {23, 23}};
    // The right-hand view mirrors x about column 23, so the same outline serves both views.
    if (!fromLeft)
        for (auto& pt : ground)
            pt.x = 23 - pt.x;
    p.Polygon(ground, LAND);
    // Drawn after the land so the sea covers the foot of the mountain.
    p.FillRect(0, 19, 24, 5, SEA);
    // The eye sits at the side the view comes from, and the arrow points from it into the scene.
    int ex = fromLeft ? 2 : 21;
    p.Disc(ex + 0.5, 4.5, 2.5, WHITE);
    p.Disc(ex + 0.5, 4.5, 1.2, BLACK);
    Arrow(p, fromLeft ? 5 : 18, 5, fromLeft ? 10 : 13, 8, RED);
}

void Tape(PicturePainter& p, bool forward, Rgb c)
{
    // Forward points the triangle right with a bar on the right; backward is the mirror image.
    if (forward)
        p.Polygon({wxPoint(5, 3), wxPoint(20, 12), wxPoint(5, 21)}, c);
    else
        p.Polygon({wxPoint(19, 3), wxPoint(4, 12), wxPoint(19, 21)}, c);
    if (forward)
        p.FillRect(19, 3, 3, 19, c);
    else
        p.FillRect(2, 3, 3, 19, c);
}

void Contours(PicturePainter& p, Rgb c)
{
    // Radii 3, 7, 11 and 15; 19 exceeds 18, so four rings are drawn.
    for (double r = 3; r <= 18; r += 4)
        p.Circle(14, 10, r, c, 1.3);
    p.BresenhamLine(0, 23, 23, 23, c);
}

wxImage Grey(const wxImage& colour, double lighten)
{
    // Lighten moves each grey value toward white by that fraction. For example, 100 with 0.45
    // becomes 100 + 155 * 0.45 = 169.75, truncated to 169.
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
    // Pictures that do not fill first keep the PAPER background.
    PicturePainter p(24, 24, PAPER);
    switch (index) {
    case 0: // colour key: a column of colour bands with tick marks
        p.Fill(WHITE);
        {
            const Rgb bands[] = {{210, 40, 30}, {240, 130, 30}, {240, 220, 50},
                                 {60, 190, 90}, {40, 160, 220}, {40, 60, 200}};
            for (int i = 0; i < 6; ++i) {
                p.FillRect(3, 1 + 3 * i, 8, 4, bands[i]);
                p.BresenhamLine(13, 3 + 3 * i, 20, 3 + 3 * i, DARK);
            }
            p.Frame(2, 0, 10, 21, BLACK);
        }
        break;
    case 1: // dividers
        p.BresenhamLine(12, 4, 5, 21, DARK, 2);
        p.BresenhamLine(12, 4, 19, 21, DARK, 2);
        p.Disc(12, 4, 3, ORANGE);
        p.BresenhamLine(12, 0, 12, 2, DARK, 2);
        p.BresenhamLine(3, 22, 21, 22, RED);
        break;
    case 2: // vector data: wind arrows
        p.Fill(WHITE);
        Arrow(p, 1, 21, 10, 13, BLUE);
        Arrow(p, 11, 21, 20, 13, BLUE);
        Arrow(p, 2, 11, 11, 3, BLUE);
        Arrow(p, 12, 11, 21, 3, BLUE);
        break;
    case 3: // picture mosaic: four satellite tiles
        p.FillRect(1, 1, 10, 10, {90, 90, 110});
        p.FillRect(13, 1, 10, 10, {170, 170, 190});
        p.FillRect(1, 13, 10, 10, {200, 200, 210});
        p.FillRect(13, 13, 10, 10, {120, 120, 140});
        p.BresenhamLine(3, 8, 9, 3, WHITE);
        p.BresenhamLine(15, 20, 21, 15, WHITE);
        p.Disc(17, 5, 2.5, WHITE);
        break;
    case 4: // satellite dish (masked)
        // Everything left in the mask colour turns transparent in MyPictureImage, which only
        // happens for the indexes IsMasked lists.
        p.Fill(MASK);
        p.Polygon({wxPoint(3, 4), wxPoint(18, 19), wxPoint(6, 20), wxPoint(2, 14)}, GREY);
        p.BresenhamLine(8, 14, 16, 6, DARK, 2);
        p.Disc(16, 6, 2, RED);
        p.BresenhamLine(9, 20, 9, 23, DARK, 2);
        p.BresenhamLine(4, 23, 14, 23, DARK, 2);
        break;
    case 5: // open folder holding a grid
        p.Polygon(
            {wxPoint(1, 6), wxPoint(8, 6), wxPoint(10, 8), wxPoint(20, 8), wxPoint(20, 21), wxPoint(1, 21)},
            {200, 150, 30});
        p.Polygon({wxPoint(5, 12), wxPoint(23, 12), wxPoint(20, 21), wxPoint(1, 21)}, YELLOW);
        for (int x = 7; x < 20; x += 4)
            p.BresenhamLine(x, 14, x - 1, 19, BLUE);
        p.BresenhamLine(5, 16, 20, 16, BLUE);
        break;
    case 6: Terrain3D(p, true); break;
    case 7: // print preview: page and magnifier (masked)
        p.Fill(MASK);
        Page(p, 2, 1, 14, 19);
        for (int y = 5; y < 17; y += 3)
            p.BresenhamLine(4, y, 11, y, GREY);
        p.Circle(15, 14, 5, DARK, 2);
        p.Disc(15, 14, 4, SKY);
        p.BresenhamLine(19, 18, 23, 22, BROWN, 3);
        break;
    case 8: // printer (masked)
        p.Fill(MASK);
        Page(p, 6, 1, 12, 9);
        p.FillRect(1, 10, 22, 9, {110, 110, 120});
        p.Frame(1, 10, 22, 9, BLACK);
        p.FillRect(5, 17, 14, 6, WHITE);
        p.Frame(5, 17, 14, 6, DARK);
        p.Disc(19, 13, 1.5, GREEN);
        break;
    case 9: // new blank sheet with a sparkle
        Page(p, 4, 2, 15, 20);
        p.BresenhamLine(17, 14, 23, 20, ORANGE);
        p.BresenhamLine(23, 14, 17, 20, ORANGE);
        p.BresenhamLine(20, 13, 20, 21, YELLOW);
        p.BresenhamLine(16, 17, 23, 17, YELLOW);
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
        p.BresenhamLine(12, 1, 12, 22, BLACK);
        p.BresenhamLine(1, 12, 22, 12, BLACK);
        p.Disc(12, 12, 2, RED);
        break;
    case 13: // pointer (masked)
        p.Fill(MASK);
        p.Polygon({wxPoint(5, 2), wxPoint(5, 19), wxPoint(9, 15), wxPoint(13, 22), wxPoint(16, 20),
                   wxPoint(12, 14), wxPoint(18, 14)},
                  WHITE);
        p.BresenhamLine(5, 2, 5, 19, BLACK);
        p.BresenhamLine(5, 19, 9, 15, BLACK);
        p.BresenhamLine(9, 15, 13, 22, BLACK);
        p.BresenhamLine(13, 22, 16, 20, BLACK);
        p.BresenhamLine(16, 20, 12, 14, BLACK);
        p.BresenhamLine(12, 14, 18, 14, BLACK);
        p.BresenhamLine(18, 14, 5, 2, BLACK);
        break;
    case 14: Terrain3D(p, false); break;
    case 15: // e-mail: envelope
        p.FillRect(1, 5, 22, 15, WHITE);
        p.Frame(1, 5, 22, 15, DARK);
        p.BresenhamLine(1, 5, 12, 13, DARK);
        p.BresenhamLine(22, 5, 12, 13, DARK);
        p.BresenhamLine(1, 19, 9, 11, DARK);
        p.BresenhamLine(22, 19, 15, 11, DARK);
        p.Disc(19, 17, 3, RED);
        break;
    case 16: // plotter: pencil drawing a course line
        p.Fill(WHITE);
        p.BresenhamLine(1, 22, 8, 16, RED, 2);
        p.BresenhamLine(8, 16, 12, 17, RED, 2);
        p.Polygon({wxPoint(12, 17), wxPoint(14, 11), wxPoint(22, 3), wxPoint(23, 7), wxPoint(16, 15)},
                  YELLOW);
        p.BresenhamLine(14, 11, 22, 3, BROWN);
        p.BresenhamLine(16, 15, 23, 7, BROWN);
        p.Polygon({wxPoint(12, 17), wxPoint(14, 12), wxPoint(16, 15)}, {230, 190, 140});
        break;
    case 17: // weather: sun behind a cloud
        p.Fill(SKY);
        p.Disc(15, 8, 5, YELLOW);
        for (int i = 0; i < 8; ++i) {
            // Eight rays, one every 45 degrees, running from radius 7 to radius 9 around the sun's
            // centre.
            double a = i * M_PI / 4;
            p.BresenhamLine(int(15 + 7 * std::cos(a)), int(8 + 7 * std::sin(a)), int(15 + 9 * std::cos(a)),
                            int(8 + 9 * std::sin(a)), ORANGE);
        }
        p.Disc(7, 16, 5, WHITE);
        p.Disc(13, 15, 5, WHITE);
        p.FillRect(3, 16, 16, 5, WHITE);
        break;
    case 18: // GPS: a satellite sending to a position mark on the earth
        p.Fill({10, 20, 60});
        // The centre lies below the picture, so only the top arc of the earth shows.
        p.Disc(12, 34, 14, SEA);
        p.FillRect(2, 3, 6, 4, SKY);
        p.FillRect(16, 3, 6, 4, SKY);
        p.FillRect(9, 2, 6, 6, YELLOW);
        p.BresenhamLine(8, 5, 9, 5, WHITE);
        p.BresenhamLine(15, 5, 16, 5, WHITE);
        for (int y = 9; y < 18; y += 3)
            p.BresenhamLine(12, y, 12, y + 1, WHITE);
        p.BresenhamLine(7, 10, 9, 13, WHITE);
        p.BresenhamLine(17, 10, 15, 13, WHITE);
        p.Polygon({wxPoint(9, 17), wxPoint(15, 17), wxPoint(12, 23)}, RED);
        p.Disc(12, 17.5, 3, RED);
        p.Disc(12, 17.5, 1.2, WHITE);
        break;
    case 19: Tape(p, true, GREEN); break;
    case 20: ColourField(p); break;
    case 21:
    // Both indexes return the same 32 by 32 drawing from their own painter; p is not used.
    case 10076: { // About picture: a sailing boat, 32 by 32
        PicturePainter q(32, 32, SKY);
        q.FillRect(0, 22, 32, 10, SEA);
        q.Polygon({wxPoint(15, 2), wxPoint(15, 20), wxPoint(4, 20)}, WHITE);
        q.Polygon({wxPoint(17, 5), wxPoint(17, 20), wxPoint(26, 20)}, {250, 240, 220});
        q.BresenhamLine(16, 1, 16, 22, BROWN, 2);
        q.Polygon({wxPoint(5, 22), wxPoint(28, 22), wxPoint(24, 27), wxPoint(9, 27)}, RED);
        q.Disc(27, 6, 3, YELLOW);
        return q.Image();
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
        // These two white rectangles erase the middle and lower parts of the circles, leaving arcs
        // on both sides of the mast.
        p.FillRect(8, 0, 9, 16, WHITE);
        p.FillRect(0, 11, 24, 13, WHITE);
        p.BresenhamLine(12, 3, 12, 14, DARK);
        p.Disc(12, 3, 1.5, RED);
        p.Polygon({wxPoint(1, 17), wxPoint(23, 17), wxPoint(19, 23), wxPoint(5, 23)}, NAVY);
        p.FillRect(7, 13, 10, 4, RED);
        break;
    case 25: // zoom in
        Magnifier(p, WHITE);
        p.BresenhamLine(5, 9, 13, 9, BLACK, 2);
        p.BresenhamLine(9, 5, 9, 13, BLACK, 2);
        break;
    case 26: // zoom out
        Magnifier(p, WHITE);
        p.BresenhamLine(5, 9, 13, 9, BLACK, 2);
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
    // Grey versions of colour pictures, made by drawing the colour picture again; 38 in turn greys
    // 37, which is drawn in colour first.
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
        p.BresenhamLine(0, 0, 23, 0, {70, 70, 70});
        return p.Image();
    // Picture 37 is already grey, so this only lightens it, and more strongly than the others.
    case 38: return Grey(Draw(37), 0.55);
    default: return wxImage();
    }
    return p.Image();
}

bool IsMasked(unsigned long index)
{
    // Must list exactly the cases that begin with p.Fill(MASK).
    return index == 4 || index == 7 || index == 8 || index == 13;
}

} // namespace

wxImage MyPictureImage(unsigned long index)
{
    wxImage image = Draw(index);
    // An invalid image from an unknown index gets no mask.
    if (image.IsOk() && IsMasked(index))
        image.SetMaskColour(PICTURE_MASK_RED, PICTURE_MASK_GREEN, PICTURE_MASK_BLUE);
    return image;
}

wxBitmap MyBitmapsFunc(unsigned long index)
{
    wxImage image = MyPictureImage(index);
    // An unknown index gives the null bitmap rather than an invalid one.
    if (!image.IsOk())
        return wxNullBitmap;
    return wxBitmap(image);
}
