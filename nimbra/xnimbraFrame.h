#pragma once
// The main frame: hidden for the whole run, it is the parent of the picture windows and dialogs,
// the road by which commands reach the current document, and it makes the picture canvases.
#include <wx/docview.h>
#include <wx/html/helpctrl.h>

class MyCanvas;
class xnimbraView;

class xnimbraFrame : public wxDocParentFrame {
    wxDECLARE_CLASS(xnimbraFrame);

public:
    xnimbraFrame(wxDocManager* manager, wxFrame* parent, const wxString& title, const wxPoint& pos,
                 const wxSize& size, long style);

    wxHtmlHelpController& GetAdvancedHtmlHelpController() { return helpController; }

    // The canvas of a picture window, with the hand cursor.
    static MyCanvas* CreateCanvas(xnimbraView* view, wxWindow* parent);

    void OnAbout(wxCommandEvent& event);

private:
    wxHtmlHelpController helpController;

    wxDECLARE_EVENT_TABLE();
};
