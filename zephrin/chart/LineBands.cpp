#include "zephrin/chart/LineBands.h"

#include "zephrin/chart/ParallelBands.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <optional>

namespace {

// Rows of a band: several bands a core, so that the busiest ones, taken first, leave none
// waiting at the end, yet tall enough that few ops reach into two. Bands span the whole width
// and each band strokes every op it touches whole: cairo shades a pixel row of a stroke by all
// of the stroke's outline in and near that row, so a stroke cut at a band's or tile's edge comes
// out a little differently.
constexpr int kBandRows = 128;
// Below this many ops the helpers' start costs more than it saves: the bands are drawn on the
// calling thread.
constexpr size_t kSmallestBandedBatch = 200;
// Room round an op's points for the pen's width and smoothing, device pixels.
constexpr double kReach = 3;
// Widest and tallest box of a group of polylines, user units: a stroke's cost grows with its
// box, so only lines close together (an arrow's) share one.
constexpr int kGroupSpan = 48;

struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

// Device extent of some points.
struct Extent {
    double left = HUGE_VAL;
    double top = HUGE_VAL;
    double right = -HUGE_VAL;
    double bottom = -HUGE_VAL;
    void Add(double x, double y)
    {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
    void Add(const Extent& e)
    {
        Add(e.left, e.top);
        Add(e.right, e.bottom);
    }
};

// How a pixel's square, centred on 0, spreads over a direction at cosine c and sine s to it: a
// trapezoid of area 1, of half-width (c + s) / 2 with a flat top of half-width |c - s| / 2.
struct Spread {
    Spread(double c, double s) : outer((c + s) / 2), inner(std::fabs(c - s) / 2), height(1 / (outer + inner))
    {
    }
    // The share of the square between from and to.
    double Within(double from, double to) const { return std::max(0.0, Below(to) - Below(from)); }
    // The share of the square below v.
    double Below(double v) const
    {
        if (v <= -outer)
            return 0;
        if (v >= outer)
            return 1;
        if (v < -inner)
            return height * (v + outer) * (v + outer) / (2 * (outer - inner));
        if (v <= inner)
            return height * (outer - inner) / 2 + height * (v + inner);
        return 1 - height * (outer - v) * (outer - v) / (2 * (outer - inner));
    }
    double outer;
    double inner;
    double height;
};

// The one-pixel lines of a path laid over 32-bit pixels without cairo: a stroke's setup and
// tessellation cost far more than the few pixels a short line covers. A pixel is covered by the
// share of its square that the line (one pixel wide, carried on a little past its ends) covers,
// worked out across and along the line on their own: a line along a row or a column covers its
// own pixels wholly and none beside them, as cairo's stroke does, and a slanted one or a round
// end is shaded much as cairo shades it. The segments of one path cover a pixel once (by the
// most), as one stroke does. Ends lie on pixel centres, as the lines' half-pixel offset puts
// them.
class ThinPath {
public:
    // A round end covers the area of a half disc of diameter 1: as much as the line carried on
    // by pi / 8.
    static constexpr double kCapReach = 0.39269908169872414;
    // Where segments join, each is carried on by half a pixel, so that the joint is covered.
    static constexpr double kJoinReach = 0.5;

    ThinPath(unsigned char* theData, int theStride, int theWidth, int theHeight)
        : data(theData), stride(theStride), width(theWidth), height(theHeight), cover(Scratch().cover),
          left(Scratch().left), right(Scratch().right)
    {
        const size_t pixels = static_cast<size_t>(theWidth) * static_cast<size_t>(theHeight);
        if (cover.size() < pixels)
            cover.resize(pixels);
        if (left.size() < static_cast<size_t>(theHeight)) {
            left.resize(static_cast<size_t>(theHeight), kNoColumn);
            right.resize(static_cast<size_t>(theHeight), -1);
        }
    }

    // The segment between the centres of pixels (ax, ay) and (bx, by) (whole numbers), carried on
    // past each end by so much: kCapReach where a line ends, kJoinReach where it goes on in
    // another segment.
    void Segment(double ax, double ay, double bx, double by, double startReach, double endReach)
    {
        const double dx = bx - ax;
        const double dy = by - ay;
        const double length = std::hypot(dx, dy);
        // Unit vectors along and across the line (any for a dot).
        const double ux = length > 0 ? dx / length : 1;
        const double uy = length > 0 ? dy / length : 0;
        // A pixel's square seen across (or along) the line: a trapezoid of half-width outer with a
        // flat top of half-width inner.
        const Spread spread(std::fabs(ux), std::fabs(uy));
        // No pixel further than this from the line is touched.
        const double reach = std::max({0.5, startReach, endReach}) + spread.outer;
        // Rows and columns within the pixels only, whatever the line's ends.
        const auto row = [&](double v) { return static_cast<int>(std::clamp(v, -1.0, double(height))); };
        const auto column = [&](double v) { return static_cast<int>(std::clamp(v, -1.0, double(width))); };
        const int rowFrom = std::max(0, row(std::floor(std::min(ay, by) - reach)));
        const int rowTo = std::min(height - 1, row(std::ceil(std::max(ay, by) + reach)));
        for (int y = rowFrom; y <= rowTo; ++y) {
            double from = std::floor(std::min(ax, bx) - reach);
            double to = std::ceil(std::max(ax, bx) + reach);
            if (std::fabs(uy) > 1e-9) {
                const double centre = ax + (y - ay) * dx / dy;
                const double across = reach / std::fabs(uy);
                from = std::max(from, std::floor(centre - across));
                to = std::min(to, std::ceil(centre + across));
            }
            const int first = std::max(column(from), 0);
            const int last = std::min(column(to), width - 1);
            unsigned char* covered = cover.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
            int rowLeft = kNoColumn;
            int rowRight = -1;
            for (int x = first; x <= last; ++x) {
                const double px = x - ax;
                const double py = y - ay;
                const double along = px * ux + py * uy;
                const double acrossLine = py * ux - px * uy;
                const double share = spread.Within(-0.5 - acrossLine, 0.5 - acrossLine) *
                                     spread.Within(-startReach - along, length + endReach - along);
                const auto c = static_cast<unsigned char>(std::lround(share * 255));
                if (c == 0)
                    continue;
                if (c > covered[x])
                    covered[x] = c;
                rowLeft = std::min(rowLeft, x);
                rowRight = x;
            }
            if (rowRight < 0)
                continue;
            left[static_cast<size_t>(y)] = std::min(left[static_cast<size_t>(y)], rowLeft);
            right[static_cast<size_t>(y)] = std::max(right[static_cast<size_t>(y)], rowRight);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }

    // The path in this opaque colour over the pixels, as cairo lays a stroke (OVER), and the path
    // cleared for the next.
    void LayOver(ChartRGB colour)
    {
        const unsigned channels[3] = {colour.blue, colour.green, colour.red};
        for (int y = top; y <= bottom; ++y) {
            const size_t r = static_cast<size_t>(y);
            unsigned char* row = cover.data() + r * static_cast<size_t>(width);
            auto* pixel = reinterpret_cast<uint32_t*>(data + r * static_cast<size_t>(stride));
            for (int x = left[r]; x <= right[r]; ++x) {
                const unsigned a = row[x];
                if (a == 0)
                    continue;
                row[x] = 0;
                uint32_t value = 0xff000000u;
                for (int c = 0; c < 3; ++c) {
                    const unsigned under = (pixel[x] >> (8 * c)) & 0xff;
                    // (colour * a + under * (255 - a)) / 255, rounded
                    const unsigned sum = channels[c] * a + under * (255 - a) + 128;
                    value |= ((sum + (sum >> 8)) >> 8) << (8 * c);
                }
                pixel[x] = value;
            }
            left[r] = kNoColumn;
            right[r] = -1;
        }
        top = kNoRow;
        bottom = -1;
    }

private:
    static constexpr int kNoColumn = std::numeric_limits<int>::max();
    static constexpr int kNoRow = std::numeric_limits<int>::max();
    // A thread's coverage and its rows' spans, kept from path to path and drawing to drawing, and
    // all clear between paths (LayOver clears what it used): a path needs no clearing and no
    // fresh memory, whose pages cost far more than a few short lines.
    struct Spans {
        std::vector<unsigned char> cover;
        std::vector<int> left;
        std::vector<int> right;
    };
    static Spans& Scratch()
    {
        thread_local Spans spans;
        return spans;
    }

    unsigned char* data;
    int stride;
    int width;
    int height;
    std::vector<unsigned char>& cover;
    // The columns and rows the path covers.
    std::vector<int>& left;
    std::vector<int>& right;
    int top = kNoRow;
    int bottom = -1;
};

// True when drawing on the target's pixels gives what drawing through cr gives: no device
// offset, and a clip (if any) that is one rectangle holding the whole target.
bool DrawsStraightOnto(cairo_t* cr, cairo_surface_t* target)
{
    double offsetX = 0;
    double offsetY = 0;
    cairo_surface_get_device_offset(target, &offsetX, &offsetY);
    if (offsetX != 0 || offsetY != 0 || !cairo_image_surface_get_data(target))
        return false;
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_rectangle_list_t* clip = cairo_copy_clip_rectangle_list(cr);
    cairo_restore(cr);
    const int width = cairo_image_surface_get_width(target);
    const int height = cairo_image_surface_get_height(target);
    const bool whole = clip->status == CAIRO_STATUS_SUCCESS && clip->num_rectangles == 1 &&
                       clip->rectangles[0].x <= 0 && clip->rectangles[0].y <= 0 &&
                       clip->rectangles[0].x + clip->rectangles[0].width >= width &&
                       clip->rectangles[0].y + clip->rectangles[0].height >= height;
    cairo_rectangle_list_destroy(clip);
    return whole;
}

} // namespace

void CLineBatch::AddPolyline(ChartRGB colour, const wxPoint* first, size_t count)
{
    if (count < 2)
        return;
    int left = first[0].x;
    int right = left;
    int top = first[0].y;
    int bottom = top;
    for (size_t i = 1; i < count; ++i) {
        left = std::min(left, first[i].x);
        right = std::max(right, first[i].x);
        top = std::min(top, first[i].y);
        bottom = std::max(bottom, first[i].y);
    }
    ops.push_back(Op{colour, static_cast<uint32_t>(points.size()), static_cast<uint32_t>(count), false,
                     GroupFor(colour, left, top, right, bottom)});
    points.insert(points.end(), first, first + count);
}

uint32_t CLineBatch::GroupFor(ChartRGB colour, int left, int top, int right, int bottom)
{
    if (grouping == Grouping::nearbyLines && !ops.empty() && !ops.back().squares &&
        ops.back().colour == colour &&
        std::max(right, groupRight) - std::min(left, groupLeft) <= kGroupSpan &&
        std::max(bottom, groupBottom) - std::min(top, groupTop) <= kGroupSpan) {
        groupLeft = std::min(left, groupLeft);
        groupRight = std::max(right, groupRight);
        groupTop = std::min(top, groupTop);
        groupBottom = std::max(bottom, groupBottom);
        return ops.back().group;
    }
    groupLeft = left;
    groupRight = right;
    groupTop = top;
    groupBottom = bottom;
    return ops.empty() ? 0 : ops.back().group + 1;
}

void CLineBatch::AddPoint(ChartRGB colour, int x, int y)
{
    if (ops.empty() || !ops.back().squares || ops.back().colour != colour)
        ops.push_back(Op{colour, static_cast<uint32_t>(points.size()), 0, true,
                         ops.empty() ? 0 : ops.back().group + 1});
    ++ops.back().count;
    points.emplace_back(x, y);
}

void CLineBatch::Clear()
{
    ops.clear();
    points.clear();
}

void CLineBatch::PaintOnto(cairo_t* cr)
{
    Geometry g;
    cairo_get_matrix(cr, &g.userToDevice);
    cairo_surface_t* target = cairo_get_group_target(cr);
    if (cairo_surface_get_type(target) == CAIRO_SURFACE_TYPE_IMAGE) {
        g.right = cairo_image_surface_get_width(target);
        g.bottom = cairo_image_surface_get_height(target);
    }
    g.antialias = cairo_get_antialias(cr);
    g.tolerance = cairo_get_tolerance(cr);
    if (!Paint(cr, g))
        Stroke(cr, g);
    Clear();
}

bool CLineBatch::CopyImage(cairo_t* cr, const wxImage& image, const wxRect& source, const wxRect& dest)
{
    cairo_surface_t* target = cairo_get_group_target(cr);
    if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE || image.HasAlpha() || !image.IsOk())
        return false;
    const cairo_format_t format = cairo_image_surface_get_format(target);
    if ((format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24) || !DrawsStraightOnto(cr, target))
        return false;
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    if (m.xx != 1 || m.yy != 1 || m.xy != 0 || m.yx != 0 || m.x0 != std::floor(m.x0) ||
        m.y0 != std::floor(m.y0))
        return false;
    if (source.x < 0 || source.y < 0 || source.GetRight() >= image.GetWidth() ||
        source.GetBottom() >= image.GetHeight() || source.width <= 0 || source.height <= 0)
        return false;
    const int left = dest.x + static_cast<int>(m.x0);
    const int top = dest.y + static_cast<int>(m.y0);
    const int x0 = std::max(left, 0);
    const int x1 = std::min(left + dest.width, cairo_image_surface_get_width(target));
    const int y0 = std::max(top, 0);
    const int y1 = std::min(top + dest.height, cairo_image_surface_get_height(target));
    if (x1 <= x0 || y1 <= y0)
        return true;
    cairo_surface_flush(target);
    unsigned char* data = cairo_image_surface_get_data(target);
    const int stride = cairo_image_surface_get_stride(target);
    // The source pixel of each column and row as the toolkit's nearest-pixel rescale picks it:
    // steps of 1/65536.
    const unsigned long xStep = (static_cast<unsigned long>(source.width) << 16) / dest.width;
    const unsigned long yStep = (static_cast<unsigned long>(source.height) << 16) / dest.height;
    std::vector<int> column(static_cast<size_t>(x1 - x0));
    for (int x = x0; x < x1; ++x)
        column[static_cast<size_t>(x - x0)] =
            source.x + static_cast<int>((static_cast<unsigned long>(x - left) * xStep) >> 16);
    const unsigned char* rgb = image.GetData();
    const int imageWidth = image.GetWidth();
    const int bandCount = (y1 - y0 + kBandRows - 1) / kBandRows;
    ForEachBand(bandCount, [&](int band) {
        const int end = std::min(y1, y0 + (band + 1) * kBandRows);
        for (int y = y0 + band * kBandRows; y < end; ++y) {
            const int sy = source.y + static_cast<int>((static_cast<unsigned long>(y - top) * yStep) >> 16);
            const unsigned char* from = rgb + static_cast<size_t>(sy) * imageWidth * 3;
            auto* to = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride);
            for (int x = x0; x < x1; ++x) {
                const unsigned char* p = from + column[static_cast<size_t>(x - x0)] * 3;
                to[x] = 0xff000000u | (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
            }
        }
    });
    cairo_surface_mark_dirty_rectangle(target, x0, y0, x1 - x0, y1 - y0);
    return true;
}

void CLineBatch::StrokeOps(cairo_t* cr, const Geometry& g, const std::vector<uint32_t>* only,
                           const Pixels* pixels) const
{
    // Lines go straight into the pixels too where they are 32-bit pixels without alpha and the
    // lines are smoothed with their half-pixel offset.
    std::optional<ThinPath> thin;
    if (pixels && pixels->opaque && g.antialias != CAIRO_ANTIALIAS_NONE && g.lineOffset == 0.5)
        thin.emplace(pixels->data, pixels->stride, pixels->width, pixels->height);
    cairo_set_antialias(cr, g.antialias);
    cairo_set_tolerance(cr, g.tolerance);
    cairo_set_line_width(cr, 1);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    // The source only when the colour changes: making it is a good part of a short stroke's cost.
    bool coloured = false;
    ChartRGB colour;
    const size_t count = only ? only->size() : ops.size();
    const auto opAt = [&](size_t n) -> const Op& { return ops[only ? (*only)[n] : n]; };
    for (size_t n = 0; n < count; ++n) {
        const Op& op = opAt(n);
        const wxPoint* p = points.data() + op.first;
        if (op.squares && pixels) {
            // Whole pixels in one opaque colour: what a fill of their squares leaves.
            const uint32_t value = 0xff000000u | (uint32_t{op.colour.red} << 16) |
                                   (uint32_t{op.colour.green} << 8) | op.colour.blue;
            for (uint32_t i = 0; i < op.count; ++i) {
                const int x = p[i].x + pixels->x0;
                const int y = p[i].y + pixels->y0;
                if (x >= 0 && y >= 0 && x < pixels->width && y < pixels->height)
                    reinterpret_cast<uint32_t*>(pixels->data + static_cast<size_t>(y) * pixels->stride)[x] =
                        value;
            }
            continue;
        }
        if (!coloured || op.colour != colour) {
            cairo_set_source_rgb(cr, op.colour.red / 255.0, op.colour.green / 255.0, op.colour.blue / 255.0);
            colour = op.colour;
            coloured = true;
        }
        if (op.squares) {
            // Whole pixels in one opaque colour: filled together as one by one.
            for (uint32_t i = 0; i < op.count; ++i)
                cairo_rectangle(cr, p[i].x, p[i].y, 1, 1);
            cairo_fill(cr);
            continue;
        }
        if (thin) {
            // Each polyline laid down on its own, as the device context strokes them: grouping
            // only saves cairo's setup.
            for (uint32_t i = 1; i < op.count; ++i)
                thin->Segment(double(p[i - 1].x) + pixels->x0, double(p[i - 1].y) + pixels->y0,
                              double(p[i].x) + pixels->x0, double(p[i].y) + pixels->y0,
                              i == 1 ? ThinPath::kCapReach : ThinPath::kJoinReach,
                              i + 1 == op.count ? ThinPath::kCapReach : ThinPath::kJoinReach);
            thin->LayOver(op.colour);
            continue;
        }
        for (;;) {
            const Op& line = opAt(n);
            const wxPoint* q = points.data() + line.first;
            cairo_move_to(cr, q[0].x + g.lineOffset, q[0].y + g.lineOffset);
            for (uint32_t i = 1; i < line.count; ++i)
                cairo_line_to(cr, q[i].x + g.lineOffset, q[i].y + g.lineOffset);
            if (n + 1 == count || opAt(n + 1).group != op.group)
                break;
            ++n;
        }
        cairo_stroke(cr);
    }
}

void CLineBatch::Stroke(cairo_t* cr, const Geometry& g) const
{
    cairo_save(cr);
    cairo_set_matrix(cr, &g.userToDevice);
    StrokeOps(cr, g, nullptr);
    cairo_restore(cr);
}

bool CLineBatch::Paint(cairo_t* cr, const Geometry& whole) const
{
    if (ops.empty())
        return true;
    // The bands draw straight into the target's pixels, in its own format, when nothing lies
    // between them and the context: an image of 32-bit pixels without offset or clip. A band
    // drawn whole and then clipped is not shaded as a clipped stroke is, so under a clip the
    // batch is left to the caller.
    cairo_surface_t* target = cairo_get_group_target(cr);
    if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE)
        return false;
    const cairo_format_t format = cairo_image_surface_get_format(target);
    if ((format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24) || !DrawsStraightOnto(cr, target) ||
        whole.right > cairo_image_surface_get_width(target) ||
        whole.bottom > cairo_image_surface_get_height(target))
        return false;
    // Each op's device extent, and the part of the device the batch can reach: only that is
    // drawn in.
    std::vector<Extent> extents(ops.size());
    Extent all;
    for (size_t n = 0; n < ops.size(); ++n) {
        for (uint32_t i = 0; i < ops[n].count; ++i) {
            double x = points[ops[n].first + i].x;
            double y = points[ops[n].first + i].y;
            cairo_matrix_transform_point(&whole.userToDevice, &x, &y);
            extents[n].Add(x, y);
        }
        all.Add(extents[n]);
    }
    Geometry g = whole;
    g.left = static_cast<int>(std::max<double>(g.left, std::floor(all.left - kReach)));
    g.right = static_cast<int>(std::min<double>(g.right, std::ceil(all.right + kReach) + 1));
    g.top = static_cast<int>(std::max<double>(g.top, std::floor(all.top - kReach)));
    g.bottom = static_cast<int>(std::min<double>(g.bottom, std::ceil(all.bottom + kReach) + 1));
    const int width = g.right - g.left;
    const int rows = g.bottom - g.top;
    if (width <= 0 || rows <= 0)
        return true;

    // Each op goes whole to the bands its device rows reach.
    const int bandCount = (rows + kBandRows - 1) / kBandRows;
    std::vector<std::vector<uint32_t>> bandOps(static_cast<size_t>(bandCount));
    for (uint32_t n = 0; n < ops.size(); ++n) {
        const Extent& e = extents[n];
        if (e.right + kReach < g.left || e.left - kReach > g.right)
            continue;
        const double from = std::floor((e.top - kReach - g.top) / kBandRows);
        const double to = std::floor((e.bottom + kReach - g.top) / kBandRows);
        if (to < 0 || from >= bandCount)
            continue;
        for (int b = static_cast<int>(std::max(from, 0.0));
             b <= static_cast<int>(std::min<double>(to, bandCount - 1)); ++b)
            bandOps[static_cast<size_t>(b)].push_back(n);
    }

    cairo_surface_flush(target);
    const int stride = cairo_image_surface_get_stride(target);
    unsigned char* data =
        cairo_image_surface_get_data(target) + static_cast<size_t>(g.top) * stride + 4 * g.left;
    // Every band's surface made before any is drawn on: a failure leaves the target untouched.
    std::vector<SurfacePtr> surfaces(static_cast<size_t>(bandCount));
    for (int b = 0; b < bandCount; ++b) {
        if (bandOps[static_cast<size_t>(b)].empty())
            continue;
        const int top = b * kBandRows;
        const int height = std::min(kBandRows, rows - top);
        surfaces[static_cast<size_t>(b)].reset(cairo_image_surface_create_for_data(
            data + static_cast<size_t>(top) * stride, format, width, height, stride));
        if (cairo_surface_status(surfaces[static_cast<size_t>(b)].get()) != CAIRO_STATUS_SUCCESS)
            return false;
    }
    // The busiest bands first, so that no long one is left to start last.
    std::vector<int> order(static_cast<size_t>(bandCount));
    for (int b = 0; b < bandCount; ++b)
        order[static_cast<size_t>(b)] = b;
    std::stable_sort(order.begin(), order.end(), [&](int x, int y) {
        return bandOps[static_cast<size_t>(x)].size() > bandOps[static_cast<size_t>(y)].size();
    });
    const std::function<void(int)> drawBand = [&](int taken) {
        const int b = order[static_cast<size_t>(taken)];
        const std::vector<uint32_t>& mine = bandOps[static_cast<size_t>(b)];
        if (mine.empty())
            return;
        cairo_surface_t* surface = surfaces[static_cast<size_t>(b)].get();
        cairo_t* band = cairo_create(surface);
        cairo_matrix_t m = g.userToDevice;
        m.x0 -= g.left;
        m.y0 -= g.top + b * kBandRows;
        cairo_set_matrix(band, &m);
        // Squares (and lines, see StrokeOps) go straight into the band's pixels when user space is
        // the device moved by whole pixels.
        const bool wholePixels = m.xx == 1 && m.yy == 1 && m.xy == 0 && m.yx == 0 &&
                                 m.x0 == std::floor(m.x0) && m.y0 == std::floor(m.y0);
        const Pixels pixels{cairo_image_surface_get_data(surface),
                            stride,
                            width,
                            std::min(kBandRows, rows - b * kBandRows),
                            static_cast<int>(m.x0),
                            static_cast<int>(m.y0),
                            format == CAIRO_FORMAT_RGB24};
        StrokeOps(band, g, &mine, wholePixels ? &pixels : nullptr);
        cairo_destroy(band);
        cairo_surface_flush(surface);
    };
    if (ops.size() < kSmallestBandedBatch) {
        for (int b = 0; b < bandCount; ++b)
            drawBand(b);
    } else {
        ForEachBand(bandCount, drawBand);
    }
    cairo_surface_mark_dirty_rectangle(target, g.left, g.top, width, rows);
    return true;
}

bool LayOverInBands(cairo_t* cr, cairo_surface_t* layer, double x, double y)
{
    cairo_surface_t* target = cairo_get_group_target(cr);
    if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE ||
        cairo_surface_get_type(layer) != CAIRO_SURFACE_TYPE_IMAGE)
        return false;
    const cairo_format_t format = cairo_image_surface_get_format(target);
    const cairo_format_t layerFormat = cairo_image_surface_get_format(layer);
    if ((format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24) ||
        (layerFormat != CAIRO_FORMAT_ARGB32 && layerFormat != CAIRO_FORMAT_RGB24) ||
        !DrawsStraightOnto(cr, target))
        return false;
    // Each band wraps the pixels of both surfaces anew: no cairo or pixman object is shared
    // between threads.
    double offsetX = 0;
    double offsetY = 0;
    cairo_surface_get_device_offset(layer, &offsetX, &offsetY);
    cairo_surface_flush(target);
    cairo_surface_flush(layer);
    unsigned char* targetData = cairo_image_surface_get_data(target);
    const int targetStride = cairo_image_surface_get_stride(target);
    const int width = cairo_image_surface_get_width(target);
    const int height = cairo_image_surface_get_height(target);
    unsigned char* layerData = cairo_image_surface_get_data(layer);
    const int layerStride = cairo_image_surface_get_stride(layer);
    const int layerWidth = cairo_image_surface_get_width(layer);
    const int layerHeight = cairo_image_surface_get_height(layer);
    const int bandCount = (height + kBandRows - 1) / kBandRows;
    ForEachBand(bandCount, [&](int band) {
        const int top = band * kBandRows;
        const int rows = std::min(kBandRows, height - top);
        SurfacePtr into(cairo_image_surface_create_for_data(
            targetData + static_cast<size_t>(top) * targetStride, format, width, rows, targetStride));
        SurfacePtr from(cairo_image_surface_create_for_data(layerData, layerFormat, layerWidth, layerHeight,
                                                            layerStride));
        cairo_t* c = cairo_create(into.get());
        cairo_set_source_surface(c, from.get(), x - offsetX, y - offsetY - top);
        cairo_set_operator(c, CAIRO_OPERATOR_OVER);
        cairo_paint(c);
        cairo_destroy(c);
        cairo_surface_flush(into.get());
    });
    cairo_surface_mark_dirty(target);
    return true;
}
