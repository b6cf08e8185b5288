// Clipboard and printing.
#include "nimbra/xnimbraView.h"

#include "nimbra/NimbraIds.h"
#include "nimbra/xnimbraDoc.h"

void xnimbraView::OnEditCopy(wxCommandEvent&)
{
}

void xnimbraView::OnUpdateEditCopy(wxUpdateUIEvent&)
{
}

void xnimbraView::OnPrintSetup(wxCommandEvent&)
{
}

void xnimbraView::OnPrintPreview(wxCommandEvent&)
{
}

void xnimbraView::OnPrint(wxCommandEvent&)
{
}
