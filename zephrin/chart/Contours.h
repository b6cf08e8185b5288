#pragma once
// Contour lines of the shown scalar field, traced with the CONREC subroutine (each cell split
// into four triangles around its centre) from the value grid that the field rendering left,
// sampled every tenth pixel (the tracer itself is core's). Segments and labels go to a drawing
// sink: the view's memory DC in the program, a recorder in tests.
#include "core/ContourTracer.h"
#include "zephrin/chart/ChartProjection.h"
#include "zephrin/chart/FieldColours.h"

#include <wx/string.h>

#include <vector>

class CContours {
public:
    static constexpr int kGridColumns = 160; // every tenth pixel of the 1600 by 1200 image
    static constexpr int kGridRows = 120;
    static constexpr int kGridStep = 10;
    // Room of the level list: every whole kelvin from 1 to 359 fits, so that isotherms of real
    // temperatures are not cut away.
    static constexpr int kMaxLevels = 360;
    // Levels formed for a layer field (depth, height, salinity) from its value range.
    static constexpr int kMaxLayerLevels = 200;
    // A cell of kGridStep pixels crossed by more levels than this (four lines to a pixel) lies
    // on a cliff: the store's missing-point marker or garbage values beside the field. It is
    // passed over, which bounds the segments of any field to a few for each cell and level.
    static constexpr int kMaxLevelsPerCell = 4 * kGridStep;

    // The ascending contour levels of a field kind, in the units of the raw values.
    static std::vector<double> Levels(const ScalarFieldKind& kind, bool geopotentialScale);

    // Text of the label of a level: Celsius for temperature, hectopascals for sea-level
    // pressure, every other field in its own units.
    static wxString LevelLabel(const ScalarFieldKind& kind, bool geopotentialScale, double level);

    // Samples the value grid [x][y] of the field image, forms the levels and traces them.
    static void DrawContours(const double (*fieldValues)[kFieldImageHeight], const ScalarFieldKind& kind,
                             bool geopotentialScale, CContourSink& sink);

    // The CONREC tracer over cells ilb..iub-1 by jlb..jub-1 of grid [i][j] with positions x[i],
    // y[j] and nc ascending levels z; cells with a corner that is not a finite number are
    // passed over, and so are cells crossed by more than kMaxLevelsPerCell levels. Labels every
    // now and then, texts made by LevelLabel.
    static void Contour(const double (*grid)[kGridRows], int ilb, int iub, int jlb, int jub, const double* x,
                        const double* y, int nc, const double* z, const ScalarFieldKind& kind,
                        bool geopotentialScale, CContourSink& sink);
};
