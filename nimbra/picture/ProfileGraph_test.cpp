#include "nimbra/picture/ProfileGraph.h"
#include "nimbra/picture/RegisteredModel_testutil.h"

#include "platform/Settings.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(ProfileColumns, LeftChannelAreaOnly)
{
    struct Case {
        int press, release;
        bool flipped, valid;
    };
    const Case cases[] = {
        {38, 826, false, true}, {37, 500, false, false}, {500, 827, false, false},
        {40, 800, false, true}, {40, 800, true, false},  {75, 861, true, true},
        {74, 500, true, false}, {500, 862, true, false}, {1200, 1300, false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProfileColumnsValid(c.press, c.release, c.flipped), c.valid)
            << c.press << ".." << c.release << (c.flipped ? " flipped" : "");
}

class ProfileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterAlongMeridian(model);
        // Rows above 250 read grey 75 (value 0), the rest grey 255 (value 360).
        for (int y = 0; y < model.pictureHeight; ++y)
            for (int x = 0; x < model.pictureWidth; ++x)
                model.monoPlane[static_cast<size_t>(y) * model.pictureWidth + x] = y < 250 ? 75 : 255;
        model.enhancePalette[75] = {255, 0, 0};
        model.enhancePalette[255] = {0, 0, 255};
    }
    ScopedSettingsStore settings{SharedSettingsName};
    CPictureModel model;
};

// Both ends must have positions: a row within five of the first or four of the last has no track
// and would start or end the line at 0 N 0 E.
TEST_F(ProfileTest, EndsOnRowsWithoutATrackAreRefused)
{
    ASSERT_EQ(model.pictureHeight, 1000);
    const struct {
        PixelPoint press, release;
        bool valid;
    } cases[] = {
        {{432, 5}, {432, 995}, true},  {{432, 4}, {432, 400}, false},  {{432, 100}, {432, 996}, false},
        {{432, 0}, {432, 999}, false}, {{37, 100}, {432, 400}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProfileEndsValid(model, c.press, c.release), c.valid)
            << c.press.x << "," << c.press.y << " .. " << c.release.x << "," << c.release.y;
}

TEST_F(ProfileTest, SamplesWalkFromPressToReleaseAlongTheNadir)
{
    model.leftChannelName = "Ch 4";
    const ProfileGraph g = ComputeProfile(model, {432, 100}, {432, 400}, {});
    // 300 rows of 1.8 nautical miles, due south.
    EXPECT_NEAR(g.distance, 540, 2);
    EXPECT_NEAR(g.course, 180, 0.5);
    EXPECT_EQ(g.title, wxString::Format("Sea Depth vs Temperature - Total Distance= %4.1f NM", g.distance));
    // Grey 75 gives 0, grey 255 gives 360, which needs a divisor of 2.
    EXPECT_EQ(g.value[0], 0);
    EXPECT_EQ(g.value[619], 360);
    EXPECT_EQ(g.largestValue, 360);
    EXPECT_EQ(g.divisor, 2);
    EXPECT_EQ(g.ValueRow(0), 0);
    EXPECT_EQ(g.ValueRow(619), 180);
    EXPECT_EQ(g.strip[0], (PictureColour{255, 0, 0}));
    EXPECT_EQ(g.strip[619], (PictureColour{0, 0, 255}));
    // The change from grey 75 to 255 at row 250 lies half-way along the line.
    int firstBright = 0;
    while (firstBright < ProfileGraph::kSamples && g.value[firstBright] == 0)
        ++firstBright;
    EXPECT_NEAR(firstBright, 310, 6);
    // No database: every depth is 0, on row 136 just under the sea-level line.
    EXPECT_EQ(g.smallestDepth, 0);
    EXPECT_EQ(g.depthScale, 4);
    EXPECT_EQ(g.depthLabel, "-1750m");
    EXPECT_EQ(g.DepthRow(0), 136);
}

TEST_F(ProfileTest, VisibleChannelTitle)
{
    model.leftChannelName = "Ch 2";
    const ProfileGraph g = ComputeProfile(model, {432, 100}, {432, 400}, {});
    EXPECT_EQ(g.title, wxString::Format("Sea Depth vs Visible Light  Pixel Value - Total Distance= %4.1f NM",
                                        g.distance));
}

TEST_F(ProfileTest, DepthScaleFollowsTheSmallestDepth)
{
    struct Case {
        int deepest, scale;
        const char* label;
        int deepestRow;
    };
    const Case cases[] = {
        {-5000, 1, "-7000m", 278 - 5000 / 70},
        {-2000, 2, "-3500m", 278 - 6000 / 70},
        {300, 4, "-1750m", 278 - 11200 / 70},
        {-3500, 2, "-3500m", 278 - 3000 / 70},
    };
    for (const Case& c : cases) {
        // The deepest value south of 55 N, the rest at sea level.
        int calls = 0;
        const ProfileGraph g = ComputeProfile(model, {432, 100}, {432, 400}, [&](float lat, float lon) {
            ++calls;
            EXPECT_NEAR(lon, kTrackLon, 0.01);
            return lat < 55 ? c.deepest : 0;
        });
        EXPECT_EQ(calls, ProfileGraph::kSamples);
        EXPECT_EQ(g.smallestDepth, std::min(c.deepest, 0)) << c.deepest;
        EXPECT_EQ(g.depthScale, c.scale) << c.deepest;
        EXPECT_EQ(g.depthLabel, c.label) << c.deepest;
        EXPECT_EQ(g.DepthRow(619), c.deepestRow) << c.deepest;
        EXPECT_EQ(g.DepthRow(0), 136) << c.deepest;
    }
    // The labelled depth lies on row 236 at every scale.
    ProfileGraph g;
    for (const auto& [scale, depth] : {std::pair{1, -7000}, {2, -3500}, {4, -1750}}) {
        g.depthScale = scale;
        g.depth[0] = depth;
        EXPECT_EQ(g.DepthRow(0), 236) << scale;
    }
}

TEST_F(ProfileTest, DivisorIsTheSmallestThatBringsTheLargestValueTo220)
{
    ProfileGraph g;
    for (const auto& [grey, divisor] : {std::pair{75, 1}, {185, 1}, {186, 2}, {255, 2}}) {
        for (auto& b : model.monoPlane)
            b = static_cast<unsigned char>(grey);
        g = ComputeProfile(model, {432, 100}, {432, 400}, {});
        EXPECT_EQ(g.largestValue, 2 * grey - 150) << grey;
        EXPECT_EQ(g.divisor, divisor) << grey;
    }
}

TEST_F(ProfileTest, AnyDragStaysInsideThePicture)
{
    // Lines that leave the pass, cross the other channel or lie in the margins read no pixel
    // outside the grey plane.
    model.monoPlane[0] = 200;
    model.enhancePalette[200] = {1, 2, 3};
    for (int y0 = 0; y0 < 1000; y0 += 333)
        for (int x0 = 0; x0 < 1800; x0 += 450)
            for (int y1 : {5, 500, 999})
                for (int x1 : {38, 826, 1799}) {
                    const ProfileGraph g = ComputeProfile(model, {x0, y0}, {x1, y1}, {});
                    for (int k = 0; k < ProfileGraph::kSamples; ++k)
                        ASSERT_TRUE(g.value[k] == 0 || g.value[k] == 360 || g.value[k] == 250) << k;
                }
}

} // namespace
