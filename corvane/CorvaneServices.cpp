#include "corvane/CorvaneServices.h"

#include "platform/Folders.h"
#include "platform/Settings.h"

namespace {
CorvaneServices* installed = nullptr;
CorvaneObserver* registered = nullptr;
} // namespace

CorvaneServices* Services()
{
    return installed;
}

CorvaneServices* InstallServices(CorvaneServices* services)
{
    CorvaneServices* before = installed;
    installed = services;
    return before;
}

XCorvaneFrame* MainFrame()
{
    return installed ? installed->mainFrame : nullptr;
}

wxString WorkingFolder()
{
    return installed && !installed->workingFolder.empty() ? installed->workingFolder : DefaultDataFolder();
}

wxConfigBase* CorvaneSettings()
{
    return SettingsStore(CORVANE_SETTINGS);
}

CorvaneObserver& Observer()
{
    static CorvaneObserver none;
    return registered ? *registered : none;
}

void RegisterObserver(CorvaneObserver* observer)
{
    registered = observer;
}
