#pragma once
// The chart sheet of one drawing pass, without a window: background, field image, grid, texts,
// plotted lines, own-ship symbol, coastline and soundings, in that order, onto a drawing target.
// The view fills a ChartSheet from its document and members and hands it a painter.
#include "kit/ChartPainter.h"
#include "zephrin/chart/ChartProjection.h"

#include <wx/gdicmn.h>
#include <wx/string.h>

#include <functional>
#include <vector>

class CWorldMap;
class wxImage;

struct ChartPos {
    double lat = 0;
    double lon = 0;
};

struct ChartSheet {
    CChartProjection projection; // centre already chosen for the document position
    double docLat = 0;
    double docLon = 0;
    int width = 0; // size of the device context, device units
    int height = 0;
    bool printing = false;
    bool animating = false;
    bool showVectors = false;
    bool showBitmap = false;
    bool showContours = false;
    bool showMosaic = false;
    bool showSoundings = false;
    bool showKey = false; // the colour key covers the window's top-left corner (ColourKeyLayout)
    const wxImage* fieldImage = nullptr;
    wxString recordText;              // the record chooser's entry at the shown index
    std::vector<ChartPos> plotPoints; // pairs of line ends
    const CWorldMap* worldMap = nullptr;
    // Draws the coastline from a kept layer; false when it cannot, and the sheet draws it.
    std::function<bool()> coastLayer;
    // Depth in whole metres (negative below sea level); empty when no depth grid is open.
    std::function<int(float lat, float lon)> depthAt;
};

// Draws steps from the layout to the soundings; returns the own position in chart units.
wxPoint DrawChartSheet(CChartPainter& painter, const ChartSheet& sheet);

// The layers on their own (each selects its own pen and font).
void DrawFieldImage(CChartPainter& painter, const wxImage* image, float scale);
// The grid's lines stand where the projection puts their latitudes and longitudes, and stop at the
// world's edges (the poles, and half a turn east and west of the centre). The longitude labels run along the top edge (chart row top) up to the right edge (chart
// column right, not included), one on each meridian or, where the text needs more room, on every
// few meridians; each names the whole degrees of its meridian's longitude.
void DrawGrid(CChartPainter& painter, const CChartProjection& projection, int top, int right);
void DrawCoastline(CChartPainter& painter, const CChartProjection& projection, const CWorldMap& map,
                   double docLat, double docLon);
void DrawSoundings(CChartPainter& painter, const CChartProjection& projection,
                   const std::function<int(float lat, float lon)>& depthAt);

// Part of the field image (rendered at scale 5) that the chart shows at a scale, and where.
struct FieldImagePlacement {
    wxRect source;
    wxRect dest;
};
FieldImagePlacement PlaceFieldImage(float scale);

// "45 30.0 North 12 36.0 West" and its kin.
wxString PositionText(double lat, double lon);

// The 61-pixel and the 21-pixel cross centred on p, with the pen given.
void DrawCross(CChartPainter& painter, wxPoint p, ChartRGB pen);
void DrawSmallCross(CChartPainter& painter, wxPoint p, ChartRGB pen);
