#pragma once
// The coastline of the chart drawn once into a transparent layer like the window's own surface,
// and laid over each later chart of the same projection, layout and size: a new record, a new
// layer choice or a course does not stroke the coastline's hundreds of thousands of points again.
// The layer is drawn with the device context's own lines, so the chart looks as it did; where
// coast strokes overlap one another, the blending of the pair may round one step apart.
#include "core/WorldMap.h"
#include "kit/DcPainter.h"
#include "zephrin/chart/ChartProjection.h"

#include <memory>

class wxDC;

class CCoastLayer {
public:
    // Draws the coastline onto dc as DrawCoastline would, from the kept layer when nothing it
    // depends on changed. False, drawing nothing, when dc has no cairo context to lay it on (the
    // caller draws the coastline itself then).
    bool Draw(CDcPainter& painter, wxDC& dc, const CChartProjection& projection, const CWorldMap& map,
              double docLat, double docLon);
    // The next Draw makes the layer anew.
    void Forget();
    // How often the layer was made: each making strokes the whole coastline.
    int Makings() const { return makings; }

private:
    // Everything the coastline's pixels depend on.
    struct Key {
        float scale = 0;
        float centreLat = 0;
        float centreLon = 0;
        double docLat = 0;
        double docLon = 0;
        int width = 0;
        int height = 0;
        wxPoint origin;
        double userScaleX = 0;
        double userScaleY = 0;
        const CWorldMap* map = nullptr;
        int pointCount = 0;
        CWorldMap::MapPoint first{};
        CWorldMap::MapPoint last{};
        bool operator==(const Key& o) const;
    };

    std::shared_ptr<void> layer; // cairo surface
    Key key;
    // Device space position of the device's top-left corner when the layer was made.
    double layerLeft = 0;
    double layerTop = 0;
    int makings = 0;
};
