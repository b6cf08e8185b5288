/*
 * Prints a wxPrintout into a temporary PostScript file through wxPostScriptDC, calling the
 * printout's methods in the order of the toolkit's print loop. ParsePages then reads the file into
 * pages of placed texts and counts of red strokes.
 */
#include "kit/testing/PrintFile.h"

#include <gtest/gtest.h>
#include <wx/dcps.h>
#include <wx/filename.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>

namespace {
std::string ReadFile(const wxString& path)
{
    std::ifstream in(path.fn_str());
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
} // namespace

std::string PrintToPostScript(wxPrintout& printout, int from, int to, int copies, const PageMetrics& m)
{
    const wxString path = wxFileName::CreateTempFileName("kitprint");
    wxPrintData data;
    data.SetFilename(path);
    data.SetPrintMode(wxPRINT_MODE_FILE);
    data.SetPaperId(wxPAPER_A4);
    std::string printed;
    {
        wxPostScriptDC dc(data);
        EXPECT_TRUE(dc.IsOk());
        printout.SetUp(dc);
        printout.SetPPIScreen(m.screenPpi, m.screenPpi);
        printout.SetPPIPrinter(m.printerPpi, m.printerPpi);
        printout.SetPageSizePixels(m.pageWidthPixels, m.pageHeightPixels);
        printout.SetPageSizeMM(m.pageWidthMm, m.pageHeightMm);
        printout.OnPreparePrinting();
        int minPage, maxPage, pageFrom, pageTo;
        printout.GetPageInfo(&minPage, &maxPage, &pageFrom, &pageTo);
        // The range is clamped to the printout's pages: asking for 1 to 99 of a 3-page printout
        // prints 1 to 3.
        from = std::max(from, minPage);
        to = std::min(to, maxPage);
        printout.OnBeginPrinting();
        for (int c = 0; c < copies; ++c) {
            // A refused document stops the remaining copies but keeps the copies already read.
            if (!printout.OnBeginDocument(from, to))
                break;
            for (int page = from; page <= to && printout.HasPage(page); ++page) {
                dc.StartPage();
                printout.OnPrintPage(page);
                dc.EndPage();
            }
            printout.OnEndDocument();
            // Each copy is a document of its own, which starts the file anew.
            printed += ReadFile(path);
        }
        printout.OnEndPrinting();
    }
    wxRemoveFile(path);
    return printed;
}

std::vector<PrintedPage> ParsePages(const std::string& postscript)
{
    std::vector<PrintedPage> pages;
    std::istringstream in(postscript);
    std::string line;
    // A move sets the current point, and the string line that follows holds the text drawn there.
    const std::regex moveto(R"(^(-?[0-9.]+) (-?[0-9.]+) moveto$)");
    const std::regex show(R"(^\((.*)\) \(\\n\) strsplit$)");
    double x = 0, y = 0;
    bool red = false;
    while (std::getline(in, line)) {
        std::smatch match;
        if (line.rfind("%%Page:", 0) == 0) {
            pages.emplace_back();
            red = false;
        } else if (pages.empty()) {
            continue;
        } else if (std::regex_match(line, match, moveto)) {
            x = std::stod(match[1]);
            y = std::stod(match[2]);
        } else if (std::regex_match(line, match, show)) {
            pages.back().texts.push_back({match[1], x, y});
        } else if (line.find("setrgbcolor") != std::string::npos) {
            // Only a colour set to exactly 1 0 0 counts as red, and each page starts not red. For
            // example, "1.000000 0.000000 0.000000 setrgbcolor" followed by "stroke" adds one
            // rule.
            red = line.rfind("1.000000 0.000000 0.000000", 0) == 0;
        } else if (line == "stroke" && red) {
            ++pages.back().redRules;
        }
    }
    return pages;
}
