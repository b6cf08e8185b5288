#pragma once
// The tracker's world map, centred on the station: coastlines, the next 100 minutes of each
// tracked satellite's ground track, the station cross, the coming visible passes with the
// outlines of the pictures they give, a swatch in the colour of the next pass's satellite, the
// own-ship route and the satellites' icons. Drawn through a drawing target, so that the view
// paints it on its canvas and tests record it.
#include "core/WorldMap.h"
#include "kit/ChartPainter.h"
#include "passes/Elements.h"

#include <wx/datetime.h>
#include <wx/string.h>

#include <vector>

class wxImage;

namespace trackermap {
// The view's pens, by their use.
constexpr ChartRGB kCoastA{128, 128, 64};
constexpr ChartRGB kYellow{210, 210, 0}; // NOAA 17, slot 1
constexpr ChartRGB kBlue{0, 0, 255};     // NOAA 15, slot 0; coastline kind 'B'; station cross
constexpr ChartRGB kCoastC{250, 250, 128};
constexpr ChartRGB kGreen{0, 255, 0}; // NOAA 18, slot 2
constexpr ChartRGB kRed{250, 50, 0};  // NOAA 19, slot 3
constexpr ChartRGB kRoute{255, 0, 255};
// The swatch's colours differ from the pens in red only.
constexpr ChartRGB kSwatchRed{255, 0, 0};
} // namespace trackermap

// What one drawing of the map reads.
struct TrackerMapInput {
    int width = 0, height = 0; // canvas client size
    wxDateTime now;            // the corrected clock
    double stationLat = 0, stationLon = 0;
    const keps* elements = nullptr; // CElements::SLOTS sets
    bool active[CElements::SLOTS] = {};
    long minElevation = 5;
    int passSat = 0; // slot of the next pass's satellite
    bool receiving = false;
    const float* routeLat = nullptr; // newest first
    const float* routeLon = nullptr;
    int routeCount = 0;
    wxString message;                            // drawn at the top left when not empty
    const wxImage* preview = nullptr;            // the live picture while receiving
    const wxImage* icons[CElements::SLOTS] = {}; // null: no icon
    // The icons where they were last placed, not moved to in.now: a paint of part of the map
    // would leave them drawn in two places, in part where they stood outside it.
    bool keepIcons = false;
};

class CTrackerMap {
public:
    static constexpr int TRACK_ENTRIES = 1000; // per slot and list, markers included
    static constexpr double MARKER = 999;      // before and after each pass
    static constexpr int OUTLINE_WALK = 600;   // entries looked at for outlines
    static constexpr int ICON_WIDTH = 32, ICON_HEIGHT = 32;

    CTrackerMap();

    // Pixel offsets from the canvas centre of a position in degrees. Keeps centreLat within
    // -45..45, and at 0 on the whole-world scale.
    wxPoint PosToXY(double lat, double lon);

    // The whole map. The pass tracks are recomputed when redraw is set and nothing is received;
    // redraw is then cleared.
    void Draw(CChartPainter& painter, const CWorldMap& coast, const TrackerMapInput& in, bool& redraw);
    // The icons of the active satellites at in.now (origin at the canvas centre), with their
    // elevations and places.
    void DrawIcons(CChartPainter& painter, const TrackerMapInput& in);
    // Where the icon of a slot was last drawn, from the canvas centre; empty when none was.
    wxRect IconRect(int slot) const;

    // The pass tracks and outlines were worked out for a station farther from this one than a
    // pixel of the map (mapScale / 2 nautical miles): drawn as they are, they no longer show this
    // station's passes. False before they were first worked out.
    bool OutlinesMoved(double stationLat, double stationLon) const;

    // The position under a canvas point (a double click), latitude within -80..80, longitude
    // within -180..180 however far the point lies beyond the drawn map.
    void PositionAt(const wxPoint& point, int width, int height, double* lat, double* lon) const;

    // The sub-satellite points of the coming visible passes of a slot, in time order, MARKER
    // around each pass, a longitude of 0 ends the list.
    double TrackLon(int slot, int i) const { return passTrackLon[Index(slot, i)]; }
    double TrackLat(int slot, int i) const { return passTrackLat[Index(slot, i)]; }

    int mapScale = 70;              // 70 whole world, 40 zoomed in; a pixel is mapScale / 2 nautical miles
    int outlineCount = 2;           // picture-outline ends drawn per satellite: 0, 2, 4 or 6
    wxString trackSetting = "2000"; // "NONE" no route, "200" the 200 newest points, else all
    double centreLat = 0, centreLon = 0;
    double satElevation[CElements::SLOTS] = {};
    bool iconShown[CElements::SLOTS] = {};
    wxPoint iconPos[CElements::SLOTS]; // top-left of each icon, from the canvas centre
    wxSize iconSize[CElements::SLOTS]; // as drawn

private:
    static size_t Index(int slot, int i) { return static_cast<size_t>(slot) * TRACK_ENTRIES + i; }
    void SetPen(CChartPainter& painter, ChartRGB colour);
    void DrawCoast(CChartPainter& painter, const CWorldMap& coast);
    void DrawGroundTracks(CChartPainter& painter, const TrackerMapInput& in);
    void ComputePassTracks(const TrackerMapInput& in);
    // Returns the colour of the last slot with a pass list; found false when none.
    ChartRGB DrawOutlines(CChartPainter& painter, bool* found);
    void DrawRoute(CChartPainter& painter, const TrackerMapInput& in);
    void DrawIcon(CChartPainter& painter, const TrackerMapInput& in, int slot);

    std::vector<double> passTrackLon, passTrackLat;
    bool passTracksComputed = false;
    double passTrackStationLat = 0, passTrackStationLon = 0; // the station they were worked out for
    ChartRGB pen;
};
