// Map file export.
#include "nimbra/xnimbraDoc.h"

#include "nimbra/NimbraIds.h"

void xnimbraDoc::OnFileExporttomapfile(wxCommandEvent&)
{
}

void xnimbraDoc::OnFileLanchmapfileviewer(wxCommandEvent&)
{
}

void xnimbraDoc::OnFileCleanoutoldmapfiles(wxCommandEvent&)
{
}
