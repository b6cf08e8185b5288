#pragma once
// The drawing target of the chart, the tracker's map and the image viewer's overlays: programs
// draw through a wxDC (screen, paper, memory bitmap), tests through a recorder, so that the
// geometry of every layer is checked without a display.
// Coordinates are chart units, offsets from the window centre once the layout is set.
#include <wx/gdicmn.h>
#include <wx/string.h>

class wxImage;

// Where the drawing puts its origin and how it maps chart units onto the device.
struct ChartLayout {
    double userScaleX = 1;
    double userScaleY = 1;
    int originX = 0; // device origin, device units
    int originY = 0;
    int left = 0; // chart units of the left and top edges, for texts anchored there
    int top = 0;
};

struct ChartRGB {
    unsigned char red = 0;
    unsigned char green = 0;
    unsigned char blue = 0;
    bool operator==(const ChartRGB& o) const { return red == o.red && green == o.green && blue == o.blue; }
    bool operator!=(const ChartRGB& o) const { return !(*this == o); }
};

// The colours of the view's pens (all solid, width 1) and of the grid pen of a pass.
namespace ChartPens {
constexpr ChartRGB kDarkGreen{0, 50, 0};
constexpr ChartRGB kBlue{0, 0, 255};
constexpr ChartRGB kRed{255, 0, 0};
constexpr ChartRGB kMagenta{255, 0, 255};
constexpr ChartRGB kBrown{174, 87, 0};
constexpr ChartRGB kGreen{0, 128, 0};
constexpr ChartRGB kGrid{0, 255, 0};
constexpr ChartRGB kBlack{0, 0, 0};
} // namespace ChartPens

enum class ChartFont { Normal, Small, Label };

class CChartPainter {
public:
    virtual ~CChartPainter() = default;

    // Origin and user scale of the layout; ResetOrigin puts the origin back to the top-left.
    virtual void SetLayout(const ChartLayout& layout) = 0;
    virtual void ResetOrigin() = 0;
    // A solid pen of width 1; every text is black whatever the pen.
    virtual void SetPen(ChartRGB colour) = 0;
    virtual void SetFont(ChartFont font) = 0;
    // The background brush becomes solid white (the drawing brush is never changed: white).
    virtual void SetWhiteBackground() = 0;

    virtual void DrawLine(int x1, int y1, int x2, int y2) = 0;
    virtual void DrawPoint(int x, int y) = 0;
    virtual void DrawRectangle(int x, int y, int width, int height) = 0;
    virtual void DrawEllipse(int x, int y, int width, int height) = 0;
    // Text with its top-left corner at (x, y).
    virtual void DrawText(const wxString& text, int x, int y) = 0;
    // Width and height of a text in the font in force; 0 by 0 where nothing can be measured.
    virtual wxSize TextExtent(const wxString& text) const
    {
        (void)text;
        return wxSize(0, 0);
    }
    // Copies the part source of the image, scaled to the size of dest, to dest (plain copy).
    virtual void DrawImage(const wxImage* image, const wxRect& source, const wxRect& dest) = 0;

    // A rectangle filled with a solid colour, outlined with the pen in force (the drawing brush
    // is white again afterwards).
    virtual void FillRectangle(int x, int y, int width, int height, ChartRGB fill)
    {
        (void)fill;
        DrawRectangle(x, y, width, height);
    }
    // A small picture with its top-left corner at (x, y), its transparent parts left out.
    virtual void DrawIcon(const wxImage* image, int x, int y, int width, int height)
    {
        DrawImage(image, wxRect(0, 0, width, height), wxRect(x, y, width, height));
    }

    void DrawLine(wxPoint a, wxPoint b) { DrawLine(a.x, a.y, b.x, b.y); }

    // False when nothing drawn within margin rows of chart row y can be seen, so that a layer
    // may leave out work there. A recorder sees everything.
    virtual bool RowMayShow(int y, int margin) const
    {
        (void)y;
        (void)margin;
        return true;
    }
    // The same for chart column x.
    virtual bool ColumnMayShow(int x, int margin) const
    {
        (void)x;
        (void)margin;
        return true;
    }
};
