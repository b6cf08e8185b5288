#include "platform/Folders.h"

#include <cstdlib>

wxString WithTrailingSlash(const wxString& folder)
{
    if (folder.empty() || folder.EndsWith("/"))
        return folder;
    return folder + "/";
}

wxString SharedFilesFolder()
{
    if (const char* dir = std::getenv("NIMBRA_SHARED_FILES"); dir && *dir)
        return WithTrailingSlash(wxString::FromUTF8(dir));
    return WithTrailingSlash(wxString::FromUTF8(NIMBRA_SHARED_FILES_DIR));
}

wxString DefaultDataFolder()
{
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && xdg[0] == '/')
        return WithTrailingSlash(wxString::FromUTF8(xdg)) + "nimbra/data/";
    const char* home = std::getenv("HOME");
    return WithTrailingSlash(wxString::FromUTF8(home ? home : "")) + ".local/share/nimbra/data/";
}
