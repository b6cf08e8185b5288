// Contours, depth and elevation, GRIB wind overlay.
#include "nimbra/xnimbraDoc.h"

#include "nimbra/NimbraIds.h"

void xnimbraDoc::OnViewContour(wxCommandEvent&)
{
}

void xnimbraDoc::OnUpdateViewContour(wxUpdateUIEvent&)
{
}

void xnimbraDoc::OnChannelDepthelevationmap(wxCommandEvent&)
{
}

void xnimbraDoc::OnUpdateChannelDepthelevationmap(wxUpdateUIEvent&)
{
}

void xnimbraDoc::OnChannelDepthelevationclouds(wxCommandEvent&)
{
}

void xnimbraDoc::OnUpdateChannelDepthelevationclouds(wxUpdateUIEvent&)
{
}

void xnimbraDoc::OnChannelGriboverlay(wxCommandEvent&)
{
}

void xnimbraDoc::OnUpdateChannelGriboverlay(wxUpdateUIEvent&)
{
}

void xnimbraDoc::OnChannelGribwindb(wxCommandEvent&)
{
}

void xnimbraDoc::OnUpdateChannelGribwindb(wxUpdateUIEvent&)
{
}

void xnimbraDoc::OnGrbminus(wxCommandEvent&)
{
}

void xnimbraDoc::OnUpdateGrbminus(wxUpdateUIEvent&)
{
}

void xnimbraDoc::OnGribCombo(wxCommandEvent&)
{
}

void xnimbraDoc::OnUpdateGrbcombo(wxUpdateUIEvent&)
{
}

void xnimbraDoc::OnGrbplus(wxCommandEvent&)
{
}

void xnimbraDoc::OnUpdateGrbplus(wxUpdateUIEvent&)
{
}
