#include "nimbra/PictureWindow.h"

#include "kit/GtkToolbar.h"
#include "kit/MyChildFrame.h"
#include "nimbra/MyCanvas.h"
#include "nimbra/NimbraMenus.h"
#include "nimbra/NimbraServices.h"
#include "nimbra/xnimbraFrame.h"

#include <wx/app.h>
#include <wx/filefn.h>
#include <wx/icon.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/toolbar.h>

wxDocChildFrame* MakePictureWindow(wxDocument* doc, wxView* view, xnimbraFrame* mainFrame,
                                   wxDocManager* manager)
{
    auto* frame = new MyChildFrame(doc, view, mainFrame, "Child Frame", wxPoint(0, 99), wxSize(800, 600),
                                   wxDEFAULT_FRAME_STYLE | wxMAXIMIZE);
    const wxString iconFile = WorkingFolder() + "doc.xbm";
    if (wxFileExists(iconFile)) {
        wxLogNull quiet;
        wxIcon icon(iconFile, wxBITMAP_TYPE_XBM);
        if (icon.IsOk())
            frame->SetIcon(icon);
    }
    wxMenuBar* bar = MyMenuBarFunc();
    frame->SetMenuBar(bar);
    // The main frame, whose bar the recent files were once put on, is never shown.
    frame->ListRecentFilesIn(manager, bar->GetMenu(0));
    // An entry goes from the view straight to the application, which opens it as every picture
    // is opened. Otherwise the document manager, which the window asks after the view, would
    // answer it, dropping a file it cannot find from the list.
    view->Bind(
        wxEVT_MENU,
        [](wxCommandEvent& event) {
            if (wxTheApp)
                wxTheApp->ProcessEvent(event);
        },
        wxID_FILE1, wxID_FILE9);
    wxStatusBar* status = frame->CreateStatusBar(11, wxSTB_SIZEGRIP | wxFULL_REPAINT_ON_RESIZE, 0);
    SetPictureStatusWidths(status);
    status->SetStatusText(_("Ready"), 0);
    // The main frame is hidden: files dropped on a picture window are handled by it.
    frame->DragAcceptFiles(true);
    frame->Bind(wxEVT_DROP_FILES, [](wxDropFilesEvent& event) {
        if (xnimbraFrame* main = MainFrame())
            main->Drop(event);
    });
    RecreatePictureToolbar(frame);
    ShowPictureToolbar(frame, !mainFrame || mainFrame->toolbarShown);
    return frame;
}

void RecreatePictureToolbar(wxFrame* frame)
{
    if (wxToolBar* old = frame->GetToolBar()) {
        frame->SetToolBar(nullptr);
        delete old;
    }
    wxToolBar* bar = frame->CreateToolBar(wxTB_HORIZONTAL | wxTB_FLAT, wxID_ANY, "ToolBar");
    bar->SetToolBitmapSize(wxSize(24, 24));
    TightenToolbar(bar); // its forty tools stay on the bar from a 1280-pixel screen up
    MyToolBarFunc(bar);
    MyToolBoxFunc(bar);
}

void ShowPictureToolbar(wxFrame* frame, bool shown)
{
    wxToolBar* bar = frame ? frame->GetToolBar() : nullptr;
    if (!bar || bar->IsShown() == shown)
        return;
    // Hidden, not destroyed: the document keeps the GRIB record box of the toolbar.
    bar->Show(shown);
    frame->SendSizeEvent();
}
