#pragma once
// The pictures of passes that could not be written into the picture folder at loss of signal (a
// disk unplugged, a folder gone), kept in memory and written as soon as a folder takes them: into
// the data folder at once when that is another folder, else into the picture folder when it can
// be written again, tried every RETRY_SECONDS of the tracker's clock. A kept picture keeps its
// file name and bytes, so the file written later is the one the pass would have left. A written
// picture never replaces another file. At most MAX_KEPT are kept; beyond that the oldest goes,
// and the message names it.
#include "passes/picture/PictureFile.h"

#include <wx/datetime.h>
#include <wx/string.h>

#include <deque>
#include <string>
#include <vector>

struct UnsavedPicture {
    wxString name;          // the file name it was given (serial, satellite, date)
    std::string bytes;      // the whole file
    wxString pictureFolder; // where it belongs, ending with its separator
    wxString dataFolder;    // the other place it may go, ending with its separator; empty: none
};

// What the status bar says while pictures are kept: "1 picture kept, not yet saved", "N pictures
// kept, not yet saved"; nothing with none.
wxString KeptPicturesNote(size_t kept);
// A status field's own text with that note after it; the text alone with none kept.
wxString WithKeptPicturesNote(const wxString& text, size_t kept);

class PictureKeeper {
public:
    static constexpr size_t MAX_KEPT = 4;
    static constexpr int RETRY_SECONDS = 30;

    // A picture the picture folder did not take (why: that failure's message). Written into the
    // data folder when that is another folder and takes it (saved, with its path), else kept
    // (saved false, the path it is meant to have). The message tells the user which, with why.
    picture::PictureSaveResult Keep(UnsavedPicture unsaved, const wxString& why, const wxDateTime& now);
    // The tick's call: once RETRY_SECONDS have passed since the last try (or the clock went back),
    // each kept picture into its picture folder, else its data folder. A message for each picture
    // written, saying where; none for those still kept.
    std::vector<wxString> Retry(const wxDateTime& now);
    // At the end of the program: one more try of each, as Retry; those that still cannot be written
    // are lost, each named in a message (and on standard error, in case nobody sees the box).
    std::vector<wxString> Flush();

    const std::deque<UnsavedPicture>& Kept() const { return kept; }

private:
    std::deque<UnsavedPicture> kept;
    wxDateTime lastTry;
};
