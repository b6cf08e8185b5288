#include "platform/Messages.h"

#include <cstdio>
#include <mutex>

namespace {
std::mutex handlerLock;
MessageHandler& CurrentHandler()
{
    static MessageHandler handler;
    return handler;
}

int DefaultAnswer(long style)
{
    return (style & wxYES_NO) ? wxYES : wxOK;
}
}  // namespace

int ShowMessage(const wxString& text, const wxString& caption, long style, wxWindow* parent)
{
    MessageHandler handler;
    {
        std::lock_guard<std::mutex> lock(handlerLock);
        handler = CurrentHandler();
    }
    if (handler)
        return handler(text, caption, style, parent);
    const wxScopedCharBuffer c = caption.utf8_str();
    const wxScopedCharBuffer t = text.utf8_str();
    std::fprintf(stderr, "%s: %s\n", c.data(), t.data());
    return DefaultAnswer(style);
}

MessageHandler SetMessageHandler(MessageHandler handler)
{
    std::lock_guard<std::mutex> lock(handlerLock);
    MessageHandler old = CurrentHandler();
    CurrentHandler() = std::move(handler);
    return old;
}

MessageRecorder::MessageRecorder()
{
    previous = SetMessageHandler([this](const wxString& text, const wxString& caption, long style, wxWindow*) {
        messages.push_back({text, caption, style});
        if (answers.empty())
            return DefaultAnswer(style);
        const int a = answers.front();
        answers.pop_front();
        return a;
    });
}

MessageRecorder::~MessageRecorder()
{
    SetMessageHandler(previous);
}
