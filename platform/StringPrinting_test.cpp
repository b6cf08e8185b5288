// A failed comparison of wxStrings shows the texts.
#include <gtest/gtest.h>
#include <wx/string.h>

#include <vector>

namespace {

TEST(StringPrinting, AWxStringPrintsAsItsText)
{
    // Each case pairs a text with what gtest prints: quoted, with quotes and newlines escaped, and
    // non-ASCII bytes as hex escapes followed by an "As Text" line.
    struct Case {
        wxString text;
        const char* printed;
    } cases[] = {
        {"Mar-05 05:30", "\"Mar-05 05:30\""},
        {"", "\"\""},
        {"say \"hi\"\n", "\"say \\\"hi\\\"\\n\""},
        {wxString::FromUTF8("Troms\xc3\xb8"), "\"Troms\\xC3\\xB8\"\n    As Text: \"Troms\xc3\xb8\""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(::testing::PrintToString(c.text), c.printed);
    // A vector prints as its elements inside braces.
    EXPECT_EQ(::testing::PrintToString(std::vector<wxString>{"Plus 5:30", "Less 3:30"}),
              "{ \"Plus 5:30\", \"Less 3:30\" }");
}

} // namespace
