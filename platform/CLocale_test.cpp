/*
 * Checks the C-locale helpers. CFormat must give whole texts with a point. WholeCDecimal must
 * accept only texts that are a number and nothing else, leaving the output alone when it refuses.
 * RoundTripCDecimal must give text without an exponent that reads back as the exact value.
 */
#include "platform/CLocale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

TEST(CFormat, WholeTextWithAPointInTheCLocale)
{
    EXPECT_EQ(CFormat("%3.2fms %i %c %s", 2.5, -7, 'N', "x"), "2.50ms -7 N x");
    // Far longer than any fixed buffer: nothing is cut off.
    const std::string huge = CFormat("%.3f", 1e300);
    // 1e300 has 301 integer digits; with the point and three decimals that makes 305.
    EXPECT_EQ(huge.size(), 305u);
    EXPECT_EQ(huge.substr(huge.size() - 4), ".000");
    EXPECT_EQ(CFormat("%s", ""), "");
    // strtod_l stops at the first character that is not part of a number, where WholeCDecimal
    // would refuse the whole text.
    EXPECT_DOUBLE_EQ(strtod_l("12.75xyz", nullptr, CLocale()), 12.75);
}

TEST(WholeCDecimal, TheNumberMustFillTheText)
{
    const double inf = HUGE_VAL;
    // "12,5" fails because the C locale uses a point, and "010" reads as decimal ten, not octal.
    const struct {
        const char* text;
        bool number;
        double value; // when a number (nan compared as such)
    } cases[] = {
        {"12.75", true, 12.75},    {" -3.5 ", true, -3.5}, {"1e3\n", true, 1000},   {"inf", true, inf},
        {"-infinity", true, -inf}, {"1e999", true, inf},   {"nan", true, NAN},      {"", false, 0},
        {"   ", false, 0},         {"abc", false, 0},      {"3 degrees", false, 0}, {"12,5", false, 0},
        {"--1", false, 0},         {"0x10", false, 0},     {" -0X1p4", false, 0},   {"+0x0", false, 0},
        {"0.5e1", true, 5},        {"010", true, 10},
    };
    for (const auto& c : cases) {
        // 99 marks the output as untouched, so a refused text can be told from one read as zero.
        double value = 99;
        EXPECT_EQ(WholeCDecimal(c.text, &value), c.number) << '"' << c.text << '"';
        if (!c.number)
            EXPECT_EQ(value, 99) << '"' << c.text << '"'; // left alone
        else if (std::isnan(c.value))
            EXPECT_TRUE(std::isnan(value)) << c.text;
        else
            EXPECT_EQ(value, c.value) << c.text;
    }
}

// A value written as a setting reads back as itself, plain values as plainly as before.
TEST(RoundTripCDecimal, ReadsBackAsTheValueWritten)
{
    // A null text means the digits are not fixed; the case only checks the round trip and the
    // missing exponent.
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {45, "45"},
        {-33.5, "-33.5"},
        {0, "0"},
        {0.00001, "0.00001"},
        {123 + 27.4567 / 60, nullptr},
        {89 + std::nextafter(60.0f, 0.0f) / 60.0, nullptr}, // under the pole, not "90"
        {-179.99999999999997, "-179.99999999999997"},
    };
    for (const auto& c : cases) {
        const std::string text = RoundTripCDecimal(c.value);
        if (c.text)
            EXPECT_EQ(text, c.text);
        double read = 0;
        ASSERT_TRUE(WholeCDecimal(text.c_str(), &read)) << text;
        EXPECT_EQ(read, c.value) << text;
        EXPECT_EQ(text.find_first_of("eE"), std::string::npos) << text;
    }
    // nextafter(60.0f, 0) is the float just below 60, so the value lies just below 90, and "90"
    // would read back as a different double.
    EXPECT_NE(RoundTripCDecimal(89 + std::nextafter(60.0f, 0.0f) / 60.0), "90");
}
