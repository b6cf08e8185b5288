#pragma once
// The one road for messages to the user. Programs with windows install a handler that shows a
// message box; headless code and tests never touch the GUI. Tests answer and check messages with
// MessageRecorder.
#include <wx/defs.h>
#include <wx/string.h>
#include <deque>
#include <functional>
#include <vector>

class wxWindow;

using MessageHandler =
    std::function<int(const wxString& text, const wxString& caption, long style, wxWindow* parent)>;

// Shows a message and returns the button chosen (wxOK, wxYES, wxNO, wxCANCEL), as wxMessageBox does.
int ShowMessage(const wxString& text, const wxString& caption = "Message", long style = wxOK | wxCENTRE,
                wxWindow* parent = nullptr);

// Installs a handler and returns the previous one. An empty handler restores the default, which
// writes the message to standard error and answers wxOK (or wxYES for a yes/no question).
MessageHandler SetMessageHandler(MessageHandler handler);

struct RecordedMessage {
    wxString text;
    wxString caption;
    long style;
};

// Records every message while it lives, answering from a queue (default wxOK / wxYES).
class MessageRecorder {
public:
    MessageRecorder();
    ~MessageRecorder();
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;

    void Answer(int button) { answers.push_back(button); }
    const std::vector<RecordedMessage>& Messages() const { return messages; }
    size_t Count() const { return messages.size(); }
    void Clear() { messages.clear(); }

private:
    std::vector<RecordedMessage> messages;
    std::deque<int> answers;
    MessageHandler previous;
};
