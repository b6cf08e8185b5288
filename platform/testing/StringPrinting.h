#pragma once
// Test builds only: GoogleTest prints a wxString as its text ("Mar-05 05:30"), where it would print
// an array of character codes. The test programs' build puts this declaration ahead of every test
// source, so that every source prints a wxString the same way.
#include <wx/string.h>

#include <ostream>

void PrintTo(const wxString& text, std::ostream* out);
