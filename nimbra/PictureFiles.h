#pragma once
// What the picture file commands do to files, without a window: the archive folder and the name
// proposed in it, the archive copy, deleting a picture and cleaning old pictures out of the
// picture folder. Failures come back as the text to show the user.
#include <wx/datetime.h>
#include <wx/string.h>

#include <vector>

// The picture folder's text followed directly by "Archive".
wxString ArchiveFolder(const wxString& pictureFolder);
// The archive folder, a separator, "arc" and the picture's name without its folder.
wxString ProposedArchivePath(const wxString& pictureFolder, const wxString& picturePath);
// Creates the folder when it is missing, with the usual permissions under the umask.
bool MakeArchiveFolder(const wxString& folder, wxString* error);
// Copies the picture to target, overwriting a file of that name; a target that is the picture
// itself is refused (the copy would empty it).
bool ArchivePicture(const wxString& source, const wxString& target, wxString* error);
bool DeletePictureFile(const wxString& path, wxString* error);

struct CleanOutResult {
    bool listed = false; // the folder could be read
    int removed = 0;
    std::vector<wxString> failed; // old pictures that could not be deleted
};

// Deletes the plain files "*.dib" directly in folder whose modification lies more than seven whole
// days before now. The folder's name is taken literally (no pattern in it is expanded).
CleanOutResult CleanOutOldPictures(const wxString& folder, const wxDateTime& now);
// The message after a clean-out: "All Old Files Removed" only when nothing failed.
wxString CleanOutMessage(const wxString& folder, const CleanOutResult& result);
