#pragma once
// The two-page printout of a text report: a page number, the report's lines in order, red
// margin rules and a centred heading on every page. Logical units are screen pixels.
#include <wx/print.h>

#include <vector>

class MyPrintoutx : public wxPrintout {
public:
    // title is the print-job title and the heading of every page.
    MyPrintoutx(const wxString& title, const wxString& text);

    bool OnBeginDocument(int startPage, int endPage) override;
    bool HasPage(int page) override;
    bool OnPrintPage(int page) override;
    void GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo) override;

    // Draws one page: the lines that fall on that page, whichever pages are printed and however
    // many copies (the report is not used up by printing).
    void DrawPageTwo(wxDC* dc, int page);

    wxString text;   // the report
    wxString header; // the heading of every page

private:
    float ScaleToScreen(); // printer dots per screen pixel
    int LinesPerPage();
};

// The report's lines as printed: a line ends at CR LF, a lone CR or a lone LF; a last line without
// an end is a line too; each tab becomes four blanks.
std::vector<wxString> ReportLines(const wxString& text);

// How many lines fit between y = 120 and 100 units above the foot of a page that is this many
// logical units (screen pixels) high, one line every 17 units.
int ReportLinesPerPage(float pageHeight);

// Draws the centred heading and its rule at the top of a page; unitsPerMm in logical units.
bool WritePageHeader(wxPrintout* printout, wxDC* dc, const wxString& title, float unitsPerMm);
