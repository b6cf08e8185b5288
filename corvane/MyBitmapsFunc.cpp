/*
 * Draws the program's pictures in code. Each Picture pairs a square size, a palette of
 * one-character keys and a function that gives the key of pixel (x, y). Find picks the Picture for
 * an index. MyBitmapsFunc then asks that function for every pixel to write XPM text and builds a
 * wxBitmap from it. The tables are built on Find's first call.
 */
#include "corvane/MyBitmapsFunc.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

// One picture: its colours ("c #RRGGBB" per character) and a pixel rule.
struct Picture {
    int size;
    std::vector<std::pair<char, const char*>> colours;
    // Must return a key listed in colours for every x and y from 0 to size - 1.
    char (*pixel)(int x, int y);
};

constexpr int TOOL = 25;

// Columns and rows 2 and size - 3, each running across the whole picture; for size 25 that is 2
// and 22.
bool Frame(int x, int y, int size)
{
    return x == 2 || y == 2 || x == size - 3 || y == size - 3;
}

char StopAndSave(int x, int y)
{
    // The square from 7 to 17 is tested before the frame; every fifth diagonal in it is white,
    // e.g. (7, 8) sums to 15 and gives 'w'.
    if (x >= 7 && x <= 17 && y >= 7 && y <= 17)
        return (x + y) % 5 == 0 ? 'w' : 'r';
    return Frame(x, y, TOOL) ? 'k' : '.';
}

char Scope(int x, int y)
{
    // For x = 4 this gives 12 + round(6 × sin 2.4) = 16, so (4, 16) is red.
    const int wave = 12 + int(std::lround(6 * std::sin(x * 0.6)));
    if (x > 3 && x < 21 && std::abs(y - wave) <= 0)
        return 'r';
    return Frame(x, y, TOOL) ? 'k' : '.';
}

char Zoom(int x, int y)
{
    const int dx = x - 10, dy = y - 10;
    const int r2 = dx * dx + dy * dy;
    // Squared distance from (10, 10): 25 to 36 is the black rim, e.g. (10, 16) at 36, and anything
    // below 25 is white.
    if (r2 <= 36)
        return r2 >= 25 ? 'k' : 'w';
    if (x == y && x > 14 && x < 22)
        return 'k';
    return '.';
}

char Outline(int x, int y, bool more)
{
    if (Frame(x, y, TOOL))
        return 'k';
    // With more, column 12 is added to row 12's line, making a cross.
    if (y == 12 && x > 5 && x < 19)
        return 'r';
    if (more && x == 12 && y > 5 && y < 19)
        return 'r';
    return '.';
}
char FewerOutlines(int x, int y)
{
    return Outline(x, y, false);
}
char MoreOutlines(int x, int y)
{
    return Outline(x, y, true);
}

// A satellite: a body in its colour with two black panels.
char Satellite(int x, int y)
{
    // Pictures 5 to 8 all use this function and differ only in what 'c' maps to.
    if (x >= 10 && x <= 14 && y >= 8 && y <= 16)
        return 'c';
    if ((x >= 3 && x <= 8) || (x >= 16 && x <= 21))
        return (y >= 10 && y <= 14) ? 'k' : '.';
    return '.';
}

char Elements(int x, int y)
{
    if (x >= 5 && x <= 19 && y >= 4 && y <= 20)
        return (x == 5 || x == 19 || y == 4 || y == 20 || (y % 3 == 0 && x > 7 && x < 17)) ? 'k' : '.';
    return '.';
}

char Info(int x, int y)
{
    const int dx = x - 12, dy = y - 12;
    const int r2 = dx * dx + dy * dy;
    if (r2 >= 90 && r2 <= 110)
        return 'k';
    if (x >= 11 && x <= 13 && ((y >= 10 && y <= 17) || (y >= 6 && y <= 7)))
        return 'k';
    return '.';
}

// The About picture: a globe with a satellite over it.
char AboutPicture(int x, int y)
{
    const int dx = x - 16, dy = y - 18;
    const int r2 = dx * dx + dy * dy;
    if (r2 <= 144) {
        if (r2 >= 120)
            return 'k';
        static const char land[] = "gGdD";
        // Cells where (x / 3 + y / 4) % 3 is 0 are land keyed by (x + y) % 4; the rest is sea, 'b'
        // or 'B' by the parity of x + y.
        return ((x / 3 + y / 4) % 3 == 0) ? land[(x + y) % 4] : ((x + y) % 2 ? 'b' : 'B');
    }
    if (y <= 5 && x >= 22 && x <= 30)
        return x >= 25 && x <= 27 ? 'r' : 'y';
    if (y == 6 && x == 26)
        return 'w';
    return '.';
}

const Picture* Find(int index)
{
    static const std::vector<std::pair<char, const char*>> stopColours = {
        {'.', "#C0C0C0"}, {'k', "#000000"}, {'w', "#FFFFFF"}, {'r', "#FF0000"}};
    static const Picture pictures[] = {
        {TOOL, stopColours, StopAndSave},
        {TOOL, {{'.', "#C0C0C0"}, {'k', "#000000"}, {'r', "#EE1200"}}, Scope},
        {TOOL, {{'.', "#C0C0C0"}, {'k', "#000000"}, {'w', "#FFFFFF"}}, Zoom},
        {TOOL, {{'.', "#C0C0C0"}, {'k', "#000000"}, {'r', "#FF0000"}}, FewerOutlines},
        {TOOL, {{'.', "#C0C0C0"}, {'k', "#000000"}, {'r', "#FF0000"}}, MoreOutlines},
        {TOOL, {{'.', "#C0C0C0"}, {'k', "#000000"}, {'c', "#FF0000"}}, Satellite},
        {TOOL, {{'.', "#C0C0C0"}, {'k', "#000000"}, {'c', "#00A000"}}, Satellite},
        {TOOL, {{'.', "#C0C0C0"}, {'k', "#000000"}, {'c', "#0000FF"}}, Satellite},
        {TOOL, {{'.', "#C0C0C0"}, {'k', "#000000"}, {'c', "#FFFF00"}}, Satellite},
        {TOOL, {{'.', "#C0C0C0"}, {'k', "#000000"}}, Elements},
        {TOOL, {{'.', "#C0C0C0"}, {'k', "#000000"}}, Info},
    };
    static const Picture about = {32,
                                  {{'.', "#C0C0C0"},
                                   {'k', "#000000"},
                                   {'w', "#FFFFFF"},
                                   {'r', "#FF0000"},
                                   {'y', "#FFFF00"},
                                   {'b', "#0000C0"},
                                   {'B', "#4040FF"},
                                   {'g', "#00A000"},
                                   {'G', "#40C040"},
                                   {'d', "#806020"},
                                   {'D', "#A08040"}},
                                  AboutPicture};
    if (index >= 0 && index < int(sizeof pictures / sizeof pictures[0]))
        return &pictures[index];
    // The About picture answers to both 24 and 10110; any other index yields null.
    if (index == 24 || index == 10110)
        return &about;
    return nullptr;
}

} // namespace

wxBitmap MyBitmapsFunc(int index)
{
    const Picture* picture = Find(index);
    if (!picture)
        return wxNullBitmap;
    // The XPM text: header, colours, rows.
    std::vector<std::string> lines;
    // For picture 0 this is "25 25 4 1": width, height, colour count and one character per pixel.
    lines.push_back(std::to_string(picture->size) + " " + std::to_string(picture->size) + " " +
                    std::to_string(picture->colours.size()) + " 1");
    for (const auto& [key, colour] : picture->colours)
        lines.push_back(std::string(1, key) + " c " + colour);
    for (int y = 0; y < picture->size; ++y) {
        std::string row;
        for (int x = 0; x < picture->size; ++x)
            row += picture->pixel(x, y);
        lines.push_back(row);
    }
    // xpm points into the strings of lines, which must stay alive and unchanged while the bitmap
    // is built.
    std::vector<const char*> xpm;
    for (const std::string& line : lines)
        xpm.push_back(line.c_str());
    return wxBitmap(xpm.data());
}
