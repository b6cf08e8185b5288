#pragma once
// The progress dialog, with Cancel, of a long read on the window's thread (a file with much junk
// before its records, a compressed file that unpacks to a great deal). It shows only once the read
// has lasted a moment, so that an ordinary open flashes nothing, and while it shows the window
// keeps answering.
#include "core/ReadProgress.h"

#include <wx/progdlg.h>
#include <wx/stopwatch.h>
#include <wx/string.h>

#include <memory>

class ReadProgressDialog {
public:
    // path: the file being read, named in the dialog.
    ReadProgressDialog(const wxString& title, const wxString& path);
    ~ReadProgressDialog();

    ReadProgressDialog(const ReadProgressDialog&) = delete;
    ReadProgressDialog& operator=(const ReadProgressDialog&) = delete;

    // What the reader is given; it refers to this dialog, which must outlive the read.
    ReadProgress Callback();

private:
    bool Tell(ReadStage stage, uint64_t done, uint64_t total);

    wxString title;
    wxString name;
    wxStopWatch clock;
    long shownAt = 0;
    std::unique_ptr<wxProgressDialog> dialog;
};
