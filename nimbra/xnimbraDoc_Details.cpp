// Pass details and the profile graph.
#include "nimbra/xnimbraDoc.h"

#include "nimbra/NimbraIds.h"

void xnimbraDoc::OnViewSatellitepassdetails(wxCommandEvent&)
{
}

void xnimbraDoc::OnUpdateViewSatellitepassdetails(wxUpdateUIEvent&)
{
}

void xnimbraDoc::OnGraph(wxCommandEvent&)
{
}

void xnimbraDoc::OnUpdateGraph(wxUpdateUIEvent&)
{
}

// Placeholders until the profile graph is built: a drag always pans.
bool xnimbraDoc::ProfileDragActive() const
{
    return false;
}

void xnimbraDoc::DrawProfile(wxPoint, wxPoint)
{
}
