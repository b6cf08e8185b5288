/*
 * Checks SlantFromText on accepted and refused texts, each starting from a slant of 1.5. Accepted
 * texts set the slant and leave the message empty. Refused ones keep 1.5 and give the exact
 * message, and the slant stays finite throughout.
 */
#include "nimbra/picture/PassDetails.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(PassDetails, SlantTextsThatWouldMakeEveryPositionMeaninglessAreRefused)
{
    // " 7 " shows that spaces around the number are taken. "1e39" and "1e30" are both refused by
    // the 360 bound, which is checked on the double before any narrowing to float.
    const struct {
        const char* text;
        bool taken;
        float slant; // after, from 1.5
    } cases[] = {
        {"2.25", true, 2.25f},      {"-0.5", true, -0.5f}, {"360", true, 360.0f}, {"-360", true, -360.0f},
        {" 7 ", true, 7.0f},        {"", false, 1.5f},     {"abc", false, 1.5f},  {"3 degrees", false, 1.5f},
        {"1,5", false, 1.5f},       {"nan", false, 1.5f},  {"NAN", false, 1.5f},  {"inf", false, 1.5f},
        {"-infinity", false, 1.5f}, {"1e39", false, 1.5f}, {"1e30", false, 1.5f}, {"360.5", false, 1.5f},
        {"-1e308", false, 1.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        float slant = 1.5f;
        wxString whyNot;
        EXPECT_EQ(SlantFromText(c.text, slant, &whyNot), c.taken);
        EXPECT_EQ(slant, c.slant);
        EXPECT_TRUE(std::isfinite(slant));
        if (c.taken)
            EXPECT_TRUE(whyNot.empty()) << whyNot;
        else
            EXPECT_EQ(whyNot, wxString::Format("The slant must be a number of degrees from -360 to 360: \"%s\" is "
                                               "not. The slant stays 1.500000.",
                                               c.text));
    }
}
