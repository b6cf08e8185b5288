#include "platform/CLocale.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(CFormat, WholeTextWithAPointInTheCLocale)
{
    EXPECT_EQ(CFormat("%3.2fms %i %c %s", 2.5, -7, 'N', "x"), "2.50ms -7 N x");
    // Far longer than any fixed buffer: nothing is cut off.
    const std::string huge = CFormat("%.3f", 1e300);
    EXPECT_EQ(huge.size(), 305u);
    EXPECT_EQ(huge.substr(huge.size() - 4), ".000");
    EXPECT_EQ(CFormat("%s", ""), "");
    EXPECT_DOUBLE_EQ(strtod_l("12.75xyz", nullptr, CLocale()), 12.75);
}
