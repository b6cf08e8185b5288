#pragma once
// What the image viewer's document, view and frames need of the running program, in one small
// object: the application fills it at start-up and installs it; GUI tests install their own.
#include "kit/ProgramServices.h"

#include <wx/event.h>
#include <wx/string.h>

#include <functional>

class CSeaDepth;
class CSeaDepth2;
class CWorldMap;
class wxDocChildFrame;
class wxMenuBar;
class wxPrintData;
class wxDocument;
class wxView;
class xnimbraFrame;

// The store shared with the tracker, and the chart viewer's (read only).
inline const char* const NIMBRA_SETTINGS = "NIMBRA";
inline const char* const CHART_VIEWER_SETTINGS = "RIRAV1";
inline const char* const NIMBRA_MAIN_TITLE = "Nimbra 8.34 USB ";
inline const char* const NIMBRA_APP_NAME = "xnimbra";

struct NimbraServices {
    xnimbraFrame* mainFrame = nullptr;
    // Data, picture and chart viewer folders, each ending with "/".
    wxString workingFolder;
    wxString pictureFolder;
    wxString chartViewerFolder;
    // The coastline the pictures are registered against (may be null).
    const CWorldMap* coast = nullptr;
    // Makes the window of a new picture view; without it the view makes a plain one.
    std::function<wxDocChildFrame*(wxDocument*, wxView*)> createChildFrame;
    // Told when a picture window has closed (the program ends with its last one).
    std::function<void()> pictureWindowClosed;
    // A GRIB file dropped on a picture window, for the current document (update event 6007).
    wxString droppedGribPath;
    // The depth and elevation grids, opened once at start-up (null or closed when missing: 0 m);
    // the read-out and the depth map prefer the 2-minute grid while it is open.
    CSeaDepth* seaDepth = nullptr;
    CSeaDepth2* seaDepth2 = nullptr;
    // The menu bar of the picture window made last (the view refreshes it).
    wxMenuBar* childMenuBar = nullptr;
    // The print settings that print setup, print and preview share.
    wxPrintData* printData = nullptr;
    // Sea depth in metres at a position, negative below sea level; empty without a database.
    std::function<int(float latitude, float longitude)> depthAt;
};

// What the program's start and end tell an observer. The shipped program has none; a test build
// registers one before the toolkit starts.
class NimbraObserver {
public:
    virtual ~NimbraObserver() = default;
    // Before the settings are read.
    virtual void Starting() {}
    // Once the first document is open (or refused).
    virtual void Started() {}
    // After the settings were written at exit.
    virtual void Stopped() {}
};

using NimbraProgram = ProgramServices<NimbraServices, NimbraObserver>;

// The installed services, or null.
inline NimbraServices* Services()
{
    return NimbraProgram::Installed();
}
// Installs services (not owned; null removes them); returns the ones installed before.
inline NimbraServices* InstallServices(NimbraServices* services)
{
    return NimbraProgram::Install(services);
}
// The main frame, or null.
inline xnimbraFrame* MainFrame()
{
    return NimbraProgram::MainFrame();
}
// The data folder: the installed one, else the default data folder.
inline wxString WorkingFolder()
{
    return NimbraProgram::WorkingFolder();
}
inline NimbraObserver& Observer()
{
    return NimbraProgram::Observed();
}
inline void RegisterObserver(NimbraObserver* observer)
{
    NimbraProgram::Register(observer);
}
