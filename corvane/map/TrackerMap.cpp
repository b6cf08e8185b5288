/*
 * Draws the station-centred world map onto a chart painter in a fixed order: any message and live
 * picture, then coastlines, 100-minute ground tracks, the station cross, pass outlines, the
 * swatch, the route and the icons. PosToXY turns degrees into pixel offsets from the canvas centre
 * using centreLat and centreLon, which Draw sets from the station before anything is projected,
 * and PositionAt reverses that mapping. ComputePassTracks fills the per-slot pass lists only when
 * asked and not receiving; DrawOutlines and OutlinesMoved read those lists and the station they
 * were built for. Icon places and sizes persist between drawings so that keepIcons can repaint
 * them unmoved.
 */
#include "corvane/map/TrackerMap.h"

#include "kit/Geodesy.h"
#include "passes/SatPos.h"
#include "platform/Time.h"

#include <wx/image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

namespace {

using namespace trackermap;

// Degrees-to-radians factor, used only for the cosine of a latitude in PosToXY and PositionAt.
constexpr double DEG = 0.0174533;
constexpr int GROUND_TRACK_MINUTES = 100;
// 6000 steps of 8 seconds cover 48000 s, about 13.3 hours ahead; 3000 steps cover about 6.7 hours.
constexpr int PASS_STEP_SECONDS = 8;
constexpr double OUTLINE_ARC = 13; // degrees either side of the track: the picture's half width

// The orbit models of the tracked slots, built once for a drawing's many positions.
class SatModels {
public:
    // A slot gets a model only when elements is set, the slot is active and its set is not empty;
    // every other slot stays null, so Active is false for it.
    explicit SatModels(const TrackerMapInput& in)
    {
        for (int slot = 0; slot < CElements::SLOTS; ++slot)
            if (in.elements && in.active[slot] && !in.elements[slot].IsEmpty())
                models[slot] =
                    std::make_unique<CSatPos>(0, in.elements[slot].num, in.stationLat, in.stationLon, 5.0);
    }
    bool Active(int slot) const { return models[slot] != nullptr; }
    // The sub-satellite point and elevation at t; false, outputs untouched, without a position.
    bool At(int slot, const wxDateTime& t, double* lat, double* lon, double* elevation) const
    {
        // Callers ignore the result, so on false their lat, lon and elevation keep whatever they
        // held before.
        if (!models[slot])
            return false;
        // Only latitude, longitude and elevation go back to the caller; the other outputs are
        // scratch.
        double radius, azimuth, phase, range, r1, r2;
        return models[slot]->Position(UtcFields(t), 0, &radius, elevation, &azimuth, &phase, &range, &r1, &r2,
                                      lat, lon);
    }

private:
    std::unique_ptr<CSatPos> models[CElements::SLOTS];
};

// Inclusive on both ends: Within(149, 149) is true, Within(150, 149) is false.
bool Within(int value, int limit)
{
    return value >= -limit && value <= limit;
}

// Indexed without a check, so slot must lie in 0..SLOTS-1; Draw checks passSat before using
// SlotSwatch.
ChartRGB SlotPen(int slot)
{
    static const ChartRGB pens[CElements::SLOTS] = {kBlue, kYellow, kGreen, kRed};
    return pens[slot];
}

ChartRGB SlotSwatch(int slot)
{
    static const ChartRGB colours[CElements::SLOTS] = {kBlue, kYellow, kGreen, kSwatchRed};
    return colours[slot];
}

} // namespace

CTrackerMap::CTrackerMap()
    : passTrackLon(static_cast<size_t>(CElements::SLOTS) * TRACK_ENTRIES, 0.0),
      passTrackLat(static_cast<size_t>(CElements::SLOTS) * TRACK_ENTRIES, 0.0)
{
}

wxPoint CTrackerMap::PosToXY(double lat, double lon)
{
    // centreLat is a public field, so it is clamped on every call and the clamped value is written
    // back.
    centreLat = std::clamp(centreLat, -45.0, 45.0);
    double reference = 0;
    // On the whole-world scale the map centres on the equator and reference stays 0, so cos is 1;
    // zoomed in, reference is centreLat cut to whole degrees, for example 30.7 becomes 30.
    if (mapScale == 70)
        centreLat = 0;
    else
        reference = std::trunc(centreLat);
    // Brings lon within 180 degrees of the centre: with centreLon 170, lon -175 becomes 185, and x
    // is 15 * 120 / 70 = 25.7, truncated to 25.
    if (centreLon > 0 && lon < centreLon - 180)
        lon += 360;
    else if (centreLon <= 0 && lon > centreLon + 180)
        lon -= 360;
    // 120 pixels per degree divided by mapScale, with y negated because screen y grows downward.
    // At scale 70, latitude 48.1 gives y = -48.1 * 120 / 70 = -82.46, truncated toward zero to
    // -82.
    const double x = (lon - centreLon) * 2 * 60 * std::cos(reference * DEG) / mapScale;
    const double y = (lat - centreLat) * 60 * (-2) / mapScale;
    return wxPoint(static_cast<int>(x), static_cast<int>(y));
}

void CTrackerMap::SetPen(CChartPainter& painter, ChartRGB colour)
{
    // Records the current colour in pen as well as setting it on the painter.
    pen = colour;
    painter.SetPen(colour);
}

void CTrackerMap::Draw(CChartPainter& painter, const CWorldMap& coast, const TrackerMapInput& in,
                       bool& redraw)
{
    if (!in.keepIcons)
        std::fill(std::begin(iconShown), std::end(iconShown), false);
    if (!in.message.empty())
        painter.DrawText(in.message, 5, 5);
    if (in.receiving && in.preview && in.preview->IsOk()) {
        const wxRect whole(0, 0, in.preview->GetWidth(), in.preview->GetHeight());
        painter.DrawImage(in.preview, whole, whole);
    }
    // The message and preview are drawn before the origin moves; everything after is placed
    // relative to the canvas centre.
    ChartLayout layout;
    layout.originX = in.width / 2;
    layout.originY = in.height / 2;
    painter.SetLayout(layout);
    // Must come before the first PosToXY call, which would otherwise project around the previous
    // centre.
    centreLat = in.stationLat;
    centreLon = in.stationLon;

    DrawCoast(painter, coast);
    DrawGroundTracks(painter, in);

    SetPen(painter, kBlue);
    const wxPoint station = PosToXY(in.stationLat, in.stationLon);
    painter.DrawLine(station.x - 15, station.y, station.x + 15, station.y);
    painter.DrawLine(station.x, station.y - 15, station.x, station.y + 15);

    // Runs after the ground tracks but before the outlines, so newly computed lists are outlined
    // in the same drawing.
    if (!in.receiving && redraw) {
        redraw = false;
        ComputePassTracks(in);
    }
    bool outlined = false;
    ChartRGB swatch = DrawOutlines(painter, &outlined);
    // Uses the next pass's satellite if it is in range and active, otherwise the colour of the
    // last outlined slot, otherwise black.
    if (in.passSat >= 0 && in.passSat < CElements::SLOTS && in.active[in.passSat])
        swatch = SlotSwatch(in.passSat);
    else if (!outlined)
        swatch = ChartRGB{};
    // Offsets from the centre place the swatch in the bottom-right corner: for an 800 by 600
    // canvas it spans 330,290 to 381,300.
    painter.FillRectangle(in.width / 2 - 70, in.height / 2 - 10, in.width / 2 - 19, in.height / 2, swatch);

    DrawRoute(painter, in);
    if (!in.keepIcons) {
        DrawIcons(painter, in);
        return;
    }
    // With keepIcons, icons are redrawn at their stored places for every slot still marked shown,
    // even one switched off since.
    for (int slot = 0; slot < CElements::SLOTS; ++slot)
        if (iconShown[slot])
            DrawIcon(painter, in, slot);
}

void CTrackerMap::DrawCoast(CChartPainter& painter, const CWorldMap& coast)
{
    char segment = ' ';
    wxPoint previous;
    // Reads no further than both pointCount and the actual vector size.
    const int count = std::min(coast.pointCount, static_cast<int>(coast.points.size()));
    for (int i = 0; i < count; ++i) {
        const CWorldMap::MapPoint& p = coast.points[static_cast<size_t>(i)];
        const wxPoint at = PosToXY(p.lat, p.lon);
        // A point of an unknown kind keeps the previous pen.
        if (p.kind == 'A')
            SetPen(painter, kCoastA);
        else if (p.kind == 'B')
            SetPen(painter, kBlue);
        else if (p.kind == 'C')
            SetPen(painter, kCoastC);
        // A new segment label starts a fresh line without joining it to the previous point. A step
        // of more than 149 pixels is left undrawn; at scale 70, longitudes 9 and 99 lie 154 pixels
        // apart.
        if (p.segment != segment)
            segment = p.segment;
        else if (Within(at.x - previous.x, 149) && Within(at.y - previous.y, 149))
            painter.DrawLine(previous, at);
        previous = at;
    }
}

void CTrackerMap::DrawGroundTracks(CChartPainter& painter, const TrackerMapInput& in)
{
    const SatModels models(in);
    // Later slots draw over earlier ones, so slot 1's track ends up on top.
    for (int slot : {3, 2, 0, 1}) {
        if (!models.Active(slot))
            continue;
        SetPen(painter, SlotPen(slot));
        wxDateTime t = in.now;
        double lat = 0, lon = 0, elevation = 0;
        models.At(slot, t, &lat, &lon, &elevation);
        wxPoint previous = PosToXY(lat, lon);
        // 100 one-minute steps after in.now, but step 0 draws no line, so a track has at most 99
        // lines.
        for (int step = 0; step < GROUND_TRACK_MINUTES; ++step) {
            t += wxTimeSpan::Minute();
            models.At(slot, t, &lat, &lon, &elevation);
            const wxPoint at = PosToXY(lat, lon);
            // Lines across the map's edge are left out.
            if (step > 0 && Within(previous.x - at.x, 49))
                painter.DrawLine(previous, at);
            previous = at;
        }
    }
}

void CTrackerMap::ComputePassTracks(const TrackerMapInput& in)
{
    passTracksComputed = true;
    passTrackStationLat = in.stationLat;
    passTrackStationLon = in.stationLon;
    // With an outlineCount of 3 to 5, only about 6.7 hours are searched; with any other count,
    // about 13.3 hours.
    const int steps = outlineCount >= 3 && outlineCount <= 5 ? 3000 : 6000;
    // Zero ends a list, so clearing first keeps the tail of an older, longer list from showing
    // through.
    std::fill(passTrackLon.begin(), passTrackLon.end(), 0.0);
    std::fill(passTrackLat.begin(), passTrackLat.end(), 0.0);
    const SatModels models(in);
    for (int slot = 0; slot < CElements::SLOTS; ++slot) {
        if (!models.Active(slot))
            continue;
        auto put = [&](int i, double lat, double lon) {
            passTrackLat[Index(slot, i)] = lat;
            passTrackLon[Index(slot, i)] = lon;
        };
        // Entry 0 opens the first pass, and each closing marker also opens the pass that follows
        // it.
        put(0, MARKER, MARKER);
        int next = 1;
        bool visible = false;
        wxDateTime t = in.now;
        double lat = 0, lon = 0, elevation = -90;
        for (int step = 0; step < steps; ++step) {
            t += wxTimeSpan::Seconds(PASS_STEP_SECONDS);
            models.At(slot, t, &lat, &lon, &elevation);
            if (elevation > in.minElevation) {
                // A full list (a station far north sees most orbits) ends with the pass it has:
                // one entry stays for its closing marker, the last one stays 0.
                if (next >= TRACK_ENTRIES - 2) {
                    put(next, MARKER, MARKER);
                    break;
                }
                put(next++, lat, lon);
                visible = true;
            } else if (visible) {
                put(next++, MARKER, MARKER);
                visible = false;
            }
        }
    }
}

ChartRGB CTrackerMap::DrawOutlines(CChartPainter& painter, bool* found)
{
    ChartRGB colour;
    *found = false;
    for (int slot = 0; slot < CElements::SLOTS; ++slot) {
        // A slot whose entry 0 is still 0 has no list.
        if (passTrackLon[Index(slot, 0)] == 0)
            continue;
        colour = SlotSwatch(slot);
        *found = true;
        // Counts pass ends, not passes: 2 outlines the start and end of the first pass. With 0,
        // the first end decrements to -1 and stops the walk, leaving only that point's two edge
        // dots.
        int remaining = outlineCount;
        auto lonAt = [&](int i) { return passTrackLon[Index(slot, i)]; };
        auto latAt = [&](int i) { return passTrackLat[Index(slot, i)]; };
        for (int k = 0; k < OUTLINE_WALK && lonAt(k + 1) != 0; ++k) {
            if (k == 0 || lonAt(k) == MARKER) // entry 0 is the first marker
                continue;
            const bool first = lonAt(k - 1) == MARKER;
            const bool last = lonAt(k + 1) == MARKER;
            double course = 0, distance = 0;
            // Towards the next point, or back from the previous one at a pass's end or where the
            // track jumps across longitudes. A pass of one point has no direction: north.
            const bool backwards =
                std::abs(std::abs(std::trunc(lonAt(k))) - std::abs(std::trunc(lonAt(k + 1)))) > 1;
            if (backwards && !first)
                GreatCircle(latAt(k), lonAt(k), latAt(k - 1), lonAt(k - 1), &course, &distance);
            else if (!backwards)
                GreatCircle(latAt(k), lonAt(k), latAt(k + 1), lonAt(k + 1), &course, &distance);
            double lat1, lon1, lat2, lon2;
            // Course ±90 is at right angles to the track; 13 degrees each way gives a picture 26
            // degrees wide.
            GreatCircleProgress(latAt(k), lonAt(k), course + 90, OUTLINE_ARC, &lat1, &lon1);
            GreatCircleProgress(latAt(k), lonAt(k), course - 90, OUTLINE_ARC, &lat2, &lon2);
            const wxPoint a = PosToXY(lat1, lon1);
            const wxPoint b = PosToXY(lat2, lon2);
            if (latAt(k) > -80 && latAt(k) < 80) {
                painter.DrawPoint(a.x, a.y);
                painter.DrawPoint(b.x, b.y);
            }
            if (first || last) {
                SetPen(painter, SlotPen(slot));
                if (latAt(k) > -75 && latAt(k) < 75 && outlineCount > 0)
                    painter.DrawLine(a, b);
                if (--remaining <= 0)
                    break;
            }
        }
    }
    // The colour of the last slot with a list, or the default ChartRGB when no slot has one.
    return colour;
}

void CTrackerMap::DrawRoute(CChartPainter& painter, const TrackerMapInput& in)
{
    // A single route point draws nothing.
    if (trackSetting == "NONE" || !in.routeLat || !in.routeLon || in.routeCount < 1)
        return;
    // "200" keeps the 200 newest points, since the route is newest first; any other setting except
    // "NONE" draws every point.
    const int count = trackSetting == "200" ? std::min(in.routeCount, 200) : in.routeCount;
    SetPen(painter, kRoute);
    wxPoint previous = PosToXY(in.routeLat[0], in.routeLon[0]);
    for (int i = 1; i < count; ++i) {
        const wxPoint at = PosToXY(in.routeLat[i], in.routeLon[i]);
        // A step of more than 9 pixels is skipped. With 1500 points, 1499 steps remain; one jumped
        // point removes two lines, leaving 1497.
        if (Within(at.x - previous.x, 9) && Within(at.y - previous.y, 9))
            painter.DrawLine(previous, at);
        previous = at;
    }
}

void CTrackerMap::DrawIcons(CChartPainter& painter, const TrackerMapInput& in)
{
    const SatModels models(in);
    for (int slot = 0; slot < CElements::SLOTS; ++slot) {
        // Rebuilt from the models on every call, so a satellite switched off loses its icon here.
        iconShown[slot] = models.Active(slot);
        if (!iconShown[slot])
            continue;
        double lat = 0, lon = 0, elevation = satElevation[slot];
        models.At(slot, in.now, &lat, &lon, &elevation);
        satElevation[slot] = elevation;
        // The icon's top-left lies 15 pixels left of and 5 above the sub-satellite pixel.
        iconPos[slot] = PosToXY(lat, lon) - wxPoint(15, 5);
        DrawIcon(painter, in, slot);
    }
}

void CTrackerMap::DrawIcon(CChartPainter& painter, const TrackerMapInput& in, int slot)
{
    const wxImage* icon = in.icons[slot];
    // The size is recorded even when no image is drawn, falling back to 32 by 32, so IconRect
    // still gives an area for a shown slot.
    iconSize[slot] = icon && icon->IsOk() ? icon->GetSize() : wxSize(ICON_WIDTH, ICON_HEIGHT);
    if (icon && icon->IsOk())
        painter.DrawIcon(icon, iconPos[slot].x, iconPos[slot].y, icon->GetWidth(), icon->GetHeight());
}

wxRect CTrackerMap::IconRect(int slot) const
{
    return iconShown[slot] ? wxRect(iconPos[slot], iconSize[slot]) : wxRect();
}

bool CTrackerMap::OutlinesMoved(double stationLat, double stationLon) const
{
    if (!passTracksComputed)
        return false;
    double course = 0, distance = 0;
    GreatCircle(passTrackStationLat, passTrackStationLon, stationLat, stationLon, &course, &distance);
    // The threshold is mapScale / 2: 35 at scale 70 and 20 at scale 40. In the tests, 34 nautical
    // miles north stays put and 36 counts as moved.
    return distance > mapScale / 2.0;
}

void CTrackerMap::PositionAt(const wxPoint& point, int width, int height, double* lat, double* lon) const
{
    const int dx = point.x - width / 2;
    const int dy = point.y - height / 2;
    // Reverses PosToXY, but uses the full centreLat rather than whole degrees, and the centreLat
    // that PosToXY last clamped. At scale 70 with centre longitude 11.5, 120 pixels to the right
    // gives 120 / 120 * 70 = 70 degrees, so 81.5.
    double longitude = centreLon + dx / 60.0 / (2 * std::cos(centreLat * DEG)) * mapScale;
    double latitude = centreLat + dy / 60.0 / (-2) * mapScale;
    latitude = std::clamp(latitude, -80.0, 80.0);
    // A window wider than the map shows more than one turn of the earth: a click beyond it is
    // brought round as many turns as it takes.
    longitude = std::fmod(longitude, 360.0);
    // After fmod only one wrap is needed: centre 170 plus 960 pixels gives 730, which fmod turns
    // into 10.
    if (longitude > 180)
        longitude -= 360;
    else if (longitude < -180)
        longitude += 360;
    *lat = latitude;
    *lon = longitude;
}
