/*
 * Keeps the installed services and the registered observer in two file-scope pointers. Lookups
 * fall back when either is absent: a null main frame, the default data folder for a missing or
 * empty working folder, or a do-nothing observer.
 */
#include "nimbra/NimbraServices.h"

#include "platform/Folders.h"

namespace {
NimbraServices* installed = nullptr;
NimbraObserver* registered = nullptr;
} // namespace

NimbraServices* Nimbra()
{
    return installed;
}

NimbraServices* InstallNimbraServices(NimbraServices* services)
{
    NimbraServices* before = installed;
    installed = services;
    return before;
}

xnimbraFrame* NimbraMainFrame()
{
    return installed ? installed->mainFrame : nullptr;
}

wxString NimbraWorkingFolder()
{
    return installed && !installed->workingFolder.empty() ? installed->workingFolder : DefaultDataFolder();
}

NimbraObserver& NimbraObserved()
{
    static NimbraObserver none;
    return registered ? *registered : none;
}

void RegisterNimbraObserver(NimbraObserver* observer)
{
    registered = observer;
}
