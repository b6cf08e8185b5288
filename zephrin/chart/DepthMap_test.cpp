#include "zephrin/chart/DepthMap.h"

#include "core/DepthGrid_testutil.h"
#include "zephrin/chart/FieldColours.h"

#include <gtest/gtest.h>
#include <wx/image.h>

#include <memory>
#include <vector>

namespace {

PaletteColour PixelAt(const wxImage& image, int column, int row)
{
    return PaletteColour{image.GetRed(column, row), image.GetGreen(column, row), image.GetBlue(column, row)};
}

PaletteColour Rgb(int r, int g, int b)
{
    return PaletteColour{(unsigned char)r, (unsigned char)g, (unsigned char)b};
}

} // namespace

TEST(DepthCommands, RenderChoosesByGridAndMapState)
{
    EXPECT_EQ(ChooseDepthMapAction(false, false), DepthMapAction::NoDatabase);
    EXPECT_EQ(ChooseDepthMapAction(false, true), DepthMapAction::NoDatabase);
    EXPECT_EQ(ChooseDepthMapAction(true, false), DepthMapAction::Render);
    EXPECT_EQ(ChooseDepthMapAction(true, true), DepthMapAction::SwitchOff);
}

TEST(DepthCommands, ProfilesExcludeEachOtherAndNeedAGrid)
{
    struct Case {
        bool open, thisBefore, otherBefore;
        bool result, thisAfter, otherAfter;
    } cases[] = {
        {true, false, false, true, true, false},
        {true, true, false, true, false, false},
        {true, false, true, true, true, false}, // the other profile goes off
        {true, true, true, true, false, false},
        {false, false, true, false, false, true}, // without a grid nothing changes
        {false, true, false, false, true, false},
    };
    for (const Case& c : cases) {
        bool self = c.thisBefore;
        bool other = c.otherBefore;
        EXPECT_EQ(ToggleProfile(c.open, self, other), c.result);
        EXPECT_EQ(self, c.thisAfter);
        EXPECT_EQ(other, c.otherAfter);
    }
}

class DepthMapRendering : public DepthGridFolder {};

// One rendering around 45 N 10 E at scale 5 (24 pixels a degree of latitude): cells written at
// known positions land on their pixels in the palette's colours; everything else is the 0 m
// land colour of the empty grid. Progress advances every 17 rows up to 70.
TEST_F(DepthMapRendering, CellsLandOnTheirPixelsInPaletteColours)
{
    MakeEtopo2();
    SetEtopo2(45, 10, -3500);  // the centre: pixel (800, 600)
    SetEtopo2(55, 10, 1200);   // 10 degrees north: 240 pixels up
    SetEtopo2(35, 10, -11000); // deeper than the palette reaches
    SetEtopo2(45, 20, -1);     // 10 degrees east: 169.7 pixels at cos 45
    CSeaDepth2 twoMinute;
    twoMinute.Init(Data());
    ASSERT_TRUE(twoMinute.isOpen);

    // Rendered straight into the view's kind of field image, in the image's own layout.
    wxImage rgb(kFieldImageWidth, kFieldImageHeight);
    std::vector<int> progress;
    CDepthMap::Render(CDepthLookup(nullptr, &twoMinute), 45, 10, rgb.GetData(),
                      [&](int value) { progress.push_back(value); });

    const auto palette = std::make_unique<CDepthPalette>();
    EXPECT_EQ(PixelAt(rgb, 800, 600), palette->Colour(-3500));
    EXPECT_EQ(PixelAt(rgb, 800, 360), palette->Colour(1200));
    EXPECT_EQ(PixelAt(rgb, 800, 840), Rgb(0, 0, 0));
    EXPECT_EQ(PixelAt(rgb, 970, 600), Rgb(254, 254, 254)); // just below sea level: near white
    const PaletteColour land = Rgb(20, 252, 32);
    for (auto [c, r] : {std::pair{0, 0},
                        {1599, 1199},
                        {799, 600},
                        {801, 600},
                        {800, 599},
                        {800, 601},
                        {800, 361},
                        {969, 600}})
        EXPECT_EQ(PixelAt(rgb, c, r), land) << c << "," << r;

    ASSERT_EQ(progress.size(), 70u);
    for (size_t i = 0; i < progress.size(); ++i)
        EXPECT_EQ(progress[i], int(i) + 1);
    EXPECT_LE(progress.back(), CDepthMap::kProgressMaximum);
}
