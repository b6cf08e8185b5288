// Arrow colours and the GRIB wind arrows over the picture.
#include "nimbra/xnimbraView.h"

#include "nimbra/NimbraIds.h"
#include "nimbra/xnimbraDoc.h"

void xnimbraView::OnChannelGribcolors(wxCommandEvent&)
{
}
void xnimbraView::DrawWindArrows(wxDC&)
{
}
