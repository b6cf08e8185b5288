/*
 * Checks where ReadReferenceStation takes the station's latitude and longitude from. The NIMBRA
 * store's Lat and Lon keys come first; the NIMBRAG store's keys are used only when the shared Lat
 * is absent; 0 is used when neither store has them or no tracker store is passed. Text that does
 * not start with a number reads as 0, and a leading number is read up to its first non-digit.
 */
#include "nimbra/picture/ReferenceStation.h"

#include "platform/Settings.h"

#include <gtest/gtest.h>

namespace {

TEST(ReferenceStation, SharedStoreFirstThenTheTrackersStation)
{
    struct Case {
        const char* what;
        // A null value means the case writes no key, so the read finds that key absent.
        const char* sharedLat; // null: no key
        const char* sharedLon;
        const char* trackerLat;
        const char* trackerLon;
        bool tracker;
        double lat, lon;
    } cases[] = {
        {"shared keys", "12.5", "-30.25", "1", "2", true, 12.5, -30.25},
        {"only the tracker's station", nullptr, nullptr, "-33.5", "151.25", true, -33.5, 151.25},
        {"neither", nullptr, nullptr, nullptr, nullptr, true, 0, 0},
        {"no tracker store", nullptr, nullptr, nullptr, nullptr, false, 0, 0},
        {"shared Lat only: its Lon is 0", "45", nullptr, "1", "2", true, 45, 0},
        {"not numbers", "north", "x1", nullptr, nullptr, true, 0, 0},
        {"leading number", "48.117302abc", " 11.5", nullptr, nullptr, true, 48.117302, 11.5},
    };
    for (const Case& c : cases) {
        // Both stores are built inside the loop, one pair for each case.
        ScopedSettingsStore shared("NIMBRA");
        ScopedSettingsStore tracker("NIMBRAG");
        if (c.sharedLat)
            shared->Write("Lat", c.sharedLat);
        if (c.sharedLon)
            shared->Write("Lon", c.sharedLon);
        if (c.trackerLat)
            tracker->Write("Lat", c.trackerLat);
        if (c.trackerLon)
            tracker->Write("Lon", c.trackerLon);
        // Starting from 99 means a case that expects 0 passes only if the call really wrote 0.
        double lat = 99, lon = 99;
        // Passing nullptr stands for no tracker store at all, which the "no tracker store" case
        // needs.
        ReadReferenceStation(*shared, c.tracker ? &*tracker : nullptr, &lat, &lon);
        EXPECT_DOUBLE_EQ(lat, c.lat) << c.what;
        EXPECT_DOUBLE_EQ(lon, c.lon) << c.what;
    }
}

} // namespace
