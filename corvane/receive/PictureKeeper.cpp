/*
 * Keeps pictures the picture folder refused. Keep first tries a separate data folder; failing
 * that, it queues the picture in a bounded list, dropping the oldest. Retry rewrites the queue at
 * most once per RETRY_SECONDS, trying the picture folder and then the data folder. Flush makes one
 * final attempt for each picture and empties the list whatever the outcome.
 */
#include "corvane/receive/PictureKeeper.h"

#include "platform/Messages.h"

#include <wx/filename.h>

#include <cstdio>

namespace {

// The data folder is a place of its own for the picture: named, and not the picture folder.
bool OtherDataFolder(const UnsavedPicture& unsaved)
{
    // Compared as directory names, so the same folder written with or without a trailing separator
    // still counts as the picture folder.
    return !unsaved.dataFolder.empty() &&
           !wxFileName::DirName(unsaved.dataFolder).SameAs(wxFileName::DirName(unsaved.pictureFolder));
}

// Into the data folder when that is another folder; path: where it went.
bool WriteIntoDataFolder(const UnsavedPicture& unsaved, wxString* path)
{
    if (!OtherDataFolder(unsaved))
        return false;
    // The path is set only on success.
    const wxString there = unsaved.dataFolder + unsaved.name;
    if (!picture::WriteNewPictureFile(there, unsaved.bytes, nullptr))
        return false;
    *path = there;
    return true;
}

// Into the picture folder, else the data folder; why: the picture folder's failure.
bool WriteSomewhere(const UnsavedPicture& unsaved, wxString* path, wxString* why)
{
    *path = unsaved.pictureFolder + unsaved.name;
    // On a data-folder success the path is overwritten with the data-folder path. The reason holds
    // only the picture folder's failure.
    return picture::WriteNewPictureFile(*path, unsaved.bytes, why) || WriteIntoDataFolder(unsaved, path);
}

wxString SavedAs(const wxString& path)
{
    return wxString::Format("The kept picture was saved as %s.", path);
}

} // namespace

wxString KeptPicturesNote(size_t kept)
{
    if (kept == 0)
        return wxString();
    // For example, 1 gives "1 picture kept, not yet saved" and 3 gives "3 pictures kept, not yet
    // saved".
    return wxString::Format("%zu %s kept, not yet saved", kept, kept == 1 ? "picture" : "pictures");
}

wxString WithKeptPicturesNote(const wxString& text, size_t kept)
{
    const wxString note = KeptPicturesNote(kept);
    if (note.empty())
        return text;
    // The note is appended after " | ", or stands alone when the text is empty.
    return text.empty() ? note : text + " | " + note;
}

picture::PictureSaveResult PictureKeeper::Keep(UnsavedPicture unsaved, const wxString& why,
                                               const wxDateTime& now)
{
    picture::PictureSaveResult result;
    // Only the data folder is tried here, since the caller has just seen the picture folder fail.
    if (WriteIntoDataFolder(unsaved, &result.path)) {
        result.saved = true;
        result.message = MessageWithCause(
            wxString::Format(
                "The picture was saved in the data folder, as %s: the picture folder did not take it.",
                result.path),
            why);
        return result;
    }
    result.path = unsaved.pictureFolder + unsaved.name;
    wxString text = MessageWithCause(
        wxString::Format("The picture could not be saved. It is kept, and saved as %s as soon as the picture "
                         "folder can be written (tried every %d seconds).",
                         result.path, RETRY_SECONDS),
        why);
    // Restarts the retry wait, so the first Retry comes RETRY_SECONDS later.
    lastTry = now; // the picture folder has just failed
    kept.push_back(std::move(unsaved));
    if (kept.size() > MAX_KEPT) {
        // Named before pop_front removes it. With MAX_KEPT pictures already held, the new one
        // pushes out the oldest.
        text += wxString::Format("\nThe oldest picture kept, %s, is dropped and lost: at most %d are kept.",
                                 kept.front().name, static_cast<int>(MAX_KEPT));
        kept.pop_front();
    }
    result.message = text;
    return result;
}

std::vector<wxString> PictureKeeper::Retry(const wxDateTime& now)
{
    std::vector<wxString> messages;
    if (kept.empty())
        return messages;
    // A clock set back is no reason to wait longer.
    if (lastTry.IsValid() && now >= lastTry && now < lastTry + wxTimeSpan::Seconds(RETRY_SECONDS))
        return messages;
    lastTry = now;
    for (auto it = kept.begin(); it != kept.end();) {
        wxString path;
        if (WriteSomewhere(*it, &path, nullptr)) {
            messages.push_back(SavedAs(path));
            // erase returns the next element, so failed pictures stay queued in their order.
            it = kept.erase(it);
        } else {
            ++it;
        }
    }
    return messages;
}

std::vector<wxString> PictureKeeper::Flush()
{
    std::vector<wxString> messages;
    for (const UnsavedPicture& unsaved : kept) {
        wxString path, why;
        if (WriteSomewhere(unsaved, &path, &why)) {
            messages.push_back(SavedAs(path));
            continue;
        }
        const wxString lost = MessageWithCause(
            wxString::Format("The picture %s could not be saved and is lost.", unsaved.name), why);
        // Also printed to stderr, since the caller may have no window left to show it.
        std::fprintf(stderr, "%s\n", static_cast<const char*>(lost.utf8_str()));
        messages.push_back(lost);
    }
    // Lost pictures are dropped with the saved ones; nothing stays kept after a Flush.
    kept.clear();
    return messages;
}
