#include "passes/usb/EarthPicture.h"

#include "passes/Passes.h"
#include "passes/apt/AptSynth.h"
#include "platform/TestOutput_testutil.h"
#include "platform/Time.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Ring = std::vector<LandMask::Point>;

// A block of land with a lake holding an island, and an island across the date line.
LandMask TestMask()
{
    const Ring land = {{40, 0}, {50, 0}, {50, 10}, {40, 10}};
    const Ring lake = {{44, 4}, {46, 4}, {46, 6}, {44, 6}};
    const Ring islet = {{44.8, 4.8}, {45.2, 4.8}, {45.2, 5.2}, {44.8, 5.2}};
    const Ring dateLine = {{10, 170}, {10, -170}, {20, -170}, {20, 170}};
    return LandMask({land, lake, islet, dateLine});
}

TEST(LandMask, LandLakesIslandsAndTheDateLine)
{
    const LandMask mask = TestMask();
    const struct {
        double lat, lon;
        bool land;
    } cases[] = {
        {45, 2, true},       {45, 4.5, false},     {45, 5, true},        {39.9, 5, false}, {50.1, 5, false},
        {45, -0.1, false},   {45, 10.1, false},    {40.05, 0.05, true},  {49.95, 9.95, true},
        {15, 175, true},     {15, -175, true},     {15, 180, true},      {15, 165, false}, {15, -165, false},
        {9.9, 175, false},   {-45, 5, false},      {90, 0, false},       {-90, 0, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(mask.Land(c.lat, c.lon), c.land) << c.lat << "," << c.lon;
    EXPECT_FALSE(mask.Empty());
    EXPECT_TRUE(LandMask({}).Empty());
    EXPECT_FALSE(LandMask({}).Land(45, 5));
}

TEST(LandMask, RingsFromTheCoastTable)
{
    // A segment ends where the mark changes; pieces of one coast cut at tile edges (and at the
    // date line) are joined again, in whatever order they come.
    const struct {
        double lat, lon;
        char mark;
    } table[] = {
        {0, 0, '1'},     {1, 1, '1'},     {0, 2, '1'},    {0, 0, '1'}, // a closed ring
        {12, -175, '2'}, {12, -180, '2'},                             // a coast from 170 E to 170 W,
        {12, 180, '3'},  {12, 170, '3'},  {10, 170, '3'},             //  cut at 175 W and at the
        {10, 170, '4'},  {10, 180, '4'},                              //  date line, in an order of
        {10, -180, '5'}, {10, -170, '5'}, {12, -170, '5'}, {12, -175, '5'}, // its own
        {20, 0, '6'},    {21, 1, '6'},    {20, 2, '6'},               // open, joined to nothing
    };
    std::vector<CWorldMap::MapPoint> points;
    for (const auto& t : table) {
        CWorldMap::MapPoint p;
        p.lat = t.lat;
        p.lon = t.lon;
        p.segment = t.mark;
        points.push_back(p);
    }
    const auto rings = LandMask::Rings(points.data(), static_cast<int>(points.size()));
    ASSERT_EQ(rings.size(), 3u);
    EXPECT_EQ(rings[0].size(), 4u);
    ASSERT_EQ(rings[1].size(), 8u); // 2 + 2 + 1 + 3: each join point once
    EXPECT_EQ(rings[1].back().lat, rings[1].front().lat);
    EXPECT_EQ(rings[1].back().lon, rings[1].front().lon);
    EXPECT_EQ(rings[2].size(), 3u);
    // The joined coast is one shape across the date line, not the pieces closed by their chords.
    const LandMask mask(rings);
    const struct {
        double lat, lon;
        bool land;
    } cases[] = {{11, 175, true},  {11, -175, true}, {11, 179.9, true}, {11, -172, true}, {13, 175, false},
                 {11, 165, false}, {11, -165, false}, {0.5, 1, true},    {20.5, 1, true}};
    for (const auto& c : cases)
        EXPECT_EQ(mask.Land(c.lat, c.lon), c.land) << c.lat << "," << c.lon;
}

// NOAA 19 of the test elements, seen from Denmark.
class EarthPictureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CElements elements;
        elements.ScanElements(FileContents(std::string(TEST_SOURCE_DIR) + "/../testdata/noaa.txt"));
        set = elements.elements[2];
        ASSERT_FALSE(set.IsEmpty());
        passText = PassText(55.5, 10.25, set, FromEpochMilliseconds(kStart), FromEpochMilliseconds(kStart));
    }
    // A moment when the satellite crosses 45 degrees north going south (or north).
    int64_t Crossing(bool southbound) const
    {
        double last = 0;
        for (int64_t t = kStart; t < kStart + 6 * 3600 * 1000LL; t += 10000) {
            double lat, lon, altitude, elevation;
            GroundTrack(set, 0, 0, FromEpochMilliseconds(t), &lat, &lon, &altitude, &elevation);
            if (t > kStart && (southbound ? last > 45 && lat <= 45 : last < 45 && lat >= 45))
                return t;
            last = lat;
        }
        ADD_FAILURE() << "no crossing";
        return kStart;
    }
    static constexpr int64_t kStart = 1716196800000LL; // 2024-05-20 09:20 UTC
    keps set;
    std::string passText;
};

TEST_F(EarthPictureTest, WestIsOnTheLeftOfThePictureTheViewerShows)
{
    // Southbound, the picture is seen as sent; northbound, the viewer turns it by half a turn, so
    // the first columns sent lie east of the track.
    for (bool southbound : {true, false}) {
        EarthPicture earth([](long) { return 0; }, std::make_shared<LandMask>(std::vector<Ring>{}));
        ASSERT_TRUE(earth.SetPass(passText));
        const int64_t t = Crossing(southbound);
        double lat, lon, altitude, elevation;
        GroundTrack(set, 0, 0, FromEpochMilliseconds(t), &lat, &lon, &altitude, &elevation);
        for (int channel : {0, 1}) {
            double firstLat, firstLon, lastLat, lastLon;
            ASSERT_TRUE(earth.GroundPoint(t, channel, 0, &firstLat, &firstLon));
            ASSERT_TRUE(earth.GroundPoint(t, channel, apt::IMAGE_WORDS - 1, &lastLat, &lastLon));
            const double west = southbound ? firstLon : lastLon, east = southbound ? lastLon : firstLon;
            EXPECT_LT(west, lon - 5) << southbound << channel;
            EXPECT_GT(east, lon + 5) << southbound << channel;
            EXPECT_NEAR(firstLat, lat, 4) << southbound << channel; // across the track: nearly along the parallel
        }
        // Both channels show the same ground, within the pixel (3 turned) by which the viewer's
        // nadir columns of the two differ.
        const double pixels = southbound ? 1.5 : 3.5, degrees = pixels * 3.8 / 111;
        for (int column : {0, 200, 454, 700, 908}) {
            double aLat, aLon, bLat, bLon;
            earth.GroundPoint(t, 0, column, &aLat, &aLon);
            earth.GroundPoint(t, 1, column, &bLat, &bLon);
            EXPECT_NEAR(aLat, bLat, degrees) << column;
            EXPECT_NEAR(aLon, bLon, degrees / std::cos(aLat * M_PI / 180)) << column;
        }
    }
}

TEST_F(EarthPictureTest, LandBrightSeaDarkOneOrbitLookUpPerLine)
{
    const int64_t t = Crossing(true);
    int lineTimes = 0;
    const Ring world = {{-80, -179}, {80, -179}, {80, 0}, {80, 179}, {-80, 179}, {-80, 0}};
    const struct {
        std::shared_ptr<LandMask> mask;
        int minA, maxA; // the words of channel A, clouds included
    } cases[] = {
        {std::make_shared<LandMask>(std::vector<Ring>{world}), 200, 250},
        {std::make_shared<LandMask>(std::vector<Ring>{}), 40, 124},
    };
    for (const auto& c : cases) {
        EarthPicture earth(
            [&](long line) {
                ++lineTimes;
                return t + line * 500;
            },
            c.mask);
        ASSERT_TRUE(earth.SetPass(passText));
        lineTimes = 0;
        int lowest = 255, highest = 0;
        for (long line = 0; line < 4; ++line)
            for (int column = 0; column < apt::IMAGE_WORDS; ++column) {
                const int a = earth.Word(line, 0, column);
                lowest = std::min(lowest, a);
                highest = std::max(highest, a);
                earth.Word(line, 1, column);
            }
        EXPECT_EQ(lineTimes, 4);
        EXPECT_GE(lowest, c.minA);
        EXPECT_LE(highest, c.maxA);
    }
}

TEST_F(EarthPictureTest, WithoutElementsTheTestPattern)
{
    EarthPicture earth([](long) { return 0; }, std::make_shared<LandMask>(std::vector<Ring>{}));
    for (const std::string& text : {std::string(), std::string("STATION=55.500000,10.250000\nAOS=2024,05,20\n")}) {
        EXPECT_FALSE(earth.SetPass(text));
        EXPECT_FALSE(earth.HasPass());
        for (int column : {0, 300, 908})
            EXPECT_EQ(earth.Word(7, 1, column), apt::TestPictureWord(7, 1, column));
    }
    // A pass, then none again.
    EXPECT_TRUE(earth.SetPass(passText));
    EXPECT_FALSE(earth.SetPass(""));
    EXPECT_EQ(earth.Word(9, 0, 100), apt::TestPictureWord(9, 0, 100));
}

} // namespace
