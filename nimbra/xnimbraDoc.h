#pragma once
// The picture document: one open receiver picture. The picture and everything computed from it
// live in the headless model; the document opens it, reads the vessel track and tells its view.
#include "nimbra/picture/PictureModel.h"

#include <wx/docview.h>

class xnimbraDoc : public wxDocument {
    wxDECLARE_DYNAMIC_CLASS(xnimbraDoc);

public:
    xnimbraDoc();

    // Reads, checks, calibrates and registers the picture and reads the track; a refused file
    // gives its message and false (the framework then drops the document and its window).
    bool OnOpenDocument(const wxString& path) override;
    // Pictures are never written back.
    bool OnSaveDocument(const wxString& path) override;
    void Modify(bool modified) override;

    // Close (10058): closes the current document.
    void OnClose(wxCommandEvent& event);

    CPictureModel model;

private:
    wxDECLARE_EVENT_TABLE();
};
