#pragma once
// What the tracker's document, view and frame need of the running program, in one small object:
// the application fills it at start-up and installs it; GUI tests install their own. Code that
// runs without one falls back to the default data folder and no main frame.
#include "kit/ProgramServices.h"

#include <wx/event.h>
#include <wx/string.h>

class XCorvaneFrame;

// The tracker's own settings store and the one it shares with the image viewer.
inline const char* const CORVANE_SETTINGS = "NIMBRAG";
inline const char* const CORVANE_SHARED_SETTINGS = "NIMBRA";
// Title of the main frame.
inline const char* const CORVANE_MAIN_TITLE = "Nimbra Tracker 8.43";

struct CorvaneServices {
    XCorvaneFrame* mainFrame = nullptr;
    // Data folder and picture folder, each ending with "/".
    wxString workingFolder;
    wxString pictureFolder;
    // Passed when the program calls its own command handlers.
    wxCommandEvent directEvent{wxEVT_NULL, 0};
    // Set by the view when the receiver is missing and the user chooses to stop.
    bool stopRequested = false;
    // Cleared once the user has confirmed Quit; Quit is ignored afterwards.
    bool acceptQuit = true;
};

// Where the tracker's shipped files lie (platform/Folders.h ShippedFolder), ending with "/".
wxString CorvaneShippedFolder();

class wxConfigBase;
// Store "NIMBRAG".
wxConfigBase* CorvaneSettings();

class XCorvaneView;

// What the program's start, end and ticks tell an observer. The shipped program has none; a test
// build registers one before the toolkit starts.
class CorvaneObserver {
public:
    virtual ~CorvaneObserver() = default;
    // Before the settings are read (messages, log and dialogs may be taken over here).
    virtual void Starting() {}
    // Once the document and its view are made.
    virtual void Started() {}
    // After the settings were written at exit.
    virtual void Stopped() {}
    virtual void FrameTicked(const XCorvaneFrame&) {}
};

using CorvaneProgram = ProgramServices<CorvaneServices, CorvaneObserver>;

// The installed services, or null.
inline CorvaneServices* Services()
{
    return CorvaneProgram::Installed();
}
// Installs services (not owned; null removes them); returns the ones installed before.
inline CorvaneServices* InstallServices(CorvaneServices* services)
{
    return CorvaneProgram::Install(services);
}
// The main frame, or null.
inline XCorvaneFrame* MainFrame()
{
    return CorvaneProgram::MainFrame();
}
// The data folder: the installed one, else the default data folder.
inline wxString WorkingFolder()
{
    return CorvaneProgram::WorkingFolder();
}
inline CorvaneObserver& Observer()
{
    return CorvaneProgram::Observed();
}
inline void RegisterObserver(CorvaneObserver* observer)
{
    CorvaneProgram::Register(observer);
}
