// The tracker's world map on a recorder: projection, coastline joins, tracks, passes and outlines,
// swatch, route and double-click position, with the test element sets of passes/testdata.
#include "corvane/map/TrackerMap.h"

#include "kit/RecordingPainter.h"
#include "platform/Time.h"

#include <gtest/gtest.h>

#include <wx/ffile.h>
#include <wx/image.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace {

using namespace trackermap;
using Kind = CRecordingPainter::Kind;

CElements TestElements()
{
    wxFFile file(NIMBRA_SOURCE_DIR "/passes/testdata/noaa.txt", "rb");
    wxString text;
    file.ReadAll(&text, wxConvISO8859_1);
    CElements e;
    e.ScanElements(text.ToStdString());
    return e;
}

struct MapFixture : ::testing::Test {
    CElements elements = TestElements();
    std::unique_ptr<CWorldMap> coast = std::make_unique<CWorldMap>();
    CTrackerMap map;
    TrackerMapInput in;
    bool redraw = true;

    void SetUp() override
    {
        in.width = 800;
        in.height = 600;
        in.now = UtcInstant(2024, 5, 21, 12, 0, 0);
        in.stationLat = 48.1;
        in.stationLon = 11.5;
        in.elements = elements.elements;
        for (int slot = 0; slot < CElements::SLOTS; ++slot)
            in.active[slot] = !elements.elements[slot].IsEmpty();
    }
    CRecordingPainter Draw()
    {
        CRecordingPainter painter;
        map.Draw(painter, *coast, in, redraw);
        return painter;
    }
    void AddCoast(double lat, double lon, char kind, char segment)
    {
        CWorldMap::MapPoint& p = coast->points[static_cast<size_t>(coast->pointCount++)];
        p.lat = lat;
        p.lon = lon;
        p.kind = kind;
        p.segment = segment;
    }
    // Passes per slot in the computed lists.
    int Passes(int slot) const
    {
        int passes = 0;
        for (int i = 1; i < CTrackerMap::TRACK_ENTRIES && map.TrackLon(slot, i) != 0; ++i)
            if (map.TrackLon(slot, i) == CTrackerMap::MARKER)
                ++passes;
        return passes;
    }
};

TEST(TrackerMapProjection, ScalesCentresAndDateLine)
{
    const struct {
        int scale;
        double centreLat, centreLon, lat, lon;
        int x, y;
        double centreLatAfter;
    } cases[] = {
        // Whole world: centred on the equator, 120 / 70 pixels a degree at every latitude.
        {70, 48.1, 11.5, 48.1, 11.5, 0, -82, 0},
        {70, 48.1, 11.5, 0, 21.5, 17, 0, 0},
        {70, -60, 0, 60, 35, 60, -102, 0},
        // Zoomed: centred on the station's latitude (at most 45), longitude scale cos(whole degrees).
        {40, 30.7, 0, 30.7, 10, static_cast<int>(10 * 120 * std::cos(30 * 0.0174533) / 40), 0, 30.7},
        {40, 60, 0, 45, 0, 0, 0, 45},
        {40, -50, 0, -44, 0, 0, -3, -45},
        // Across the date line, either way.
        {70, 0, 170, 0, -175, 25, 0, 0},
        {70, 0, -170, 0, 175, -25, 0, 0},
        {70, 0, 0, 0, 180, 308, 0, 0},
    };
    for (const auto& c : cases) {
        CTrackerMap map;
        map.mapScale = c.scale;
        map.centreLat = c.centreLat;
        map.centreLon = c.centreLon;
        const wxPoint p = map.PosToXY(c.lat, c.lon);
        EXPECT_EQ(p.x, c.x) << c.scale << " " << c.centreLat << " " << c.lon;
        EXPECT_EQ(p.y, c.y) << c.scale << " " << c.centreLat << " " << c.lat;
        EXPECT_EQ(map.centreLat, c.centreLatAfter);
    }
}

// The help's View page tells what a person sees of the map: its scales, and the whole world's
// size in pixels, which no window size changes.
TEST(TrackerMapProjection, HelpTellsTheMapsScaleAndSize)
{
    wxFFile file(NIMBRA_SOURCE_DIR "/data/corvane/help/view.html", "rb");
    wxString page;
    ASSERT_TRUE(file.IsOpened() && file.ReadAll(&page));
    page.Replace("\n", " ");
    const std::string text = page.ToStdString();
    std::vector<int> perPixel;
    const std::regex scale("a pixel is ([0-9]+) nautical miles");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), scale); it != std::sregex_iterator(); ++it)
        perPixel.push_back(std::stoi((*it)[1]));
    EXPECT_EQ(perPixel, (std::vector<int>{70 / 2, 40 / 2})) << "whole world, then closer";
    std::smatch size;
    ASSERT_TRUE(std::regex_search(text, size, std::regex("world takes about ([0-9]+) by ([0-9]+) pixels")));
    CTrackerMap map;
    const wxPoint east = map.PosToXY(0, 180), north = map.PosToXY(80, 0);
    EXPECT_NEAR(std::stoi(size[1]), 2 * east.x, 10);
    EXPECT_NEAR(std::stoi(size[2]), 2 * -north.y, 10);
}

TEST_F(MapFixture, CoastSegmentsJoinedWithTheirPensAndNoLongJumps)
{
    for (int slot = 0; slot < CElements::SLOTS; ++slot)
        in.active[slot] = false;
    in.stationLat = 0;
    in.stationLon = 0;
    AddCoast(0, 0, 'A', '1');  // first of a segment: no line
    AddCoast(0, 7, 'A', '1');  // 12 pixels east: joined
    AddCoast(0, 8, 'C', '2');  // new segment: not joined
    AddCoast(0, 9, 'C', '2');  // joined, kind C
    AddCoast(0, 99, 'B', '2'); // 154 pixels: not joined
    AddCoast(1, 99, 'X', '2'); // unknown kind keeps blue; joined
    const CRecordingPainter painter = Draw();
    ASSERT_EQ(painter.LinesIn(kCoastA).size(), 1u);
    EXPECT_EQ(painter.LinesIn(kCoastA)[0].x2, 12);
    ASSERT_EQ(painter.LinesIn(kCoastC).size(), 1u);
    // Blue: the one coast line and the station cross.
    EXPECT_EQ(painter.LinesIn(kBlue).size(), 3u);
    // No satellite: no tracks, no outlines, a black swatch in the bottom-right corner.
    const auto rects = painter.Of(Kind::Rectangle);
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_TRUE(rects[0].filled);
    EXPECT_EQ(rects[0].fill, ChartRGB{});
    EXPECT_EQ(rects[0].x1, 330);
    EXPECT_EQ(rects[0].y1, 290);
    EXPECT_EQ(rects[0].x2, 381);
    EXPECT_EQ(rects[0].y2, 300);
    EXPECT_TRUE(painter.Of(Kind::Point).empty());
    // The origin moves to the canvas centre first; the station cross lies there on the equator.
    ASSERT_FALSE(painter.Of(Kind::Layout).empty());
    EXPECT_EQ(painter.Of(Kind::Layout)[0].x1, 400);
    EXPECT_EQ(painter.Of(Kind::Layout)[0].y1, 300);
}

TEST_F(MapFixture, GroundTracksStationAndIconsOfTrackedSatellites)
{
    in.active[1] = false;
    const CRecordingPainter painter = Draw();
    // A ground track is 99 lines less those across the map's edge.
    for (ChartRGB pen : {kBlue, kGreen}) {
        const size_t lines = painter.LinesIn(pen).size();
        EXPECT_GT(lines, 80u);
    }
    EXPECT_TRUE(painter.LinesIn(kYellow).empty() || !in.active[1]);
    // The station cross, 15 pixels each way around the projected station.
    bool cross = false;
    for (const auto& op : painter.LinesIn(kBlue))
        cross = cross || (op.x1 == -15 && op.y1 == -82 && op.x2 == 15 && op.y2 == -82);
    EXPECT_TRUE(cross);
    for (int slot = 0; slot < CElements::SLOTS; ++slot)
        EXPECT_EQ(map.iconShown[slot], in.active[slot]) << slot;
    EXPECT_TRUE(painter.Of(Kind::Image).empty()) << "no icon files, no icons";
}

// Where each icon is drawn, by slot: (x, y, width, height) from the canvas centre.
std::vector<std::array<int, 4>> IconsDrawn(const CRecordingPainter& painter)
{
    std::vector<std::array<int, 4>> drawn;
    for (const auto& op : painter.Of(Kind::Image))
        if (op.x2 == CTrackerMap::ICON_WIDTH)
            drawn.push_back({op.x1, op.y1, op.x2, op.y2});
    return drawn;
}

// A paint of part of the map draws the icons where they were last placed, however far the clock
// moved on: moved there, each would show twice, in part where it stood outside the paint. A
// satellite switched off keeps its icon until the icons are placed again, which then leave it out.
TEST_F(MapFixture, PartPaintsKeepTheIconsWhereTheyStand)
{
    const wxImage icon(CTrackerMap::ICON_WIDTH, CTrackerMap::ICON_HEIGHT);
    for (int slot = 0; slot < CElements::SLOTS; ++slot)
        in.icons[slot] = &icon;
    const auto placed = IconsDrawn(Draw());
    ASSERT_GE(placed.size(), 2u);
    in.now += wxTimeSpan::Minutes(5);
    in.keepIcons = true;
    in.active[0] = false;
    EXPECT_EQ(IconsDrawn(Draw()), placed);
    EXPECT_EQ(map.IconRect(0).GetSize(), wxSize(CTrackerMap::ICON_WIDTH, CTrackerMap::ICON_HEIGHT));

    CRecordingPainter painter;
    map.DrawIcons(painter, in); // placed anew
    const auto moved = IconsDrawn(painter);
    EXPECT_EQ(moved.size(), placed.size() - 1);
    EXPECT_TRUE(map.IconRect(0).IsEmpty());
    for (const auto& at : moved)
        EXPECT_EQ(std::count(placed.begin(), placed.end(), at), 0) << at[0] << "," << at[1];
    EXPECT_EQ(IconsDrawn(Draw()), moved);
}

TEST_F(MapFixture, PassTracksRecomputedOnlyWhenAskedAndNotWhileReceiving)
{
    Draw();
    EXPECT_FALSE(redraw);
    for (int slot = 0; slot < 3; ++slot) {
        EXPECT_EQ(map.TrackLon(slot, 0), CTrackerMap::MARKER);
        // 13 hours ahead from 48 N: several passes of each satellite.
        EXPECT_GE(Passes(slot), 2) << slot;
        // Every point of a pass lies within the horizon's reach of the station (about 27 degrees).
        for (int i = 1; i < CTrackerMap::TRACK_ENTRIES && map.TrackLon(slot, i) != 0; ++i)
            if (map.TrackLon(slot, i) != CTrackerMap::MARKER)
                EXPECT_LT(std::abs(map.TrackLat(slot, i) - in.stationLat), 30) << slot << " " << i;
    }
    EXPECT_EQ(map.TrackLon(3, 0), 0) << "an empty slot has no list";
    const double kept = map.TrackLon(0, 1);
    in.now += wxTimeSpan::Hours(12); // the other half of the day's passes
    redraw = true;
    in.receiving = true;
    Draw();
    EXPECT_TRUE(redraw);
    EXPECT_EQ(map.TrackLon(0, 1), kept);
    in.receiving = false;
    Draw();
    EXPECT_FALSE(redraw);
    EXPECT_NE(map.TrackLon(0, 1), kept);
}

// The outlines show the station they were worked out for to within a pixel of the map: mapScale / 2
// nautical miles, 35 on the whole-world scale and 20 zoomed in. A station moved farther asks for
// them anew until a drawing works them out for it.
TEST_F(MapFixture, OutlinesMovedBeyondAPixelOfTheMap)
{
    const double lat = in.stationLat, lon = in.stationLon;
    EXPECT_FALSE(map.OutlinesMoved(lat + 10, lon)) << "none worked out yet";
    Draw();
    const double eastPerMile = 1.0 / 60 / std::cos(lat * M_PI / 180);
    const struct {
        int mapScale;
        double north, east; // nautical miles
        bool moved;
    } cases[] = {
        {70, 0, 0, false},  {70, 0.01, 0, false}, {70, 34, 0, false}, {70, 36, 0, true},  {70, -36, 0, true},
        {70, 0, 34, false}, {70, 0, 36, true},    {70, 0, -36, true}, {40, 19, 0, false}, {40, 21, 0, true},
        {40, 0, 21, true},  {40, 14, 14, false},  {40, 15, 15, true},
    };
    for (const auto& c : cases) {
        map.mapScale = c.mapScale;
        EXPECT_EQ(map.OutlinesMoved(lat + c.north / 60, lon + c.east * eastPerMile), c.moved)
            << c.mapScale << " " << c.north << " " << c.east;
    }
    map.mapScale = 70;
    in.stationLat = lat + 1; // 60 miles
    Draw();                  // not asked to work them out
    EXPECT_TRUE(map.OutlinesMoved(in.stationLat, in.stationLon));
    redraw = true;
    Draw();
    EXPECT_FALSE(map.OutlinesMoved(in.stationLat, in.stationLon));
    EXPECT_TRUE(map.OutlinesMoved(lat, lon));
}

// A list that fills (here every position counts as visible) stays within its size and ends with
// a closing marker and a 0.
TEST_F(MapFixture, FullPassListsStayInBounds)
{
    in.minElevation = -91;
    Draw();
    for (int slot = 0; slot < 3; ++slot) {
        EXPECT_EQ(map.TrackLon(slot, CTrackerMap::TRACK_ENTRIES - 1), 0) << slot;
        int last = 0;
        while (last + 1 < CTrackerMap::TRACK_ENTRIES && map.TrackLon(slot, last + 1) != 0)
            ++last;
        EXPECT_GT(last, 900) << slot;
        EXPECT_EQ(map.TrackLon(slot, last), CTrackerMap::MARKER) << slot;
    }
}

TEST_F(MapFixture, OutlinesPerSatelliteFollowTheCount)
{
    in.active[1] = in.active[2] = false; // NOAA 15 only
    in.stationLat = 20;                  // its passes stay well inside 75 degrees
    const struct {
        int outlines;
        size_t lines;                             // ends of passes outlined
    } cases[] = {{0, 0}, {2, 2}, {4, 4}, {6, 4}}; // two passes in the next 13 hours
    for (const auto& c : cases) {
        map.outlineCount = c.outlines;
        redraw = true;
        const CRecordingPainter painter = Draw();
        // Blue lines: the ground track, the station cross and the outline ends.
        CRecordingPainter track;
        CTrackerMap plain;
        bool noRedraw = false;
        plain.outlineCount = c.outlines;
        plain.Draw(track, *coast, in, noRedraw);
        EXPECT_EQ(painter.LinesIn(kBlue).size() - track.LinesIn(kBlue).size(), c.lines) << c.outlines;
        if (c.outlines == 0) // only the edge points of the first point of the first pass
            EXPECT_EQ(painter.Of(Kind::Point).size(), 2u);
        else
            EXPECT_GT(painter.Of(Kind::Point).size(), 10u);
        // Each end line spans the picture: 26 degrees of arc, some 45 pixels at this scale.
        for (const auto& op : painter.LinesIn(kBlue)) {
            const double length = std::hypot(op.x2 - op.x1, op.y2 - op.y1);
            if (length > 31)
                EXPECT_LT(length, 100) << c.outlines;
        }
    }
}

TEST_F(MapFixture, SwatchTakesTheNextPassSatellite)
{
    const struct {
        int passSat;
        bool active0, active2;
        ChartRGB colour;
    } cases[] = {
        {2, true, true, kGreen}, // the next pass's satellite
        {1, true, true, kGreen}, // not tracked: the last slot outlined
        {1, true, false, kBlue},
        {2, false, false, ChartRGB{}}, // nothing tracked: black
    };
    for (const auto& c : cases) {
        in.passSat = c.passSat;
        in.active[0] = c.active0;
        in.active[1] = false;
        in.active[2] = c.active2;
        redraw = true;
        const CRecordingPainter painter = Draw();
        const auto rects = painter.Of(Kind::Rectangle);
        ASSERT_EQ(rects.size(), 1u);
        EXPECT_EQ(rects[0].fill, c.colour) << c.passSat << c.active0 << c.active2;
    }
}

TEST_F(MapFixture, RouteNewestPointsAndShortStepsOnly)
{
    for (int slot = 0; slot < CElements::SLOTS; ++slot)
        in.active[slot] = false;
    std::vector<float> lat(1500), lon(1500);
    for (int i = 0; i < 1500; ++i) {
        lat[i] = 48.1f - 0.05f * static_cast<float>(i);
        lon[i] = 11.5f;
    }
    lat[10] = 10; // a jump: the lines to and from it are not drawn
    in.routeLat = lat.data();
    in.routeLon = lon.data();
    const struct {
        const char* setting;
        int count;
        size_t lines;
    } cases[] = {{"2000", 1500, 1497}, {"200", 1500, 197}, {"NONE", 1500, 0}, {"2000", 1, 0}};
    for (const auto& c : cases) {
        map.trackSetting = c.setting;
        in.routeCount = c.count;
        EXPECT_EQ(Draw().LinesIn(kRoute).size(), c.lines) << c.setting << " " << c.count;
    }
}

TEST(TrackerMapDoubleClick, PositionUnderThePoint)
{
    const struct {
        int scale;
        double centreLat, centreLon;
        wxPoint point;
        double lat, lon;
    } cases[] = {
        {70, 0, 11.5, {400, 300}, 0, 11.5},
        {70, 0, 11.5, {400 + 120, 300 - 60}, 35, 11.5 + 70},
        {70, 0, 0, {400, 0}, 80, 0},             // beyond 80 north: 80
        {70, 0, 170, {400 + 120, 300}, 0, -120}, // across the date line
        {40, 45, 0, {400, 300 + 30}, 35, 0},
        // A window wider than the map: beyond one turn of the earth, and more than one.
        {70, 0, 170, {400 + 960, 300}, 0, 170 + 560 - 720},
        {70, 0, -170, {400 - 1200, 300}, 0, -170 - 700 + 720},
        {70, 0, 40, {400 + 240, 300}, 0, 180}, // the date line itself
    };
    for (const auto& c : cases) {
        CTrackerMap map;
        map.mapScale = c.scale;
        map.centreLat = c.centreLat;
        map.centreLon = c.centreLon;
        double lat = 0, lon = 0;
        map.PositionAt(c.point, 800, 600, &lat, &lon);
        EXPECT_NEAR(lat, c.lat, 1e-9) << c.point.x << "," << c.point.y;
        EXPECT_NEAR(lon, c.lon, 1e-9) << c.point.x << "," << c.point.y;
    }
}

} // namespace
