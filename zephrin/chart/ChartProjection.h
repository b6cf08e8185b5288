#pragma once
// The chart is a plotting sheet: an equirectangular projection around the window centre with
// longitudes shortened by the cosine of the centre latitude, as a navigator draws it on paper.
// Pixel offsets are taken from the window centre, x to the east and y to the south.
#include "kit/ChartPainter.h"

#include <wx/gdicmn.h>

// Degree-to-radian factor of the projection (the chart and its read-outs agree on this value).
constexpr double kChartDegToRad = 0.0174533;

// Size of the field image, rendered at kFieldImageScale around the chart centre.
constexpr int kFieldImageWidth = 1600;
constexpr int kFieldImageHeight = 1200;
constexpr float kFieldImageScale = 5.0f;

// Pixel offsets far outside any window; a position that is not a number projects there.
constexpr int kChartFarOff = 1000000;

// Truncates toward zero to a pixel offset; NaN and values beyond kChartFarOff become kChartFarOff
// (signed), so that no outside value reaches an out-of-range float-to-int conversion.
int ChartPixel(double value);

class CChartProjection {
public:
    CChartProjection() = default;
    CChartProjection(float theScale, float theCentreLat, float theCentreLon)
        : scale(theScale), centreLat(theCentreLat), centreLon(theCentreLon)
    {
    }

    // Pixel offset of a position from the window centre.
    wxPoint PosToXY(float lat, float lon) const;
    // The same with the cosine of the centre latitude given (CentreCosine), for many points.
    wxPoint PosToXY(float lat, float lon, double centreCosine) const;
    double CentreCosine() const;
    // Position of a pixel offset from the window centre; latitude held within -88..88, longitude
    // brought into -180..180 by one turn at most.
    void PixToPos(wxPoint p, float* lat, float* lon) const;

    // The centre the chart takes for the document position at a scale: the position itself below
    // scale 1, else the position truncated to whole degrees, so the chart moves in degree steps.
    static CChartProjection ForPosition(float scale, double docLat, double docLon);

    float scale = 5.0f;  // degrees of latitude per 120 pixels (one pixel is scale / 2 miles)
    float centreLat = 0; // degrees, north positive
    float centreLon = 0; // degrees, east positive
};

// Layout of a device context of w by h device units: the screen maps one to one; a printer page
// keeps the screen's chart units on a 1280-unit wide (landscape) or 1024-unit high (portrait) area.
ChartLayout LayoutChart(int width, int height, bool printing);
