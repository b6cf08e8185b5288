/*
 * Checks that JoinedCommandLine drops the first entry, the program name, and joins the rest with
 * single blanks; no entries or the name alone give an empty string.
 */
#include "zephrin/WXZephrinApp.h"

#include <gtest/gtest.h>

namespace {

TEST(JoinedCommandLine, ArgumentsAfterTheProgramJoinedByOneBlank)
{
    EXPECT_EQ(JoinedCommandLine(wxArrayString()), "");
    wxArrayString one;
    one.Add("WxZephrin");
    EXPECT_EQ(JoinedCommandLine(one), "");
    one.Add("/data/sample.grb");
    EXPECT_EQ(JoinedCommandLine(one), "/data/sample.grb");
    wxArrayString halves;
    halves.Add("WxZephrin");
    halves.Add("/data/my");
    halves.Add("chart.grb");
    // A path split at its blank comes back whole.
    EXPECT_EQ(JoinedCommandLine(halves), "/data/my chart.grb");
}

} // namespace
