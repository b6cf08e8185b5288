#pragma once
// What documents, views and frames of the chart viewer need of the running program, in one small
// object: the application fills it at start-up and installs it; GUI tests install their own. Code
// that runs without one (headless and GUI tests) falls back to the settings store and the
// default data folder.
#include "kit/ProgramServices.h"

#include <wx/datetime.h>
#include <wx/string.h>

#include <functional>

class CSeaDepth;
class CSeaDepth2;
class CWorldMap;
class WXZephrinDoc;
class WXZephrinFrame;
class WXZephrinView;
class wxConfigBase;
class wxDocChildFrame;
class wxDocument;
class wxPrintData;
class wxView;

struct ZephrinServices {
    // The hidden main frame (parent of dialogs, maker of canvases); null once it is gone.
    WXZephrinFrame* mainFrame = nullptr;
    // The data folder, ending with "/", and UTC minus local time at start-up.
    wxString workingFolder;
    wxTimeSpan utcOffset;
    // The file the next new chart opens (handed over once).
    wxString fileToOpen;
    // "TRUE" or "FALSE": whether the AIS menu and tools are there.
    wxString useAis = "TRUE";
    wxPrintData* printData = nullptr;
    CWorldMap* worldMap = nullptr;
    CSeaDepth* seaDepth = nullptr;
    CSeaDepth2* seaDepth2 = nullptr;
    // Makes the window of a new chart view.
    std::function<wxDocChildFrame*(wxDocument*, wxView*)> createChildFrame;
    // A chart window closed.
    std::function<void()> chartWindowClosed;
};

// The chart viewer's settings store ("RIRAV1").
wxConfigBase* ZephrinSettings();

// What the program's start, end and ticks tell an observer. The shipped program has none; a test
// build registers one before the toolkit starts.
class ZephrinObserver {
public:
    virtual ~ZephrinObserver() = default;
    // Before the settings are read (messages, log and dialogs may be taken over here).
    virtual void Starting() {}
    // Once the first chart window is made.
    virtual void Started() {}
    // After the settings were written at exit.
    virtual void Stopped() {}
    virtual void FrameTicked(const WXZephrinFrame& frame, bool passedToView) {}
    virtual void ViewTicked(const WXZephrinView& view) {}
    // After a chart's views were drawn again for a change of what it shows (WXZephrinDoc::ShownChanged).
    virtual void ShownChanged(const WXZephrinDoc& doc) {}
};

using ZephrinProgram = ProgramServices<ZephrinServices, ZephrinObserver>;

// The installed services, or null.
inline ZephrinServices* Services()
{
    return ZephrinProgram::Installed();
}
// Installs services (not owned; null removes them); returns the ones installed before.
inline ZephrinServices* InstallServices(ZephrinServices* services)
{
    return ZephrinProgram::Install(services);
}
// The registered observer (a do-nothing one when none is).
inline ZephrinObserver& Observer()
{
    return ZephrinProgram::Observed();
}
// Registers an observer (not owned; null removes it).
inline void RegisterObserver(ZephrinObserver* observer)
{
    ZephrinProgram::Register(observer);
}
