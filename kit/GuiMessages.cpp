#include "kit/GuiMessages.h"

#include "kit/ModalLoops.h"
#include "platform/Messages.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/thread.h>
#include <wx/utils.h>

#include <cstdio>

namespace {
// The toolkit's log (its own errors, and what the programs log) in the program's boxes, through the
// one queue: a question never comes on top of a log box a person is answering, and a path or name
// the text quotes is cut as other messages cut it. A box comes once the code that logged has
// returned, as the toolkit's own log boxes did, under the same captions.
class QueuedLog : public wxLog {
public:
    // The toolkit flushes its log once more past the program's end, where no loop shows what waits.
    void Flush() override
    {
        if (!wxEventLoopBase::GetActive())
            ShowWaitingMessages();
    }

protected:
    void DoLogRecord(wxLogLevel level, const wxString& text, const wxLogRecordInfo&) override
    {
        const char* kind = nullptr;
        long icon = 0;
        switch (level) {
        case wxLOG_FatalError:
        case wxLOG_Error:
            kind = "%s Error";
            icon = wxICON_ERROR;
            break;
        case wxLOG_Warning:
            kind = "%s Warning";
            icon = wxICON_EXCLAMATION;
            break;
        case wxLOG_Message:
            kind = "%s Information";
            icon = wxICON_INFORMATION;
            break;
        default:
            return; // status, verbose and debug lines were never shown in a box
        }
        const wxString name = wxTheApp ? wxTheApp->GetAppDisplayName() : wxString();
        const wxString caption = wxString::Format(wxGetTranslation(kind), name);
        const wxString shown = QuotedPartsCut(text);
        WriteWholeWhereCut(caption, text, shown);
        ShowMessageLater(shown, caption, wxOK | icon);
    }
};
} // namespace

void InstallGuiMessageHandler(MessageBoxFunction showBox)
{
    WatchModalLoops();
    delete wxLog::SetActiveTarget(new QueuedLog);
    if (!showBox)
        showBox = [](const wxString& text, const wxString& caption, long style, wxWindow* parent) {
            return wxMessageBox(text, caption, style, parent);
        };
    SetMessageHandler([showBox](const wxString& text, const wxString& caption, long style, wxWindow* parent) {
        // Once the program ends at a person's word, nobody is left to answer.
        const bool stopping = StopAsked();
        if (wxIsMainThread() && !stopping) {
            wxBusyCursorSuspender pointer; // a message waits for a click, even in the middle of long work
            // A box wider than the screen cannot be shown at all, and would wait unseen.
            const wxString shown = LongWordsCut(text);
            WriteWholeWhereCut(caption, text, shown);
            return showBox(shown, caption, style, parent);
        }
        const wxScopedCharBuffer c = caption.utf8_str();
        const wxScopedCharBuffer t = text.utf8_str();
        std::fprintf(stderr, "%s: %s\n", c.data(), t.data());
        if (IsQuestion(style))
            return AnswerWithoutAsking(style); // off the GUI thread, ShowMessage keeps these from here
        if (wxTheApp && !stopping) // in turn with the others, without its parent, which may be gone by then
            wxTheApp->CallAfter([text, caption, style] { ShowMessage(text, caption, style); });
        return wxOK;
    });
}
