/*
 * Runs every Channel-menu enhancement on one 256 by 2 grey picture in which column i has grey
 * value i, so each pixel shows a single palette entry and each expected colour can be read
 * straight off the palette. The cases cover mapping a palette onto the picture, construction
 * defaults, the wide and narrow ramps with their centre clamping, ramp colours read from the
 * settings store, the slider, the visible and infrared tables, one step of undo and a model with
 * no picture. Each test gets its own settings scope and model from the fixture.
 */
#include "nimbra/picture/PictureModel.h"
#include "nimbra/picture/Picture_testutil.h"

#include "platform/Settings.h"

#include <gtest/gtest.h>

namespace {

// A picture of 256 columns and 2 rows: column i has grey value i, so pixel i shows palette entry i.
class EnhanceTest : public ::testing::Test {
protected:
    // Both rows hold 0..255, so every pixel index below 256 shows the palette entry of the same
    // number in either row.
    void SetUp() override
    {
        std::vector<unsigned char> grey(512);
        for (int i = 0; i < 512; ++i)
            grey[i] = static_cast<unsigned char>(i % 256);
        LoadGrey(model, 256, 2, grey);
        model.aligned = true;
        // Counts repaints, so one PunchPalette call must show up as exactly one repaint.
        model.updateAllViews = [this] { ++repaints; };
    }

    ScopedSettingsStore settings{SharedSettingsName};
    CPictureModel model;
    int repaints = 0;
};

TEST_F(EnhanceTest, PunchPaletteMapsGreyPlaneAndRemembersThePalette)
{
    // Red differs in every entry, so a pixel that shows the wrong entry fails the check.
    Palette p;
    for (int i = 0; i < 256; ++i)
        p[i] = {static_cast<unsigned char>(255 - i), static_cast<unsigned char>(i / 2), 7};
    Palette strip{};
    model.paintPaletteStrip = [&](const Palette& shown) { strip = shown; };
    // The grey plane is copied first to prove that PunchPalette only reads it.
    const std::vector<unsigned char> mono = model.monoPlane;
    model.PunchPalette(p, CPictureModel::Enhancement::ramp);
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(PixelAt(model, i, 0), p[i]) << i;
        EXPECT_EQ(PixelAt(model, i, 1), p[i]) << i;
    }
    EXPECT_EQ(model.appliedPalette, p);
    EXPECT_EQ(strip, p);
    EXPECT_EQ(model.monoPlane, mono);
    EXPECT_EQ(repaints, 1);
}

TEST_F(EnhanceTest, DefaultsAfterConstruction)
{
    const std::array<int, 9> defaults{255, 0, 0, 0, 0, 255, 0, 255, 0};
    EXPECT_EQ(model.rampColours, defaults);
    EXPECT_EQ(model.appliedPalette, GreyPalette());
    // Entry 255 is black from construction; the infrared test depends on this, because neither
    // infrared ramp writes that entry.
    EXPECT_EQ(model.enhancePalette[255], PictureColour{});
    EXPECT_EQ(model.units, "NAUTICAL");
    EXPECT_EQ(model.tempCorrection, 0.0);
}

struct RampEntry {
    int index;
    PictureColour colour;
};

TEST_F(EnhanceTest, WideAndNarrowRampsWithDefaultColours)
{
    struct Case {
        bool wide;
        int first, last; // ramp entries
        std::vector<RampEntry> entries;
    };
    // Centre 100: the wide ramp spans 68..131 with steps of 255/32 = 7, so 69 is (248, 7, 0) and
    // 100 is (31, 224, 0); the narrow ramp spans 92..107 with steps of 255/8 = 31, so 100 is (7,
    // 248, 0).
    const Case cases[] = {
        {true,
         68,
         131,
         {{68, {255, 0, 0}},
          {69, {248, 7, 0}},
          {99, {38, 217, 0}},
          {100, {31, 224, 0}},
          {101, {31, 217, 7}},
          {131, {31, 7, 217}}}},
        {false,
         92,
         107,
         {{92, {255, 0, 0}},
          {93, {224, 31, 0}},
          {99, {38, 217, 0}},
          {100, {7, 248, 0}},
          {101, {7, 217, 31}},
          {107, {7, 31, 217}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wide ? "wide" : "narrow");
        model.enhanceCentre = 100;
        c.wide ? model.OnNoaaEnhance() : model.OnNoaaNarrowenhance();
        EXPECT_EQ(model.enhanceCentre, 100);
        for (const RampEntry& e : c.entries)
            EXPECT_EQ(model.enhancePalette[e.index], e.colour) << e.index;
        for (int i = 0; i < 256; ++i) {
            if (i < c.first || i > c.last)
                EXPECT_EQ(model.enhancePalette[i], Grey(i)) << i;
        }
        // Checks that the picture shows the new palette, not only that the palette was built.
        EXPECT_EQ(PixelAt(model, 100, 1), model.enhancePalette[100]);
        EXPECT_EQ(model.appliedPalette, model.enhancePalette);
    }
}

TEST_F(EnhanceTest, CentreIsClampedAndStored)
{
    struct Case {
        bool wide;
        int centre, stored, first, last;
    };
    // Centre 0 is raised to 32 for the wide ramp (entries 0..63) and to 16 for the narrow one
    // (8..23); 250 is lowered to 233 (201..255, the upper half cut at 255) or to 239 (231..246);
    // 31 and 15 are the largest centres that are still raised.
    const Case cases[] = {
        {true, 0, 32, 0, 63},        {false, 0, 16, 8, 23}, {true, 250, 233, 201, 255},
        {false, 250, 239, 231, 246}, {true, 31, 32, 0, 63}, {false, 15, 16, 8, 23},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << (c.wide ? "wide " : "narrow ") << c.centre);
        int shownCentre = -1;
        model.showNarrowCentre = [&](int centre, const wxString&) { shownCentre = centre; };
        model.enhanceCentre = static_cast<unsigned char>(c.centre);
        c.wide ? model.OnNoaaEnhance() : model.OnNoaaNarrowenhance();
        EXPECT_EQ(model.enhanceCentre, c.stored);
        // Left at -1 for the wide ramp, since only the narrow one calls showNarrowCentre.
        EXPECT_EQ(shownCentre, c.wide ? -1 : c.stored);
        EXPECT_EQ(model.enhancePalette[c.first], (PictureColour{255, 0, 0}));
        if (c.first > 0)
            EXPECT_EQ(model.enhancePalette[c.first - 1], Grey(c.first - 1));
        if (c.last < 255)
            EXPECT_EQ(model.enhancePalette[c.last + 1], Grey(c.last + 1));
        // The last ramp entry must differ from grey, which proves the ramp reaches it.
        EXPECT_NE(model.enhancePalette[c.last], Grey(c.last));
    }
}

TEST_F(EnhanceTest, RampColoursComeFromTheStoreAsLowEightBits)
{
    // Start and mid green equal: green stays put over the lower half. Start red 300 is 44.
    settings->Write("startGreen", 100L);
    settings->Write("midGreen", 100L);
    settings->Write("startRed", 300L);
    model.enhanceCentre = 100;
    model.OnNoaaEnhance();
    for (int i = 68; i < 100; ++i)
        EXPECT_EQ(model.enhancePalette[i].green, 100) << i;
    // Only the palette takes the low 8 bits, giving 44; rampColours keeps the stored 300.
    EXPECT_EQ(model.enhancePalette[68].red, 300 & 0xFF);
    EXPECT_EQ(model.rampColours[0], 300);
}

TEST_F(EnhanceTest, NarrowShowsTheTemperatureOfTheCentre)
{
    model.leftReference = 120;
    model.satelliteName = "NOAA 19";
    model.units = "METRIC";
    wxString text;
    model.showNarrowCentre = [&](int, const wxString& t) { text = t; };
    model.OnShortSliding(256 + 100); // low 8 bits of the slider
    EXPECT_EQ(model.enhanceCentre, 100);
    EXPECT_EQ(text, " 20.0 C");
}

TEST_F(EnhanceTest, VisibleBand)
{
    // Entries 30 and 100 keep their GreyPalette values, so 30 stays 30 and 100 stays 100 between
    // the written bands.
    const std::pair<int, int> entries[] = {{0, 1},     {29, 30},   {30, 30},   {31, 30},
                                           {32, 33},   {99, 234},  {100, 100}, {101, 237},
                                           {109, 253}, {110, 255}, {200, 255}, {255, 255}};
    model.OnNoaaVisibleenhance();
    for (auto [index, value] : entries)
        EXPECT_EQ(model.enhancePalette[index], Grey(value)) << index;
    EXPECT_EQ(PixelAt(model, 100, 0), Grey(100));
    EXPECT_EQ(PixelAt(model, 99, 0), Grey(234));
}

TEST_F(EnhanceTest, InfraredRampsLeaveEntry255AsItWas)
{
    // 2 * (185 - 59) = 252; at 186 the value 254 is reached and then held by the cap up to entry
    // 254.
    const std::pair<int, int> low[] = {{0, 0}, {59, 0}, {60, 2}, {185, 252}, {186, 254}, {254, 254}};
    const std::pair<int, int> high[] = {{0, 0}, {127, 0}, {128, 2}, {254, 254}};

    model.OnNoaaIrloenhance();
    for (auto [index, value] : low)
        EXPECT_EQ(model.enhancePalette[index], Grey(value)) << index;
    EXPECT_EQ(PixelAt(model, 255, 0), Grey(0)); // untouched since construction: black

    // The visible table runs first so that entry 255 is white, then the high infrared ramp must
    // leave it white.
    model.OnNoaaVisibleenhance();
    model.OnNoaaIrhienhance();
    for (auto [index, value] : high)
        EXPECT_EQ(model.enhancePalette[index], Grey(value)) << index;
    EXPECT_EQ(PixelAt(model, 255, 0), Grey(255)); // white left by the visible enhancement
}

TEST_F(EnhanceTest, UndoAfterSliderStepsReturnsToTheStepBefore)
{
    std::vector<unsigned char> beforeThird;
    // The picture is copied just before the third slider step; each step saves the buffer, so a
    // single undo returns to this copy and no further undo remains.
    for (int step : {50, 60, 70}) {
        if (step == 70)
            beforeThird = model.picture;
        model.OnShortSliding(step);
    }
    ASSERT_TRUE(model.undoAvailable);
    EXPECT_NE(model.picture, beforeThird);
    model.OnUndo();
    EXPECT_EQ(model.picture, beforeThird);
    EXPECT_FALSE(model.undoAvailable);
}

TEST_F(EnhanceTest, NoPictureChangesNothing)
{
    // A model with no picture: none of these calls may write pixels or grow the buffer.
    CPictureModel empty;
    empty.OnNoaaEnhance();
    empty.OnNoaaIrloenhance();
    empty.PunchPalette(GreyPalette(), CPictureModel::Enhancement::ramp);
    EXPECT_TRUE(empty.picture.empty());
}

} // namespace
