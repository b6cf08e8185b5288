#include "zephrin/chart/Contours.h"

#include <algorithm>
#include <cmath>
#include <memory>

std::vector<double> CContours::Levels(const ScalarFieldKind& kind, bool geopotentialScale)
{
    std::vector<double> z;
    if (kind.isCloudField) {
        for (int level = 1; level <= 9501; level += 500)
            z.push_back(level);
    } else if (kind.isLayerField) {
        // Whole-number levels from the low end of the range in steps of a 200th of the span.
        // A step that truncates to nothing advances by one unit, so that the list always grows
        // toward its end and the loop ends within the room of the list. They run up to the top
        // of the range: a field whose low end lies at or above its span (salinity 30..38) gets
        // its levels too; where the span reaches further (a range below zero) they run to it.
        float span = static_cast<float>(kind.maxValue - kind.minValue);
        if (kind.maxValue == 1)
            span = 1;
        const float step = span / 200;
        const float end = std::max(span, static_cast<float>(kind.maxValue));
        int level = kind.minValue;
        while (static_cast<int>(z.size()) < kMaxLayerLevels && level < end) {
            z.push_back(level);
            int next = static_cast<int>(level + step);
            if (next <= level)
                next = level + 1;
            level = next;
        }
    } else if (kind.isTemperatureField) {
        for (int level = 1; level <= 359; ++level)
            z.push_back(level);
    } else if (kind.isOtherScalarField) {
        for (int level = 1; level <= 99; ++level)
            z.push_back(level);
    } else if (kind.isPressureField && geopotentialScale) {
        for (int level = 4000; level <= 5990; level += 10)
            z.push_back(level);
    } else if (kind.isPressureField) {
        for (int level = 80000; level <= 104800; level += 200)
            z.push_back(level);
    }
    if (static_cast<int>(z.size()) > kMaxLevels)
        z.resize(kMaxLevels);
    return z;
}

wxString CContours::LevelLabel(const ScalarFieldKind& kind, bool geopotentialScale, double level)
{
    const int whole = static_cast<int>(level);
    if (kind.isTemperatureField)
        return wxString::Format("%i", static_cast<int>(std::lround(KelvinToCelsius(level))));
    if (kind.isPressureField && !geopotentialScale)
        return wxString::Format("%i", whole / 100); // pascals to hectopascals
    // Geopotential heights, cloud cover, depths, salinity and the like in their own units.
    return wxString::Format("%i", whole);
}

void CContours::DrawContours(const double (*fieldValues)[kFieldImageHeight], const ScalarFieldKind& kind,
                             bool geopotentialScale, CContourSink& sink)
{
    const std::vector<double> z = Levels(kind, geopotentialScale);
    if (z.empty())
        return;
    auto grid = std::make_unique<double[][kGridRows]>(kGridColumns);
    double x[kGridColumns];
    double y[kGridRows];
    for (int i = 0; i < kGridColumns; ++i) {
        x[i] = kGridStep * i;
        for (int j = 0; j < kGridRows; ++j)
            grid[i][j] = fieldValues[kGridStep * i][kGridStep * j];
    }
    for (int j = 0; j < kGridRows; ++j)
        y[j] = kGridStep * j;
    Contour(grid.get(), 2, kGridColumns - 2, 2, kGridRows - 2, x, y, static_cast<int>(z.size()), z.data(),
            kind, geopotentialScale, sink);
}

void CContours::Contour(const double (*d)[kGridRows], int ilb, int iub, int jlb, int jub, const double* x,
                        const double* y, int nc, const double* z, const ScalarFieldKind& kind,
                        bool geopotentialScale, CContourSink& sink)
{
    const ContourGrid grid{&d[0][0], kGridColumns, kGridRows};
    TraceContours(
        grid, ilb, iub, jlb, jub, x, y, nc, z, sink,
        [&](int, double level) { return LevelLabel(kind, geopotentialScale, level); }, kMaxLevelsPerCell);
}
