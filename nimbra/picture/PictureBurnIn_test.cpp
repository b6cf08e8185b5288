#include "nimbra/picture/PictureModel.h"
#include "nimbra/picture/Picture_testutil.h"
#include "nimbra/picture/RegisteredModel_testutil.h"

#include "platform/Settings.h"

#include <gtest/gtest.h>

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

} // namespace
