#include "zephrin/chart/ContourBands.h"

#include "kit/DcPainter.h"
#include "zephrin/chart/LineBands.h"

#include <wx/dc.h>
#include <wx/graphics.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Beyond this many held-back segments the check for them costs more than the bands save.
constexpr size_t kMostHeld = 1000;
// Room round a segment for its width and smoothing, and round a label, in pixels.
constexpr int kLineReach = 2;
constexpr int kTextReach = 1;
// The painter's margin round the device for lines it leaves out.
constexpr int kPainterMargin = 4;

struct Box {
    int left;
    int top;
    int right;
    int bottom;
    bool Overlaps(const Box& o) const
    {
        return left <= o.right && o.left <= right && top <= o.bottom && o.top <= bottom;
    }
};

// One stroke as the painter makes it (segments joined end to start), or one label.
struct Item {
    bool text = false;
    wxString label;
    wxPoint at;
    size_t first = 0; // points of a stroke
    size_t count = 0;
    Box box{};
    bool held = false;
};

// Records what the tracer sends, joined and left out as the painter does.
class Recorder : public CContourSink {
public:
    Recorder(int theWidth, int theHeight) : width(theWidth), height(theHeight) {}
    void DrawLine(int x1, int y1, int x2, int y2) override
    {
        const int l = -kPainterMargin;
        const int t = -kPainterMargin;
        const int r = width + kPainterMargin;
        const int b = height + kPainterMargin;
        if ((x1 < l && x2 < l) || (x1 > r && x2 > r) || (y1 < t && y2 < t) || (y1 > b && y2 > b)) {
            open = false;
            return;
        }
        if (open && points.back() == wxPoint(x1, y1)) {
            points.emplace_back(x2, y2);
            Item& item = items.back();
            ++item.count;
            item.box.left = std::min(item.box.left, x2 - kLineReach);
            item.box.right = std::max(item.box.right, x2 + kLineReach);
            item.box.top = std::min(item.box.top, y2 - kLineReach);
            item.box.bottom = std::max(item.box.bottom, y2 + kLineReach);
            return;
        }
        Item item;
        item.first = points.size();
        item.count = 2;
        points.emplace_back(x1, y1);
        points.emplace_back(x2, y2);
        item.box = Box{std::min(x1, x2) - kLineReach, std::min(y1, y2) - kLineReach,
                       std::max(x1, x2) + kLineReach, std::max(y1, y2) + kLineReach};
        items.push_back(item);
        open = true;
    }
    void DrawText(const wxString& text, int x, int y) override
    {
        Item item;
        item.text = true;
        item.label = text;
        item.at = wxPoint(x, y);
        items.push_back(item);
        open = false;
    }

    std::vector<Item> items;
    std::vector<wxPoint> points;

private:
    int width;
    int height;
    bool open = false;
};

// Draws the items through a painter: all of them, or only the labels and held-back strokes.
void DrawThroughPainter(wxDC& dc, const Recorder& recorded, bool onlyHeld)
{
    CDcPainter painter(dc);
    for (const Item& item : recorded.items) {
        if (item.text) {
            painter.DrawText(item.label, item.at.x, item.at.y);
            continue;
        }
        if (onlyHeld && !item.held)
            continue;
        for (size_t i = 0; i + 1 < item.count; ++i)
            painter.DrawLine(recorded.points[item.first + i], recorded.points[item.first + i + 1]);
        painter.Flush();
    }
}

} // namespace

void DrawContourLines(wxDC& dc, const std::function<void(CContourSink&)>& trace)
{
    int width = 0;
    int height = 0;
    dc.GetSize(&width, &height);
    wxGraphicsContext* gc = dc.IsOk() ? dc.GetGraphicsContext() : nullptr;
    cairo_t* cr = gc ? static_cast<cairo_t*>(gc->GetNativeContext()) : nullptr;
    double userX = 0;
    double userY = 0;
    dc.GetUserScale(&userX, &userY);
    double logicalX = 0;
    double logicalY = 0;
    dc.GetLogicalScale(&logicalX, &logicalY);
    const wxPen& pen = dc.GetPen();
    const bool bands = cr && cairo_surface_get_type(cairo_get_group_target(cr)) == CAIRO_SURFACE_TYPE_IMAGE &&
                       userX == 1 && userY == 1 && logicalX == 1 && logicalY == 1 &&
                       dc.GetDeviceOrigin() == wxPoint(0, 0) && pen.IsOk() &&
                       pen.GetStyle() == wxPENSTYLE_SOLID && pen.GetWidth() <= 1 && width > 0 && height > 0;
    if (!bands) {
        CDcPainter painter(dc);
        CPainterContourSink sink(painter);
        trace(sink);
        return;
    }
    // Recorded as the painter would join them and leave them out at this scale.
    Recorder recorded(width, height);
    trace(recorded);

    // A stroke that comes after a label and touches it must go down after it, and so must a
    // stroke that comes after a held-back one and touches that: they are held back from the
    // bands. Every other pair that touches keeps its order in the bands.
    std::vector<Box> after;
    size_t held = 0;
    for (Item& item : recorded.items) {
        if (item.text) {
            wxCoord w = 0;
            wxCoord h = 0;
            dc.GetTextExtent(item.label, &w, &h);
            item.box = Box{item.at.x - kTextReach, item.at.y - kTextReach, item.at.x + w + kTextReach,
                           item.at.y + h + kTextReach};
            after.push_back(item.box);
            continue;
        }
        item.held =
            std::any_of(after.begin(), after.end(), [&](const Box& b) { return b.Overlaps(item.box); });
        if (item.held) {
            after.push_back(item.box);
            if (++held > kMostHeld) {
                DrawThroughPainter(dc, recorded, false);
                return;
            }
        }
    }

    const wxColour colour = pen.GetColour();
    const ChartRGB rgb{colour.Red(), colour.Green(), colour.Blue()};
    CLineBatch batch;
    for (const Item& item : recorded.items)
        if (!item.text && !item.held)
            batch.AddPolyline(rgb, recorded.points.data() + item.first, item.count);
    CLineBatch::Geometry g;
    cairo_get_matrix(cr, &g.userToDevice);
    g.left = 0;
    g.top = 0;
    g.right = width;
    g.bottom = height;
    g.antialias = cairo_get_antialias(cr);
    g.tolerance = cairo_get_tolerance(cr);
    if (!batch.Paint(cr, g)) {
        DrawThroughPainter(dc, recorded, false);
        return;
    }
    DrawThroughPainter(dc, recorded, true);
}
