/*
 * Tests the seed palette with the default SeedColours of red, green and blue. The tests cover ramp
 * values traced entry by entry, marks and the mask, the file text and its round trip, tolerant
 * parsing of short or malformed files, the temperature read-out and correction, and the pacer's
 * timing. Each palette starts from Fresh, so checking entry 255 shows that no operation writes it.
 */
#include "nimbra/picture/SeedPalette.h"

#include <gtest/gtest.h>

namespace {

// These are values no grey entry has, so any write to entry 255 shows.
constexpr PictureColour kUntouched{1, 2, 3};

// A palette as the document hands it to the editor: entry 255 holds something of its own.
Palette Fresh()
{
    Palette p = GreyPalette();
    p[255] = kUntouched;
    return p;
}

PictureColour Grey(int v)
{
    // Makes a grey colour with all three components set to the same value.
    const unsigned char b = static_cast<unsigned char>(v);
    return {b, b, b};
}

TEST(SeedPalette, RampWorkedExamples)
{
    struct Case {
        const char* name;
        bool mask;
        int ref;
        int spread;
        std::vector<std::pair<int, PictureColour>> entries;
    };
    // In the first case the step is 255/128 = 1.992. Entry 64 is 255 - 127.5, which gives 127.
    // Entry 254 is 126 upper steps: green 255 - 251.02 gives 3 and blue 251.
    const Case cases[] = {
        {"RGB preset, ref 128, spread 128",
         false,
         128,
         128,
         {{0, {255, 0, 0}},
          {1, {253, 1, 0}},
          {64, {127, 127, 0}},
          {128, {0, 255, 0}},
          {129, {0, 253, 1}},
          {254, {0, 3, 251}}}},
        {"spread 0 is grey",
         false,
         100,
         0,
         {{0, Grey(0)}, {99, Grey(99)}, {100, Grey(100)}, {254, Grey(254)}}},
        {"spread 0 with the mask is black and white",
         true,
         100,
         0,
         {{0, Grey(0)}, {99, Grey(0)}, {100, Grey(255)}, {254, Grey(255)}}},
        // 100 steps from the start to the mid colour over 100..199, then only 55 of the 100 steps
        // toward the end colour.
        {"ref 200, spread 100",
         false,
         200,
         100,
         {{99, Grey(99)}, {100, {255, 0, 0}}, {199, {2, 252, 0}}, {200, {0, 255, 0}}, {254, {0, 117, 137}}}},
        {"mask, ref 100, spread 20",
         true,
         100,
         20,
         {{0, Grey(0)},
          {79, Grey(0)},
          {80, {255, 0, 0}},
          {100, {0, 255, 0}},
          {119, {0, 12, 242}},
          {120, Grey(255)},
          {254, Grey(255)}}},
        // The ramp starts below entry 0: entry 0 gets the colour 30 steps in.
        {"ref 10, spread 40", false, 10, 40, {{0, {63, 191, 0}}, {10, {0, 255, 0}}, {49, {0, 6, 248}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSeedPalette seed;
        seed.mask = c.mask;
        Palette p = Fresh();
        // Each case starts from a new CSeedPalette, so no marks carry over from an earlier case.
        seed.ChangePalette(p, c.ref, c.spread, SeedColours{});
        for (const auto& [i, colour] : c.entries)
            EXPECT_EQ(p[i], colour) << "entry " << i << ": " << int(p[i].red) << "," << int(p[i].green) << ","
                                    << int(p[i].blue);
        // Entry 255 must keep the value Fresh gave it.
        EXPECT_EQ(p[255], kUntouched);
    }
}

TEST(SeedPalette, StartEqualToMidKeepsThatComponentOverTheLowerHalf)
{
    CSeedPalette seed;
    Palette p = Fresh();
    SeedColours c;
    // Equal start and mid give that component a step of 0 over the lower half.
    c.startGreen = c.midGreen = 80;
    seed.ChangePalette(p, 100, 20, c);
    for (int i = 80; i < 100; ++i)
        EXPECT_EQ(p[i].green, 80) << i;
}

TEST(SeedPalette, MarkedEntriesKeepTheirColourOutsideTheRamp)
{
    CSeedPalette seed;
    Palette p = Fresh();
    seed.ChangePalette(p, 100, 20, SeedColours{});
    const Palette before = p;
    // Marks 80..119 with the colours of the first ramp.
    seed.MarkSpread(p, 100, 20);
    // The second ramp paints 180..219, so it leaves the marked range alone.
    seed.ChangePalette(p, 200, 20, SeedColours{});
    for (int i = 80; i < 120; ++i)
        EXPECT_EQ(p[i], before[i]) << i;
    EXPECT_EQ(p[79], Grey(79));
    EXPECT_EQ(p[120], Grey(120));
    // Entry 180 is the first entry of the new ramp, so it has the start colour.
    EXPECT_EQ(p[180], (PictureColour{255, 0, 0}));
    // Marked entries keep their colour under the mask too, but not inside the ramp.
    seed.mask = true;
    // This ramp covers 105..114, inside the marked range, and it overwrites those entries. Entry
    // 150 is unmarked and at or above ref, so the mask makes it white.
    seed.ChangePalette(p, 110, 5, SeedColours{});
    EXPECT_EQ(p[80], before[80]);
    EXPECT_EQ(p[105], (PictureColour{255, 0, 0}));
    EXPECT_EQ(p[150], Grey(255));
    // Marks at the edges stay inside 0..254.
    seed.MarkSpread(p, 250, 20);
    EXPECT_TRUE(seed.marks[254]);
    EXPECT_FALSE(seed.marks[255]);
    // Reset clears the marks and greys the entries but leaves entry 255.
    seed.Reset(p);
    EXPECT_EQ(p[90], Grey(90));
    EXPECT_FALSE(seed.marks[90]);
    EXPECT_EQ(p[255], kUntouched);
}

TEST(SeedPalette, FileRoundTripAndItsForm)
{
    // The value in entry 255 is not written to the file: 255 entries of three values give 765
    // commas.
    const std::string text = FormatPaletteFile(Fresh());
    EXPECT_EQ(text.rfind("0,0,0,1,1,1,2,2,2,", 0), 0u);
    EXPECT_EQ(text.substr(text.size() - 12), "254,254,254,");
    EXPECT_EQ(std::count(text.begin(), text.end(), ','), 765);

    // Every entry but 255 starts at 0, so equality with Fresh shows that Load filled entries
    // 0..254 from the text.
    Palette loaded{};
    loaded[255] = kUntouched;
    CSeedPalette seed;
    seed.Load(text, loaded);
    EXPECT_EQ(loaded, Fresh());
    for (int i = 0; i < 255; ++i) {
        ASSERT_TRUE(seed.marks[i]) << i;
        ASSERT_EQ(seed.savedColours[i], Grey(i)) << i;
    }
}

TEST(SeedPalette, ShortAndMalformedFilesParseWithoutFailing)
{
    struct Case {
        const char* text;
        std::vector<std::pair<int, PictureColour>> entries;
    };
    // After "10,20,30," the text left is empty, and ByteValue of an empty field is 0. In the last
    // case, "zz" gives 0, "256" gives 0, "-1" gives 255, and the long number is reduced to its low
    // byte.
    const Case cases[] = {
        {"10,20,30,", {{0, {10, 20, 30}}, {1, {0, 0, 0}}, {254, {0, 0, 0}}}},
        {"", {{0, {0, 0, 0}}, {254, {0, 0, 0}}}},
        // The text without a comma gives every value from there on.
        {"1,2", {{0, {1, 2, 2}}, {1, {2, 2, 2}}, {254, {2, 2, 2}}}},
        // Blanks and line breaks before a number are skipped, what follows the digits is not read;
        // values are bytes.
        {" 7,\r\n8x,zz,256,-1,99999999999999999999999,",
         {{0, {7, 8, 0}}, {1, {0, 255, 255}}, {2, {0, 0, 0}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Palette p = Fresh();
        ParsePaletteFile(c.text, p);
        for (const auto& [i, colour] : c.entries)
            EXPECT_EQ(p[i], colour) << "entry " << i;
        EXPECT_EQ(p[255], kUntouched);
    }
}

TEST(SeedPalette, TemperatureTextAndCorrection)
{
    EXPECT_EQ(SeedTemperatureText(20.0f, 0.0, false), "20.0 C");
    // The correction is added before the value is shown: 68 plus 2.5 gives 70.5.
    EXPECT_EQ(SeedTemperatureText(68.0f, 2.5, true), "70.5 F");
    EXPECT_EQ(SeedTemperatureText(-1.25f, 0.0, false), "-1.2 C");
    EXPECT_TRUE(FahrenheitUnits("NAUTICALUS"));
    EXPECT_TRUE(FahrenheitUnits("METUS"));
    EXPECT_FALSE(FahrenheitUnits("NAUTICAL"));
    const std::pair<const char*, double> corrections[] = {
        {"2.5", 2.5}, {" -1.5", -1.5}, {"abc", 0.0}, {"", 0.0}, {"3x", 3.0}, {"nan", 0.0}, {"inf", 0.0}};
    for (const auto& [text, value] : corrections)
        EXPECT_DOUBLE_EQ(ParseCorrection(text), value) << text;
}

TEST(SeedPalette, RecolouringIsPacedToOneEveryHalfSecond)
{
    PaletteApplyPacer pacer;
    // Restart sets the time but leaves nothing pending.
    pacer.Restart(1000);
    EXPECT_EQ(pacer.Wait(1000), -1) << "nothing pending";
    pacer.Changed();
    EXPECT_EQ(pacer.Wait(1000), 500);
    // 499 ms have passed since 1000, so 1 ms is left.
    EXPECT_EQ(pacer.Wait(1499), 1);
    EXPECT_EQ(pacer.Wait(1500), 0);
    pacer.Applied(1500);
    EXPECT_FALSE(pacer.Dirty());
    pacer.Changed();
    pacer.Changed();
    // Two changes are still one pending recolouring: 200 ms after 1500 leaves 300.
    EXPECT_EQ(pacer.Wait(1700), 300) << "changes within the half second wait together";
    // At 400, before the last apply, the elapsed time is negative.
    EXPECT_EQ(pacer.Wait(400), 0) << "a clock that went back does not hold the change";
}

} // namespace
