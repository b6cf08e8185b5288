/*
 * Prints a canvas as a single page by calling its own OnDraw on the printer's device context,
 * between SetPrinting(true) and SetPrinting(false).
 */
#include "kit/MyPrintout.h"

MyPrintout::MyPrintout(const wxString&, PrintableCanvas* theCanvas) : wxPrintout("Printout"), canvas(theCanvas)
{
}

bool MyPrintout::OnBeginDocument(int startPage, int endPage)
{
    return wxPrintout::OnBeginDocument(startPage, endPage);
}

bool MyPrintout::HasPage(int page)
{
    return page == 1;
}

void MyPrintout::GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo)
{
    *minPage = 1;
    *maxPage = 1;
    *pageFrom = 1;
    *pageTo = 1;
}

bool MyPrintout::OnPrintPage(int)
{
    wxDC* dc = GetDC();
    if (!dc)
        return false;
    // Without a canvas the page still counts as printed, only blank.
    if (canvas) {
        canvas->SetPrinting(true);
        canvas->OnDraw(*dc);
        canvas->SetPrinting(false);
    }
    return true;
}
