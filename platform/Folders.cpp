/*
 * Works out the folders the programs use: the shared coast and depth files, the per-user data
 * folder and the folder of a program's shipped files, each ending in "/" unless empty. The stored
 * data folder comes from the settings store's "WD" key and falls back to a default folder.
 * PrepareDataFolder then makes that folder and seeds it from the shipped folder without replacing
 * any file already there.
 */
#include "platform/Folders.h"

#include <wx/confbase.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

// An empty folder stays empty rather than becoming "/", so appending a file name gives a bare
// relative name; "/a" becomes "/a/".
wxString WithTrailingSlash(const wxString& folder)
{
    if (folder.empty() || folder.EndsWith("/"))
        return folder;
    return folder + "/";
}

wxString ExecutableFolder()
{
    char exe[PATH_MAX];
    // readlink writes no terminating NUL, so only the returned length n is used when building the
    // string.
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0)
        return {};
    const std::string path(exe, size_t(n));
    // Drops the executable's own name, e.g. "/opt/p/bin/prog" gives "/opt/p/bin".
    return wxString::FromUTF8(path.substr(0, path.rfind('/')));
}

wxString ShippedFolder(const wxString& program, const wxString& installedFolder,
                       const wxString& executableFolder)
{
    if (!executableFolder.empty()) {
        // With executableFolder "/opt/p/bin" and program "zephrin" this is
        // "/opt/p/bin/../share/nimbra/zephrin/".
        const wxString beside = WithTrailingSlash(executableFolder) + "../share/nimbra/" + program + "/";
        if (wxDirExists(beside))
            return beside;
    }
    return WithTrailingSlash(installedFolder);
}

wxString SharedFilesFolder()
{
    // A variable that is set but empty counts as unset.
    if (const char* dir = std::getenv("NIMBRA_SHARED_FILES"); dir && *dir)
        return WithTrailingSlash(wxString::FromUTF8(dir));
    return WithTrailingSlash(wxString::FromUTF8(NIMBRA_SHARED_FILES_DIR));
}

wxString DefaultDataFolder()
{
    // Only an absolute XDG_DATA_HOME is used; a relative or empty one falls back to HOME, and with
    // no HOME the result is the relative ".local/share/nimbra/data/".
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && xdg[0] == '/')
        return WithTrailingSlash(wxString::FromUTF8(xdg)) + "nimbra/data/";
    const char* home = std::getenv("HOME");
    return WithTrailingSlash(wxString::FromUTF8(home ? home : "")) + ".local/share/nimbra/data/";
}

bool FolderUnset(const wxString& stored)
{
    return stored.empty() || stored.Contains(UNSET_FOLDER);
}

wxString StoredDataFolder(const wxConfigBase* store, const wxString& fallback)
{
    // With no store the value reads as unset, so the fallback is returned.
    const wxString stored = store ? store->Read("WD", UNSET_FOLDER) : wxString(UNSET_FOLDER);
    return FolderUnset(stored) ? fallback : stored;
}

bool PrepareDataFolder(const wxString& folder, const wxString& shippedFolder,
                       const std::vector<wxString>& shippedFiles, wxString* whyNot)
{
    if (!wxFileName::DirExists(folder)) {
        // Without whyNot, Mkdir reports its failure through the toolkit's log.
        if (!whyNot) {
            if (!wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL))
                return false;
        } else {
            std::error_code error;
            // The error_code overload does not throw; success is judged by checking the folder
            // afterwards, and the error only supplies the text, with a fixed text when there is
            // none.
            std::filesystem::create_directories(std::string(folder.fn_str()), error);
            if (!wxFileName::DirExists(folder)) {
                *whyNot = error ? wxString(error.message()) : wxString("It is not a folder.");
                return false;
            }
        }
    }
    // Copy failures are silenced and do not change the result: the folder exists, which is all the
    // caller needs.
    wxLogNull quiet;
    for (const wxString& name : shippedFiles) {
        const wxString target = WithTrailingSlash(folder) + name;
        const wxString source = WithTrailingSlash(shippedFolder) + name;
        // A file the user already has is never replaced, and a name missing from the shipped
        // folder is skipped.
        if (!wxFileExists(target) && wxFileExists(source))
            wxCopyFile(source, target, false);
    }
    return true;
}
