#pragma once
// Prints a printout into a PostScript file, as the toolkit's printer loop does (page range
// clamped to the printout's page info, HasPage asked before each page, one document per copy),
// with the page metrics the tests choose, and reads the pages back.
#include <wx/print.h>

#include <string>
#include <vector>

struct PrintedText {
    std::string text;
    double x; // PostScript points from the left
    double y; // PostScript points from the bottom
};

struct PrintedPage {
    std::vector<PrintedText> texts; // in drawing order
    int redRules = 0;               // strokes drawn in red
};

struct PageMetrics {
    int screenPpi = 72;
    int printerPpi = 300;
    int pageWidthPixels = 2480; // A4 at 300 dpi
    int pageHeightPixels = 3508;
    int pageWidthMm = 210;
    int pageHeightMm = 297;
};

// Returns the PostScript text.
std::string PrintToPostScript(wxPrintout& printout, int from, int to, int copies = 1,
                              const PageMetrics& metrics = PageMetrics());

std::vector<PrintedPage> ParsePages(const std::string& postscript);
