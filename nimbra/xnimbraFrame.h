#pragma once
// The main frame: hidden for the whole run, it is the parent of the picture windows and dialogs,
// the road by which commands reach the current document, and it makes the picture canvases. It
// also answers About, help, the Toolbar switch of the picture windows, files dropped on a picture
// window, and records its size and position.
#include <wx/docview.h>
#include "kit/HelpController.h"

class MyCanvas;
class wxSizer;
class xnimbraView;

// Update event of a dropped GRIB file; the current document opens it as its wind overlay.
constexpr int ID_DROPPED_GRIB = 6007;

class xnimbraFrame : public wxDocParentFrame {
    wxDECLARE_CLASS(xnimbraFrame);

public:
    xnimbraFrame(wxDocManager* manager, wxFrame* parent, const wxString& title, const wxPoint& pos,
                 const wxSize& size, long style);
    ~xnimbraFrame() override;

    wxHtmlHelpController& GetAdvancedHtmlHelpController() { return helpController; }

    // The canvas of a picture window, with the hand cursor.
    static MyCanvas* CreateCanvas(xnimbraView* view, wxWindow* parent);

    // The "Shortcuts" pop-up at a point of the frame.
    void ShowContextMenu(const wxPoint& point);

    void OnAbout(wxCommandEvent& event);
    void OnRightUp(wxMouseEvent& event);
    // A GRIB file (the first file's name holds ".grb", ".GRB", ".bz2" or ".BZ2") goes to the
    // current document; otherwise every file is opened as a picture.
    void Drop(wxDropFilesEvent& event);
    void OnTimer(wxUpdateUIEvent& event);
    void OnToolbar(wxCommandEvent& event);
    void OnUpdateToolbar(wxUpdateUIEvent& event);
    void OnHelp(wxHelpEvent& event);
    void OnMove(wxMoveEvent& event);
    void OnSize(wxSizeEvent& event);

    // The picture windows show their toolbars (the Toolbar command's check mark); a new window
    // follows.
    bool toolbarShown = true;

private:
    HelpController helpController; // laid out before it shows

    wxDECLARE_EVENT_TABLE();
};

// The About dialog's contents (the window kit's CAbout calls it with both flags true).
wxSizer* About(wxWindow* parent, bool callFit, bool setSizer);
