#pragma once
// Named settings stores ("RIRAV1" of the chart viewer, "NIMBRA" and "NIMBRAG" of the tracker and
// the image viewer). A program opens its stores at start-up; code that reads a setting asks for the
// store by name, so that tests can put a temporary store in its place. Keys are matched without
// regard to case; values are plain text (never expanded as environment variables).
#include <wx/confbase.h>
#include <wx/string.h>
#include <memory>
#include <vector>

// The store the tracker and the image viewer share while both run: every change is written to its
// file at once, under a lock, so that neither erases what the other wrote (SharedFileConfig).
inline const char* const SharedSettingsName = "NIMBRA";

// Opens the store of that name kept in that file: write-through for the shared store, else a
// file written when the store is deleted or flushed. A program's own store opened not writable
// reads the file and never writes it: changes stay in memory (a second run of a program that
// leaves the file to the first).
std::unique_ptr<wxConfigBase> OpenSettingsFile(const wxString& name, const wxString& path,
                                               bool writable = true);

// The store of that name. When none was set, opens the per-user file ~/.NAME on first use.
wxConfigBase* SettingsStore(const wxString& name);

// Puts a store in place under the name (takes ownership; null removes it).
void SetSettingsStore(const wxString& name, std::unique_ptr<wxConfigBase> store);

// The file a store of that name lives in: $HOME/.NAME.
wxString SettingsFilePath(const wxString& name);

// Removes from the home folder what writes of these stores' files left when a kill cut them short
// (their marked temporaries, RemoveWriteLeftovers), and nothing else there. Called at the start of
// the programs that write them. Returns how many.
int RemoveSettingsLeftovers(const std::vector<wxString>& names);

// A store backed by a temporary file for the lifetime of the object (tests).
class ScopedSettingsStore {
public:
    explicit ScopedSettingsStore(const wxString& name);
    ~ScopedSettingsStore();
    ScopedSettingsStore(const ScopedSettingsStore&) = delete;
    ScopedSettingsStore& operator=(const ScopedSettingsStore&) = delete;
    wxConfigBase& operator*() const { return *SettingsStore(name); }
    wxConfigBase* operator->() const { return SettingsStore(name); }
    const wxString& Path() const { return path; }

private:
    wxString name;
    wxString path;
};
