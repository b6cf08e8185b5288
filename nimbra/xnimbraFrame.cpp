/*
 * Provides the application's parent frame for the document manager. It loads an optional icon,
 * handles the About command, right clicks, help requests and the toolbar toggle, opens dropped
 * files, and saves its position and size to the program's settings as they change. A dropped GRIB
 * file is not opened here: its path is left in the shared services, and an update-UI event passes
 * it on to whatever handler answers ID_DROPPED_GRIB. On destruction the frame stops the
 * recent-files list on its first menu and clears itself from the services. About builds the about
 * dialog's sizer layout.
 */
#include "nimbra/xnimbraFrame.h"

#include "kit/DialogLayout.h"
#include "kit/RecentFiles.h"
#include "kit/ShortcutsMenu.h"
#include "nimbra/MyBitmapsFunc.h"
#include "nimbra/MyCanvas.h"
#include "nimbra/NimbraIds.h"
#include "nimbra/NimbraServices.h"
#include "nimbra/PictureWindow.h"
#include "platform/Messages.h"
#include "platform/Settings.h"

#include <wx/config.h>
#include <wx/cshelp.h>
#include <wx/filefn.h>
#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/menu.h>
#include <wx/utils.h>

wxIMPLEMENT_CLASS(xnimbraFrame, wxDocParentFrame);

wxBEGIN_EVENT_TABLE(xnimbraFrame, wxDocParentFrame)
    EVT_MENU(wxID_ABOUT, xnimbraFrame::OnAbout)
    EVT_RIGHT_UP(xnimbraFrame::OnRightUp)
    EVT_DROP_FILES(xnimbraFrame::Drop)
    EVT_UPDATE_UI(6001, xnimbraFrame::OnTimer)
    EVT_MENU(ID_VIEW_TOOLBAR, xnimbraFrame::OnToolbar)
    EVT_UPDATE_UI(ID_VIEW_TOOLBAR, xnimbraFrame::OnUpdateToolbar)
    EVT_HELP_RANGE(-1, 99999, xnimbraFrame::OnHelp)
    EVT_MOVE(xnimbraFrame::OnMove)
    EVT_SIZE(xnimbraFrame::OnSize)
wxEND_EVENT_TABLE()

xnimbraFrame::xnimbraFrame(wxDocManager* manager, wxFrame* parent, const wxString& title, const wxPoint& pos,
                           const wxSize& size, long style)
    : wxDocParentFrame(manager, parent, wxID_ANY, title, pos, size, style, "myFrame"),
      helpController(wxHF_DEFAULT_STYLE, nullptr)
{
    // The icon file is looked for in the working folder only; without it the frame keeps the
    // default icon.
    const wxString iconFile = WorkingFolder() + "xnimbra.xpm";
    if (wxFileExists(iconFile)) {
        wxLogNull quiet; // an unreadable icon only leaves the frame without one
        wxIcon icon(iconFile, wxBITMAP_TYPE_XPM);
        if (icon.IsOk())
            SetIcon(icon);
    }
    SetHelpText(
        _("To review toolbar functions, rest mouse over the toolbar button and read the description on "
          "the bottom Status bar.\nSelect help menu Contents for detailed help"));
    UseShortcutsMenuKeys(this, false);
}

MyCanvas* xnimbraFrame::CreateCanvas(xnimbraView* view, wxWindow* parent)
{
    auto* canvas = new MyCanvas(view, parent, wxPoint(0, 0), wxDefaultSize, 0x2000);
    // The canvas starts with the hand cursor, the same one the pixel-zoom command goes back to
    // when it is switched off.
    canvas->SetCursor(wxCursor(wxCURSOR_HAND));
    return canvas;
}

xnimbraFrame::~xnimbraFrame()
{
    // The recent-files list lives on the first menu of the bar, so it is unhooked before the frame
    // and its menus go.
    if (wxMenuBar* bar = GetMenuBar())
        StopListingRecentFiles(GetDocumentManager(), bar->GetMenu(0));
    // A close of the last picture window may still wait to look it up.
    if (NimbraServices* services = Services(); services && services->mainFrame == this)
        services->mainFrame = nullptr;
}

void xnimbraFrame::OnToolbar(wxCommandEvent&)
{
    // This frame is never shown: the toolbars a person sees are the picture windows'.
    toolbarShown = !toolbarShown;
    wxDocManager* manager = GetDocumentManager();
    if (!manager)
        return;
    for (wxDocument* doc : manager->GetDocumentsVector())
        for (wxView* view : doc->GetViewsVector())
            if (auto* frame = wxDynamicCast(view->GetFrame(), wxFrame))
                ShowPictureToolbar(frame, toolbarShown);
}

void xnimbraFrame::OnUpdateToolbar(wxUpdateUIEvent& event)
{
    event.Check(toolbarShown);
}

void xnimbraFrame::OnAbout(wxCommandEvent&)
{
    ShowMessage(_("About xnimbra...\n"), _("About xnimbra"), wxOK | wxICON_INFORMATION, this);
}

void xnimbraFrame::OnRightUp(wxMouseEvent& event)
{
    ShowContextMenu(event.GetPosition());
}

void xnimbraFrame::ShowContextMenu(const wxPoint& point)
{
    ShowShortcutsMenu(this, point, false);
}

void xnimbraFrame::Drop(wxDropFilesEvent& event)
{
    const int count = event.GetNumberOfFiles();
    const wxString* files = event.GetFiles();
    if (count < 1 || !files)
        return;
    // Only the first file decides: if it looks like a GRIB file, every other dropped file is
    // ignored.
    const wxString& first = files[0];
    // A substring test, as the user's GRIB files come named in many ways.
    if (first.Contains(".grb") || first.Contains(".GRB") || first.Contains(".bz2") ||
        first.Contains(".BZ2")) {
        // The path must be stored before the event is processed, as the document's handler reads
        // it from the services; with no services the event still goes out.
        if (NimbraServices* services = Services())
            services->droppedGribPath = first;
        wxUpdateUIEvent grib(ID_DROPPED_GRIB);
        grib.SetEventObject(this);
        GetEventHandler()->ProcessEvent(grib);
        return;
    }
    wxDocManager* manager = GetDocumentManager();
    if (!manager)
        return;
    for (int i = 0; i < count; ++i) {
        // Each dropped path is opened as its own document without a file dialog.
        manager->CreateDocument(files[i], wxDOC_SILENT);
        wxMilliSleep(1);
    }
}

void xnimbraFrame::OnTimer(wxUpdateUIEvent&)
{
}

void xnimbraFrame::OnHelp(wxHelpEvent&)
{
    // With no help provider set, a help request does nothing.
    if (wxHelpProvider* provider = wxHelpProvider::Get())
        provider->ShowHelp(this);
}

void xnimbraFrame::OnMove(wxMoveEvent& event)
{
    // Every move writes PTX and PTY; Skip lets the default move handling run as well.
    if (wxConfigBase* config = SettingsStore(NIMBRA_SETTINGS)) {
        config->Write("PTX", static_cast<long>(event.GetPosition().x));
        config->Write("PTY", static_cast<long>(event.GetPosition().y));
    }
    event.Skip();
}

void xnimbraFrame::OnSize(wxSizeEvent& event)
{
    // Size is saved the same way, as CX and CY, on every size event.
    if (wxConfigBase* config = SettingsStore(NIMBRA_SETTINGS)) {
        config->Write("CX", static_cast<long>(event.GetSize().x));
        config->Write("CY", static_cast<long>(event.GetSize().y));
    }
    event.Skip();
}

// Builds the about box's sizer tree; callFit and setSizer are passed to PlaceDialogLayout
// unchanged, and its result is returned.
wxSizer* About(wxWindow* parent, bool callFit, bool setSizer)
{
    const int flags = wxALIGN_CENTER_HORIZONTAL | wxALL;
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticBitmap(parent, 10003, MyBitmapsFunc(24)), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    row->Add(new wxStaticText(parent, 10002, "Nimbra USB Viewer 8.34"), 0, wxALIGN_CENTER_VERTICAL | wxALL,
             5);
    top->Add(row, 0, flags, 5);
    top->Add(new wxStaticText(parent, 10002,
                              "Satellite picture viewer for the Nimbra USB weather satellite receiver.\n"
                              "Calibration, registration, palettes, channel blends,\n"
                              "GRIB wind overlays and map export for the chart viewer."),
             0, flags, 5);
    top->Add(new wxStaticText(parent, 10002,
                              "World bathymetric data used for depths courtesy of the\n"
                              "United States National Geophysical Data Center,\n"
                              "Boulder, Colorado.",
                              wxDefaultPosition, wxDefaultSize, wxALIGN_CENTRE_HORIZONTAL),
             0, flags, 5);
    top->Add(new wxStaticText(parent, 10002, "Nimbra weather and navigation programs\nnimbra.example.org"), 0,
             flags, 5);
    return PlaceDialogLayout(parent, top, callFit, setSizer);
}
