/*
 * Checks CDepthLookup's choice of grid and its message for missing grids against sparse grid files
 * in a temporary folder. The first test writes one known cell to each grid and runs every mix of
 * open, closed and absent readers through IsOpen and Depth. The second Init-s readers where no
 * files exist, so their searches are recorded. It then compares MissingMessage, and the one
 * message DepthGridOpenOrSaySo shows, with text built from the real folders. Last, a grid file is
 * created and reopened to show that a command may go on without a message.
 */
#include "core/DepthLookup.h"

#include "core/DepthGrid_testutil.h"
#include "platform/testing/MessageRecorder.h"

#include <gtest/gtest.h>

#include <cmath>

class DepthLookupRule : public DepthGridFolder {};

// The 2-minute grid wins whenever it is open, the 5-minute grid serves alone, and without
// either every lookup is 0.
TEST_F(DepthLookupRule, TwoMinuteGridFirstThenFiveMinuteThenZero)
{
    // The two grids get different values at the same cell, so the result shows which grid
    // answered.
    MakeEtopo2();
    MakeTbase();
    SetEtopo2(45, 10, -2000);
    SetTbase(45, 10, -3500);

    CSeaDepth fiveMinute;
    CSeaDepth2 twoMinute;
    // Readers that are never Init-ed stay closed; they stand for grids that exist as objects but
    // are not open.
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
        // A NaN latitude must give 0 in every case, open grids included.
        EXPECT_EQ(lookup.Depth(std::nanf(""), 10), 0) << c.name;
    }
}

// Without an open grid a depth command names the grid files and the very folders the grids were
// looked for in (the 2-minute grid's own edition first), says so once, and lets the command go on
// only with a grid open.
TEST_F(DepthLookupRule, WithoutAGridTheMessageNamesTheFilesAndTheirFolders)
{
    const wxString data = Data();
    // The shared folder is expected with a trailing slash, as the readers report it.
    const wxString shared = wxString((root / "shared").string()) + "/";
    const wxString head =
        "Ocean depth features require the Quilmar CD ROM.\n"
        "No depth grid is open. The public grids (ETOPO2, 2-minute, from NOAA, or tbase.int, "
        "5-minute) serve instead";
    // The raw 2-minute file is looked for in the data folder only; the dos file and tbase.int are
    // looked for in the shared folder, then the data folder.
    const wxString raw = "\nETOPO2.raw.bin in " + data;
    const wxString dos = "\nETOPO2.dos.bin in " + shared + " or " + data;
    const wxString tbase = "\ntbase.int in " + shared + " or " + data;
    const wxString where = "; the program looks for them here:";

    CSeaDepth fiveMinute;
    CSeaDepth2 chartEdition;
    CSeaDepth2 viewerEdition;
    CSeaDepth neverOpened;
    fiveMinute.Init(data);
    // Each edition of the 2-minute grid searches for its own file first and the other edition's
    // file after it, and the expected texts below follow that order.
    chartEdition.Init(data, CSeaDepth2::Edition::Raw);
    viewerEdition.Init(data, CSeaDepth2::Edition::Dos);
    struct Case {
        const char* name;
        CSeaDepth* five;
        CSeaDepth2* two;
        wxString text;
    } cases[] = {
        {"the chart viewer's grids", &fiveMinute, &chartEdition, head + where + raw + dos + tbase},
        {"the image viewer's grids", &fiveMinute, &viewerEdition, head + where + dos + raw + tbase},
        {"the 5-minute grid alone", &fiveMinute, nullptr, head + where + tbase},
        {"a grid never looked for", &neverOpened, nullptr, head + "."},
        {"no grids", nullptr, nullptr, head + "."},
    };
    // Each DepthGridOpenOrSaySo call below must add exactly one recorded message; the record is
    // cleared before each case.
    MessageRecorder messages;
    for (const Case& c : cases) {
        const CDepthLookup lookup(c.five, c.two);
        EXPECT_EQ(lookup.MissingMessage(), c.text) << c.name;
        messages.Clear();
        // No case has an open grid, so the rule must refuse and show MissingMessage's text
        // unchanged, with the caption and style checked below.
        EXPECT_FALSE(DepthGridOpenOrSaySo(lookup)) << c.name;
        ASSERT_EQ(messages.Count(), 1u) << c.name;
        EXPECT_EQ(messages.Messages()[0].text, c.text) << c.name;
        EXPECT_EQ(messages.Messages()[0].caption, "Message") << c.name;
        EXPECT_EQ(messages.Messages()[0].style, wxOK | wxCENTRE) << c.name;
    }

    // With a grid open there is nothing to say.
    MakeEtopo2();
    // Now that the file exists, the same reader opens when Init-ed again. The lookup then passes
    // without a message, even though fiveMinute stays closed.
    chartEdition.Init(data, CSeaDepth2::Edition::Raw);
    ASSERT_TRUE(chartEdition.isOpen);
    messages.Clear();
    EXPECT_TRUE(DepthGridOpenOrSaySo(CDepthLookup(&fiveMinute, &chartEdition)));
    EXPECT_EQ(messages.Count(), 0u);
}
