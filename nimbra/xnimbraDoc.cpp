#include "nimbra/xnimbraDoc.h"

#include "nimbra/NimbraIds.h"
#include "nimbra/NimbraServices.h"
#include "nimbra/xnimbraView.h"

wxIMPLEMENT_DYNAMIC_CLASS(xnimbraDoc, wxDocument);

wxBEGIN_EVENT_TABLE(xnimbraDoc, wxDocument)
    EVT_MENU(ID_FILE_CLOSE_PICTURE, xnimbraDoc::OnClose)
wxEND_EVENT_TABLE()

xnimbraDoc::xnimbraDoc()
{
    model.updateAllViews = [this] { UpdateAllViews(); };
}

bool xnimbraDoc::OnOpenDocument(const wxString& path)
{
    const NimbraServices* services = Nimbra();
    if (!model.OpenPicture(path, services ? services->coast : nullptr))
        return false;
    if (!model.ReadTrack(NimbraWorkingFolder()))
        return false;
    SetFilename(path, true);
    SetTitle(wxFileNameFromPath(path));
    Modify(false);
    // Half size after opening, scrolled to the top.
    if (auto* view = wxDynamicCast(GetFirstView(), xnimbraView))
        view->ShowHalfSize(model.pictureWidth, model.pictureHeight);
    UpdateAllViews();
    return true;
}

bool xnimbraDoc::OnSaveDocument(const wxString&)
{
    Modify(false);
    return true;
}

void xnimbraDoc::Modify(bool modified)
{
    wxDocument::Modify(modified);
    UpdateAllViews();
}

void xnimbraDoc::OnClose(wxCommandEvent&)
{
    if (wxDocManager* manager = GetDocumentManager()) {
        wxCommandEvent close(wxEVT_MENU, wxID_CLOSE);
        manager->OnFileClose(close);
    }
}
