#include "kit/GuiMessages.h"

#include "kit/ModalLoops.h"
#include "platform/Messages.h"

#include <wx/app.h>
#include <wx/msgdlg.h>
#include <wx/thread.h>
#include <wx/utils.h>

#include <cstdio>

void InstallGuiMessageHandler(MessageBoxFunction showBox)
{
    WatchModalLoops();
    if (!showBox)
        showBox = [](const wxString& text, const wxString& caption, long style, wxWindow* parent) {
            return wxMessageBox(text, caption, style, parent);
        };
    SetMessageHandler([showBox](const wxString& text, const wxString& caption, long style, wxWindow* parent) {
        // Once the program ends at a person's word, nobody is left to answer.
        const bool stopping = StopAsked();
        if (wxIsMainThread() && !stopping) {
            wxBusyCursorSuspender pointer; // a message waits for a click, even in the middle of long work
            return showBox(text, caption, style, parent);
        }
        const wxScopedCharBuffer c = caption.utf8_str();
        const wxScopedCharBuffer t = text.utf8_str();
        std::fprintf(stderr, "%s: %s\n", c.data(), t.data());
        if (IsQuestion(style))
            return AnswerWithoutAsking(style); // off the GUI thread, ShowMessage keeps these from here
        if (wxTheApp && !stopping)
            wxTheApp->CallAfter([showBox, text, caption, style] { showBox(text, caption, style, nullptr); });
        return wxOK;
    });
}
