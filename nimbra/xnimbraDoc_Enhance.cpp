// Undo, enhancements and filters.
#include "nimbra/xnimbraDoc.h"

#include "nimbra/NimbraIds.h"

void xnimbraDoc::OnUndo(wxCommandEvent&)
{
}

void xnimbraDoc::OnUpdateUndo(wxUpdateUIEvent&)
{
}

void xnimbraDoc::OnUndoAll(wxCommandEvent&)
{
}

void xnimbraDoc::OnUpdateUndoAll(wxUpdateUIEvent&)
{
}

void xnimbraDoc::OnPictureHisteq(wxCommandEvent&)
{
}

void xnimbraDoc::OnPicture3deffect(wxCommandEvent&)
{
}

void xnimbraDoc::OnPictureSmooth(wxCommandEvent&)
{
}

void xnimbraDoc::OnUpdateNoaaSeedpalette(wxUpdateUIEvent&)
{
}

void xnimbraDoc::OnNoaaEnhance(wxCommandEvent&)
{
}

void xnimbraDoc::OnUpdateNoaaEnhance(wxUpdateUIEvent&)
{
}

void xnimbraDoc::OnNoaaNarrowenhance(wxCommandEvent&)
{
}

void xnimbraDoc::OnUpdateNoaaNarrowenhance(wxUpdateUIEvent&)
{
}

void xnimbraDoc::OnNoaaIrloenhance(wxCommandEvent&)
{
}

void xnimbraDoc::OnUpdateNoaaIrloenhance(wxUpdateUIEvent&)
{
}

void xnimbraDoc::OnNoaaIrhienhance(wxCommandEvent&)
{
}

void xnimbraDoc::OnUpdateNoaaIrhienhance(wxUpdateUIEvent&)
{
}

void xnimbraDoc::OnNoaaVisibleenhance(wxCommandEvent&)
{
}

void xnimbraDoc::OnUpdateNoaaVisibleenhance(wxUpdateUIEvent&)
{
}

void xnimbraDoc::OnUpdateNoaaBlend(wxUpdateUIEvent&)
{
}

void xnimbraDoc::OnNoaaChannelequalization(wxCommandEvent&)
{
}

void xnimbraDoc::OnUpdateNoaaChannelequalization(wxUpdateUIEvent&)
{
}
