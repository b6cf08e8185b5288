#include "platform/Settings.h"

#include "platform/CaseBlindFileConfig.h"
#include "platform/FileBytes.h"
#include "platform/SharedFileConfig.h"

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

#include <sys/stat.h>

namespace {
std::mutex storesLock;
std::map<wxString, std::unique_ptr<wxConfigBase>>& Stores()
{
    static std::map<wxString, std::unique_ptr<wxConfigBase>> stores;
    return stores;
}

// A program's own store: read once at the open (never waiting on a pipe, never past the size
// limit), written whole through a temporary file when flushed and when it goes. A file that was
// refused is never written: the program runs on its defaults and the file stays as it was; nor is
// one opened not writable.
class OwnSettingsFile : public SettingsInMemory {
public:
    OwnSettingsFile(const wxString& name, const wxString& filePath, bool writable)
        : SettingsInMemory(name, filePath), readOnly(!writable)
    {
        std::string text;
        refused = !ReadSettingsFile(path, text);
        memory = ParseSettings(text, path);
        written = SavedText(); // a file read as it is is not written again unchanged
    }
    ~OwnSettingsFile() override { Flush(); }

    bool Flush(bool = false) override
    {
        if (refused || readOnly)
            return false;
        std::string text = SavedText();
        if (text == written)
            return true; // nothing changed since it was read or last written
        struct stat st;
        const mode_t mode = ::stat(path.fn_str(), &st) == 0 ? st.st_mode & 07777 : 0644;
        if (!ReplaceFile(path, text, mode)) {
            wxLogWarning("Cannot write the settings file %s: %s", path, std::strerror(errno));
            return false;
        }
        written = std::move(text);
        return true;
    }

    bool DeleteAll() override
    {
        memory = ParseSettings(std::string(), path);
        return true;
    }

private:
    std::string SavedText() const
    {
        wxMemoryOutputStream out;
        memory->Save(out);
        std::string text(size_t(out.GetLength()), '\0');
        out.CopyTo(text.data(), text.size());
        return text;
    }

    std::string written; // the store's text as last read or written
    bool refused = false;
    bool readOnly = false;
};

} // namespace

std::unique_ptr<wxConfigBase> OpenSettingsFile(const wxString& name, const wxString& path, bool writable)
{
    // Every store matches its keys without regard to case and keeps "$" in values as it is.
    if (name == SharedSettingsName)
        return std::make_unique<SharedFileConfig>(name, path);
    return std::make_unique<OwnSettingsFile>(name, path, writable);
}

wxString SettingsFilePath(const wxString& name)
{
    const char* home = std::getenv("HOME");
    wxString dir = wxString::FromUTF8(home ? home : ".");
    return dir + "/." + name;
}

int RemoveSettingsLeftovers(const std::vector<wxString>& names)
{
    // A store's file is written through a temporary beside it (ReplaceFile), so the leftovers lie
    // where the files do.
    std::vector<std::string> files;
    wxString folder;
    for (const wxString& name : names) {
        const wxString path = SettingsFilePath(name);
        folder = path.BeforeLast('/');
        files.emplace_back(path.AfterLast('/').fn_str());
    }
    if (files.empty())
        return 0;
    return RemoveWriteLeftovers(folder, [&files](const std::string& target) {
        return std::find(files.begin(), files.end(), target) != files.end();
    });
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

ScopedSettingsStore::ScopedSettingsStore(const wxString& theName) : name(theName)
{
    path = wxFileName::CreateTempFileName("nimbra-settings");
    SetSettingsStore(theName, OpenSettingsFile(theName, path));
}

ScopedSettingsStore::~ScopedSettingsStore()
{
    SetSettingsStore(name, nullptr);
    wxRemoveFile(path);
}
