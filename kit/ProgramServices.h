#pragma once
// The one services object and the one observer of a running program. The application fills its
// services at start-up and installs them; GUI tests install their own. A test build registers an
// observer before the toolkit starts; the shipped program has none and is told nothing. Each
// program names its own services and observer types and reaches them through the same accessors
// (Services(), InstallServices(), Observer(), RegisterObserver()), which forward to this.
#include "platform/Folders.h"

#include <utility>

template <class ServicesType, class ObserverType>
class ProgramServices {
public:
    // The installed services, or null.
    static ServicesType* Installed() { return installed; }

    // Installs services (not owned; null removes them); returns the ones installed before.
    static ServicesType* Install(ServicesType* services) { return std::exchange(installed, services); }

    // The registered observer, or a do-nothing one when none is.
    static ObserverType& Observed()
    {
        static ObserverType none;
        return registered ? *registered : none;
    }

    // Registers an observer (not owned; null removes it).
    static void Register(ObserverType* observer) { registered = observer; }

    // The installed main frame, or null.
    static auto* MainFrame() { return installed ? installed->mainFrame : nullptr; }

    // The installed data folder, else the default data folder.
    static wxString WorkingFolder()
    {
        return installed && !installed->workingFolder.empty() ? installed->workingFolder
                                                              : DefaultDataFolder();
    }

private:
    inline static ServicesType* installed = nullptr;
    inline static ObserverType* registered = nullptr;
};
