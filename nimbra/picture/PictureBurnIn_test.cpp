#include "nimbra/picture/PictureModel.h"
#include "nimbra/picture/Picture_testutil.h"
#include "nimbra/picture/RegisteredModel_testutil.h"

#include "platform/Settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

namespace {

const PictureColour kGreen{0, 255, 0};
const PictureColour kRed{255, 0, 0};
const PictureColour kBlue{0, 0, 255};
const PictureColour kYellow{255, 255, 0};

class BurnInTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterAlongMeridian(model); }
    // The pixel a line point (x, y) is written to: one row up.
    PictureColour Drawn(int x, int y) const { return PixelAt(model, x, y - 1); }
    int Changed() const
    {
        int n = 0;
        for (size_t i = 0; i < model.picture.size(); i += 3)
            n += model.picture[i] != 128 || model.picture[i + 1] != 128 || model.picture[i + 2] != 128;
        return n;
    }
    // Whether the column holds the colour within 3 rows of the line point's row y.
    bool Near(int x, int y, const PictureColour& colour) const
    {
        for (int v = y - 4; v <= y + 2; ++v)
            if (v >= 0 && v < model.pictureHeight && PixelAt(model, x, v) == colour)
                return true;
        return false;
    }
    CWorldMap::MapPoint Land(int x, int y, char kind, char segment) const
    {
        CWorldMap::MapPoint p;
        model.PixtoPos(x, y, p.lat, p.lon);
        p.kind = kind;
        p.segment = segment;
        return p;
    }

    ScopedSettingsStore settings{SharedSettingsName};
    CPictureModel model;
};

TEST_F(BurnInTest, LinesAreDrawnOneRowUpWithinTheirLimits)
{
    model.grMoveTo({100, 100});
    model.grLineTo({950, 100}, 255, 0, 0); // 850 to the right: refused, the pen stays
    EXPECT_EQ(Changed(), 0);
    EXPECT_EQ(model.penPosition.x, 100);
    model.grMoveTo({950, 100});
    model.grLineTo({100, 100}, 255, 0, 0); // 850 to the left: drawn
    EXPECT_EQ(Changed(), 851);
    EXPECT_EQ(Drawn(100, 100), kRed);
    EXPECT_EQ(Drawn(950, 100), kRed);
    EXPECT_EQ(PixelAt(model, 500, 100), Grey(128));
    EXPECT_EQ(model.penPosition.x, 100);

    // Steep line: one pixel per row, the running column truncated.
    model.grMoveTo({10, 200});
    model.grLineTo({13, 206}, 0, 0, 255);
    EXPECT_EQ(Drawn(10, 200), kBlue);
    EXPECT_EQ(Drawn(11, 202), kBlue);
    EXPECT_EQ(Drawn(13, 206), kBlue);
    EXPECT_EQ(Changed(), 851 + 7);

    // A point line, row 0 (lands on row -1: skipped), the last row, outside the picture.
    model.grMoveTo({20, 300});
    model.grLineTo({20, 300}, 0, 255, 0);
    EXPECT_EQ(Drawn(20, 300), kGreen);
    const int before = Changed();
    model.grMoveTo({30, 0});
    model.grLineTo({40, 0}, 0, 255, 0);
    EXPECT_EQ(Changed(), before);
    model.grMoveTo({30, 1000});
    model.grLineTo({40, 1000}, 0, 255, 0);
    EXPECT_EQ(Drawn(35, 1000), kGreen);
    model.grMoveTo({30, 500});
    model.grLineTo({30, 1001}, 0, 255, 0); // beyond the last row: nothing, the pen stays
    EXPECT_EQ(model.penPosition.y, 500);
    model.grMoveTo({-5, 2000});
    EXPECT_EQ(model.penPosition.x, 0);
    EXPECT_EQ(model.penPosition.y, 0);
}

TEST_F(BurnInTest, GridNodesAreJoinedInBothChannels)
{
    model.showLandOutline = false;
    model.ReOverlay();
    // The middle row's sub-satellite point is 45.03 N 10 E: the grid runs through 45 N and 10 E.
    int nodes = 0;
    for (double lat : {40.0, 45.0, 50.0, 55.0})
        for (double lon : {5.0, 10.0, 15.0}) {
            PixelPoint left, right;
            model.LatToPix(lat, lon, left, right);
            if (left.x <= 0 || right.x <= 0 || left.y < 2)
                continue;
            EXPECT_EQ(Drawn(left.x, left.y), kGreen) << lat << " " << lon;
            EXPECT_EQ(Drawn(right.x, right.y), kGreen) << lat << " " << lon;
            ++nodes;
        }
    EXPECT_GE(nodes, 6);
    // The meridian 10 E is the track: the nadir column is green between 50 N and 45 N.
    PixelPoint a, b, unused;
    model.LatToPix(50, 10, a, unused);
    model.LatToPix(45, 10, b, unused);
    for (int y = a.y + 1; y < b.y; y += 17)
        EXPECT_EQ(Drawn(432, y), kGreen) << y;
    // Away from every grid line the picture is untouched.
    EXPECT_EQ(PixelAt(model, 300, (a.y + b.y) / 2), Grey(128));
}

TEST_F(BurnInTest, OutlineJoinsItsSegmentsByKind)
{
    model.showGrid = false;
    int n = 0;
    auto& land = model.landPoints;
    land[n++] = Land(200, 300, 'A', 1);
    land[n++] = Land(220, 300, 'A', 1); // joined, red
    land[n++] = Land(280, 300, 'B', 1); // 60 pixels on: not joined
    land[n++] = Land(200, 400, 'C', 2); // new segment: not joined
    land[n++] = Land(260, 400, 'C', 2); // 60 pixels on, kind C: joined, yellow
    land[n++] = Land(270, 410, 'Z', 2); // any other kind: black
    model.landPointCount = n;
    auto at = [&](int i, bool right) {
        PixelPoint l, r;
        model.LatToPix(land[i].lat, land[i].lon, l, r);
        return right ? r : l;
    };
    model.ReOverlay();
    for (bool right : {false, true}) {
        const PixelPoint p0 = at(0, right), p1 = at(1, right), p2 = at(2, right), p3 = at(3, right),
                         p4 = at(4, right), p5 = at(5, right);
        ASSERT_GT(p0.x, 0);
        for (int x = p0.x; x <= p1.x; ++x)
            EXPECT_TRUE(Near(x, p0.y, kRed)) << right << " " << x;
        for (int x = p1.x + 2; x < p2.x - 1; ++x)
            EXPECT_FALSE(Near(x, p1.y, kBlue) || Near(x, p1.y, kRed)) << right << " " << x;
        for (int x = p3.x; x < p4.x; ++x) // p4 itself starts the black line
            EXPECT_TRUE(Near(x, p3.y, kYellow)) << right << " " << x;
        EXPECT_EQ(Drawn(p5.x, p5.y), (PictureColour{0, 0, 0})) << right;
        // Nothing between the two segments.
        EXPECT_EQ(PixelAt(model, p2.x, (p2.y + p3.y) / 2), Grey(128)) << right;
    }
}

TEST_F(BurnInTest, NothingBeforeCalibrationOrWithTheSwitchesOff)
{
    model.landPoints[0] = Land(200, 300, 'A', 1);
    model.landPoints[1] = Land(220, 300, 'A', 1);
    model.landPointCount = 2;
    model.aligned = false;
    model.ReOverlay();
    EXPECT_EQ(Changed(), 0);
    model.aligned = true;
    model.showGrid = false;
    model.showLandOutline = false;
    model.ReOverlay();
    EXPECT_EQ(Changed(), 0);
    // Outline only: red and nothing green.
    model.showLandOutline = true;
    model.ReOverlay();
    int red = 0, green = 0;
    for (size_t i = 0; i < model.picture.size(); i += 3) {
        red += model.picture[i] == 255 && model.picture[i + 1] == 0;
        green += model.picture[i] == 0 && model.picture[i + 1] == 255;
    }
    EXPECT_EQ(red, 2 * 21);
    EXPECT_EQ(green, 0);
}

// Where the grid or the outline breaks: a node or point without a pixel (x = 0) is joined to
// neither neighbour, while the meridians run on into each other.
TEST_F(BurnInTest, GridBreaksAtANodeWithoutAPixelAndJoinsTheMeridiansAcross)
{
    model.showLandOutline = false;
    PixelPoint top, middle, bottom, below, unused;
    model.LatToPix(55, 10, top, unused);
    model.LatToPix(45, 10, bottom, unused);
    model.LatToPix(40, 10, below, unused);
    // The row nearest 50 N without a scale: every node at 50 N gets x = 0.
    model.lineAltitude[334] = 0;
    model.LatToPix(50, 10, middle, unused);
    ASSERT_EQ(middle.x, 0);
    ASSERT_GT(top.x, 0);
    model.ReOverlay();
    struct Stretch {
        const char* what;
        int fromY, toY;
        bool green;
    } stretches[] = {{"55 N to the broken node", top.y + 3, (top.y + bottom.y) / 2, false},
                     {"the broken node to 45 N", (top.y + bottom.y) / 2, bottom.y - 3, false},
                     {"45 N to 40 N goes on", bottom.y + 1, below.y, true}};
    for (const Stretch& s : stretches)
        for (int y = s.fromY; y < s.toY; y += 7)
            for (int x : {432, 1332})
                EXPECT_EQ(Drawn(x, y) == kGreen, s.green) << s.what << ": " << x << ", " << y;

    // A track over 100 degrees of latitude (0.1 degree a row): every meridian's last node
    // (45 N) lies within the 800-pixel limit above the next meridian's first (30 S), and the two
    // are joined.
    for (int y = 0; y < 1000; ++y)
        model.lineLatitude[y] = 60 - 0.1 * y;
    model.lineAltitude[334] = 850;
    std::fill(model.picture.begin(), model.picture.end(), 128);
    model.ReOverlay(); // the middle row is at 10 N: m = 10, n = 10
    int joined = 0;
    for (int o = -50; o < 65; o += 5) {
        PixelPoint lastLeft, lastRight, firstLeft, firstRight;
        model.LatToPix(45, o, lastLeft, lastRight);
        model.LatToPix(-30, o + 5, firstLeft, firstRight);
        if (lastLeft.x <= 0 || lastRight.x <= 0 || firstLeft.x <= 0 || firstRight.x <= 0)
            continue;
        for (auto [from, to] : {std::pair{lastLeft, firstLeft}, std::pair{lastRight, firstRight}}) {
            // Half way down the steep line, one pixel a row; past 800 rows down the line is
            // refused.
            const int y = (from.y + to.y) / 2;
            const int x = from.x + (to.x - from.x) * (y - from.y) / (to.y - from.y);
            bool green = false;
            for (int c = x - 2; c <= x + 2; ++c)
                green = green || Drawn(c, y) == kGreen;
            EXPECT_EQ(green, to.y - from.y <= 800) << "meridian " << o << " to " << o + 5 << " at " << x
                                                   << ", " << y << ", " << to.y - from.y << " rows";
            joined += green;
        }
    }
    EXPECT_GE(joined, 6);
}

// Outline points without a pixel in a channel, or at 0 or below, break the outline in that
// channel only. Kind 'C' is never broken by a jump, so only the rule for 0 keeps it from the
// corner.
TEST_F(BurnInTest, OutlineBreaksAtPointsAtZeroOrBelowInEachChannel)
{
    model.showGrid = false;
    PixelPoint l, r;
    // North of the track: no pixel in either channel, (0, 0).
    CWorldMap::MapPoint north = Land(210, 300, 'C', 1);
    north.lat = 70;
    model.LatToPix(north.lat, north.lon, l, r);
    ASSERT_TRUE(l.x == 0 && l.y == 0 && r.x == 0 && r.y == 0);
    // West of the left channel: a negative left column, the right column set to 0.
    const CWorldMap::MapPoint west = Land(-20, 500, 'C', 2);
    model.LatToPix(west.lat, west.lon, l, r);
    ASSERT_LT(l.x, 0);
    ASSERT_EQ(r.x, 0);
    // On the left channel's edge: left column 0, right column 900 (a pixel).
    CWorldMap::MapPoint edge;
    bool found = false;
    for (int x = -3; x <= 3 && !found; ++x) {
        edge = Land(x, 700, 'A', 3);
        model.LatToPix(edge.lat, edge.lon, l, r);
        found = l.x == 0 && r.x == 900;
    }
    ASSERT_TRUE(found);
    const int edgeRow = r.y;

    auto& land = model.landPoints;
    int n = 0;
    for (const CWorldMap::MapPoint& p : {Land(200, 300, 'C', 1), north, Land(230, 300, 'C', 1), //
                                         Land(30, 500, 'C', 2), west, Land(60, 500, 'C', 2),    //
                                         Land(20, 700, 'A', 3), edge, Land(25, 700, 'A', 3),    //
                                         Land(300, 800, 'C', 4), Land(340, 800, 'C', 4)})
        land[n++] = p;
    model.landPointCount = n;
    model.ReOverlay();
    auto count = [&](const PictureColour& colour, int x0, int x1) {
        int found = 0;
        for (int y = 0; y < model.pictureHeight; ++y)
            for (int x = x0; x < x1; ++x)
                found += PixelAt(model, x, y) == colour;
        return found;
    };
    // Only the last segment's yellow line in each channel: nothing towards the corner or the
    // zeroed column, nothing across a break.
    EXPECT_EQ(count(kYellow, 0, 900), 41);
    EXPECT_EQ(count(kYellow, 900, 1800), 41);
    // The left channel breaks at its edge point; the right one goes on through column 900.
    EXPECT_EQ(count(kRed, 0, 900), 0);
    EXPECT_GT(count(kRed, 900, 1800), 40);
    PixelPoint unused, before, after;
    model.LatToPix(land[6].lat, land[6].lon, unused, before);
    model.LatToPix(land[8].lat, land[8].lon, unused, after);
    for (const PixelPoint& p : {before, PixelPoint{900, edgeRow}, after})
        EXPECT_EQ(Drawn(p.x, p.y), kRed) << p.x << ", " << p.y;
}

} // namespace
