#pragma once
// The latitude/longitude grid and the land outline of a registered picture as pen steps: which
// nodes and coast points fall where, and where a line breaks (a node or point outside the pass or
// at 0, a new coast segment, a jump). The view draws the steps on its device context, the burn-in
// writes them into the picture's bytes; how a line is then drawn is theirs.
#include "nimbra/picture/PictureModel.h"

#include <functional>

// Move the pen to a point, or draw a line from the previous step's point to it.
struct OverlayStep {
    bool line = false;
    PixelPoint to; // picture pixel times the trace's scale, truncated toward zero
    char kind = 0; // the coast point's kind ('A', 'B', 'C', ...); 0 on the grid
};
using OverlaySink = std::function<void(const OverlayStep&)>;

// The 5-degree grid around the middle row's sub-satellite point, parallels then meridians, in
// both channels (each line a move to the left point, a line, then the same in the right channel).
// Nothing while the grid is switched off or the picture has no place. Breaks are decided on
// the scaled points: at a zoom below 1 a node one pixel in from the edge may fall on 0.
void TraceGrid(const CPictureModel& model, double scale, const OverlaySink& sink);

struct OutlineTrace {
    double scale = 1.0;
    // A second pass with the right-channel points, the run carried over from the left pass.
    bool rightChannel = false;
    // Points whose right-channel pixel is not within 1..2599 x 1..2399 are left out without
    // breaking the run.
    bool onlyOnPicture = false;
};

// The land points in table order. Nothing while the outline is switched off or the picture has
// no place.
void TraceLandOutline(const CPictureModel& model, const OutlineTrace& trace, const OverlaySink& sink);
