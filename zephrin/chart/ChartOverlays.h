#pragma once
// The layers drawn over the chart sheet, without a window: the own ship's position at the shown
// forecast time, wind, current and wave arrows with their barbs, the route, the course and speed
// texts, the vessels of a position-report file and the AIS targets.
#include "kit/ChartPainter.h"
#include "zephrin/chart/ChartProjection.h"
#include "zephrin/chart/ChartSheet.h"

#include <wx/datetime.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

#include <vector>

class CFieldColours;
class CWindComponent;
struct ScalarFieldKind;
class CYotreps;
struct WaveData;

// One AIS target as the drawing needs it (positions in 1/600000 degree, sog and cog in tenths).
struct ChartAisShip {
    int mmsi = 0;
    int lat = 0;
    int lon = 0;
    int sog = 0;
    int cog = 0;
    wxDateTime lastSeen;
    wxString name;
};

struct ChartOverlays {
    CChartProjection projection;
    double docLat = 0;
    double docLon = 0;
    double course = 0; // degrees
    double speed = 0;  // knots
    wxDateTime now;
    bool gribLoaded = false;
    bool showVectors = false;
    bool showBitmap = false;
    bool showContours = false;
    // Valid time of the shown record (vector record with arrows on, else the scalar record).
    wxDateTime shownValidTime;
    // The field store and the index of the shown vector record in its vector list (-1: none).
    CWindComponent* windData = nullptr;
    int vectorRecord = -1;
    bool showRoute = false;
    std::vector<ChartPos> route;
    bool showReports = false;
    bool showTrackHistory = false;
    bool showVesselTracks = true;
    bool showPositionHistory = false;
    const CYotreps* reports = nullptr;
    bool aisActive = false;
    std::vector<ChartAisShip> ships; // used slots, in slot order
};

struct OverlayTexts {
    wxString cogText;
    wxString sogText;
};

// Draws the overlays up to the AIS targets; the colour key is the caller's. vesselPoints has
// 4000 elements (rows of the report table), reset to far away and filled for the rows drawn.
OverlayTexts DrawChartOverlays(CChartPainter& painter, const ChartOverlays& overlays, wxPoint* vesselPoints,
                               int vesselPointCount);

// The forecast position line: from the own position along the course for the time until the
// shown record is valid; nothing when that time has passed.
void DrawPredictedPosition(CChartPainter& painter, const ChartOverlays& overlays);

// Arrows of vector record u and its partner. False (nothing drawn) when u has no V partner.
bool DrawArrows(CChartPainter& painter, const CChartProjection& projection, CWindComponent& store, int u);

// One arrow shaft's far end and barbs, from the geographic end point; len is speed + 2.4.
void DrawBarbs(CChartPainter& painter, const CChartProjection& projection, double endLat, double endLon,
               wxPoint end, double direction, double len, float f);

// Three (cell) or five (calm) rows of three points, each row one pixel up and left.
void DrawArrowMark(CChartPainter& painter, wxPoint p, int rows);

void DrawRoute(CChartPainter& painter, const CChartProjection& projection,
               const std::vector<ChartPos>& route);

// Vessel triangle with its apex at p, base behind it on a heading in tenths of a degree.
void DrawShip(CChartPainter& painter, const CChartProjection& projection, wxPoint p, ChartRGB pen,
              float heading, float lat, float lon);

// The vessel colour table: 17 colours, black outside it.
ChartRGB SetColour(int n);

void DrawReportVessels(CChartPainter& painter, const ChartOverlays& overlays, wxPoint* vesselPoints,
                       int vesselPointCount);
void DrawAisTargets(CChartPainter& painter, const ChartOverlays& overlays);

// Far outside any window: a report row not drawn in the last pass.
constexpr int kVesselPointNone = 99999;

// The colour key at the top-left of the canvas (origin there): frame, colour bar, labels.
void DrawColourKey(CChartPainter& painter, const CFieldColours& colours, const ScalarFieldKind& kind);
