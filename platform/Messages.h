#pragma once
// The one road for messages to the user. Programs with windows install a handler that shows a
// message box; headless code and tests never touch the GUI. Tests answer and check messages with
// MessageRecorder (platform/testing/MessageRecorder.h).
//
// Off the GUI thread nobody is asked: a worker must neither wait for the user nor call the GUI, so
// a question from there never reaches the handler. It is written to standard error and answered
// wxCANCEL when it offers cancel, else wxNO. Messages that only inform reach the handler from any
// thread.
#include <wx/defs.h>
#include <wx/string.h>
#include <functional>

class wxWindow;

using MessageHandler =
    std::function<int(const wxString& text, const wxString& caption, long style, wxWindow* parent)>;

// Shows a message and returns the button chosen (wxOK, wxYES, wxNO, wxCANCEL), as wxMessageBox does.
int ShowMessage(const wxString& text, const wxString& caption = "Message", long style = wxOK | wxCENTRE,
                wxWindow* parent = nullptr);

// A message of the program's own words with the cause of a failure as its second line (after the
// first line of text); the text alone when there is no cause.
wxString MessageWithCause(const wxString& text, const wxString& cause);

// True for a message that asks (yes/no, or with cancel) rather than only informs.
bool IsQuestion(long style);
// What a question gets when nobody may be asked: wxCANCEL when it offers cancel, else wxNO.
int AnswerWithoutAsking(long style);

// Installs a handler and returns the previous one. An empty handler restores the default, which
// writes the message to standard error and answers wxOK (or wxYES for a yes/no question).
MessageHandler SetMessageHandler(MessageHandler handler);
