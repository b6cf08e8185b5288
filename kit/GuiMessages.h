#pragma once
// The message service of the programs with windows: ShowMessage (platform/Messages.h) shows a
// message box. Boxes are only ever shown on the GUI thread.
#include <wx/string.h>

#include <functional>

class wxWindow;

// Shows one box and returns the button chosen; wxMessageBox unless a test gives another.
using MessageBoxFunction =
    std::function<int(const wxString& text, const wxString& caption, long style, wxWindow* parent)>;

// Installs the handler: on the GUI thread the box is shown at once and its answer returned. From
// another thread a box that only informs is handed to the GUI thread and shown there (without
// parent, which may be gone by then); the caller gets wxOK at once, and the text goes to standard
// error as well. A question from another thread never gets here: ShowMessage answers it no (or
// cancel) without asking (platform/Messages.h). The toolkit's log goes the same road from now on:
// its errors, warnings and messages are shown with ShowMessageLater, their quotes cut
// (QuotedPartsCut). Once a stop was asked (kit/ModalLoops.h) no box
// shows: the text goes to standard error and a question is answered as nobody-there.
void InstallGuiMessageHandler(MessageBoxFunction showBox = {});
