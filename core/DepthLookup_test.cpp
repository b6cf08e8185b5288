#include "core/DepthLookup.h"

#include "core/DepthGrid_testutil.h"

#include <gtest/gtest.h>

#include <cmath>

class DepthLookupRule : public DepthGridFolder {};

// The 2-minute grid wins whenever it is open, the 5-minute grid serves alone, and without
// either every lookup is 0.
TEST_F(DepthLookupRule, TwoMinuteGridFirstThenFiveMinuteThenZero)
{
    MakeEtopo2();
    MakeTbase();
    SetEtopo2(45, 10, -2000);
    SetTbase(45, 10, -3500);

    CSeaDepth fiveMinute;
    CSeaDepth2 twoMinute;
    CSeaDepth closedFive;
    CSeaDepth2 closedTwo;
    fiveMinute.Init(Data());
    twoMinute.Init(Data());
    ASSERT_TRUE(fiveMinute.isOpen);
    ASSERT_TRUE(twoMinute.isOpen);

    struct Case {
        const char* name;
        CSeaDepth* five;
        CSeaDepth2* two;
        bool open;
        int metres;
    } cases[] = {
        {"both open", &fiveMinute, &twoMinute, true, -2000},
        {"only 2-minute", &closedFive, &twoMinute, true, -2000},
        {"only 5-minute", &fiveMinute, &closedTwo, true, -3500},
        {"5-minute, no 2-minute object", &fiveMinute, nullptr, true, -3500},
        {"neither open", &closedFive, &closedTwo, false, 0},
        {"no objects", nullptr, nullptr, false, 0},
    };
    for (const Case& c : cases) {
        const CDepthLookup lookup(c.five, c.two);
        EXPECT_EQ(lookup.IsOpen(), c.open) << c.name;
        EXPECT_EQ(lookup.Depth(45, 10), c.metres) << c.name;
        EXPECT_EQ(lookup.Depth(std::nanf(""), 10), 0) << c.name;
    }
}

TEST(DepthLookup, OneMessageWhenNoGridIsOpen)
{
    EXPECT_EQ(DepthDataMissingMessage(),
              "Ocean depth features require the Quilmar CD ROM.\n"
              "The public depth grids tbase.int (5-minute) or ETOPO2.raw.bin (2-minute, from NOAA) can be "
              "placed in the data folder instead.");
}
