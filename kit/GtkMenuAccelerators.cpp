/*
 * Reads back and removes the GTK accelerators bound to a menu item's widget, calling GTK through
 * symbols resolved at run time. BoundGtkAccelerators walks the widget's accelerator closures,
 * takes each one's group and finds the key bound to that closure there. UnbindGtkAccelerator
 * removes one such key from the same widget and group.
 */
#include "kit/GtkMenuAccelerators.h"

#include <dlfcn.h>

namespace {
// Laid out as GLib's list cell, so that the list GTK returns can be walked here.
struct GList {
    void* data;
    GList* next;
    GList* prev;
};
struct AccelKey {
    unsigned key;
    unsigned modifiers;
    unsigned flags : 16;
};
using ListClosures = GList* (*)(void*);
using FreeList = void (*)(GList*);
using GroupOfClosure = void* (*)(void*);
using FindFunction = int (*)(AccelKey*, void*, void*);
using Find = AccelKey* (*)(void*, FindFunction, void*);
using Remove = int (*)(void*, void*, unsigned, unsigned);

template <typename F>
F Gtk(const char* name)
{
    return reinterpret_cast<F>(dlsym(RTLD_DEFAULT, name));
}

// The group search's predicate: matches only the entry whose closure is the one being looked up.
int SameClosure(AccelKey*, void* closure, void* wanted)
{
    return closure == wanted;
}
} // namespace

std::vector<GtkMenuAccelerator> BoundGtkAccelerators(void* widget)
{
    static const auto listClosures = Gtk<ListClosures>("gtk_widget_list_accel_closures");
    static const auto freeList = Gtk<FreeList>("g_list_free");
    static const auto groupOf = Gtk<GroupOfClosure>("gtk_accel_group_from_accel_closure");
    static const auto find = Gtk<Find>("gtk_accel_group_find");
    std::vector<GtkMenuAccelerator> bound;
    // A null widget or any unresolved symbol gives an empty result.
    if (!widget || !listClosures || !freeList || !groupOf || !find)
        return bound;
    GList* closures = listClosures(widget);
    for (GList* c = closures; c; c = c->next) {
        void* group = groupOf(c->data);
        if (const AccelKey* key = group ? find(group, SameClosure, c->data) : nullptr)
            bound.push_back({key->key, key->modifiers, group});
    }
    freeList(closures);
    return bound;
}

void UnbindGtkAccelerator(void* widget, const GtkMenuAccelerator& accelerator)
{
    static const auto remove = Gtk<Remove>("gtk_widget_remove_accelerator");
    if (widget && remove)
        remove(widget, accelerator.group, accelerator.key, accelerator.modifiers);
}
