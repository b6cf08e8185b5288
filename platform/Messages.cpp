#include "platform/Messages.h"

#include <wx/thread.h>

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

void WriteToStandardError(const wxString& caption, const wxString& text, const char* note)
{
    const wxScopedCharBuffer c = caption.utf8_str();
    const wxScopedCharBuffer t = text.utf8_str();
    std::fprintf(stderr, "%s: %s%s\n", c.data(), t.data(), note);
}
} // namespace

wxString MessageWithCause(const wxString& text, const wxString& cause)
{
    if (cause.empty())
        return text;
    const size_t end = text.find('\n');
    if (end == wxString::npos)
        return text + "\n" + cause;
    return text.substr(0, end + 1) + cause + "\n" + text.substr(end + 1);
}

bool IsQuestion(long style)
{
    return (style & (wxYES_NO | wxCANCEL)) != 0;
}

int AnswerWithoutAsking(long style)
{
    return (style & wxCANCEL) ? wxCANCEL : wxNO;
}

int ShowMessage(const wxString& text, const wxString& caption, long style, wxWindow* parent)
{
    if (IsQuestion(style) && !wxIsMainThread()) {
        const int answer = AnswerWithoutAsking(style);
        WriteToStandardError(caption, text,
                             answer == wxCANCEL ? " [asked off the GUI thread: cancelled]"
                                                : " [asked off the GUI thread: answered no]");
        return answer;
    }
    MessageHandler handler;
    {
        std::lock_guard<std::mutex> lock(handlerLock);
        handler = CurrentHandler();
    }
    if (handler)
        return handler(text, caption, style, parent);
    WriteToStandardError(caption, text, "");
    return DefaultAnswer(style);
}

MessageHandler SetMessageHandler(MessageHandler handler)
{
    std::lock_guard<std::mutex> lock(handlerLock);
    MessageHandler old = CurrentHandler();
    CurrentHandler() = std::move(handler);
    return old;
}
