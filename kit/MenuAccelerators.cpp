#include "kit/MenuAccelerators.h"

#include "kit/GtkMenuAccelerators.h"

#include <wx/accel.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/weakref.h>

#include <dlfcn.h>

#include <memory>

void KeepOnlyLabelledAccelerators(wxMenu* menu)
{
    for (wxMenuItem* item : menu->GetMenuItems()) {
        if (item->GetSubMenu())
            KeepOnlyLabelledAccelerators(item->GetSubMenu());
        else if (!item->IsSeparator() && item->GetItemLabel().AfterFirst('\t').empty())
            for (const GtkMenuAccelerator& accelerator : BoundGtkAccelerators(item->GetMenuItem()))
                UnbindGtkAccelerator(item->GetMenuItem(), accelerator);
    }
}

void KeepOnlyLabelledAccelerators(wxMenuBar* bar)
{
    for (size_t i = 0; i < bar->GetMenuCount(); ++i)
        KeepOnlyLabelledAccelerators(bar->GetMenu(i));
}

namespace {

// The frame whose menu bar names the keys; empty once it is gone.
struct AltKeys {
    wxWeakRef<wxFrame> frame;
};

// The start of GDK's key event, as far as it is read here.
struct GdkKeyEventStart {
    int type;
    void* window;
    signed char sendEvent;
    unsigned time;
    unsigned state;
    unsigned keyval;
};
constexpr int GdkKeyPress = 8;

template <typename F>
F Gdk(const char* name)
{
    return reinterpret_cast<F>(dlsym(RTLD_DEFAULT, name));
}

wxMenuItem* AltItem(wxMenu* menu, int letter)
{
    for (wxMenuItem* item : menu->GetMenuItems()) {
        if (wxMenu* sub = item->GetSubMenu()) {
            if (wxMenuItem* found = AltItem(sub, letter))
                return found;
            continue;
        }
        const std::unique_ptr<wxAcceleratorEntry> accel(item->GetAccel());
        // A label names a letter in either case ("Alt-h"); the key is the same.
        if (accel && accel->GetFlags() == wxACCEL_ALT && wxToupper(accel->GetKeyCode()) == letter)
            return item;
    }
    return nullptr;
}

// The window's "event" signal comes before its key press signal, whose handling activates the
// mnemonics: returning true there ends the key's handling.
int OnEvent(void*, const GdkKeyEventStart* event, AltKeys* keys)
{
    static const auto toUnicode = Gdk<unsigned (*)(unsigned)>("gdk_keyval_to_unicode");
    wxFrame* frame = keys->frame;
    constexpr unsigned shift = 1u << 0, control = 1u << 2, alt = 1u << 3;
    if (!frame || !toUnicode || event->type != GdkKeyPress || (event->state & (shift | control | alt)) != alt)
        return 0;
    const unsigned c = toUnicode(event->keyval);
    wxMenuBar* bar = frame->GetMenuBar();
    if (!bar || c == 0 || c > 0x7f || !wxIsalpha(int(c)))
        return 0;
    wxMenuItem* item = nullptr;
    for (size_t i = 0; !item && i < bar->GetMenuCount(); ++i)
        item = AltItem(bar->GetMenu(i), wxToupper(int(c)));
    if (!item)
        return 0;
    // As the menu's own accelerator would: its menu brought up to date, and nothing when disabled.
    item->GetMenu()->UpdateUI();
    if (item->IsEnabled()) {
        wxCommandEvent command(wxEVT_MENU, item->GetId());
        command.SetEventObject(frame);
        frame->HandleWindowEvent(command);
    }
    return 1;
}

void FreeKeys(void* keys, void*)
{
    delete static_cast<AltKeys*>(keys);
}

} // namespace

void AltAcceleratorsBeforeMnemonics(wxFrame* frame)
{
    using Connect = unsigned long (*)(void*, const char*, void*, void*, void*, int);
    static const auto connect = Gdk<Connect>("g_signal_connect_data");
    if (!frame || !frame->GetHandle() || !connect)
        return;
    auto* keys = new AltKeys;
    keys->frame = frame;
    connect(frame->GetHandle(), "event", reinterpret_cast<void*>(&OnEvent), keys,
            reinterpret_cast<void*>(&FreeKeys), 0);
}
