#pragma once
// The accelerators bound to one of the toolkit's menu widgets, through the few GTK calls it needs
// (looked up in the toolkit already loaded, so that no GTK headers are needed to build).
#include <vector>

struct GtkMenuAccelerator {
    unsigned key;       // the desktop's key value
    unsigned modifiers; // the desktop's modifier bits
    void* group;        // the accelerator group it is bound in
};

// The accelerators bound to the widget (a menu item's GTK widget).
std::vector<GtkMenuAccelerator> BoundGtkAccelerators(void* widget);
// Unbinds one of them from the widget.
void UnbindGtkAccelerator(void* widget, const GtkMenuAccelerator& accelerator);

// The desktop's modifier bits.
constexpr unsigned GtkShiftMask = 1u << 0;
constexpr unsigned GtkControlMask = 1u << 2;
constexpr unsigned GtkAltMask = 1u << 3;
