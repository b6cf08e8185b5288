/*
 * Replaces the message handler while the recorder lives and puts the previous handler back at its
 * end. Meanwhile each message is appended under the lock and answered from the queue that Answer
 * fills, first in, first out.
 */
#include "platform/testing/MessageRecorder.h"

MessageRecorder::MessageRecorder()
{
    previous =
        SetMessageHandler([this](const wxString& text, const wxString& caption, long style, wxWindow*) {
            std::lock_guard<std::mutex> hold(lock);
            messages.push_back({text, caption, style});
            if (answers.empty())
                return (style & wxYES_NO) ? wxYES : wxOK; // as the default handler answers
            const int a = answers.front();
            answers.pop_front();
            return a;
        });
}

MessageRecorder::~MessageRecorder()
{
    SetMessageHandler(previous);
}

void MessageRecorder::Answer(int button)
{
    std::lock_guard<std::mutex> hold(lock);
    answers.push_back(button);
}

size_t MessageRecorder::Count() const
{
    std::lock_guard<std::mutex> hold(lock);
    return messages.size();
}

void MessageRecorder::Clear()
{
    std::lock_guard<std::mutex> hold(lock);
    messages.clear();
}
