#include "kit/PlacedFrame.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

struct ClearOfCase {
    const char* what;
    wxRect wanted;
    wxRect keepClear;
    wxRect area;
    wxPoint at;
};

// A tool window of 620 x 107 wanted at (701, 18) on screens of a usual size.
const ClearOfCase kCases[] = {
    {"clear of the bars: where it is wanted", {701, 18, 620, 107}, {0, 300, 1920, 67}, {0, 0, 1920, 1200}, {701, 18}},
    {"no bars to keep clear of", {701, 18, 620, 107}, {}, {0, 0, 1920, 1200}, {701, 18}},
    {"over a maximised window's bars: below them", {701, 18, 620, 107}, {0, 19, 1920, 67}, {0, 0, 1920, 1200},
     {701, 86}},
    {"past the right edge: pulled in", {701, 18, 620, 107}, {0, 19, 1280, 67}, {0, 0, 1280, 1024}, {660, 86}},
    {"wider than the area: its left edge shows", {701, 18, 620, 107}, {}, {0, 0, 600, 800}, {0, 18}},
    {"left of a work area that starts at 100: pulled in", {50, 18, 620, 107}, {}, {100, 0, 1820, 1200},
     {100, 18}},
    {"no room below the bars: above them", {701, 900, 620, 107}, {0, 950, 1280, 67}, {0, 0, 1280, 1024},
     {660, 843}},
    {"no room either side: as low as the area goes", {0, 18, 620, 107}, {0, 19, 1280, 67}, {0, 0, 1280, 150},
     {0, 43}},
    {"touching the bars' bottom edge is clear", {701, 86, 620, 107}, {0, 19, 1280, 67}, {0, 0, 1920, 1200},
     {701, 86}},
};

TEST(PlacedFrame, ClearOfKeepsATopWindowOffTheBarsItServesAndOnTheScreen)
{
    for (const ClearOfCase& c : kCases) {
        const wxPoint at = ClearOf(c.wanted, c.keepClear, c.area);
        EXPECT_EQ(std::make_pair(at.x, at.y), std::make_pair(c.at.x, c.at.y)) << c.what;
    }
}

} // namespace
