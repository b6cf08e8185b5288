// Zoom out, channel swap, pop-up zoom.
#include "nimbra/xnimbraView.h"

#include "nimbra/NimbraIds.h"
#include "nimbra/xnimbraDoc.h"

void xnimbraView::OnUpdatePictureHisteq(wxUpdateUIEvent&)
{
}

void xnimbraView::OnPictureZoomout(wxCommandEvent&)
{
}

void xnimbraView::OnUpdatePictureZoomout(wxUpdateUIEvent&)
{
}

void xnimbraView::OnNoaaSwapchannel(wxCommandEvent&)
{
}

void xnimbraView::OnUpdateNoaaSwapchannel(wxUpdateUIEvent&)
{
}

void xnimbraView::OnPopupZoomin(wxCommandEvent&)
{
}

void xnimbraView::OnUpdatePopupZoomin(wxUpdateUIEvent&)
{
}
