#include "platform/Messages.h"

#include <wx/app.h>
#include <wx/datetime.h>
#include <wx/evtloop.h>
#include <wx/thread.h>

#include <algorithm>
#include <cstdio>
#include <deque>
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

// For a message that is not shown now: read later, the time tells when it happened.
void WriteToStandardErrorWithTime(const wxString& caption, const wxString& text, const char* note)
{
    const wxString now = wxDateTime::Now().FormatISOCombined(' ');
    const wxScopedCharBuffer when = now.utf8_str();
    const wxScopedCharBuffer c = caption.utf8_str();
    const wxScopedCharBuffer t = text.utf8_str();
    std::fprintf(stderr, "%s %s: %s%s\n", when.data(), c.data(), t.data(), note);
}
// A message that waits for the work that raised it to return. Only the GUI thread touches these.
struct Waiting {
    wxString key; // caption and text: the same message is not shown twice at a time
    wxString text;
    wxString caption;
    long style = 0;
    std::function<void()> dialog; // a dialog of the program's own in place of the message
    AnswerAction then;
    std::function<bool()> stillTrue; // when given: false once the state the message tells has changed
};
int workDepth = 0;
std::deque<Waiting> waiting;
bool showingWaiting = false; // the waiting messages are being shown, one box at a time
wxString keyOnShow;
bool showPosted = false;
int boxesOnShow = 0; // boxes the handler shows on the GUI thread now, the waiting ones' included

wxString KeyOf(const wxString& caption, const wxString& text)
{
    return caption + '\x1f' + text;
}

bool AlreadyThere(const wxString& key)
{
    if (showingWaiting && keyOnShow == key)
        return true;
    for (const Waiting& w : waiting)
        if (w.key == key)
            return true;
    return false;
}

void ShowWaiting();
void PostShowWaiting(bool loopToCome = false);

int Deliver(const wxString& text, const wxString& caption, long style, wxWindow* parent)
{
    MessageHandler handler;
    {
        std::lock_guard<std::mutex> lock(handlerLock);
        handler = CurrentHandler();
    }
    if (!handler) {
        WriteToStandardError(caption, text, "");
        return DefaultAnswer(style);
    }
    if (!wxIsMainThread())
        return handler(text, caption, style, parent);
    // What waits comes once this box has been answered, not on top of it.
    ++boxesOnShow;
    const int answer = handler(text, caption, style, parent);
    if (--boxesOnShow == 0)
        PostShowWaiting();
    return answer;
}

// A box is up now (whose loop runs the caller): another may not come on top of it.
bool BoxOnShow()
{
    return boxesOnShow > 0 || showingWaiting;
}

// A box is up, or others wait before it: a message kept now is not seen for a while.
bool BoxInTheWay()
{
    return BoxOnShow() || !waiting.empty();
}

// Shows what waits from the event loop; with no loop running, at once, unless one is still to come
// (start-up, before the main loop runs, is still on the stack).
void PostShowWaiting(bool loopToCome)
{
    if (showPosted || showingWaiting || waiting.empty())
        return;
    // wxAppConsole: this library has no GUI, whatever the program has.
    if (wxAppConsole* app = wxAppConsole::GetInstance(); app && (loopToCome || wxEventLoopBase::GetActive())) {
        showPosted = true;
        app->CallAfter([] { ShowWaiting(); });
    } else {
        ShowWaiting(); // no event loop to come back to: the work has returned, show them now
    }
}

void ShowWaiting()
{
    showPosted = false;
    // Work that lets events run (a yield) is not over yet, or a box is up (whose loop runs this):
    // the end of either posts this again.
    if (workDepth > 0 || showingWaiting || boxesOnShow > 0)
        return;
    showingWaiting = true;
    // Messages raised while one is on show (ticks go on meanwhile) join the queue.
    while (!waiting.empty()) {
        Waiting next = std::move(waiting.front());
        waiting.pop_front();
        if (next.stillTrue && !next.stillTrue()) {
            WriteToStandardErrorWithTime(next.caption, next.text, " [not shown: no longer so]");
            continue;
        }
        keyOnShow = next.key;
        int answer = wxOK;
        if (next.dialog)
            next.dialog();
        else
            answer = Deliver(next.text, next.caption, next.style, nullptr); // its parent may be gone
        keyOnShow.clear();
        if (next.then)
            next.then(answer);
    }
    showingWaiting = false;
}

bool OnlyInforms(const Waiting& w)
{
    return !w.dialog && !w.then;
}

// Keeps a message for after the work, unless the same one is already there; a message that only
// informs takes the place of a waiting one alike (caption and first line), and is not kept past
// the bound.
void Keep(Waiting w)
{
    if (AlreadyThere(w.key)) {
        // Said again now: the one that waits is as true as this.
        for (Waiting& there : waiting)
            if (there.key == w.key)
                there.stillTrue = w.stillTrue;
        return;
    }
    const bool behindAnother = BoxInTheWay();
    if (OnlyInforms(w)) {
        const wxString firstLine = w.text.BeforeFirst('\n');
        size_t informing = 0;
        for (Waiting& there : waiting) {
            if (!OnlyInforms(there))
                continue;
            ++informing;
            if (there.caption == w.caption && there.text.BeforeFirst('\n') == firstLine) {
                WriteToStandardErrorWithTime(w.caption, w.text, " [waits behind another box]");
                there = std::move(w);
                return;
            }
        }
        if (informing >= MAX_WAITING_MESSAGES) {
            WriteToStandardErrorWithTime(w.caption, w.text, " [not shown: too many messages wait]");
            return;
        }
    }
    if (behindAnother && !w.dialog)
        WriteToStandardErrorWithTime(w.caption, w.text, " [waits behind another box]");
    waiting.push_back(std::move(w));
}

// A question nobody may be asked: answered as AnswerWithoutAsking says, and the text written to
// standard error with why.
int AnswerUnasked(const wxString& text, const wxString& caption, long style, const char* why)
{
    const int answer = AnswerWithoutAsking(style);
    WriteToStandardError(caption, text,
                         wxString::Format(" [%s: %s]", why, answer == wxCANCEL ? "cancelled" : "answered no")
                             .utf8_str());
    return answer;
}
} // namespace

MessagesAfterWork::MessagesAfterWork()
{
    if (wxIsMainThread())
        ++workDepth;
}

MessagesAfterWork::~MessagesAfterWork()
{
    if (!wxIsMainThread())
        return;
    if (--workDepth == 0)
        PostShowWaiting();
}

bool MessagesWaitForWork()
{
    return wxIsMainThread() && workDepth > 0;
}

void ShowMessageThen(const wxString& text, const wxString& caption, long style, AnswerAction then)
{
    if (!wxIsMainThread()) {
        const int answer = ShowMessage(text, caption, style);
        if (wxAppConsole* app = wxAppConsole::GetInstance(); then && app)
            app->CallAfter([then, answer] { then(answer); }); // acted on by the GUI thread
        else if (then)
            then(answer);
        return;
    }
    const wxString key = KeyOf(caption, text);
    if (workDepth > 0 || AlreadyThere(key) || BoxOnShow()) {
        Keep({key, text, caption, style, {}, std::move(then), {}}); // the end of the work or the box shows it
        return;
    }
    const int answer = Deliver(text, caption, style, nullptr);
    if (then)
        then(answer);
}

void ShowMessageLater(const wxString& text, const wxString& caption, long style)
{
    if (!wxIsMainThread() || !wxAppConsole::GetInstance()) {
        ShowMessage(text, caption, style);
        return;
    }
    Keep({KeyOf(caption, text), text, caption, style, {}, {}, {}});
    PostShowWaiting(true);
}

void ShowWaitingMessages()
{
    if (wxIsMainThread())
        ShowWaiting();
}

void WaitingMessagesToStandardError()
{
    if (!wxIsMainThread())
        return;
    std::deque<Waiting> due;
    due.swap(waiting);
    for (Waiting& w : due) {
        if (w.dialog) {
            const wxString key = w.key.AfterFirst('\x1f');
            WriteToStandardErrorWithTime(key.BeforeFirst('\n'), key.AfterFirst('\n'),
                                         " [not shown: the program ends]");
            continue;
        }
        WriteToStandardErrorWithTime(w.caption, w.text, " [not shown: the program ends]");
        if (w.then)
            w.then(AnswerWithoutAsking(w.style));
    }
}

void ShowDialogWhenFree(const wxString& key, std::function<void()> show)
{
    if (workDepth > 0 && wxIsMainThread()) {
        Keep({KeyOf("", key), wxString(), wxString(), 0, std::move(show), {}, {}});
        return;
    }
    if (show)
        show();
}

wxString MessageWithCause(const wxString& text, const wxString& cause)
{
    if (cause.empty())
        return text;
    const size_t end = text.find('\n');
    if (end == wxString::npos)
        return text + "\n" + cause;
    return text.substr(0, end + 1) + cause + "\n" + text.substr(end + 1);
}

namespace {
// How much of the end of a path cut to max characters around "…" is kept: its last '/' and the
// file's name after it, where they leave room for "…" and a character of the path's start; else 0.
size_t NameKept(const wxString& path, size_t max)
{
    const size_t slash = path.rfind('/');
    if (slash == wxString::npos || slash == 0)
        return 0;
    const size_t name = path.length() - slash;
    return name + 2 <= max ? name : 0;
}
} // namespace

wxString QuotedPartsCut(const wxString& text)
{
    const auto edge = [](wxUniChar c) {
        return wxIsspace(c) || c == '(' || c == ')' || c == '[' || c == ']' || c == ':' || c == ',' || c == '.' ||
               c == ';' || c == '\n';
    };
    wxString out;
    size_t from = 0;
    const size_t n = text.length();
    for (size_t open = 0; open < n; ++open) {
        const wxUniChar mark = text[open];
        if ((mark != '\'' && mark != '"') || (open > 0 && !edge(text[open - 1])))
            continue;
        size_t close = open + 1;
        while (close < n && !(text[close] == mark && (close + 1 == n || edge(text[close + 1]))))
            ++close;
        if (close >= n)
            continue;
        const wxString quoted = text.substr(open + 1, close - open - 1);
        if (quoted.length() > QUOTED_TEXT_MAX) {
            const size_t name = NameKept(quoted, QUOTED_TEXT_MAX);
            const wxString shown =
                name == 0 ? QuotedForMessage(quoted)
                          : QuotedForMessage(quoted.substr(0, QUOTED_TEXT_MAX - 1 - name)) +
                                wxUniChar(0x2026) + QuotedForMessage(quoted.substr(quoted.length() - name));
            out += text.substr(from, open + 1 - from) + shown;
            from = close;
        }
        open = close;
    }
    return out + text.substr(from);
}

wxString LongWordsCut(const wxString& text)
{
    wxString out;
    size_t start = 0;
    const size_t n = text.length();
    while (start < n) {
        size_t end = start;
        while (end < n && !wxIsspace(text[end]))
            ++end;
        const size_t length = end - start;
        if (length > LONGEST_WORD_SHOWN) {
            const size_t tail = std::max(LONGEST_WORD_SHOWN - 1 - (LONGEST_WORD_SHOWN - 1) / 2,
                                         NameKept(text.substr(start, length), LONGEST_WORD_SHOWN));
            const size_t head = LONGEST_WORD_SHOWN - 1 - tail;
            out += text.substr(start, head) + wxUniChar(0x2026) + text.substr(end - tail, tail);
        } else {
            out += text.substr(start, length);
        }
        while (end < n && wxIsspace(text[end]))
            out += text[end++];
        start = end;
    }
    return out;
}

wxString QuotedForMessage(const wxString& text)
{
    const bool cut = text.length() > QUOTED_TEXT_MAX;
    wxString shown;
    shown.reserve(QUOTED_TEXT_MAX + 1);
    for (wxString::const_iterator c = text.begin(); c != text.end(); ++c) {
        if (shown.length() == (cut ? QUOTED_TEXT_MAX - 1 : QUOTED_TEXT_MAX))
            break;
        const wxUniChar::value_type code = (*c).GetValue();
        const bool control = code < 0x20 || (code >= 0x7f && code < 0xa0) || code == 0x2028 || code == 0x2029;
        shown += control ? wxUniChar(' ') : wxUniChar(code);
    }
    if (cut)
        shown += wxUniChar(0x2026); // "…"
    return shown;
}

void WriteWholeWhereCut(const wxString& caption, const wxString& text, const wxString& shown)
{
    if (shown != text)
        WriteToStandardError(caption, text, "");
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
    if (IsQuestion(style) && !wxIsMainThread())
        return AnswerUnasked(text, caption, style, "asked off the GUI thread");
    if (wxIsMainThread() && workDepth > 0) {
        if (IsQuestion(style))
            return AnswerUnasked(text, caption, style, "asked in work that may not wait");
        Keep({KeyOf(caption, text), text, caption, style, {}, {}, {}});
        return wxOK;
    }
    // A notice raised while a box is up (by a timer its loop runs) waits behind it; a question's
    // caller needs its answer now.
    if (wxIsMainThread() && !IsQuestion(style) && BoxOnShow()) {
        Keep({KeyOf(caption, text), text, caption, style, {}, {}, {}}); // the box's end shows it
        return wxOK;
    }
    return Deliver(text, caption, style, parent);
}

void ShowMessageWhile(const wxString& text, const wxString& caption, long style,
                      std::function<bool()> stillTrue)
{
    if (IsQuestion(style) || !wxIsMainThread() || (workDepth == 0 && !BoxOnShow())) {
        ShowMessage(text, caption, style);
        return;
    }
    Keep({KeyOf(caption, text), text, caption, style, {}, {}, std::move(stillTrue)});
}

MessageHandler SetMessageHandler(MessageHandler handler)
{
    std::lock_guard<std::mutex> lock(handlerLock);
    MessageHandler old = CurrentHandler();
    CurrentHandler() = std::move(handler);
    return old;
}
