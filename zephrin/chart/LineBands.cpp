#include "zephrin/chart/LineBands.h"

#include "zephrin/chart/ParallelBands.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// Rows of a band: many more bands than cores, so that the busiest ones, taken first, leave
// none waiting at the end. Bands span the whole width and each band strokes every op it touches
// whole: cairo shades a pixel row of a stroke by all of the stroke's outline in and near that
// row, so a stroke cut at a band's or tile's edge comes out a little differently.
constexpr int kBandRows = 32;
// Room round an op's points for the pen's width and smoothing, device pixels.
constexpr double kReach = 3;

struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

void SetColour(cairo_t* cr, ChartRGB c)
{
    cairo_set_source_rgb(cr, c.red / 255.0, c.green / 255.0, c.blue / 255.0);
}

} // namespace

void CLineBatch::AddPolyline(ChartRGB colour, const wxPoint* first, size_t count)
{
    if (count < 2)
        return;
    ops.push_back(Op{false, colour, static_cast<uint32_t>(points.size()), static_cast<uint32_t>(count)});
    points.insert(points.end(), first, first + count);
}

void CLineBatch::AddPoint(ChartRGB colour, int x, int y)
{
    // A run of points of one colour is one op.
    if (!ops.empty() && ops.back().point && ops.back().colour == colour) {
        ++ops.back().count;
    } else {
        ops.push_back(Op{true, colour, static_cast<uint32_t>(points.size()), 1});
    }
    points.emplace_back(x, y);
}

void CLineBatch::Clear()
{
    ops.clear();
    points.clear();
}

void CLineBatch::StrokePieces(cairo_t* cr, const Geometry& g, const std::vector<Piece>& pieces) const
{
    cairo_set_antialias(cr, g.antialias);
    cairo_set_tolerance(cr, g.tolerance);
    cairo_set_line_width(cr, 1);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    // The source only when the colour changes: making it is a good part of a short stroke's cost.
    bool coloured = false;
    ChartRGB colour;
    for (size_t n = 0; n < pieces.size();) {
        const Op& op = ops[pieces[n].op];
        if (!coloured || op.colour != colour) {
            SetColour(cr, op.colour);
            colour = op.colour;
            coloured = true;
        }
        if (op.point) {
            const wxPoint* p = points.data() + pieces[n].first;
            // Each square filled on its own, as the context does.
            for (uint32_t i = 0; i < pieces[n].count; ++i) {
                cairo_rectangle(cr, p[i].x, p[i].y, g.pointWidth, g.pointHeight);
                cairo_fill(cr);
            }
            ++n;
            continue;
        }
        // One op, one stroke.
        const uint32_t opIndex = pieces[n].op;
        for (; n < pieces.size() && pieces[n].op == opIndex; ++n) {
            const wxPoint* p = points.data() + pieces[n].first;
            cairo_move_to(cr, p[0].x + g.lineOffset, p[0].y + g.lineOffset);
            for (uint32_t i = 1; i < pieces[n].count; ++i)
                cairo_line_to(cr, p[i].x + g.lineOffset, p[i].y + g.lineOffset);
        }
        cairo_stroke(cr);
    }
}

void CLineBatch::Stroke(cairo_t* cr, const Geometry& g) const
{
    std::vector<Piece> whole;
    whole.reserve(ops.size());
    for (uint32_t n = 0; n < ops.size(); ++n)
        whole.push_back(Piece{n, ops[n].first, ops[n].count});
    cairo_save(cr);
    cairo_set_matrix(cr, &g.userToDevice);
    StrokePieces(cr, g, whole);
    cairo_restore(cr);
}

bool CLineBatch::Paint(cairo_t* cr, const Geometry& whole) const
{
    if (ops.empty())
        return true;
    auto device = [&](const wxPoint& p, double dx, double dy) {
        double x = p.x + dx;
        double y = p.y + dy;
        cairo_matrix_transform_point(&whole.userToDevice, &x, &y);
        return std::make_pair(x, y);
    };
    // Only the part of the device the batch can reach is copied and drawn in.
    double low = HUGE_VAL;
    double high = -HUGE_VAL;
    double leftmost = HUGE_VAL;
    double rightmost = -HUGE_VAL;
    for (const Op& op : ops) {
        for (uint32_t i = 0; i < op.count; ++i) {
            for (int corner = 0; corner < (op.point ? 2 : 1); ++corner) {
                const auto [x, y] = device(points[op.first + i], corner ? whole.pointWidth : 0,
                                           corner ? whole.pointHeight : 0);
                low = std::min(low, y);
                high = std::max(high, y);
                leftmost = std::min(leftmost, x);
                rightmost = std::max(rightmost, x);
            }
        }
    }
    Geometry g = whole;
    g.left = static_cast<int>(std::max<double>(g.left, std::floor(leftmost - kReach)));
    g.right = static_cast<int>(std::min<double>(g.right, std::ceil(rightmost + kReach) + 1));
    g.top = static_cast<int>(std::max<double>(g.top, std::floor(low - kReach)));
    g.bottom = static_cast<int>(std::min<double>(g.bottom, std::ceil(high + kReach) + 1));
    const int width = g.right - g.left;
    const int rows = g.bottom - g.top;
    if (width <= 0 || rows <= 0)
        return true;
    const int bandCount = (rows + kBandRows - 1) / kBandRows;

    // Each op goes to the bands its device rows reach.
    std::vector<std::vector<Piece>> bandPieces(static_cast<size_t>(bandCount));
    auto bandsOf = [&](double low, double high, double leftmost, double rightmost, int* first, int* last) {
        if (rightmost + kReach < g.left || leftmost - kReach > g.right)
            return false;
        const double from = std::floor((low - kReach - g.top) / kBandRows);
        const double to = std::floor((high + kReach - g.top) / kBandRows);
        if (to < 0 || from >= bandCount)
            return false;
        *first = static_cast<int>(std::max(from, 0.0));
        *last = static_cast<int>(std::min<double>(to, bandCount - 1));
        return true;
    };
    for (uint32_t n = 0; n < ops.size(); ++n) {
        const Op& op = ops[n];
        int first = 0;
        int last = 0;
        // Each op whole: a stroke left partly out of a band can shade the band's pixels of it
        // differently.
        double low = HUGE_VAL;
        double high = -HUGE_VAL;
        double leftmost = HUGE_VAL;
        double rightmost = -HUGE_VAL;
        for (uint32_t i = 0; i < op.count; ++i) {
            for (int corner = 0; corner < (op.point ? 2 : 1); ++corner) {
                const auto [x, y] =
                    device(points[op.first + i], corner ? g.pointWidth : 0, corner ? g.pointHeight : 0);
                low = std::min(low, y);
                high = std::max(high, y);
                leftmost = std::min(leftmost, x);
                rightmost = std::max(rightmost, x);
            }
        }
        if (bandsOf(low, high, leftmost, rightmost, &first, &last))
            for (int b = first; b <= last; ++b)
                bandPieces[static_cast<size_t>(b)].push_back(Piece{n, op.first, op.count});
    }

    // What the target holds under the batch is copied into one buffer, each band draws on its
    // own rows of it, and the rows go back: the same blending as drawing on the target itself.
    // In the target's own pixel format: blending onto an opaque format takes other steps.
    cairo_surface_t* target = cairo_get_group_target(cr);
    const cairo_format_t format = cairo_surface_get_type(target) == CAIRO_SURFACE_TYPE_IMAGE
                                      ? cairo_image_surface_get_format(target)
                                      : CAIRO_FORMAT_ARGB32;
    if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24)
        return false;
    SurfacePtr under(cairo_image_surface_create(format, width, rows));
    if (cairo_surface_status(under.get()) != CAIRO_STATUS_SUCCESS)
        return false;
    {
        cairo_t* copy = cairo_create(under.get());
        cairo_set_source_surface(copy, target, -g.left, -g.top);
        cairo_set_operator(copy, CAIRO_OPERATOR_SOURCE);
        cairo_paint(copy);
        cairo_destroy(copy);
    }
    cairo_surface_flush(under.get());
    unsigned char* data = cairo_image_surface_get_data(under.get());
    const int stride = cairo_image_surface_get_stride(under.get());
    std::vector<char> failed(static_cast<size_t>(bandCount), 0);
    // The busiest bands first, so that no long one is left to start last.
    std::vector<int> order(static_cast<size_t>(bandCount));
    for (int b = 0; b < bandCount; ++b)
        order[static_cast<size_t>(b)] = b;
    std::stable_sort(order.begin(), order.end(), [&](int x, int y) {
        return bandPieces[static_cast<size_t>(x)].size() > bandPieces[static_cast<size_t>(y)].size();
    });
    ForEachBand(bandCount, [&](int taken) {
        const int b = order[static_cast<size_t>(taken)];
        const std::vector<Piece>& mine = bandPieces[static_cast<size_t>(b)];
        if (mine.empty())
            return;
        const int top = b * kBandRows;
        const int height = std::min(kBandRows, rows - top);
        SurfacePtr surface(cairo_image_surface_create_for_data(data + static_cast<size_t>(top) * stride,
                                                               format, width, height, stride));
        if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
            failed[static_cast<size_t>(b)] = 1;
            return;
        }
        cairo_t* band = cairo_create(surface.get());
        cairo_matrix_t m = g.userToDevice;
        m.x0 -= g.left;
        m.y0 -= g.top + top;
        cairo_set_matrix(band, &m);
        StrokePieces(band, g, mine);
        cairo_destroy(band);
        cairo_surface_flush(surface.get());
    });
    if (std::find(failed.begin(), failed.end(), 1) != failed.end())
        return false;
    cairo_surface_mark_dirty(under.get());

    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, under.get(), g.left, g.top);
    cairo_rectangle(cr, g.left, g.top, width, rows);
    cairo_fill(cr);
    cairo_restore(cr);
    return true;
}
