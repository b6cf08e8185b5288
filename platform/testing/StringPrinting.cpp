#include "platform/testing/StringPrinting.h"

#include <gtest/gtest.h>

#include <string>

void PrintTo(const wxString& text, std::ostream* out)
{
    // As GoogleTest prints a text: quoted, with its escapes.
    *out << ::testing::PrintToString(std::string(text.utf8_str()));
}
