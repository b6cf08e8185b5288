// The text report printout, printed into PostScript files and read back page by page.
#include "kit/MyPrintoutx.h"

#include "kit/testing/PrintFile.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// One ReportLines case: name becomes the test's suffix, text is the report as given, lines are
// what it should split into.
struct LinesCase {
    const char* name;
    const char* text;
    std::vector<const char*> lines;
};

class ReportLinesTest : public ::testing::TestWithParam<LinesCase> {};

TEST_P(ReportLinesTest, SplitsAsPrinted)
{
    const LinesCase& c = GetParam();
    // The expected lines are turned into wxString so the vector compares element by element with
    // what ReportLines returns.
    std::vector<wxString> expected(c.lines.begin(), c.lines.end());
    EXPECT_EQ(ReportLines(c.text), expected);
}

// A line end at the very end adds no empty line, while line ends in between keep empty lines; each
// tab becomes four blanks, so two tabs give eight.
INSTANTIATE_TEST_SUITE_P(Cases, ReportLinesTest,
                         ::testing::Values(LinesCase{"CrLf", "one\r\ntwo\r\n", {"one", "two"}},
                                           LinesCase{"LastLineWithoutEnd", "one\r\ntwo", {"one", "two"}},
                                           LinesCase{"LoneCrKeepsNextCharacter", "ab\rcd\r", {"ab", "cd"}},
                                           LinesCase{"LoneLf", "ab\ncd", {"ab", "cd"}},
                                           LinesCase{"EmptyLinesKept", "a\r\n\r\n\nb", {"a", "", "", "b"}},
                                           LinesCase{"TabsAreFourBlanks", "\tx\t\ty", {"    x        y"}},
                                           LinesCase{"Empty", "", {}}),
                         [](const ::testing::TestParamInfo<LinesCase>& info) {
                             // The case name is the gtest parameter name, so each must be unique
                             // and made only of letters, digits and underscores.
                             return std::string(info.param.name);
                         });

TEST(ReportPrintout, LinesPerPageFollowPageHeightInScreenPixels)
{
    // 3508 printer pixels at 300 dpi, screen 72 dpi: lines at y = 120 to 732.
    EXPECT_EQ(ReportLinesPerPage(3508.0f / (300.0f / 72.0f)), 37);
    // A height too small for the first line at y = 120 gives zero lines, not a negative count.
    EXPECT_EQ(ReportLinesPerPage(220.0f), 0);
    EXPECT_EQ(ReportLinesPerPage(237.0f), 1);
}

wxString NumberedLines(int count)
{
    wxString text;
    for (int i = 1; i <= count; ++i)
        text += wxString::Format("line %d\r\n", i);
    return text;
}

// The logical y (screen pixels) of each report line of a page, from its PostScript position,
// taking the scale from "PAGE n" at y = 10 and the first line at y = 120.
std::vector<double> LogicalLineYs(const PrintedPage& page, size_t lineCount)
{
    // PostScript y grows upward, so pageY - y is positive for text further down the page.
    std::vector<double> ys;
    const double pageY = page.texts.at(0).y;
    const double first = page.texts.at(1).y;
    // PostScript units per logical pixel, from the 110-pixel gap between "PAGE n" at y = 10 and
    // the first line at y = 120; the first line then maps back to 10 + 110 = 120.
    const double unit = (pageY - first) / 110.0;
    for (size_t i = 1; i <= lineCount; ++i)
        ys.push_back(10.0 + (pageY - page.texts.at(i).y) / unit);
    return ys;
}

TEST(ReportPrintout, TwoFullPagesThenTheRestIsDropped)
{
    MyPrintoutx printout("Vessel Tracking report", NumberedLines(100));
    const std::vector<PrintedPage> pages = ParsePages(PrintToPostScript(printout, 1, 9));
    ASSERT_EQ(pages.size(), 2u);
    for (int p = 0; p < 2; ++p) {
        const PrintedPage& page = pages[p];
        // "PAGE n", 37 lines, the heading.
        ASSERT_EQ(page.texts.size(), 39u);
        EXPECT_EQ(page.texts.front().text, wxString::Format("PAGE %d", p + 1).ToStdString());
        EXPECT_EQ(page.texts.back().text, "Vessel Tracking report");
        EXPECT_EQ(page.texts[1].text, wxString::Format("line %d", 37 * p + 1).ToStdString());
        EXPECT_EQ(page.texts[37].text, wxString::Format("line %d", 37 * p + 37).ToStdString());
        const std::vector<double> ys = LogicalLineYs(page, 37);
        // Line i is expected at 120 + 17 * i; the 0.6 allows for positions rounded in the
        // PostScript output.
        for (size_t i = 0; i < ys.size(); ++i)
            EXPECT_NEAR(ys[i], 120.0 + 17.0 * i, 0.6) << "line " << i;
        EXPECT_NEAR(ys.back(), 732.0, 0.6);
        // The lines sit at logical x = 50 and "PAGE n" at x = 10; the 40-pixel gap is scaled by
        // the same unit as y.
        for (size_t i = 1; i <= 37; ++i)
            EXPECT_NEAR(page.texts[i].x - page.texts[0].x,
                        (50.0 - 10.0) * (page.texts[0].y - page.texts[1].y) / 110.0, 0.6);
        EXPECT_EQ(page.redRules, 2);
    }
}

TEST(ReportPrintout, HeadingIsCentredOnThePage)
{
    MyPrintoutx printout("Heading", "one\r\ntwo\r\n");
    const std::vector<PrintedPage> pages = ParsePages(PrintToPostScript(printout, 1, 2));
    ASSERT_EQ(pages.size(), 1u);
    // The heading is the last text drawn on a page.
    const PrintedText& heading = pages[0].texts.back();
    EXPECT_EQ(heading.text, "Heading");
    // A4 is 595 points wide: the heading starts left of the middle, by less than a quarter page.
    EXPECT_LT(heading.x, 595.0 / 2);
    EXPECT_GT(heading.x, 595.0 / 4);
}

TEST(ReportPrintout, PageTwoAlonePrintsItsOwnLines)
{
    MyPrintoutx printout("Report", NumberedLines(50));
    const std::vector<PrintedPage> pages = ParsePages(PrintToPostScript(printout, 2, 2));
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].texts[0].text, "PAGE 2");
    ASSERT_EQ(pages[0].texts.size(), 1u + 13u + 1u);
    EXPECT_EQ(pages[0].texts[1].text, "line 38");
    EXPECT_EQ(pages[0].texts[13].text, "line 50");
}

TEST(ReportPrintout, EveryCopyPrintsTheWholeReport)
{
    MyPrintoutx printout("Report", NumberedLines(40));
    const std::vector<PrintedPage> pages = ParsePages(PrintToPostScript(printout, 1, 2, 2));
    ASSERT_EQ(pages.size(), 4u);
    for (int copy = 0; copy < 2; ++copy) {
        EXPECT_EQ(pages[2 * copy].texts[1].text, "line 1");
        EXPECT_EQ(pages[2 * copy + 1].texts[1].text, "line 38");
        EXPECT_EQ(pages[2 * copy + 1].texts.size(), 1u + 3u + 1u);
    }
    // Printing leaves the report as it was.
    EXPECT_EQ(printout.text, NumberedLines(40));
}

TEST(ReportPrintout, ShortReportsPrintOnePage)
{
    struct Case {
        const char* text;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"first\r\nlast without end", {"first", "last without end"}},
        {"ab\rcd\r", {"ab", "cd"}},
        {"tab\there", {"tab    here"}},
    };
    for (const Case& c : cases) {
        MyPrintoutx printout("Report", c.text);
        const std::vector<PrintedPage> pages = ParsePages(PrintToPostScript(printout, 1, 2));
        ASSERT_EQ(pages.size(), 1u) << c.text;
        // Two texts beyond the report's lines: "PAGE 1" first and the heading last.
        ASSERT_EQ(pages[0].texts.size(), c.lines.size() + 2) << c.text;
        for (size_t i = 0; i < c.lines.size(); ++i)
            EXPECT_EQ(pages[0].texts[i + 1].text, c.lines[i]) << c.text;
    }
}

TEST(ReportPrintout, ReportOfOneCharacterOrNoneHasNoPage)
{
    // A report of one character or none, even a lone CR, prints no page at all.
    for (const char* text : {"", "x", "\r"}) {
        MyPrintoutx printout("Report", text);
        EXPECT_TRUE(ParsePages(PrintToPostScript(printout, 1, 2)).empty()) << text;
    }
}

TEST(ReportPrintout, WithoutDeviceContextNothingIsPrinted)
{
    MyPrintoutx printout("Report", "one\r\ntwo");
    // Without a device context, OnPrintPage returns false, yet the page info still says pages 1 to
    // 2 for this two-line report.
    EXPECT_FALSE(printout.OnPrintPage(1));
    int minPage, maxPage, from, to;
    printout.GetPageInfo(&minPage, &maxPage, &from, &to);
    EXPECT_EQ(minPage, 1);
    EXPECT_EQ(maxPage, 2);
    EXPECT_EQ(from, 1);
    EXPECT_EQ(to, 2);
    // The title and the header both come from the first constructor argument.
    EXPECT_EQ(printout.GetTitle(), "Report");
    EXPECT_EQ(printout.header, "Report");
}

} // namespace
