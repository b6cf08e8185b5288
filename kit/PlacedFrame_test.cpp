#include "kit/PlacedFrame.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

struct ClearOfCase {
    wxRect wanted;
    wxRect keepClear;
    wxRect area;
    wxPoint at;
    const char* what;
};

// A tool window of 620 x 107 wanted at (701, 18), the bars of the window it serves (its title
// bar, menu bar and toolbar), the work area of the screen, and where the window stands.
const ClearOfCase kCases[] = {
    {{701, 18, 620, 107}, {0, 300, 1920, 67}, {0, 0, 1920, 1200}, {701, 18}, "clear of the bars: as wanted"},
    {{701, 18, 620, 107}, {}, {0, 0, 1920, 1200}, {701, 18}, "no bars to keep clear of"},
    {{701, 18, 620, 107}, {0, 19, 1920, 67}, {0, 0, 1920, 1200}, {701, 86}, "over maximised bars: below"},
    {{701, 86, 620, 107}, {0, 19, 1280, 67}, {0, 0, 1920, 1200}, {701, 86}, "touching the bars is clear"},
    {{701, 18, 620, 107}, {0, 19, 1280, 67}, {0, 0, 1280, 1024}, {660, 86}, "past the right edge: in"},
    {{701, 18, 620, 107}, {}, {0, 0, 600, 800}, {0, 18}, "wider than the area: left edge shows"},
    {{50, 18, 620, 107}, {}, {100, 0, 1820, 1200}, {100, 18}, "left of the work area: in"},
    {{701, 900, 620, 107}, {0, 950, 1280, 67}, {0, 0, 1280, 1024}, {660, 843}, "no room below: above"},
    {{0, 18, 620, 107}, {0, 19, 1280, 67}, {0, 0, 1280, 150}, {0, 43}, "no room either side: low as fits"},
};

TEST(PlacedFrame, ClearOfKeepsATopWindowOffTheBarsItServesAndOnTheScreen)
{
    for (const ClearOfCase& c : kCases) {
        const wxPoint at = ClearOf(c.wanted, c.keepClear, c.area);
        EXPECT_EQ(std::make_pair(at.x, at.y), std::make_pair(c.at.x, c.at.y)) << c.what;
    }
}

} // namespace
