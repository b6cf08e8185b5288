#pragma once
// Where the programs find their files. Both folders end with "/" because callers append file
// names without a separator.
#include <wx/string.h>

#include <vector>

class wxConfigBase;

// The install's shared coast- and depth-file folder ("<prefix>/share/nimbrafiles/").
// NIMBRA_SHARED_FILES in the environment points it elsewhere (tests, uninstalled builds).
wxString SharedFilesFolder();

// The default per-user data folder: $XDG_DATA_HOME/nimbra/data/, else ~/.local/share/nimbra/data/.
wxString DefaultDataFolder();

// What the programs store for a folder they were never given ("WD", "DefaultDirectory").
inline const char* const UNSET_FOLDER = "NOWD";

// Whether a stored folder value names no folder: it holds "NOWD" anywhere (the tracker's rule; the
// image viewer reads the same store, and "NOWD" alone is the case of every program) or is empty.
bool FolderUnset(const wxString& stored);

// The data folder "WD" of a settings store, or fallback when it is unset or there is no store.
wxString StoredDataFolder(const wxConfigBase* store, const wxString& fallback = DefaultDataFolder());

// Appends "/" when the folder does not end with one.
wxString WithTrailingSlash(const wxString& folder);

// The folder of the running executable (no trailing "/"); empty when it cannot be read.
wxString ExecutableFolder();

// Where a program's shipped files lie: "share/nimbra/<program>/" beside the executable's folder,
// as an install lays them out and a build tree copies them (bin/ and share/ side by side), else
// installedFolder, the install's own (for an install whose bin/ and share/ lie apart).
wxString ShippedFolder(const wxString& program, const wxString& installedFolder,
                       const wxString& executableFolder = ExecutableFolder());

// Creates a program's data folder if it is missing and copies into it those of the program's
// shipped files (names in shippedFolder) it lacks; the user's own files stay. Returns false when
// the folder cannot be made: the toolkit logs it, or, with whyNot, nothing is logged and whyNot
// says why, for the caller's own message.
bool PrepareDataFolder(const wxString& folder, const wxString& shippedFolder,
                       const std::vector<wxString>& shippedFiles, wxString* whyNot = nullptr);
