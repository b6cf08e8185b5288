/*
 * Converts between positions in degrees and pixel offsets on the plotting sheet, and lays out the
 * device context the sheet is drawn on. PosToXY and PixToPos share the centre, the scale and the
 * cosine of the whole-degree centre latitude, so they invert each other up to truncation to whole
 * pixels. ChartPixel turns each projected coordinate into an int, and ForPosition picks the centre
 * both work from.
 */
#include "zephrin/chart/ChartProjection.h"

#include <cmath>

int ChartPixel(double value)
{
    // NaN fails every comparison below, so it has to be caught first or it would reach the int
    // cast.
    if (std::isnan(value))
        return kChartFarOff;
    if (value >= kChartFarOff)
        return kChartFarOff;
    if (value <= -kChartFarOff)
        return -kChartFarOff;
    // The cast truncates toward zero: 2.9 gives 2 and -2.9 gives -2.
    return static_cast<int>(value);
}

double CChartProjection::CentreCosine() const
{
    // The cosine of whole degrees keeps the meridians of one chart evenly spaced while the
    // centre moves within a degree.
    return std::cos(kChartDegToRad * ChartPixel(centreLat));
}

wxPoint CChartProjection::PosToXY(float lat, float lon) const
{
    return PosToXY(lat, lon, CentreCosine());
}

wxPoint CChartProjection::PosToXY(float lat, float lon, double centreCosine) const
{
    // Moves lon by one turn at most, to within half a turn of the centre: with centre 170, -175
    // becomes 185, 15 degrees east. A centre of exactly 0 takes the second branch, so then only
    // longitudes above 180 move.
    if (centreLon > 0 && lon < centreLon - 180)
        lon += 360;
    else if (centreLon <= 0 && lon > centreLon + 180)
        lon -= 360;
    const float dlat = lat - centreLat;
    const float dlon = lon - centreLon;
    // At scale 5 on the equator, one degree east is 2 × 60 / 5 = 24 pixels.
    const float twiceMinutes = (dlon + dlon) * 60;
    const float x = static_cast<float>(twiceMinutes * centreCosine / scale);
    // The minus sign puts north at negative y: one degree north at scale 5 is -24 pixels.
    const float y = dlat * 60 * (-2) / scale;
    return wxPoint(ChartPixel(x), ChartPixel(y));
}

void CChartProjection::PixToPos(wxPoint p, float* lat, float* lon) const
{
    const int c0 = ChartPixel(centreLat);
    // Inverse of y in PosToXY, where 120 pixels are scale degrees of latitude.
    float la = centreLat - scale * (p.y / 120.0f);
    if (la > 88)
        la = 88;
    if (la < -88)
        la = -88;
    const float halfDegrees = (p.x / 60.0f) / 2.0f;
    // Uses the same whole-degree cosine as CentreCosine, so this inverts x from PosToXY.
    float lo = static_cast<float>(centreLon + scale * halfDegrees / std::cos(kChartDegToRad * c0));
    if (lo < -180)
        lo += 360;
    if (lo > 180)
        lo -= 360;
    *lat = la;
    *lon = lo;
}

CChartProjection CChartProjection::ForPosition(float scale, double docLat, double docLon)
{
    if (scale < 1)
        return CChartProjection(scale, static_cast<float>(docLat), static_cast<float>(docLon));
    return CChartProjection(scale, static_cast<float>(std::trunc(docLat)),
                            static_cast<float>(std::trunc(docLon)));
}

ChartLayout LayoutChart(int width, int height, bool printing)
{
    ChartLayout layout;
    // On screen, a 1001 by 801 context gets its origin at 500, 400 and left and top at -500, -400.
    layout.originX = width / 2;
    layout.originY = height / 2;
    if (!printing) {
        layout.left = -(width / 2);
        layout.top = -(height / 2);
        return layout;
    }
    // The page keeps the screen's chart units; x and y get different factors (1280 / 1024), so
    // the printed chart is stretched as it always was.
    if (width <= 0 || height <= 0)
        return layout;
    // For a landscape page of 2560 by 2048, the factors are 2 and 2.5, left is -640, and top is
    // -(1024 × 2048 / 2560) / 2 = -409.6, truncated to -409.
    if (width > height) {
        layout.userScaleX = width / 1280.0;
        layout.userScaleY = width / 1024.0;
        layout.left = -640;
        layout.top = -static_cast<int>((1024.0 * height / width) / 2);
    } else {
        layout.userScaleX = height / 1280.0;
        layout.userScaleY = height / 1024.0;
        layout.top = -512;
        layout.left = -static_cast<int>((1280.0 * width / height) / 2);
    }
    return layout;
}
