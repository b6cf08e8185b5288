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

// A message that only informs of a state that may change (a port that does not open, a server
// lost), shown as ShowMessage shows it. One that has to wait its turn is checked when the turn
// comes: when stillTrue says the state has changed since (the port was taken meanwhile), it is not
// shown, and standard error says so with its text.
void ShowMessageWhile(const wxString& text, const wxString& caption, long style,
                      std::function<bool()> stillTrue);

// A message of the program's own words with the cause of a failure as its second line (after the
// first line of text); the text alone when there is no cause.
wxString MessageWithCause(const wxString& text, const wxString& cause);

// A text typed or read (a field, a setting, a line of a file) as a message quotes it: at most
// QUOTED_TEXT_MAX characters, a longer one cut there and ended with "…", so that the box stays
// narrower than a screen and keeps its button; a line break, tab or other control character is
// shown as a blank, so that the quote stays on its line.
constexpr size_t QUOTED_TEXT_MAX = 48;
wxString QuotedForMessage(const wxString& text);

// A text of another's words (the toolkit's log) with every part it quotes, between ' ' or " ",
// cut as QuotedForMessage cuts it, but for a path's end: a quoted path keeps its last '/' and its
// file's name where they fit, after as much of its start as fits and "…"; the rest is kept. A
// quote opens after a blank, a bracket or the start and closes before one or the end, so that an
// apostrophe (couldn't) is no quote.
wxString QuotedPartsCut(const wxString& text);

// A text as a box shows it: a word (a run without blanks, such as a long path) that the box could
// not wrap and that would make it wider than a screen is cut in its middle to LONGEST_WORD_SHOWN
// characters, its start and its end kept around "…": the end is the path's last '/' and the file's
// name where they fit with a character of the start, else the word's last half; the rest is kept.
constexpr size_t LONGEST_WORD_SHOWN = 80;
wxString LongWordsCut(const wxString& text);

// Where a box shows a message cut (shown, as one of the rules above left it, is not text), writes
// the whole text to standard error as "caption: text", so that nothing of it is lost.
void WriteWholeWhereCut(const wxString& caption, const wxString& text, const wxString& shown);

// True for a message that asks (yes/no, or with cancel) rather than only informs.
bool IsQuestion(long style);
// What a question gets when nobody may be asked: wxCANCEL when it offers cancel, else wxNO.
int AnswerWithoutAsking(long style);

// Work that must never wait for a person (the tracker's heartbeat) runs inside a
// MessagesAfterWork on the GUI thread. A message raised there is not shown at once: the work goes
// on, and the message is shown once the outermost such work has returned, from the event loop, so
// that a box nobody answers holds up nothing (a modal box outside the work lets timers run). A
// message that is already waiting or on show is not shown again beside it. Messages wait their
// turn: one box at a time, in the order raised, and none on top of a box the service shows: a
// message raised while one is on show waits behind it (a question the program asks by itself
// included), and one that only informs waits the same way even outside such work. A message that
// waits behind another box is written to standard error as it is raised, with the time, so that
// what happens is told even while nobody answers. What waits is bounded, so that a fault raised at
// every tick with a changing text (a count, a time) piles up no boxes: a message that only informs
// takes the place of a waiting one with its caption and first line, and past MAX_WAITING_MESSAGES
// such messages waiting, it goes to standard error only (with the time). A question asked with
// ShowMessage inside such work cannot wait for its answer: it is answered as nobody-there
// (AnswerWithoutAsking) and written to standard error; questions that may come there are asked
// with ShowMessageThen.
constexpr size_t MAX_WAITING_MESSAGES = 8;
class MessagesAfterWork {
public:
    MessagesAfterWork();
    ~MessagesAfterWork();
    MessagesAfterWork(const MessagesAfterWork&) = delete;
    MessagesAfterWork& operator=(const MessagesAfterWork&) = delete;
};

// True on the GUI thread while a MessagesAfterWork lives.
bool MessagesWaitForWork();

// What is done with the answer to a question once it comes.
using AnswerAction = std::function<void(int answer)>;

// A message whose answer is acted on when it comes: outside such work it is shown at once and
// `then` runs before this returns; inside, both wait until the work has returned, so `then` must
// look at the program as it is when the answer comes (what it needs may have changed or gone).
// When the same message is already waiting or on show, nothing more happens: `then` is not called.
void ShowMessageThen(const wxString& text, const wxString& caption, long style, AnswerAction then);

// A message shown once the code that raised it has returned to the event loop, in turn with the
// waiting messages: the toolkit's log, which may be written from the middle of anything. Off the
// GUI thread, or with no program to come back to, it is ShowMessage.
void ShowMessageLater(const wxString& text, const wxString& caption, long style);

// Shows at once what waits, unless work or a box is up: for the program's end, past its last event
// loop, where nothing would come back to show it.
void ShowWaitingMessages();

// For the program's end at a person's word (Quit confirmed), which no box may hold up: what waits
// to be shown is written to standard error, with the time, and not shown. A question among it is
// answered as nobody-there (AnswerWithoutAsking); a dialog of the program's own is named by its key.
void WaitingMessagesToStandardError();

// A dialog of the program's own that waits for a person (a report), shown as a message is: at
// once, or once the work has returned, in turn with the messages. `key` tells two alike apart.
void ShowDialogWhenFree(const wxString& key, std::function<void()> show);

// Installs a handler and returns the previous one. An empty handler restores the default, which
// writes the message to standard error and answers wxOK (or wxYES for a yes/no question).
MessageHandler SetMessageHandler(MessageHandler handler);
