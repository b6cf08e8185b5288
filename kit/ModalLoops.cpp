#include "kit/ModalLoops.h"

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/modalhook.h>
#include <wx/thread.h>
#include <wx/toplevel.h>
#include <wx/weakref.h>

#include <algorithm>
#include <deque>
#include <dlfcn.h>
#include <vector>

// Last: its macros (None, Bool, Status ...) would clash with the toolkit's headers. Only its types
// are used; the calls are looked up in the libraries the toolkit loaded.
#include <X11/Xlib.h>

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
    // Windows whose close waits for the modal loops. Held weakly: one that goes meanwhile leaves
    // an empty entry, which a new window born at its address does not match.
    std::vector<wxWeakRef<wxTopLevelWindow>> closesWaiting;

    bool CloseWaits(const wxTopLevelWindow* window) const
    {
        return std::any_of(
            closesWaiting.begin(), closesWaiting.end(),
            [window](const wxWeakRef<wxTopLevelWindow>& waiting) { return waiting.get() == window; });
    }

    // Forgets window's waiting close, and those of windows gone meanwhile.
    void CloseDone(const wxTopLevelWindow* window)
    {
        closesWaiting.erase(std::remove_if(closesWaiting.begin(), closesWaiting.end(),
                                           [window](const wxWeakRef<wxTopLevelWindow>& waiting) {
                                               return !waiting || waiting.get() == window;
                                           }),
                            closesWaiting.end());
    }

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

// The X window of a top-level window, 0 before it is realised.
unsigned long XWindowOf(const wxTopLevelWindow* window)
{
    using WindowOfWidget = void* (*)(void*);
    using Xid = unsigned long (*)(void*);
    static const auto gdkWindow = Glib<WindowOfWidget>("gtk_widget_get_window");
    static const auto xid = Glib<Xid>("gdk_x11_window_get_xid");
    void* widget = window->GetHandle();
    void* gdk = widget && gdkWindow ? gdkWindow(widget) : nullptr;
    return gdk && xid ? xid(gdk) : 0;
}

// A window manager's request to close a window (its close box, Alt-F4): a WM_PROTOCOLS message
// naming WM_DELETE_WINDOW.
struct CloseRequestAtoms {
    Atom protocols = 0;
    Atom deleteWindow = 0;
};
CloseRequestAtoms closeAtoms;

// A close asked of window now: GTK gives it only to the window that holds the input (a modal
// dialog or box that is up), and the toolkit drops it for a window that is disabled or while a
// modal dialog is open. Such a close is kept and done once no modal loop is up; a close of one of
// the open dialogs themselves is theirs to handle.
void CloseAsked(unsigned long xWindow)
{
    LoopWatch& watch = Watch();
    wxTopLevelWindow* window = nullptr;
    for (wxWindow* shown : wxTopLevelWindows) {
        auto* top = wxDynamicCast(shown, wxTopLevelWindow);
        if (top && XWindowOf(top) == xWindow)
            window = top;
    }
    if (!WindowStays(window) || std::find(watch.open.begin(), watch.open.end(), window) != watch.open.end() ||
        (watch.open.empty() && window->IsEnabled()))
        return;
    if (watch.CloseWaits(window))
        return; // asked twice: closed once
    watch.closesWaiting.emplace_back(window);
    RunWhenNoModalLoop([ref = wxWeakRef<wxTopLevelWindow>(window)] {
        Watch().CloseDone(ref);
        if (WindowStays(ref))
            ref->Close();
    });
}

// Xlib's conversion of a client message as it comes from the server, before GDK and GTK see it
// (GDK's own first filter turns a close request into an event that GTK then drops while a box holds
// the input; no later filter sees it). Makes no call to the server: Xlib may hold its lock here.
using WireToEvent = int (*)(Display*, XEvent*, void*);
WireToEvent xlibClientMessage = nullptr;

int SeeClientMessage(Display* display, XEvent* event, void* wire)
{
    const int keep = xlibClientMessage ? xlibClientMessage(display, event, wire) : 1;
    if (keep && wxIsMainThread() && event->type == ClientMessage && event->xclient.format == 32 &&
        event->xclient.message_type == closeAtoms.protocols &&
        Atom(event->xclient.data.l[0]) == closeAtoms.deleteWindow)
        CloseAsked(event->xclient.window);
    return keep;
}

// Watches the window manager's close requests, on an X11 display (the programs choose it).
void WatchCloseRequests()
{
    using TypeOf = unsigned long (*)();
    using InstanceIsA = int (*)(void*, unsigned long);
    using DefaultDisplay = void* (*)();
    using XDisplay = Display* (*)(void*);
    using AtomByName = Atom (*)(const char*);
    using SetWireToEvent = WireToEvent (*)(Display*, int, WireToEvent);
    static const auto x11Display = Glib<TypeOf>("gdk_x11_display_get_type");
    static const auto isA = Glib<InstanceIsA>("g_type_check_instance_is_a");
    static const auto display = Glib<DefaultDisplay>("gdk_display_get_default");
    static const auto xdisplay = Glib<XDisplay>("gdk_x11_display_get_xdisplay");
    static const auto atom = Glib<AtomByName>("gdk_x11_get_xatom_by_name");
    static const auto setWireToEvent = Glib<SetWireToEvent>("XESetWireToEvent");
    void* shown = display ? display() : nullptr;
    if (!x11Display || !isA || !shown || !isA(shown, x11Display()) || !xdisplay || !atom || !setWireToEvent)
        return;
    closeAtoms.protocols = atom("WM_PROTOCOLS");
    closeAtoms.deleteWindow = atom("WM_DELETE_WINDOW");
    xlibClientMessage = setWireToEvent(xdisplay(shown), ClientMessage, &SeeClientMessage);
}
} // namespace

void WatchModalLoops()
{
    static bool registered = false;
    if (!registered) {
        Watch().Register();
        WatchCloseRequests();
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

bool WindowStays(const wxWindow* window)
{
    return window && !window->IsBeingDeleted() &&
           !(wxTheApp && wxTheApp->IsScheduledForDestruction(const_cast<wxWindow*>(window)));
}
