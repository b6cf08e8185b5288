#pragma once
// The CONREC contour tracer: each cell of a value grid is split into four triangles around its
// centre (the mean of its corners) and every level between the cell's lowest and highest corner
// is intersected with them. The grid size is the caller's: the chart traces a 160 by 120 sample
// of its field image with labels, the image viewer its 900 by 2400 depth grid without.
#include <wx/string.h>

#include <cstddef>
#include <functional>

class CContourSink {
public:
    virtual ~CContourSink() = default;
    // A segment, its ends truncated toward zero to whole pixels.
    virtual void DrawLine(int x1, int y1, int x2, int y2) = 0;
    // A label with its top-left corner at (x, y); a sink that draws no labels leaves it.
    virtual void DrawText(const wxString& text, int x, int y)
    {
        (void)text;
        (void)x;
        (void)y;
    }
};

// Values [column][row] of a grid, column after column: value (i, j) is values[i * rows + j].
struct ContourGrid {
    const double* values = nullptr;
    int columns = 0;
    int rows = 0;

    double At(int i, int j) const { return values[static_cast<size_t>(i) * rows + j]; }
};

// Text of the label of level z[k]; empty gives no label.
using ContourLabel = std::function<wxString(int k, double level)>;

// Traces the cells ilb..iub-1 by jlb..jub-1, rows from jub-1 down to jlb, each row from ilb up;
// x has one position for each grid column, y one for each row, z holds nc ascending levels.
// Cells with a corner that is not a finite number are passed over, and so are flat cells (all four
// corners equal), which cross no level; bounds reaching outside the grid are brought inside it. With a label function a segment is labelled now and then (never
// at the lowest level) at its first end. With maxLevelsPerCell above 0 a cell between whose
// corners more levels lie is passed over as well: so many lines in one cell cannot be told apart
// and are a cliff (a missing-value marker or garbage beside the field), not isolines, and tracing
// every level through every such cell would take seconds.
void TraceContours(const ContourGrid& grid, int ilb, int iub, int jlb, int jub, const double* x,
                   const double* y, int nc, const double* z, CContourSink& sink,
                   const ContourLabel& label = ContourLabel(), int maxLevelsPerCell = 0);
