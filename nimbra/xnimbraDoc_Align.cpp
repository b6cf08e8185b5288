// Outline alignment and reference position.
#include "nimbra/xnimbraDoc.h"

#include "nimbra/NimbraIds.h"

void xnimbraDoc::OnNoaaRight(wxCommandEvent&)
{
}

void xnimbraDoc::OnUpdateNoaaRight(wxUpdateUIEvent&)
{
}

void xnimbraDoc::OnNoaaAdd2secondstotime(wxCommandEvent&)
{
}

void xnimbraDoc::OnUpdateNoaaAdd2secondstotime(wxUpdateUIEvent&)
{
}

void xnimbraDoc::OnNoaaSubtract2seconds(wxCommandEvent&)
{
}

void xnimbraDoc::OnUpdateNoaaSubtract2seconds(wxUpdateUIEvent&)
{
}

void xnimbraDoc::OnNoaaLeft(wxCommandEvent&)
{
}

void xnimbraDoc::OnUpdateNoaaLeft(wxUpdateUIEvent&)
{
}

void xnimbraDoc::OnNoaaRollLeft(wxCommandEvent&)
{
}

void xnimbraDoc::OnUpdateNoaaRollLeft(wxUpdateUIEvent&)
{
}

void xnimbraDoc::OnNoaaRollRight(wxCommandEvent&)
{
}

void xnimbraDoc::OnUpdateNoaaRollRight(wxUpdateUIEvent&)
{
}

void xnimbraDoc::OnNoaaResetreferencelocaction(wxCommandEvent&)
{
}

void xnimbraDoc::OnNoaaResetorigionallocation(wxCommandEvent&)
{
}
