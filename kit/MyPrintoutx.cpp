/*
 * Prints a text report over pages. ReportLines splits the text and ReportLinesPerPage counts how
 * many lines fit a page. HasPage and DrawPageTwo use the same split and the same count, so the
 * pages that exist and the lines drawn on them agree. Logical units are screen pixels:
 * ScaleToScreen gives printer dots per screen pixel, DrawPageTwo sets the user scale from it, and
 * millimetre positions go through a units-per-mm factor.
 */
#include "kit/MyPrintoutx.h"

#include <wx/dc.h>

namespace {
constexpr float FirstLineY = 120;  // logical units from the top of the page
constexpr float LineHeight = 17;   // logical units per line
constexpr float FootMargin = 100;  // logical units kept free at the foot of the page
constexpr float MmPerInch = 25.1f; // the page is measured with 25.1 mm to the inch, as always
constexpr float MarginRuleMm = 20; // the red rules lie 20 mm inside the page edges
constexpr float HeaderMarginMm = 10;
constexpr int LastPage = 2;
} // namespace

std::vector<wxString> ReportLines(const wxString& text)
{
    std::vector<wxString> lines;
    wxString line;
    bool open = false; // a line has begun that no line end has closed
    for (wxString::const_iterator it = text.begin(); it != text.end(); ++it) {
        const wxUniChar c = *it;
        // CR LF closes only one line because the LF after a CR is skipped: "a\r\nb\rc\nd" gives a,
        // b, c, d, while "\n\n" gives two empty lines.
        if (c == '\r' || c == '\n') {
            if (c == '\r') {
                wxString::const_iterator next = it + 1;
                if (next != text.end() && *next == '\n')
                    it = next;
            }
            lines.push_back(line);
            line.clear();
            open = false;
        } else {
            if (c == '\t')
                line += "    ";
            else
                line += c;
            open = true;
        }
    }
    // A final line end leaves nothing open, so "a\n" gives only a; an empty text gives no lines.
    if (open)
        lines.push_back(line);
    return lines;
}

int ReportLinesPerPage(float pageHeight)
{
    int n = 0;
    // A page 1000 units high has its limit at 900, so the last line sits at y = 885 and 46 lines
    // fit; a page of 220 units or less fits none.
    for (float y = FirstLineY; pageHeight - FootMargin > y; y += LineHeight)
        ++n;
    return n;
}

bool WritePageHeader(wxPrintout* printout, wxDC* dc, const wxString& title, float unitsPerMm)
{
    int pageWidthMm, pageHeightMm;
    printout->GetPageSizeMM(&pageWidthMm, &pageHeightMm);
    wxCoord w, h;
    dc->GetTextExtent(title, &w, &h);
    const float W = static_cast<float>(pageWidthMm);
    const float M = unitsPerMm;
    // This is the page's middle: on a 210 mm page at 4 units per mm, the title's centre lands at
    // 420.
    const float x =
        ((W - HeaderMarginMm - HeaderMarginMm) / 2 + HeaderMarginMm) * M - static_cast<float>(w) / 2;
    dc->DrawText(title, static_cast<wxCoord>(x), static_cast<wxCoord>(HeaderMarginMm * M));
    dc->SetPen(*wxBLACK_PEN);
    // The rule lies just under the title text and runs from 10 mm in to 10 mm short of the right
    // edge.
    const float ruleY = HeaderMarginMm * M + static_cast<float>(h);
    dc->DrawLine(static_cast<wxCoord>(HeaderMarginMm * M), static_cast<wxCoord>(ruleY),
                 static_cast<wxCoord>((W - HeaderMarginMm) * M), static_cast<wxCoord>(ruleY));
    return true;
}

MyPrintoutx::MyPrintoutx(const wxString& title, const wxString& theText)
    : wxPrintout(title), text(theText), header(title)
{
}

bool MyPrintoutx::OnBeginDocument(int startPage, int endPage)
{
    return wxPrintout::OnBeginDocument(startPage, endPage);
}

void MyPrintoutx::GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo)
{
    *minPage = 1;
    *maxPage = LastPage;
    *pageFrom = 1;
    *pageTo = LastPage;
}

float MyPrintoutx::ScaleToScreen()
{
    int printerX, printerY, screenX, screenY;
    GetPPIPrinter(&printerX, &printerY);
    GetPPIScreen(&screenX, &screenY);
    if (printerX <= 0 || screenX <= 0)
        return 1; // no resolutions known: draw in device units
    // A 600 dpi printer and a 96 dpi screen give 6.25.
    return static_cast<float>(printerX) / static_cast<float>(screenX);
}

int MyPrintoutx::LinesPerPage()
{
    int pageW, pageH;
    GetPageSizePixels(&pageW, &pageH);
    return ReportLinesPerPage(static_cast<float>(pageH) / ScaleToScreen());
}

bool MyPrintoutx::HasPage(int page)
{
    // A report that is empty or one character long has no pages, matching OnPrintPage, which draws
    // nothing then.
    if (text.length() <= 1 || page < 1)
        return false;
    // A page exists while the report has lines for it; a page with room for none still prints.
    const size_t first = static_cast<size_t>(page - 1) * static_cast<size_t>(LinesPerPage());
    return first < ReportLines(text).size();
}

bool MyPrintoutx::OnPrintPage(int page)
{
    wxDC* dc = GetDC();
    if (!dc)
        return false;
    if (text.length() > 1) {
        DrawPageTwo(dc, page);
        // Restores zero origin and unit scale, so the scale set in DrawPageTwo does not carry over
        // to what follows.
        dc->SetDeviceOrigin(0, 0);
        dc->SetUserScale(1.0, 1.0);
    }
    return true;
}

void MyPrintoutx::DrawPageTwo(wxDC* dc, int page)
{
    const float S = ScaleToScreen();
    int dcW, dcH, pageW, pageH;
    dc->GetSize(&dcW, &dcH);
    GetPageSizePixels(&pageW, &pageH);
    // When the DC is as wide as the page, scale equals S and one logical unit is one screen pixel;
    // a narrower DC, as in a preview, shrinks it in proportion.
    const float scale = pageW > 0 ? static_cast<float>(dcW) / static_cast<float>(pageW) * S : S;
    dc->SetUserScale(scale, scale);

    int printerX, printerY;
    GetPPIPrinter(&printerX, &printerY);
    // Printer dots per mm divided by dots per logical unit gives logical units per mm.
    const float M = static_cast<float>(printerX) / (MmPerInch * S);

    dc->SetPen(*wxBLACK_PEN);
    dc->SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc->SetFont(wxFont(10, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));
    dc->DrawText(wxString::Format("PAGE %d", page), 10, 10);

    const std::vector<wxString> lines = ReportLines(text);
    const int perPage = ReportLinesPerPage(static_cast<float>(pageH) / S);
    size_t i = page >= 1 ? static_cast<size_t>(page - 1) * static_cast<size_t>(perPage) : lines.size();
    const float limit = static_cast<float>(pageH) / S - FootMargin;
    for (float y = FirstLineY; i < lines.size() && limit > y; y += LineHeight, ++i)
        dc->DrawText(lines[i], 50, static_cast<wxCoord>(y));

    int pageWidthMm, pageHeightMm;
    GetPageSizeMM(&pageWidthMm, &pageHeightMm);
    dc->SetPen(*wxRED_PEN);
    const wxCoord left = static_cast<wxCoord>(MarginRuleMm * M);
    const wxCoord right = static_cast<wxCoord>((static_cast<float>(pageWidthMm) - MarginRuleMm) * M);
    dc->DrawLine(left, static_cast<wxCoord>(MarginRuleMm * M), right, static_cast<wxCoord>(MarginRuleMm * M));
    const wxCoord foot = static_cast<wxCoord>((static_cast<float>(pageHeightMm) - MarginRuleMm) * M);
    dc->DrawLine(left, foot, right, foot);

    WritePageHeader(this, dc, header, M);
}
