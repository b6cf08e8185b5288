#include "platform/Settings.h"

#include "platform/CaseBlindFileConfig.h"
#include "platform/SharedFileConfig.h"

#include <wx/fileconf.h>
#include <wx/filename.h>

#include <cstdlib>
#include <map>
#include <mutex>

namespace {
std::mutex storesLock;
std::map<wxString, std::unique_ptr<wxConfigBase>>& Stores()
{
    static std::map<wxString, std::unique_ptr<wxConfigBase>> stores;
    return stores;
}

} // namespace

std::unique_ptr<wxConfigBase> OpenSettingsFile(const wxString& name, const wxString& path)
{
    // Every store matches its keys without regard to case and keeps "$" in values as it is.
    if (name == SharedSettingsName)
        return std::make_unique<SharedFileConfig>(name, path);
    return std::make_unique<CaseBlindFileConfig>(name, wxEmptyString, path, wxEmptyString,
                                                 wxCONFIG_USE_LOCAL_FILE);
}

wxString SettingsFilePath(const wxString& name)
{
    const char* home = std::getenv("HOME");
    wxString dir = wxString::FromUTF8(home ? home : ".");
    return dir + "/." + name;
}

wxConfigBase* SettingsStore(const wxString& name)
{
    std::lock_guard<std::mutex> lock(storesLock);
    auto& stores = Stores();
    auto it = stores.find(name);
    if (it == stores.end())
        it = stores.emplace(name, OpenSettingsFile(name, SettingsFilePath(name))).first;
    return it->second.get();
}

void SetSettingsStore(const wxString& name, std::unique_ptr<wxConfigBase> store)
{
    std::lock_guard<std::mutex> lock(storesLock);
    if (store)
        Stores()[name] = std::move(store);
    else
        Stores().erase(name);
}

ScopedSettingsStore::ScopedSettingsStore(const wxString& name) : name(name)
{
    path = wxFileName::CreateTempFileName("nimbra-settings");
    SetSettingsStore(name, OpenSettingsFile(name, path));
}

ScopedSettingsStore::~ScopedSettingsStore()
{
    SetSettingsStore(name, nullptr);
    wxRemoveFile(path);
}
