#pragma once
// The chart viewer's application object: settings store, document manager, hidden main frame,
// print settings, data folder, UTC offset, depth databases and coastline map. Start-up brings the
// program up in a fixed order and ends by opening one blank chart.
#include "core/SeaDepth.h"
#include "core/SeaDepth2.h"
#include "core/WorldMap.h"
#include "zephrin/ZephrinServices.h"

#include <wx/app.h>
#include <wx/cshelp.h>
#include <wx/event.h>
#include <wx/datetime.h>
#include <wx/arrstr.h>
#include <wx/string.h>

#include <cstdint>
#include <memory>
#include <vector>

class InstanceRequestTimer;
class SingleInstance;
class WXZephrinFrame;
class wxConfigBase;
class wxDocManager;
class wxDocChildFrame;
class wxDocument;
class wxPrintData;
class wxView;

// The store every setting of the chart viewer lives in.
inline const char* const ZEPHRIN_SETTINGS = "RIRAV1";
// Title of the main frame.
inline const char* const ZEPHRIN_MAIN_TITLE = "Tormalin 9.53 ";

// The file the next new chart opens: all arguments after the program name, joined by blanks.
wxString JoinedCommandLine(const wxArrayString& arguments);

// UTC minus local time at that instant, in seconds (negative east of Greenwich).
int64_t UtcOffsetSecondsAt(const wxDateTime& instant);

// Where the shipped files of the chart viewer lie (NIMBRA_ZEPHRIN_SHIPPED overrides).
wxString ZephrinShippedFolder();

// Runs the chart viewer (the entry of the program and of its test build). One runs per user: a
// second start hands the file it was given to the running one, which opens it in a new chart
// window (once its own start-up is done), and ends with 0. When the running one does not take it,
// the second start opens the file itself and leaves the settings file alone; without a file it
// ends with 1.
int ZephrinMain(int argc, char** argv);

class WXZephrinApp : public wxApp {
public:
    WXZephrinApp();
    ~WXZephrinApp() override;

    bool OnInit() override;
    int OnExit() override;
    // The desktop asks the running program to open a file (in a new chart window).
    void MacOpenFile(const wxString& path);

    WXZephrinFrame* GetMainFrame() { return services.mainFrame; }
    wxDocChildFrame* CreateChildFrame(wxDocument* doc, wxView* view, bool isCanvas);

    // Application commands.
    void UTCDisp(wxCommandEvent& event);
    void Help(wxCommandEvent& event);
    void OnLow(wxCommandEvent& event);
    void OnUpdateLow(wxUpdateUIEvent& event);
    void OnMed(wxCommandEvent& event);
    void OnUpdateMed(wxUpdateUIEvent& event);
    void OnHigh(wxCommandEvent& event);
    void OnUpdateHigh(wxUpdateUIEvent& event);
    void OnUseAis(wxCommandEvent& event);
    void OnUpdateUseAis(wxUpdateUIEvent& event);

    // A chart window closed: with none left, the program ends (the main frame is hidden, so
    // nothing would be left to reach it by).
    void ChartWindowClosed();

    wxCommandEvent commandEvent;
    wxString resolution;
    wxHelpControllerHelpProvider* helpProvider = nullptr;
    int64_t utcOffsetSeconds = 0;
    CSeaDepth seaDepth;
    CSeaDepth2 seaDepth2;
    CWorldMap worldMap;
    wxConfigBase* config = nullptr;
    wxDocManager* docManager = nullptr;
    // What documents and views reach of the program (installed while the program runs): the main
    // frame, data folder, UTC offset, file to open, AIS switch, print settings and the databases.
    ZephrinServices services;
    // The lock of the running chart viewer (held by ZephrinMain); requests of later starts come
    // through it from the start and are done once start-up is.
    SingleInstance* instance = nullptr;

private:
    // A later start's request: its file in a new chart window, or the current chart to the front.
    void OpenRequested(const wxString& file);
    std::unique_ptr<InstanceRequestTimer> requestTimer;
    bool started = false;
    std::vector<wxString> requestsWhileStarting;
    void SetResolution(const wxString& value);
    // Waits for the coastline read at start-up and gives it to the chart views.
    void HandOverCoastline();
    // Reads the help book into the main frame's help (once).
    void AddHelpBook();
    bool helpBookAdded = false;

    wxDECLARE_EVENT_TABLE();
};
