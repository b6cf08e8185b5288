#pragma once
// Many lines in a solid one-pixel pen, and filled rectangles (the painter's points), rasterised
// on a memory picture (a cairo image surface) in horizontal bands on all cores. The pixels under
// the batch are copied out, each band strokes its own rows of the copy as the device context
// strokes them, in drawing order, and the copy goes back: the same pixels as drawing straight
// onto the picture, in a fraction of the time.
// (A window's lines are shaded by the window system, a little differently: not for windows.)
#include "kit/ChartPainter.h"

#include <cairo.h>

#include <cstdint>
#include <vector>

class CLineBatch {
public:
    // Lines joined end to start: one stroke.
    void AddPolyline(ChartRGB colour, const wxPoint* points, size_t count);
    // A rectangle filled with the colour, no outline (user space). Rectangles in a row of one
    // colour are filled together: the same pixels only for rectangles on whole device pixels
    // (the painter's points at unit scale).
    void AddRectangle(ChartRGB colour, double x, double y, double width, double height);
    bool Empty() const { return ops.empty(); }
    size_t Size() const { return ops.size(); }
    void Clear();

    // How user space maps to the device and how a line is stroked.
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
    };

    // The batch drawn onto cr (in device space) in bands computed on all cores; cr's state is
    // kept. Returns false, drawing nothing, when the picture's copy cannot be made.
    bool Paint(cairo_t* cr, const Geometry& geometry) const;

    // The batch drawn in one piece onto cr, on this thread (what the bands must equal).
    void Stroke(cairo_t* cr, const Geometry& geometry) const;

private:
    struct Op {
        ChartRGB colour;
        bool fill;      // rectangles, else a polyline
        uint32_t first; // index into points or rectangles
        uint32_t count;
    };
    struct Rectangle {
        double x, y, width, height;
    };
    // The ops listed, in drawing order, one stroke each.
    void StrokeOps(cairo_t* cr, const Geometry& geometry, const std::vector<uint32_t>* only) const;

    std::vector<Op> ops;
    std::vector<wxPoint> points;
    std::vector<Rectangle> rectangles;
};
