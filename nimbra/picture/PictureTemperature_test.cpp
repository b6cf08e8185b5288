/*
 * Checks the grey-value temperature conversion against worked cases: both step sizes, the warmer
 * offset that only the listed NOAA 15 and 17 spellings get, Fahrenheit for the two US unit names,
 * and "VIS" text for a left channel named "Ch 2".
 */
#include "nimbra/picture/PictureModel.h"

#include "platform/Settings.h"

#include <gtest/gtest.h>

namespace {

TEST(PictureTemperature, WorkedExamples)
{
    struct Case {
        const char* satellite;
        const char* units;
        const char* leftChannel;
        uint32_t reference;
        int value;
        float temperature;
        const char* text;
    };
    // Reference 120 and value 100 differ by 20, times 0.35 for a darker pixel, plus 13: 20.0.
    // Value 140 gives -20 times 0.7, plus 13: -1.0.
    const Case cases[] = {
        {"NOAA 19", "METRIC", "Ch 4", 120, 100, 20.0f, " 20.0 C"},
        {"NOAA 19", "METRIC", "Ch 4", 120, 140, -1.0f, " -1.0 C"},
        {"NOAA 19", "NAUTICAL", "", 120, 120, 13.0f, " 13.0 C"},
        {"NOAA 15", "MET", "", 120, 120, 25.0f, " 25.0 C"},
        {"NOAA-17", "METRIC", "", 0, 0, 25.0f, " 25.0 C"},
        {"NOAA 17", "NAUTICALUS", "", 100, 60, 102.2f, "102.2 F"},
        {"NOAA-15", "METUS", "", 100, 100, 77.0f, " 77.0 F"},
        {"noaa 15", "METRIC", "", 100, 100, 13.0f, " 13.0 C"}, // names compare with case
        {"NOAA 18", "METRIC", "Ch 2", 100, 60, 27.0f, "VIS"},
        {"NOAA 18", "METRIC", "Ch 3b", 0, 255, -165.5f, "-165.5 C"},
    };
    ScopedSettingsStore settings{SharedSettingsName};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.satellite << " " << c.units << " " << c.value);
        CPictureModel m;
        m.satelliteName = c.satellite;
        m.units = c.units;
        m.leftChannelName = c.leftChannel;
        m.leftReference = c.reference;
        m.rightReference = 0;  // never used
        m.tempCorrection = 10; // not added here
        EXPECT_NEAR(m.PixToTemp(c.value), c.temperature, 1e-4);
        // The "Ch 2" case still expects 27 from PixToTemp; only the text turns to "VIS".
        EXPECT_EQ(m.PixToTempS(c.value), c.text);
    }
}

} // namespace
