// Temperature palette editor.
#include "nimbra/xnimbraView.h"

#include "nimbra/CSeed.h"
#include "nimbra/NimbraIds.h"
#include "nimbra/NimbraServices.h"
#include "nimbra/xnimbraDoc.h"
#include "nimbra/xnimbraFrame.h"

void xnimbraView::ActivateSeed()
{
    // The editor is made on first use and kept by seedDialog, so later commands reuse it.
    if (!seedDialog)
        seedDialog.reset(new CSeed(MainFrame()));
}

void xnimbraView::OnNoaaSeedpalette(wxCommandEvent&)
{
    xnimbraDoc* doc = Doc();
    if (!doc)
        return;
    // The picture is saved to the buffer before the editor can change it.
    doc->model.SaveBuffer();
    ActivateSeed();
    seedDialog->doc = doc;
    seedDialog->InitDlg();
    seedDialog->Show(true);
}
