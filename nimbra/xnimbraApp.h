#pragma once
// The image viewer's application object: the settings stores, the folders, one running viewer
// per user (a second start hands its file over, or opens it itself where the running one does not
// answer), the tracker started at every start, the picture document templates, the hidden main
// frame, the coastline, the recent files, and the program's end with its last picture window.
#include "core/SeaDepth.h"
#include "core/SeaDepth2.h"
#include "core/WorldMap.h"
#include "nimbra/NimbraServices.h"

#include <wx/app.h>
#include <wx/cmndata.h>
#include <wx/cshelp.h>

#include <memory>
#include <vector>

class InstanceRequestTimer;
class SingleInstance;
class wxConfigBase;
class wxDocManager;

// Runs the image viewer (the entry of the program and of its test build).
int NimbraMain(int argc, char** argv);

class xnimbraApp : public wxApp {
public:
    xnimbraApp();
    ~xnimbraApp() override;

    bool OnInit() override;
    // A second start that handed its file over ends here, with 0 when the running viewer took it.
    int OnRun() override;
    int OnExit() override;
    // A desktop open request (also how a second start's file arrives).
    void MacOpenFile(const wxString& path);

    // True when this start runs as a viewer: no other viewer of this user runs, or the running one
    // did not answer and this start opens its picture itself (its request withdrawn). Otherwise the
    // file to open was handed to the running viewer, or there is none, and this start ends.
    bool FirstInstance();
    wxWindow* GetMainFrame();
    wxDocChildFrame* CreateChildFrame(wxDocument* doc, wxView* view, bool flag);

    void About(wxCommandEvent& event);
    void OnMRUFile(wxCommandEvent& event);
    void Help(wxCommandEvent& event);
    // Old-picture clean-out (xnimbraApp_CleanOut.cpp).
    void OnFileCleanoutoldfiles(wxCommandEvent& event);

    NimbraServices services;
    wxString fileToOpen;
    bool secondInstance = false;
    bool handedOver = false; // a second start's file was taken by the running viewer
    // A second start that opens its picture itself: the running viewer did not answer in time.
    bool besideAnother = false;
    std::unique_ptr<SingleInstance> instanceChecker;
    std::unique_ptr<InstanceRequestTimer> requestTimer;
    wxConfigBase* config = nullptr;
    wxDocManager* docManager = nullptr;
    wxMenuBar* childMenuBar = nullptr;
    wxHelpControllerHelpProvider* helpProvider = nullptr;
    wxPrintData printData;
    CSeaDepth seaDepth;
    CSeaDepth2 seaDepth2;
    CWorldMap worldMap;

private:
    void OpenStores();
    // The hidden main frame, as start-up makes it.
    xnimbraFrame* CreateMainFrame();
    void StartTracker();
    void OpenPicture(const wxString& path);
    // A second start's request: held until start-up is over, so that a picture that fails to open
    // does not close the main frame from under start-up.
    void OpenRequested(const wxString& file);
    void PictureWindowClosed();

    bool started = false;
    std::vector<wxString> requestsWhileStarting;

    wxDECLARE_EVENT_TABLE();
};
