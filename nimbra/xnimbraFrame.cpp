#include "nimbra/xnimbraFrame.h"

#include "nimbra/MyCanvas.h"
#include "nimbra/NimbraServices.h"
#include "platform/Messages.h"

#include <wx/filefn.h>
#include <wx/log.h>

wxIMPLEMENT_CLASS(xnimbraFrame, wxDocParentFrame);

wxBEGIN_EVENT_TABLE(xnimbraFrame, wxDocParentFrame)
    EVT_MENU(wxID_ABOUT, xnimbraFrame::OnAbout)
wxEND_EVENT_TABLE()

xnimbraFrame::xnimbraFrame(wxDocManager* manager, wxFrame* parent, const wxString& title, const wxPoint& pos,
                           const wxSize& size, long style)
    : wxDocParentFrame(manager, parent, wxID_ANY, title, pos, size, style, "myFrame"),
      helpController(wxHF_DEFAULT_STYLE, nullptr)
{
    const wxString iconFile = NimbraWorkingFolder() + "xnimbra.xpm";
    if (wxFileExists(iconFile)) {
        wxLogNull quiet; // an unreadable icon only leaves the frame without one
        wxIcon icon(iconFile, wxBITMAP_TYPE_XPM);
        if (icon.IsOk())
            SetIcon(icon);
    }
    SetHelpText(
        _("To review toolbar functions, rest mouse over the toolbar button and read the description on "
          "the bottom Status bar.\nSelect help menu Contents for detailed help"));
}

MyCanvas* xnimbraFrame::CreateCanvas(xnimbraView* view, wxWindow* parent)
{
    auto* canvas = new MyCanvas(view, parent, wxPoint(0, 0), wxDefaultSize, 0x2000);
    canvas->SetCursor(wxCursor(wxCURSOR_HAND));
    return canvas;
}

void xnimbraFrame::OnAbout(wxCommandEvent&)
{
    ShowMessage(_("About xnimbra...\n"), _("About xnimbra"), wxOK | wxICON_INFORMATION, this);
}
