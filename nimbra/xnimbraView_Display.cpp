// Display switches.
#include "nimbra/xnimbraView.h"

#include "nimbra/NimbraIds.h"
#include "nimbra/xnimbraDoc.h"

void xnimbraView::OnPictureHappyface(wxCommandEvent&)
{
}

void xnimbraView::OnUpdatePictureHappyface(wxUpdateUIEvent&)
{
}

void xnimbraView::OnViewLandoutline(wxCommandEvent&)
{
}

void xnimbraView::OnUpdateViewLandoutline(wxUpdateUIEvent&)
{
}

void xnimbraView::OnViewGrid(wxCommandEvent&)
{
}

void xnimbraView::OnUpdateViewGrid(wxUpdateUIEvent&)
{
}

void xnimbraView::OnNoaaSetcursorlocation(wxCommandEvent&)
{
}

void xnimbraView::OnUpdateNoaaSetcursorlocation(wxUpdateUIEvent&)
{
}

void xnimbraView::OnViewLowresolutionoverlay(wxCommandEvent&)
{
}

void xnimbraView::OnUpdateViewLowresolutionoverlay(wxUpdateUIEvent&)
{
}

void xnimbraView::OnViewStandardresolution(wxCommandEvent&)
{
}

void xnimbraView::OnUpdateViewStandardresolution(wxUpdateUIEvent&)
{
}

void xnimbraView::OnViewSatelliteelevations(wxCommandEvent&)
{
}

void xnimbraView::OnUpdateViewSatelliteelevations(wxUpdateUIEvent&)
{
}

void xnimbraView::OnNoaaBlend(wxCommandEvent&)
{
}

void xnimbraView::OnViewVesseltrack2000nm(wxCommandEvent&)
{
}

void xnimbraView::OnUpdateViewVesseltrack2000nm(wxUpdateUIEvent&)
{
}

void xnimbraView::OnViewVesseltrack200nm(wxCommandEvent&)
{
}

void xnimbraView::OnUpdateViewVesseltrack200nm(wxUpdateUIEvent&)
{
}

void xnimbraView::OnViewVesseltrackNone(wxCommandEvent&)
{
}

void xnimbraView::OnUpdateViewVesseltrackNone(wxUpdateUIEvent&)
{
}

void xnimbraView::OnChannelGribshaftfixed(wxCommandEvent&)
{
}

void xnimbraView::OnUpdateChannelGribshaftfixed(wxUpdateUIEvent&)
{
}
