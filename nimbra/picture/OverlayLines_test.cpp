#include "nimbra/picture/OverlayLines.h"
#include "nimbra/picture/PictureReadout.h"
#include "nimbra/picture/RegisteredModel_testutil.h"

#include "platform/Settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class OverlayLinesTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterAlongMeridian(model); }

    PixelPoint Left(const CWorldMap::MapPoint& p) const
    {
        PixelPoint left, right;
        model.LatToPix(p.lat, p.lon, left, right);
        return left;
    }
    // A coast point whose left-channel pixel is exactly (x, y) (the way back from a position to
    // its pixel may land a few rows off).
    CWorldMap::MapPoint Land(int x, int y, char kind) const
    {
        CWorldMap::MapPoint p;
        p.kind = kind;
        p.segment = 1;
        for (int dy = -8; dy <= 8; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                model.PixtoPos(x + dx, y + dy, p.lat, p.lon);
                const PixelPoint at = Left(p);
                if (at.x == x && at.y == y)
                    return p;
            }
        ADD_FAILURE() << "no position lands on " << x << ", " << y;
        return p;
    }
    std::vector<OverlayStep> Outline(const std::vector<CWorldMap::MapPoint>& points,
                                     const OutlineTrace& trace)
    {
        model.landPointCount = 0;
        for (const CWorldMap::MapPoint& p : points)
            model.landPoints[model.landPointCount++] = p;
        std::vector<OverlayStep> steps;
        TraceLandOutline(model, trace, [&](const OverlayStep& step) { steps.push_back(step); });
        return steps;
    }

    ScopedSettingsStore settings{SharedSettingsName};
    CPictureModel model;
};

// Two points of one coast segment are joined when both differences, taken on the picture as
// drawn (the picture pixel times the scale, truncated), lie within 49 pixels; kind 'C' is joined
// however far apart. At half size a gap of the picture counts half.
TEST_F(OverlayLinesTest, OutlineJumpLimitIsTakenOnTheScaledPicture)
{
    const struct {
        int dx, dy;
        char kind;
        double scale;
        bool joined;
    } cases[] = {
        {49, 0, 'A', 1.0, true},   {50, 0, 'A', 1.0, false},  {-50, 0, 'B', 1.0, false},
        {0, 49, 'A', 1.0, true},   {0, 50, 'A', 1.0, false},  {300, 0, 'C', 1.0, true},
        {99, 0, 'A', 0.5, true},   // 100 to 149
        {101, 0, 'A', 0.5, false}, // 100 to 150
        {60, 0, 'B', 0.5, true},   {0, 101, 'B', 0.5, false},
    };
    for (const auto& c : cases) {
        OutlineTrace trace;
        trace.scale = c.scale;
        const CWorldMap::MapPoint first = Land(200, 300, c.kind),
                                  second = Land(200 + c.dx, 300 + c.dy, c.kind);
        const std::vector<OverlayStep> steps = Outline({first, second}, trace);
        const std::string what = std::to_string(c.dx) + ", " + std::to_string(c.dy) + " at " +
                                 std::to_string(c.scale) + " kind " + c.kind;
        ASSERT_EQ(steps.size(), 2u) << what;
        EXPECT_FALSE(steps[0].line) << what;
        EXPECT_EQ(steps[1].line, c.joined) << what;
        EXPECT_EQ(steps[1].kind, c.kind) << what;
        EXPECT_EQ(steps[1].to.x, static_cast<int>((200 + c.dx) * c.scale)) << what;
        EXPECT_EQ(steps[1].to.y, static_cast<int>((300 + c.dy) * c.scale)) << what;
    }
}

// A point outside the pass between two near points of one segment: the screen leaves it out and
// joins its neighbours; the burn-in moves to it, which breaks the line in both channels.
TEST_F(OverlayLinesTest, PointOutsideThePassIsLeftOutOnScreenAndBreaksTheBurnIn)
{
    CWorldMap::MapPoint north = Land(210, 300, 'A');
    north.lat = 70;
    ASSERT_EQ(Left(north).x, 0);
    const std::vector<CWorldMap::MapPoint> points = {Land(200, 300, 'A'), north, Land(220, 300, 'A')};
    const struct {
        const char* what;
        bool rightChannel, onlyOnPicture;
        std::vector<bool> lines;
    } cases[] = {
        {"screen", false, true, {false, true}},
        {"burn-in", true, false, {false, false, false, false, false, false}},
    };
    for (const auto& c : cases) {
        OutlineTrace trace;
        trace.rightChannel = c.rightChannel;
        trace.onlyOnPicture = c.onlyOnPicture;
        const std::vector<OverlayStep> steps = Outline(points, trace);
        std::vector<bool> lines;
        for (const OverlayStep& step : steps)
            lines.push_back(step.line);
        EXPECT_EQ(lines, c.lines) << c.what;
    }
}

// The grid, the outline, the lines burnt in and the read-out's position all go by the one place
// rule: a picture missing its registration, or the orbit and time that place it, has none of them,
// whatever its tables hold.
TEST_F(OverlayLinesTest, PictureWithoutAPlaceHasNoLinesAndNoPosition)
{
    const std::vector<CWorldMap::MapPoint> coast = {Land(300, 400, 'A'), Land(310, 410, 'A')};
    const std::vector<unsigned char> plain = model.picture;
    struct Shown {
        size_t gridSteps = 0, outlineSteps = 0;
        bool burnt = false;
        ReadoutTexts texts;
        double lat = 1.25, lon = 2.5;
    };
    auto shown = [&] {
        Shown s;
        TraceGrid(model, 1.0, [&](const OverlayStep&) { ++s.gridSteps; });
        s.outlineSteps = Outline(coast, OutlineTrace()).size();
        model.picture = plain;
        model.ReOverlay();
        s.burnt = model.picture != plain;
        model.picture = plain;
        ReadPixel(model, {432, 100}, "NAUTICAL", nullptr, s.texts, s.lat, s.lon);
        return s;
    };
    const Shown placed = shown();
    ASSERT_GT(placed.gridSteps, 0u);
    ASSERT_GT(placed.outlineSteps, 0u);
    ASSERT_TRUE(placed.burnt);
    ASSERT_EQ(placed.texts.longitudeText, "10:00 E");

    const struct {
        const char* what;
        bool aligned, unplaced;
    } cases[] = {
        {"not registered", false, false},
        {"no orbit and time", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        model.aligned = c.aligned;
        model.unplaced = c.unplaced;
        ASSERT_FALSE(model.HasPlace());
        const Shown s = shown();
        EXPECT_EQ(s.gridSteps, 0u);
        EXPECT_EQ(s.outlineSteps, 0u);
        EXPECT_FALSE(s.burnt);
        EXPECT_EQ(s.texts.latitudeText, "");
        EXPECT_EQ(s.texts.longitudeText, "");
        EXPECT_EQ(s.lat, 1.25);
        EXPECT_EQ(s.lon, 2.5);
        EXPECT_EQ(s.texts.xText, "X=432") << "the pixel itself is still read";
    }
}

} // namespace
