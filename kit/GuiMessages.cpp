#include "kit/GuiMessages.h"

#include "kit/ModalLoops.h"
#include "kit/WindowFit.h"
#include "platform/Messages.h"

#include <wx/app.h>
#include <wx/display.h>
#include <wx/evtloop.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/settings.h>
#include <wx/thread.h>
#include <wx/utils.h>

#include <algorithm>
#include <cstdio>
#include <dlfcn.h>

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

template <typename F>
F Gtk(const char* name)
{
    return reinterpret_cast<F>(dlsym(RTLD_DEFAULT, name));
}

using TypeOf = unsigned long (*)();
using InstanceIsA = int (*)(void*, unsigned long);

// GTK sizes its message box to the message alone: a short text under a longer caption (an About
// box) left the window manager a title bar too narrow for the caption, which it cut. A box is made
// as wide as its title bar needs as it is realised (GTK's realize signal: the hooks of its show
// signal run only once the box is mapped, whereas the box takes its size and maps after its
// realisation), within the screen's work area. Returns true: it stays for every box.
int WidenForTitle(void*, unsigned, const void* values, void*)
{
    using GetObject = void* (*)(const void*);
    using Title = const char* (*)(void*);
    using GetSize = void (*)(void*, int*, int*);
    using SetSize = void (*)(void*, int, int);
    static const auto object = Gtk<GetObject>("g_value_get_object");
    static const auto isA = Gtk<InstanceIsA>("g_type_check_instance_is_a");
    static const auto messageBox = Gtk<TypeOf>("gtk_message_dialog_get_type");
    static const auto title = Gtk<Title>("gtk_window_get_title");
    static const auto getSize = Gtk<GetSize>("gtk_widget_get_size_request");
    static const auto setSize = Gtk<SetSize>("gtk_widget_set_size_request");
    void* box = object ? object(values) : nullptr; // the instance the signal is emitted on
    if (!box || !isA || !messageBox || !title || !getSize || !setSize || !isA(box, messageBox()))
        return 1;
    const char* caption = title(box);
    if (!caption || !*caption)
        return 1;
    const int area = wxDisplay(0u).GetClientArea().width;
    const int needed =
        std::min(TitleBarWidthFor(wxString::FromUTF8(caption), wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT)),
                 area);
    int width = -1, height = -1;
    getSize(box, &width, &height);
    if (width < needed)
        setSize(box, needed, height);
    return 1;
}

void WidenMessageBoxesForTheirTitles()
{
    using ClassRef = void* (*)(unsigned long);
    using Lookup = unsigned (*)(const char*, unsigned long);
    using Hook = int (*)(void*, unsigned, const void*, void*);
    using AddHook = unsigned long (*)(unsigned, unsigned, Hook, void*, void (*)(void*));
    static bool added = false;
    const auto widgetType = Gtk<TypeOf>("gtk_widget_get_type");
    const auto classRef = Gtk<ClassRef>("g_type_class_ref");
    const auto lookup = Gtk<Lookup>("g_signal_lookup");
    const auto addHook = Gtk<AddHook>("g_signal_add_emission_hook");
    if (added || !widgetType || !classRef || !lookup || !addHook)
        return;
    classRef(widgetType()); // its signals exist once its class does; kept for the program's life
    if (const unsigned realize = lookup("realize", widgetType())) {
        addHook(realize, 0, &WidenForTitle, nullptr, nullptr);
        added = true;
    }
}
} // namespace

void InstallGuiMessageHandler(MessageBoxFunction showBox)
{
    WatchModalLoops();
    WidenMessageBoxesForTheirTitles();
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
