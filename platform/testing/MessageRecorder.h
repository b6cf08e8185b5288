#pragma once
// Test builds only (library platform_testing): answers and records the messages that reach the
// one road for messages to the user (platform/Messages.h).
#include "platform/Messages.h"

#include <deque>
#include <mutex>
#include <vector>

struct RecordedMessage {
    wxString text;
    wxString caption;
    long style;
};

// Records every message that reaches the handler while it lives (from any thread), answering from
// a queue (default wxOK / wxYES). Read what it recorded once the threads that show messages ended.
class MessageRecorder {
public:
    MessageRecorder();
    ~MessageRecorder();
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;

    void Answer(int button);
    const std::vector<RecordedMessage>& Messages() const { return messages; }
    size_t Count() const;
    void Clear();

private:
    mutable std::mutex lock; // messages may come from several threads at once
    std::vector<RecordedMessage> messages;
    std::deque<int> answers;
    MessageHandler previous;
};
