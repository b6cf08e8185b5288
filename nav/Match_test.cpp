/*
 * Drives the matcher through tables of cases. Each pattern is compiled into a fresh M_MATCH, its
 * chunks are fed in order, and the result of the final call is compared with the expected value.
 * Other cases check what compilation returns and how many elements it produces, and a last test
 * reads the captured text of each element, including an element whose ring has wrapped.
 */
#include "nav/Match.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(Match, PatternsAgainstChunks)
{
    struct Case {
        const char* pattern;
        std::vector<const char*> chunks;
        // Results returned for earlier chunks are not checked.
        unsigned result; // after the last chunk
    } cases[] = {
        {"OK", {"OK\r\n"}, 1},
        {"ERROR", {"OK"}, MATCH_FAILED},
        {"OK", {"O", "K"}, 1},
        {"OK", {"O"}, 0},
        {"[0123456789]{3}", {"12", "3"}, 1},
        {"[0123456789]{3}", {"12"}, 0},
        {"[\\d]{2,3}", {"1234"}, MATCH_FAILED},
        {"[\\d]{2,3}x", {"123x"}, 1},
        {"[ABCDEFGHIJKLMNOPQRSTUVWXYZ]+", {"BUSY\r\n"}, 1},
        {"[ABCDEFGHIJKLMNOPQRSTUVWXYZ]+", {"BUSY"}, 0},
        {"[ABCDEFGHIJKLMNOPQRSTUVWXYZ]+", {"at\r\nBUSY\r\n"}, 1}, // skips until its first match
        {"^[ABCDEFGHIJKLMNOPQRSTUVWXYZ]+", {"at\r\nBUSY\r\n"}, MATCH_FAILED},
        {"[\\d]+OK", {"12OK"}, 1},
        {"[\\d]+OK", {"12XK"}, MATCH_FAILED},
        {"A[\\s]*B", {"AB"}, 1},
        {"A[\\s]*B", {"A \t\r\nB"}, 1},
        {"A.B", {"AxB"}, 1},
        {"A.B", {"A\nB"}, 0},             // "." skips the line feed, then takes the B
        {"A^.B", {"A\nB"}, MATCH_FAILED}, // anchored: no skipping
        {"[^\\d;]+;", {"ab;"}, 1},
        {"[^\\d;]+;", {"a1;"}, MATCH_FAILED},
        {"AB*C", {"AC"}, 1},
        {"AB*C", {"ABBBC"}, 1},
        {"[\\w]{3}", {"ab1cd"}, 1},
        {"[\\w]{3}", {"a_bcd"}, MATCH_FAILED},
        {"[\\]]+x", {"]]x"}, 1},
    };
    for (const Case& c : cases) {
        M_MATCH m;
        // ASSERT stops the whole test at the first pattern that does not compile, because none of
        // these cases is meant to fail compilation.
        ASSERT_EQ(match_init(&m, c.pattern), 0) << c.pattern;
        expr_result r;
        unsigned got = 0;
        for (const char* chunk : c.chunks)
            got = match(&m, chunk, &r);
        EXPECT_EQ(got, c.result) << c.pattern << " / " << c.chunks[0];
    }
}

TEST(Match, Compiling)
{
    struct Case {
        const char* pattern;
        int result;
        int elements;
    } cases[] = {
        {"", 1, 0},        {"OK", 0, 1},    {"A.B.C", -1, 0}, // five elements
        {"A.B.", 0, 4},    {"[abc", -1, 0},                   // no "]"
        {"x{2,1}", -1, 0},                                    // bounds the wrong way round
        {"x{2;3}", -1, 0}, {"x{", -1, 0},   {"*", -1, 0},
        {"(a)", -1, 0},    {"[\\", -1, 0},  {"x{99999999999}", -1, 0},
        {"x{2,5}", 0, 1},
    };
    for (const Case& c : cases) {
        M_MATCH m;
        EXPECT_EQ(match_init(&m, c.pattern), c.result) << c.pattern;
        if (c.result == 0)
            EXPECT_EQ(m.count, c.elements) << c.pattern;
    }
    M_MATCH m;
    ASSERT_EQ(match_init(&m, "x{2,5}"), 0);
    EXPECT_EQ(m.elements[0].min, 2u);
    EXPECT_EQ(m.elements[0].max, 5u);
    // A pattern with five elements fails in match_init, so match_single returns MATCH_FAILED
    // without reading the text.
    EXPECT_EQ(match_single(&m, "abc", "A.B.C", nullptr), MATCH_FAILED);
}

TEST(Match, CapturedTexts)
{
    M_MATCH m;
    expr_result r;
    // '+' at the start counts as special, so compilation fails and match_single reports
    // MATCH_FAILED.
    ASSERT_EQ(match_single(&m, "+CSQ: 17,99\r\n", "+CSQ: [\\d]+,[\\d]+", &r), MATCH_FAILED)
        << "\"+\" is a repetition with nothing before it";
    // Compiles to literal "CSQ: ", a digit set, literal "," and a second digit set. The '\r' is
    // outside the last set, which completes it.
    ASSERT_EQ(match_single(&m, "CSQ: 17,99\r\n", "CSQ: [\\d]+,[\\d]+", &r), 1u);
    EXPECT_STREQ(matched(&m, 0), "CSQ: ");
    EXPECT_STREQ(matched(&m, 1), "17");
    EXPECT_STREQ(matched(&m, 2), ",");
    EXPECT_STREQ(matched(&m, 3), "99");
    // Index 4 equals count, which is past the last element, so the result is null.
    EXPECT_EQ(matched(&m, 4), nullptr);
    EXPECT_EQ(matched(&m, -1), nullptr);

    // An element that captures more than its ring keeps the last 64 characters.
    std::string digits;
    // 100 digits cycling 0 to 9; the ';' after them lies outside the set and ends the element.
    for (int i = 0; i < 100; ++i)
        digits += char('0' + i % 10);
    ASSERT_EQ(match_single(&m, (digits + ";").c_str(), "[\\d]+", &r), 1u);
    // 100 captured minus the 64 the ring keeps leaves the text from index 36 onward.
    EXPECT_EQ(std::string(matched(&m, 0)), digits.substr(36));
}
