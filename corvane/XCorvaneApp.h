#pragma once
// The receiver tracker's application object: its two settings stores, the data and picture
// folders, one running tracker per user, the document manager and template, the main frame with
// its menus, help and canvas, and the one document. Documents, views and frames reach what they
// need through the installed CorvaneServices, not through this object.
#include "corvane/CorvaneServices.h"

#include <wx/app.h>
#include <wx/cshelp.h>
#include <wx/thread.h>

#include <memory>
#include <vector>

class SingleInstance;
class XCorvaneFrame;
class wxConfigBase;
class wxDocManager;
class wxSerialPort;

// Runs the tracker (the entry of the program and of its test build).
int CorvaneMain(int argc, char** argv);

class XCorvaneApp : public wxApp {
public:
    XCorvaneApp();
    ~XCorvaneApp() override;

    bool OnInit() override;
    int OnRun() override;
    int OnExit() override;

    // True when no other tracker of this user runs; otherwise that is said on standard error and
    // the start ends (OnRun, then OnExit writes the stores) with status 1.
    bool FirstInstance();
    wxWindow* GetMainFrame();

    void About(wxCommandEvent& event);
    void Help(wxCommandEvent& event);
    void OnNew(wxCommandEvent& event);

    CorvaneServices services;
    std::unique_ptr<wxSerialPort> nmeaPort;
    std::vector<wxThread*> threads;
    wxCriticalSection threadsLock;
    wxHelpControllerHelpProvider* helpProvider = nullptr;
    std::unique_ptr<SingleInstance> instanceChecker;
    wxConfigBase* config = nullptr;
    wxConfigBase* sharedConfig = nullptr;
    wxDocManager* docManager = nullptr;

private:
    bool secondStart = false; // another tracker of this user runs
    // Opens both stores and settles the folders.
    void OpenStores();

    wxDECLARE_EVENT_TABLE();
};
