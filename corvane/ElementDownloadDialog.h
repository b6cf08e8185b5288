#pragma once
// The window part of an element download: a small dialog with Cancel beside the tracker while the
// download runs on its own thread (ElementDownload). The owner polls it from a timer of the
// window's thread; nothing here runs an event loop of its own, so the heartbeat, the GPS output
// and repaints go on in the program's loop meanwhile. Deleting it takes the dialog away, cancels a
// download still running and waits for its thread.
#include "passes/ElementDownload.h"

#include <wx/dialog.h>
#include <wx/string.h>
#include <wx/weakref.h>

class wxButton;
class wxGauge;
class wxStaticText;

// The dialog: what is being fetched, the bytes received so far, a pulsing bar and Cancel (its
// close box and Escape cancel too).
class ElementDownloadWindow : public wxDialog {
public:
    ElementDownloadWindow(wxWindow* parent, const wxString& source);
    void ShowReceived(size_t bytes);
    bool CancelPressed() const { return cancelPressed; }

private:
    void OnCancel(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);

    wxStaticText* received = nullptr;
    wxGauge* gauge = nullptr;
    wxButton* cancel = nullptr;
    bool cancelPressed = false;
};

class ElementDownloadDialog {
public:
    // Starts the download and shows the dialog over parent (null: over no window).
    ElementDownloadDialog(wxWindow* parent, const ElementService& service);
    ~ElementDownloadDialog();
    ElementDownloadDialog(const ElementDownloadDialog&) = delete;
    ElementDownloadDialog& operator=(const ElementDownloadDialog&) = delete;

    // Brings the dialog up to date and passes its Cancel on; true once the download has ended (the
    // dialog is gone then).
    bool Poll();
    // The answer, once Poll() said the download ended.
    const HttpResponse& Result() { return job.Result(); }

private:
    void CloseWindow();

    ElementDownload job;
    // Gone with its parent if that goes first.
    wxWeakRef<ElementDownloadWindow> window;
};
