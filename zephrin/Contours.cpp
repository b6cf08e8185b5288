/*
 * Turns a field image into contour segments and level labels handed to a CContourSink. Levels
 * picks an ascending list of levels by the field's kind, and LevelLabel prints a level in the unit
 * shown. DrawContours samples the image every kGridStep pixels into a grid, keeping each sample's
 * pixel position. Contour then walks the grid's cells, splits each into four triangles around its
 * centre and draws a segment wherever a level crosses a triangle, so segment ends come out in
 * image pixels. Labels are spaced by counts of cells and rows kept across the whole walk.
 */
#include "zephrin/Contours.h"

#include <algorithm>
#include <cmath>
#include <memory>

// The branches are tried in order, so a kind with several flags takes the first one that matches;
// a kind with none yields an empty list, and DrawContours then draws nothing.
std::vector<double> CContours::Levels(const ScalarFieldKind& kind, bool geopotentialScale)
{
    std::vector<double> z;
    if (kind.isCloudField) {
        // 1, 501, … 9501: twenty levels.
        for (int level = 1; level <= 9501; level += 500)
            z.push_back(level);
    } else if (kind.isLayerField) {
        // Whole-number levels from the low end of the range in steps of a 200th of the span.
        // A step that truncates to nothing advances by one unit, so that the list always grows
        // toward its end and the loop ends within the room of the list.
        float span = static_cast<float>(kind.maxValue - kind.minValue);
        // With a span of 1 the step of 0.005 truncates to nothing, so each level advances by one.
        if (kind.maxValue == 1)
            span = 1;
        const float step = span / 200;
        int level = kind.minValue;
        while (static_cast<int>(z.size()) < kMaxLayerLevels && level < span) {
            z.push_back(level);
            int next = static_cast<int>(level + step);
            if (next <= level)
                next = level + 1;
            level = next;
        }
    } else if (kind.isTemperatureField) {
        // Every kelvin from 1 to 359; LevelLabel shows them in Celsius.
        for (int level = 1; level <= 359; ++level)
            z.push_back(level);
    } else if (kind.isOtherScalarField) {
        for (int level = 1; level <= 99; ++level)
            z.push_back(level);
    } else if (kind.isPressureField && geopotentialScale) {
        for (int level = 4000; level <= 5990; level += 10)
            z.push_back(level);
    } else if (kind.isPressureField) {
        // 800 to 1048 hPa in 2 hPa steps, held in pascals.
        for (int level = 80000; level <= 104800; level += 200)
            z.push_back(level);
    }
    if (static_cast<int>(z.size()) > kMaxLevels)
        z.resize(kMaxLevels);
    return z;
}

// 101300 Pa prints as "1013", because the division is between integers; a temperature of 273.15 K
// prints as "0", rounded to the nearest whole degree rather than truncated.
wxString CContours::LevelLabel(const ScalarFieldKind& kind, bool geopotentialScale, double level)
{
    const int whole = static_cast<int>(level);
    if (kind.isTemperatureField)
        return wxString::Format("%i", static_cast<int>(std::lround(KelvinToCelsius(level))));
    if (kind.isOtherScalarField || geopotentialScale)
        return wxString::Format("%i", whole);
    return wxString::Format("%i", whole / 100); // pascals to hectopascals
}

void CContours::DrawContours(const double (*fieldValues)[kFieldImageHeight],
                             const ScalarFieldKind& kind, bool geopotentialScale,
                             CContourSink& sink)
{
    const std::vector<double> z = Levels(kind, geopotentialScale);
    if (z.empty())
        return;
    // One column of kGridRows values for each sample column, indexed as grid[column][row].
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
    // Cells run from sample 2 up to kGridColumns - 2, leaving the outermost samples on each side
    // out of the contours.
    Contour(grid.get(), 2, kGridColumns - 2, 2, kGridRows - 2, x, y, static_cast<int>(z.size()),
            z.data(), kind, geopotentialScale, sink);
}

namespace {

// A segment end: truncated toward zero to a whole pixel; false when it is not a number.
bool SegmentPixel(double value, int* pixel)
{
    if (!std::isfinite(value))
        return false;
    *pixel = ChartPixel(value);
    return true;
}

} // namespace

void CContours::Contour(const double (*d)[kGridRows], int ilb, int iub, int jlb, int jub,
                        const double* x, const double* y, int nc, const double* z,
                        const ScalarFieldKind& kind, bool geopotentialScale, CContourSink& sink)
{
    if (nc <= 0)
        return;
    // Which triangle edges a level crosses, by the signs (-, 0, +) of the heights of corner m1,
    // the centre and corner m3 above the level.
    static const int castab[3][3][3] = {
        {{0, 0, 8}, {0, 2, 5}, {7, 6, 9}},
        {{0, 3, 4}, {1, 3, 1}, {4, 3, 0}},
        {{9, 6, 7}, {5, 2, 0}, {8, 0, 0}},
    };
    static const int im[4] = {0, 1, 1, 0};
    static const int jm[4] = {0, 0, 1, 1};

    double h[5];
    int sh[5];
    double xh[5];
    double yh[5];
    // The point where the height is zero on the line from p1 to p2. For example, h = -1 at x = 0
    // and h = 3 at x = 4 give (3·0 + 1·4) / 4 = 1. Every case that calls these has ends of
    // opposite signs, so the divisor is never zero.
    auto xsect = [&](int p1, int p2) { return (h[p2] * xh[p1] - h[p1] * xh[p2]) / (h[p2] - h[p1]); };
    auto ysect = [&](int p1, int p2) { return (h[p2] * yh[p1] - h[p1] * yh[p2]) / (h[p2] - h[p1]); };

    int rowsSinceLabel = 0;
    int cellsSinceLabel = 0;
    // Rows are walked from the top down; the label counters carry across cells and rows.
    for (int j = jub - 1; j >= jlb; --j) {
        for (int i = ilb; i <= iub - 1; ++i) {
            const double c1 = d[i][j], c2 = d[i][j + 1], c3 = d[i + 1][j], c4 = d[i + 1][j + 1];
            // A cell with any corner that is not finite draws nothing.
            if (!std::isfinite(c1) || !std::isfinite(c2) || !std::isfinite(c3) || !std::isfinite(c4))
                continue;
            const double dmin = std::min(std::min(c1, c2), std::min(c3, c4));
            const double dmax = std::max(std::max(c1, c2), std::max(c3, c4));
            // Levels ascend, so a cell lying wholly below the first or above the last level is
            // passed over without testing each one.
            if (dmax < z[0] || dmin > z[nc - 1])
                continue;
            for (int k = 0; k < nc; ++k) {
                if (z[k] < dmin || z[k] > dmax)
                    continue;
                // m runs down to 0 so that the four corners are set before the centre averages
                // them; im and jm take the corners round the cell as (0,0), (1,0), (1,1), (0,1).
                for (int m = 4; m >= 0; --m) {
                    if (m > 0) {
                        h[m] = d[i + im[m - 1]][j + jm[m - 1]] - z[k];
                        xh[m] = x[i + im[m - 1]];
                        yh[m] = y[j + jm[m - 1]];
                    } else {
                        h[0] = 0.25 * (h[1] + h[2] + h[3] + h[4]);
                        xh[0] = 0.5 * (x[i] + x[i + 1]);
                        yh[0] = 0.5 * (y[j] + y[j + 1]);
                    }
                    sh[m] = h[m] > 0.0 ? 1 : (h[m] < 0.0 ? -1 : 0);
                }
                for (int m = 1; m <= 4; ++m) {
                    const int m1 = m;
                    const int m2 = 0;
                    // Triangle m joins corner m, the centre and the next corner round, with corner
                    // 4 wrapping back to corner 1.
                    const int m3 = m != 4 ? m + 1 : 1;
                    // Signs are shifted by one to index the table. For example, m1 below the level
                    // with the centre and m3 above it gives castab[0][2][2] = 9, which crosses
                    // sides 3-1 and 1-2; all three on one side gives 0.
                    const int caseValue = castab[sh[m1] + 1][sh[m2] + 1][sh[m3] + 1];
                    if (caseValue == 0)
                        continue;
                    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
                    switch (caseValue) {
                    case 1: // vertices 1 and 2
                        x1 = xh[m1]; y1 = yh[m1]; x2 = xh[m2]; y2 = yh[m2];
                        break;
                    case 2: // vertices 2 and 3
                        x1 = xh[m2]; y1 = yh[m2]; x2 = xh[m3]; y2 = yh[m3];
                        break;
                    case 3: // vertices 3 and 1
                        x1 = xh[m3]; y1 = yh[m3]; x2 = xh[m1]; y2 = yh[m1];
                        break;
                    case 4: // vertex 1 and side 2-3
                        x1 = xh[m1]; y1 = yh[m1]; x2 = xsect(m2, m3); y2 = ysect(m2, m3);
                        break;
                    case 5: // vertex 2 and side 3-1
                        x1 = xh[m2]; y1 = yh[m2]; x2 = xsect(m3, m1); y2 = ysect(m3, m1);
                        break;
                    case 6: // vertex 3 and side 1-2
                        x1 = xh[m3]; y1 = yh[m3]; x2 = xsect(m1, m2); y2 = ysect(m1, m2);
                        break;
                    case 7: // sides 1-2 and 2-3
                        x1 = xsect(m1, m2); y1 = ysect(m1, m2); x2 = xsect(m2, m3); y2 = ysect(m2, m3);
                        break;
                    case 8: // sides 2-3 and 3-1
                        x1 = xsect(m2, m3); y1 = ysect(m2, m3); x2 = xsect(m3, m1); y2 = ysect(m3, m1);
                        break;
                    case 9: // sides 3-1 and 1-2
                        x1 = xsect(m3, m1); y1 = ysect(m3, m1); x2 = xsect(m1, m2); y2 = ysect(m1, m2);
                        break;
                    default:
                        break;
                    }
                    int px1, py1, px2, py2;
                    // Heights too large for the interpolation give no number: no segment.
                    if (!SegmentPixel(x1, &px1) || !SegmentPixel(y1, &py1) ||
                        !SegmentPixel(x2, &px2) || !SegmentPixel(y2, &py2))
                        continue;
                    sink.DrawLine(px1, py1, px2, py2);
                    // A label needs more than 20 counted cells and 5 rows since the last one, and
                    // a cell away from the grid's left, right and top ends.
                    if (cellsSinceLabel > 20 && rowsSinceLabel > 5 && i > 60 && i < iub - 20 &&
                        j < jub - 20) {
                        // The lowest level is never labelled.
                        if (k != 0)
                            sink.DrawText(LevelLabel(kind, geopotentialScale, z[k]), px1, py1);
                        // The counters are reset even for the unlabelled lowest level, so its
                        // segments also push the next label further along.
                        cellsSinceLabel = 0;
                        rowsSinceLabel = 0;
                    }
                }
            }
            // Only cells that passed both skips above are counted.
            ++cellsSinceLabel;
        }
        ++rowsSinceLabel;
    }
}
