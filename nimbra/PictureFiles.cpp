/*
 * Carries out the picture file commands with plain file-system calls and turns each failure into a
 * message for the user. Archive names are built by joining strings. Archiving copies the file only
 * after a device-and-inode check shows the target is not the picture itself. Deleting and the
 * clean-out use std::remove; the clean-out first lists the folder, then checks each entry's type
 * and age before removing it.
 */
#include "nimbra/PictureFiles.h"

#include <wx/dir.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace {

// Whole days, compared after truncation: a file must be at least eight whole days old to go.
constexpr int kOldAfterDays = 7;

wxString SystemError()
{
    return wxString::FromUTF8(std::strerror(errno));
}

// Equal device and inode numbers mean one file, whatever the spelling or symbolic link. When
// either stat fails, for example because the target does not exist yet, the answer is false and
// the copy goes ahead.
bool SameFile(const wxString& a, const wxString& b)
{
    struct stat sa, sb;
    return ::stat(a.fn_str(), &sa) == 0 && ::stat(b.fn_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

} // namespace

wxString ArchiveFolder(const wxString& pictureFolder)
{
    return pictureFolder + "Archive";
}

wxString ProposedArchivePath(const wxString& pictureFolder, const wxString& picturePath)
{
    return ArchiveFolder(pictureFolder) + wxFILE_SEP_PATH + "arc" + wxFileNameFromPath(picturePath);
}

bool MakeArchiveFolder(const wxString& folder, wxString* error)
{
    if (wxDirExists(folder))
        return true;
    // 0777 is narrowed by the process umask (0755 under umask 022). When mkdir fails, a folder
    // that exists by then, for example one made in between, still counts as success.
    if (::mkdir(folder.fn_str(), 0777) == 0 || wxDirExists(folder))
        return true;
    if (error)
        *error = wxString::Format("Cannot create the archive folder %s: %s", folder, SystemError());
    return false;
}

bool ArchivePicture(const wxString& source, const wxString& target, wxString* error)
{
    if (SameFile(source, target)) {
        if (error)
            *error = wxString::Format("%s is the picture itself: it is not archived onto itself", target);
        return false;
    }
    wxLogNull quiet; // the failure is reported below, once
    if (wxCopyFile(source, target, true))
        return true;
    if (error)
        *error = wxString::Format("Cannot archive %s to %s", source, target);
    return false;
}

bool DeletePictureFile(const wxString& path, wxString* error)
{
    if (std::remove(path.fn_str()) == 0)
        return true;
    if (error)
        *error = wxString::Format("Cannot delete %s: %s", path, SystemError());
    return false;
}

CleanOutResult CleanOutOldPictures(const wxString& folder, const wxDateTime& now)
{
    CleanOutResult result;
    wxLogNull quiet;
    // wxDir opens the folder by its name and matches the pattern against the entries' names
    // only: nothing in the folder's own name is expanded.
    wxDir dir(folder);
    if (!dir.IsOpened())
        return result;
    result.listed = true;
    // All matching names are collected before any file is removed, so the listing is finished
    // before its folder changes.
    std::vector<wxString> names;
    wxString name;
    for (bool more = dir.GetFirst(&name, "*.dib", wxDIR_FILES); more; more = dir.GetNext(&name))
        names.push_back(name);
    // The folder with exactly one trailing separator, whether or not the caller gave one, so base
    // + n is a full path.
    const wxString base = wxFileName::DirName(folder).GetPath(wxPATH_GET_SEPARATOR);
    for (const wxString& n : names) {
        const wxString path = base + n;
        struct stat st;
        // Skips entries that vanished since the listing and anything that is not a plain file,
        // such as a directory named "x.dib".
        if (::stat(path.fn_str(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        const wxTimeSpan age = now - wxDateTime(static_cast<time_t>(st.st_mtime));
        // GetDays truncates toward zero. At 7 days 23 hours it gives 7, so the file is kept; at 8
        // days it gives 8, so the file is removed. A future time gives a negative age, so the file
        // is kept.
        if (age.GetDays() <= kOldAfterDays)
            continue;
        // A failure to remove does not stop the loop; each such path is reported later by
        // CleanOutMessage.
        if (std::remove(path.fn_str()) == 0)
            ++result.removed;
        else
            result.failed.push_back(path);
    }
    return result;
}

// An unreadable folder wins over everything else. Otherwise each failed path goes on its own line
// after the heading.
wxString CleanOutMessage(const wxString& folder, const CleanOutResult& result)
{
    if (!result.listed)
        return wxString::Format("Cannot read the folder %s: no files were removed", folder);
    if (result.failed.empty())
        return "All Old Files Removed";
    wxString text = "These old files could not be removed:";
    for (const wxString& path : result.failed)
        text += "\n" + path;
    return text;
}
