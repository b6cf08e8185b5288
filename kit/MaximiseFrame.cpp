#include "kit/MaximiseFrame.h"

#include <dlfcn.h>
#include <wx/display.h>
#include <wx/toplevel.h>

namespace {
// The few GDK and GLib calls needed, looked up in the toolkit already loaded (no GTK headers).
template <typename F>
F Gdk(const char* name)
{
    return reinterpret_cast<F>(dlsym(RTLD_DEFAULT, name));
}
} // namespace

bool DesktopMaximises()
{
    using DefaultScreen = void* (*)();
    using TypeOf = unsigned long (*)();
    using InstanceIsA = int (*)(void*, unsigned long);
    using InternAtom = void* (*)(const char*);
    using SupportsHint = int (*)(void*, void*);
    static const auto defaultScreen = Gdk<DefaultScreen>("gdk_screen_get_default");
    static const auto x11ScreenType = Gdk<TypeOf>("gdk_x11_screen_get_type");
    static const auto isA = Gdk<InstanceIsA>("g_type_check_instance_is_a");
    static const auto intern = Gdk<InternAtom>("gdk_atom_intern_static_string");
    static const auto supports = Gdk<SupportsHint>("gdk_x11_screen_supports_net_wm_hint");
    if (!defaultScreen || !x11ScreenType || !isA || !intern || !supports)
        return true; // not the X11 backend: the desktop's compositor maximises
    void* screen = defaultScreen();
    if (!screen || !isA(screen, x11ScreenType()))
        return true;
    // An X window manager that can maximise names the state among the hints it supports.
    return supports(screen, intern("_NET_WM_STATE_MAXIMIZED_VERT")) != 0;
}

void MaximiseFrame(wxTopLevelWindow* frame)
{
    frame->Maximize(true);
    if (DesktopMaximises())
        return;
    const int display = wxDisplay::GetFromWindow(frame);
    frame->SetSize(wxDisplay(display == wxNOT_FOUND ? 0u : unsigned(display)).GetClientArea());
}

void SyncDisplay()
{
    using DefaultDisplay = void* (*)();
    using Sync = void (*)(void*);
    static const auto defaultDisplay = Gdk<DefaultDisplay>("gdk_display_get_default");
    static const auto sync = Gdk<Sync>("gdk_display_sync");
    if (void* display = defaultDisplay ? defaultDisplay() : nullptr; display && sync)
        sync(display);
}
