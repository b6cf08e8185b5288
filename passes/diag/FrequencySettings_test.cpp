/*
 * Checks that codes and texts round-trip for all four channels and that other strings are refused.
 * It then walks the dialog's flow against a scoped settings store: read the defaults, map codes to
 * box selections, apply them, and compare what each key holds.
 */
#include "passes/diag/FrequencySettings.h"

#include "platform/Settings.h"

#include <gtest/gtest.h>

TEST(FrequencySettings, CodesAndTexts)
{
    const char* pairs[][2] = {{"0", "137.5"}, {"1", "137.62"}, {"3", "137.1"}, {"4", "137.9125"}};
    for (auto& p : pairs) {
        EXPECT_EQ(FrequencyText(p[0]), p[1]);
        EXPECT_EQ(FrequencyCode(p[1]), p[0]);
    }
    // "2" is no channel, and "137.50" differs from "137.5" as a string, so both lookups come back
    // empty.
    EXPECT_EQ(FrequencyText("2"), "");
    EXPECT_EQ(FrequencyCode("137.50"), "");
}

TEST(FrequencySettings, DialogSelectionsAndWhatOkStores)
{
    ScopedSettingsStore store("NIMBRAG");
    SatelliteFrequencies f;
    f.Read(&*store);
    EXPECT_EQ(f.codes, (std::array<wxString, 4>{{"0", "1", "4", "3"}})) << "the settings defaults";

    // A code its box does not offer leaves the box on its first choice; OK then stores "3".
    store->Write("RedFreq", "0");
    f.Read(&*store);
    std::array<int, 4> sel{};
    for (int i = 0; i < 4; ++i)
        sel[i] = FrequencySelection(i, f.codes[i], 0);
    // Blue "0" is 137.5 (index 0) and Yellow "1" is 137.62 (index 1). Green "4" is 137.9125 (index
    // 1). Red "0" is 137.5, which box 3 lacks, so it keeps the passed 0.
    EXPECT_EQ(sel, (std::array<int, 4>{{0, 1, 1, 0}}));
    ApplyFrequencySelections(sel, f, &*store);
    // Box 3's first choice is 137.1, whose code is "3", so the foreign "0" is replaced on OK.
    EXPECT_EQ(store->Read("RedFreq"), "3");
    EXPECT_EQ(store->Read("GreenFreq"), "4");

    // Default, then OK.
    ApplyFrequencySelections(DefaultFrequencySelections(), f, &*store);
    // Selections {0, 1, 0, 1} pick 137.5, 137.62, 137.1 and 137.9125, giving codes 0, 1, 3, 4.
    EXPECT_EQ(f.codes, (std::array<wxString, 4>{{"0", "1", "3", "4"}}));
    const char* keys[] = {"BlueFreq", "YellowFreq", "GreenFreq", "RedFreq"};
    const char* codes[] = {"0", "1", "3", "4"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(store->Read(keys[i]), codes[i]) << keys[i];
}
