#pragma once
// Many lines in a solid one-pixel pen, rasterised on a memory picture (a cairo image surface) in
// horizontal bands on all cores: each band draws its own rows of the picture in drawing order.
// On pixels without alpha at unit scale the bands lay the lines down themselves, shaded a little
// differently from cairo at their edges; otherwise they stroke them with cairo as the device
// context does, the same pixels as drawing them one by one (unless lines are grouped). Either way
// in a fraction of the time, and the same pixels on any number of cores.
// (A window's lines are shaded by the window system, a little differently: not for windows.)
#include "kit/ChartPainter.h"
#include "kit/DcPainter.h"

#include <cairo.h>
#include <wx/image.h>

#include <cstdint>
#include <vector>

class CLineBatch : public CPaintBatch {
public:
    // Which polylines cairo strokes together as one path: where they cross or meet, the crossing
    // is shaded once instead of twice, and the stroke's setup (most of a short line's cost) is
    // paid once. (Lines the bands lay down themselves go down one polyline at a time.)
    enum class Grouping {
        // Every polyline on its own, as the device context strokes it.
        eachLine,
        // Polylines of one colour that follow one another within a small box (an arrow's shaft
        // and feathers).
        nearbyLines,
    };
    explicit CLineBatch(Grouping theGrouping = Grouping::eachLine) : grouping(theGrouping) {}

    // Lines joined end to start: one stroke.
    void AddPolyline(ChartRGB colour, const wxPoint* points, size_t count) override;
    // A square of one pixel with its top-left corner at the point; a run of them in one colour
    // is one fill.
    void AddPoint(ChartRGB colour, int x, int y) override;
    // What a painter holds back, onto its context: in bands when the context allows, else
    // stroked on this thread.
    void PaintOnto(cairo_t* cr) override;
    bool Empty() const override { return ops.empty(); }
    void Clear() override;
    // In bands of rows on all cores, as the image rescaled by nearest pixels and copied would
    // come out, straight into a memory picture of 32-bit pixels at unit scale.
    bool CopyImage(cairo_t* cr, const wxImage& image, const wxRect& source, const wxRect& dest) override;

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

    // The batch drawn onto cr (in device space) in bands computed on all cores (a small batch's
    // on this thread); cr's state is kept. Returns false, drawing nothing, unless cr draws on an image surface of 32-bit pixels
    // without device offset or clip, or when a band's surface cannot be made.
    bool Paint(cairo_t* cr, const Geometry& geometry) const;

    // The batch stroked by cairo in one piece onto cr, on this thread (what the bands must equal,
    // or look like where they lay the lines down themselves).
    void Stroke(cairo_t* cr, const Geometry& geometry) const;

private:
    struct Op {
        ChartRGB colour;
        uint32_t first; // index into points
        uint32_t count;
        bool squares; // points' squares, else a polyline
        // Polylines grouped (see the constructor) share a group and are stroked as one path,
        // wherever they are drawn.
        uint32_t group;
    };
    // Pixels that squares are written into straight, as a fill would colour them.
    struct Pixels {
        unsigned char* data;
        int stride;
        int width;
        int height;
        // Device pixel of user (0, 0).
        int x0;
        int y0;
        // Pixels without alpha (RGB24).
        bool opaque;
    };
    // The ops listed, in drawing order: a group's polylines in one stroke, each run of squares
    // in one fill (or into pixels when given).
    void StrokeOps(cairo_t* cr, const Geometry& geometry, const std::vector<uint32_t>* only,
                   const Pixels* pixels = nullptr) const;
    // The group of a polyline of this colour within the box added now.
    uint32_t GroupFor(ChartRGB colour, int left, int top, int right, int bottom);

    Grouping grouping;
    // The box of the last group.
    int groupLeft = 0;
    int groupTop = 0;
    int groupRight = 0;
    int groupBottom = 0;

    std::vector<Op> ops;
    std::vector<wxPoint> points;
};

// The layer (an image surface of 32-bit pixels) laid over cr's target as cairo_paint lays it with
// its origin at device (x, y), in bands of rows on all cores: the same pixels. False, drawing
// nothing, unless cr draws straight on a memory picture of 32-bit pixels.
bool LayOverInBands(cairo_t* cr, cairo_surface_t* layer, double x, double y);
