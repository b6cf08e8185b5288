/*
 * Finds the GtkToolbar behind a toolkit toolbar and gives it a compact style, calling GTK through
 * symbols resolved at run time. GtkToolbarWidget unwraps the handle and checks its type.
 * TightenToolbar uses that widget, installs one CSS provider on the default screen for the whole
 * process, and names the widget so that the provider's selectors apply to it.
 */
#include "kit/GtkToolbar.h"

#include <dlfcn.h>
#include <wx/toolbar.h>

namespace {
template <typename F>
F Gtk(const char* name)
{
    return reinterpret_cast<F>(dlsym(RTLD_DEFAULT, name));
}

// The name that the style below selects; one style for every tightened toolbar.
const char* const TIGHT_TOOLBAR_NAME = "tight-toolbar";
const char* const TIGHT_TOOLBAR_STYLE =
    "#tight-toolbar button { padding: 1px; min-width: 0; min-height: 0; }\n"
    "#tight-toolbar separator { margin-left: 2px; margin-right: 2px; }\n";
// GTK_STYLE_PROVIDER_PRIORITY_APPLICATION: above the theme, below the user's own style.
constexpr unsigned STYLE_PRIORITY_APPLICATION = 600;
} // namespace

void* GtkToolbarWidget(wxToolBar* tools)
{
    using TypeOf = unsigned long (*)();
    using InstanceIsA = int (*)(void*, unsigned long);
    using BinChild = void* (*)(void*);
    static const auto toolbarType = Gtk<TypeOf>("gtk_toolbar_get_type");
    static const auto binType = Gtk<TypeOf>("gtk_bin_get_type");
    static const auto isA = Gtk<InstanceIsA>("g_type_check_instance_is_a");
    static const auto binChild = Gtk<BinChild>("gtk_bin_get_child");
    void* widget = tools ? tools->GetHandle() : nullptr;
    if (!widget || !toolbarType || !binType || !isA || !binChild)
        return nullptr;
    // The handle may be a bin that wraps the toolbar: one level is unwrapped, and the result must
    // still be a toolbar, otherwise null is returned.
    if (isA(widget, binType()))
        widget = binChild(widget);
    return widget && isA(widget, toolbarType()) ? widget : nullptr;
}

void TightenToolbar(wxToolBar* tools)
{
    using NewProvider = void* (*)();
    using LoadData = int (*)(void*, const char*, long, void**);
    using DefaultScreen = void* (*)();
    using AddForScreen = void (*)(void*, void*, unsigned);
    using SetName = void (*)(void*, const char*);
    static const auto newProvider = Gtk<NewProvider>("gtk_css_provider_new");
    static const auto load = Gtk<LoadData>("gtk_css_provider_load_from_data");
    static const auto defaultScreen = Gtk<DefaultScreen>("gdk_screen_get_default");
    static const auto addForScreen = Gtk<AddForScreen>("gtk_style_context_add_provider_for_screen");
    static const auto setName = Gtk<SetName>("gtk_widget_set_name");
    void* bar = GtkToolbarWidget(tools);
    if (!bar || !newProvider || !load || !defaultScreen || !addForScreen || !setName)
        return;
    // Shared by every call. The provider is added once per process, and only one attempt is made,
    // because styleAdded is set whether or not loading succeeded. While no default screen exists,
    // nothing is tried.
    static bool styleAdded = false;
    if (!styleAdded && defaultScreen()) {
        void* provider = newProvider();
        // A length of -1 reads the style up to its terminating NUL.
        if (provider && load(provider, TIGHT_TOOLBAR_STYLE, -1, nullptr))
            addForScreen(defaultScreen(), provider, STYLE_PRIORITY_APPLICATION); // the screen keeps it
        styleAdded = true;
    }
    // The name is set on every call, so each tightened toolbar picks up the one shared style.
    setName(bar, TIGHT_TOOLBAR_NAME);
}
