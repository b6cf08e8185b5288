// Pixel zoom and zoom in.
#include "nimbra/xnimbraDoc.h"

#include "nimbra/NimbraIds.h"

void xnimbraDoc::OnPicturePixelzoom(wxCommandEvent&)
{
}

void xnimbraDoc::OnUpdatePicturePixelzoom(wxUpdateUIEvent&)
{
}

void xnimbraDoc::OnPictureCustomzoom(wxCommandEvent&)
{
}

void xnimbraDoc::OnUpdatePictureCustomzoom(wxUpdateUIEvent&)
{
}
