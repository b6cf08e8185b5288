#include "kit/ModalLoops.h"

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/modalhook.h>

#include <algorithm>
#include <deque>
#include <dlfcn.h>
#include <vector>

namespace {
template <typename F>
F Glib(const char* name)
{
    return reinterpret_cast<F>(dlsym(RTLD_DEFAULT, name));
}

// How deep the GLib main loops are nested where this runs: 1 from a callback of the main loop,
// more inside a loop that a callback runs (a message box of GTK's own, a menu, a yield), which the
// toolkit's own loop bookkeeping does not see.
int MainLoopDepth()
{
    using Depth = int (*)();
    static const auto depth = Glib<Depth>("g_main_depth");
    return depth ? depth() : 1;
}

// Ends a message box that GTK runs in a loop of its own (gtk_dialog_run), as its close box does.
void EndNativeBox(wxDialog* box)
{
    using TypeOf = unsigned long (*)();
    using InstanceIsA = int (*)(void*, unsigned long);
    using Respond = void (*)(void*, int);
    static const auto dialogType = Glib<TypeOf>("gtk_dialog_get_type");
    static const auto isA = Glib<InstanceIsA>("g_type_check_instance_is_a");
    static const auto respond = Glib<Respond>("gtk_dialog_response");
    constexpr int GTK_RESPONSE_DELETE_EVENT = -4;
    void* widget = box->GetHandle();
    if (widget && dialogType && isA && respond && isA(widget, dialogType()))
        respond(widget, GTK_RESPONSE_DELETE_EVENT);
}

class LoopWatch : public wxModalDialogHook {
public:
    std::vector<wxDialog*> open; // innermost last
    bool stopAsked = false;
    std::deque<std::function<void()>> actions;
    bool idleBound = false;

    void EndOpen()
    {
        // Innermost first: each only leaves its loop once the loops above it have returned.
        for (auto it = open.rbegin(); it != open.rend(); ++it) {
            wxDialog* dialog = *it;
            if (dialog->IsModal())
                dialog->EndModal(wxID_CANCEL);
            else
                EndNativeBox(dialog);
        }
    }

    void WakeWhenFree()
    {
        if (!idleBound && wxTheApp) {
            wxTheApp->Bind(wxEVT_IDLE, &LoopWatch::OnIdle, this);
            idleBound = true;
        }
        wxWakeUpIdle();
    }

    void OnIdle(wxIdleEvent& event)
    {
        event.Skip();
        if (!NoModalLoopUp())
            return; // the loop's end brings another idle event
        std::deque<std::function<void()>> due;
        due.swap(actions);
        wxTheApp->Unbind(wxEVT_IDLE, &LoopWatch::OnIdle, this);
        idleBound = false;
        for (std::function<void()>& action : due)
            action();
    }

protected:
    int Enter(wxDialog* dialog) override
    {
        if (stopAsked)
            return wxID_CANCEL; // nobody is there to answer it any more
        open.push_back(dialog);
        return wxID_NONE;
    }

    void Exit(wxDialog* dialog) override
    {
        const auto it = std::find(open.begin(), open.end(), dialog);
        if (it != open.end())
            open.erase(it);
        if (!actions.empty())
            wxWakeUpIdle();
    }
};

LoopWatch& Watch()
{
    static LoopWatch watch;
    return watch;
}
} // namespace

void WatchModalLoops()
{
    static bool registered = false;
    if (!registered) {
        Watch().Register();
        registered = true;
    }
}

bool NoModalLoopUp()
{
    // A running loop at the outermost depth is the main loop (before it runs, start-up is on the
    // stack); a modal dialog's loop runs deeper.
    const wxEventLoopBase* active = wxEventLoopBase::GetActive();
    return active && active->IsRunning() && !active->IsYielding() && Watch().open.empty() &&
           MainLoopDepth() <= 1;
}

void RunWhenNoModalLoop(std::function<void()> action)
{
    if (!action)
        return;
    Watch().actions.push_back(std::move(action));
    Watch().WakeWhenFree();
}

void StopWhenNoModalLoop(std::function<void()> stop)
{
    LoopWatch& watch = Watch();
    watch.stopAsked = true;
    watch.EndOpen();
    RunWhenNoModalLoop(std::move(stop));
}

bool StopAsked()
{
    return Watch().stopAsked;
}
