#include "core/ContourTracer.h"

#include <algorithm>
#include <cmath>

namespace {

// Segment ends beyond this many pixels from the origin are held there: far outside any picture,
// and no value reaches an out-of-range float-to-int conversion.
constexpr double kFarOff = 1000000;

// A segment end truncated toward zero to a whole pixel; false when it is not a number.
bool SegmentPixel(double value, int* pixel)
{
    if (!std::isfinite(value))
        return false;
    *pixel = static_cast<int>(std::clamp(value, -kFarOff, kFarOff));
    return true;
}

} // namespace

void TraceContours(const ContourGrid& grid, int ilb, int iub, int jlb, int jub, const double* x,
                   const double* y, int nc, const double* z, CContourSink& sink, const ContourLabel& label,
                   int maxLevelsPerCell)
{
    if (nc <= 0 || !grid.values)
        return;
    // A cell reads its right and lower neighbours' corners.
    ilb = std::max(ilb, 0);
    jlb = std::max(jlb, 0);
    iub = std::min(iub, grid.columns - 1);
    jub = std::min(jub, grid.rows - 1);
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
    auto xsect = [&](int p1, int p2) { return (h[p2] * xh[p1] - h[p1] * xh[p2]) / (h[p2] - h[p1]); };
    auto ysect = [&](int p1, int p2) { return (h[p2] * yh[p1] - h[p1] * yh[p2]) / (h[p2] - h[p1]); };

    int rowsSinceLabel = 0;
    int cellsSinceLabel = 0;
    for (int j = jub - 1; j >= jlb; --j) {
        for (int i = ilb; i <= iub - 1; ++i) {
            const double c1 = grid.At(i, j), c2 = grid.At(i, j + 1), c3 = grid.At(i + 1, j),
                         c4 = grid.At(i + 1, j + 1);
            if (!std::isfinite(c1) || !std::isfinite(c2) || !std::isfinite(c3) || !std::isfinite(c4))
                continue;
            const double dmin = std::min(std::min(c1, c2), std::min(c3, c4));
            const double dmax = std::max(std::max(c1, c2), std::max(c3, c4));
            if (dmax < z[0] || dmin > z[nc - 1])
                continue;
            // A flat cell crosses no level. Lying exactly on one, its corners and centre all read
            // "on the level" and the case table would draw its edges: a flat grid would come out
            // as a mesh of every cell.
            if (dmin == dmax)
                continue;
            if (maxLevelsPerCell > 0 &&
                std::upper_bound(z, z + nc, dmax) - std::lower_bound(z, z + nc, dmin) > maxLevelsPerCell)
                continue;
            for (int k = 0; k < nc; ++k) {
                if (z[k] < dmin || z[k] > dmax)
                    continue;
                for (int m = 4; m >= 0; --m) {
                    if (m > 0) {
                        h[m] = grid.At(i + im[m - 1], j + jm[m - 1]) - z[k];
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
                    const int m3 = m != 4 ? m + 1 : 1;
                    const int caseValue = castab[sh[m1] + 1][sh[m2] + 1][sh[m3] + 1];
                    if (caseValue == 0)
                        continue;
                    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
                    switch (caseValue) {
                    case 1: // vertices 1 and 2
                        x1 = xh[m1];
                        y1 = yh[m1];
                        x2 = xh[m2];
                        y2 = yh[m2];
                        break;
                    case 2: // vertices 2 and 3
                        x1 = xh[m2];
                        y1 = yh[m2];
                        x2 = xh[m3];
                        y2 = yh[m3];
                        break;
                    case 3: // vertices 3 and 1
                        x1 = xh[m3];
                        y1 = yh[m3];
                        x2 = xh[m1];
                        y2 = yh[m1];
                        break;
                    case 4: // vertex 1 and side 2-3
                        x1 = xh[m1];
                        y1 = yh[m1];
                        x2 = xsect(m2, m3);
                        y2 = ysect(m2, m3);
                        break;
                    case 5: // vertex 2 and side 3-1
                        x1 = xh[m2];
                        y1 = yh[m2];
                        x2 = xsect(m3, m1);
                        y2 = ysect(m3, m1);
                        break;
                    case 6: // vertex 3 and side 1-2
                        x1 = xh[m3];
                        y1 = yh[m3];
                        x2 = xsect(m1, m2);
                        y2 = ysect(m1, m2);
                        break;
                    case 7: // sides 1-2 and 2-3
                        x1 = xsect(m1, m2);
                        y1 = ysect(m1, m2);
                        x2 = xsect(m2, m3);
                        y2 = ysect(m2, m3);
                        break;
                    case 8: // sides 2-3 and 3-1
                        x1 = xsect(m2, m3);
                        y1 = ysect(m2, m3);
                        x2 = xsect(m3, m1);
                        y2 = ysect(m3, m1);
                        break;
                    case 9: // sides 3-1 and 1-2
                        x1 = xsect(m3, m1);
                        y1 = ysect(m3, m1);
                        x2 = xsect(m1, m2);
                        y2 = ysect(m1, m2);
                        break;
                    default: break;
                    }
                    int px1, py1, px2, py2;
                    // Heights too large for the interpolation give no number: no segment.
                    if (!SegmentPixel(x1, &px1) || !SegmentPixel(y1, &py1) || !SegmentPixel(x2, &px2) ||
                        !SegmentPixel(y2, &py2))
                        continue;
                    sink.DrawLine(px1, py1, px2, py2);
                    if (label && cellsSinceLabel > 20 && rowsSinceLabel > 5 && i > 60 && i < iub - 20 &&
                        j < jub - 20) {
                        // The lowest level is never labelled.
                        if (k != 0) {
                            const wxString text = label(k, z[k]);
                            if (!text.empty())
                                sink.DrawText(text, px1, py1);
                        }
                        cellsSinceLabel = 0;
                        rowsSinceLabel = 0;
                    }
                }
            }
            ++cellsSinceLabel;
        }
        ++rowsSinceLabel;
    }
}
