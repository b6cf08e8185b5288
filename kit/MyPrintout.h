#pragma once
// One-page printout of a program's canvas: the page is drawn by the canvas's own painting
// operation, with its view's printing flag set so that the drawing fits the page.
#include "kit/PrintableCanvas.h"

#include <wx/print.h>

class MyPrintout : public wxPrintout {
public:
    // The job title is always "Printout"; the title argument is not used.
    MyPrintout(const wxString& title, PrintableCanvas* canvas);

    bool OnBeginDocument(int startPage, int endPage) override;
    bool HasPage(int page) override;
    bool OnPrintPage(int page) override;
    void GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo) override;

    PrintableCanvas* canvas; // not owned
};
