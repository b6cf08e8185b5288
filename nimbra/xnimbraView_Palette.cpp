// Temperature palette editor.
#include "nimbra/xnimbraView.h"

#include "nimbra/NimbraIds.h"
#include "nimbra/xnimbraDoc.h"

void xnimbraView::OnNoaaSeedpalette(wxCommandEvent&)
{
}
