#pragma once
// Many lines and points in solid one-pixel pens, rasterised on a memory picture (a cairo image
// surface) in horizontal bands on all cores. The pixels under the batch are copied out, each band
// strokes its own rows of the copy as the device context strokes them, in drawing order, and the
// copy goes back: the same pixels as drawing straight onto the picture, in a fraction of the time.
// (A window's lines are shaded by the window system, a little differently: not for windows.)
#include "kit/ChartPainter.h"

#include <cairo.h>

#include <cstdint>
#include <vector>

class CLineBatch {
public:
    // Lines joined end to start: one stroke.
    void AddPolyline(ChartRGB colour, const wxPoint* points, size_t count);
    // A filled square of pointWidth by pointHeight user units with its corner at (x, y).
    void AddPoint(ChartRGB colour, int x, int y);
    bool Empty() const { return ops.empty(); }
    size_t PointCount() const { return points.size(); }
    void Clear();
    // Each op in order: a run of points, or a polyline.
    template <typename F>
    void ForEachOp(F f) const
    {
        for (const Op& op : ops)
            f(op.point, op.colour, points.data() + op.first, static_cast<size_t>(op.count));
    }

    // How user space maps to the device, how a line is stroked and how big a point is.
    struct Geometry {
        cairo_matrix_t userToDevice;
        // The part of the device that may change, in device pixels.
        int left = 0;
        int top = 0;
        int right = 0; // exclusive
        int bottom = 0;
        cairo_antialias_t antialias = CAIRO_ANTIALIAS_DEFAULT;
        double tolerance = 0.1;
        // Odd-width lines are moved half a pixel so that they fill whole pixels.
        double lineOffset = 0.5;
        double pointWidth = 1;
        double pointHeight = 1;
    };

    // The batch drawn onto cr (in device space) in bands computed on all cores; cr's state is
    // kept. Returns false, drawing nothing, when a band surface cannot be made.
    bool Paint(cairo_t* cr, const Geometry& geometry) const;

    // The batch drawn in one piece onto cr, on this thread (for comparison and small batches).
    void Stroke(cairo_t* cr, const Geometry& geometry) const;

private:
    struct Op {
        bool point;
        ChartRGB colour;
        uint32_t first;
        uint32_t count;
    };
    // Points of an op, from first (an index into points), that a band draws.
    struct Piece {
        uint32_t op;
        uint32_t first;
        uint32_t count;
    };
    void StrokePieces(cairo_t* cr, const Geometry& geometry, const std::vector<Piece>& pieces) const;

    std::vector<Op> ops;
    std::vector<wxPoint> points;
};
