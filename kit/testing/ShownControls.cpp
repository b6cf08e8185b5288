/*
 * Reads a frame's toolbar and status bar as the GTK toolkit has laid them out, for the window
 * tests. Each GTK function is looked up by name at run time, and each reader gives up with an
 * empty or -1 answer when a symbol or the native toolbar widget is missing. ToolsInOverflow,
 * CutToolbarControls and CutStatusFields each return positions. DescribeShownControls turns those
 * positions into text lines through Positions. CutToolbarControls relies on TextRoom for the width
 * each chooser has for its text.
 */
#include "kit/testing/ShownControls.h"

#include "kit/GtkToolbar.h"
#include "kit/WindowFit.h"

#include <dlfcn.h>
#include <wx/ctrlsub.h>
#include <wx/frame.h>
#include <wx/statusbr.h>
#include <wx/toolbar.h>

#include <vector>

namespace testhooks {

namespace {
template <typename F>
F Gtk(const char* name)
{
    // RTLD_DEFAULT searches every library already loaded in the process; a null pointer means the
    // symbol is absent, and each caller checks for it before calling.
    return reinterpret_cast<F>(dlsym(RTLD_DEFAULT, name));
}

wxString Positions(const std::vector<int>& positions)
{
    // An empty list gives "none", so a line never ends bare; {2,5} gives "2,5", the comma added
    // only once out already has text.
    if (positions.empty())
        return "none";
    wxString out;
    for (int p : positions)
        out += wxString::Format("%s%d", out.empty() ? "" : ",", p);
    return out;
}
} // namespace

std::vector<int> ToolsInOverflow(wxFrame* frame)
{
    using TypeOf = unsigned long (*)();
    using InstanceIsA = int (*)(void*, unsigned long);
    using ItemCount = int (*)(void*);
    using NthItem = void* (*)(void*, int);
    using ChildVisible = int (*)(void*);
    // Static locals, so each symbol is looked up once, on the first call, and reused after.
    static const auto separatorType = Gtk<TypeOf>("gtk_separator_tool_item_get_type");
    static const auto isA = Gtk<InstanceIsA>("g_type_check_instance_is_a");
    static const auto count = Gtk<ItemCount>("gtk_toolbar_get_n_items");
    static const auto nth = Gtk<NthItem>("gtk_toolbar_get_nth_item");
    static const auto childVisible = Gtk<ChildVisible>("gtk_widget_get_child_visible");
    std::vector<int> hidden;
    wxToolBar* tools = frame->GetToolBar();
    if (!tools)
        return hidden;
    void* bar = GtkToolbarWidget(tools);
    // A lone -1 means the toolbar cannot be read, which keeps it apart from an empty list that
    // means nothing is hidden.
    if (!bar || !separatorType || !isA || !count || !nth || !childVisible)
        return {-1};
    // GTK keeps the items that do not fit out of the bar (not child-visible) and offers them in
    // the overflow menu behind the arrow.
    for (int i = 0; i < count(bar); ++i) {
        void* item = nth(bar, i);
        // Separators are counted in the positions but never reported, because a hidden separator
        // has no menu entry to check.
        if (item && !isA(item, separatorType()) && !childVisible(item))
            hidden.push_back(i);
    }
    return hidden;
}

wxString OverflowMenuText(wxFrame* frame, int position)
{
    using ItemCount = int (*)(void*);
    using NthItem = void* (*)(void*, int);
    using Proxy = void* (*)(void*);
    using Label = const char* (*)(void*);
    static const auto count = Gtk<ItemCount>("gtk_toolbar_get_n_items");
    static const auto nth = Gtk<NthItem>("gtk_toolbar_get_nth_item");
    // The entry the toolbar puts into its overflow menu for the item (made on first asking).
    static const auto proxy = Gtk<Proxy>("gtk_tool_item_retrieve_proxy_menu_item");
    static const auto label = Gtk<Label>("gtk_menu_item_get_label");
    void* bar = frame->GetToolBar() ? GtkToolbarWidget(frame->GetToolBar()) : nullptr;
    // The position is checked against GTK's own item count, so a position outside the bar gives
    // empty text instead of a call on a missing item.
    if (!bar || !count || !nth || !proxy || !label || position < 0 || position >= count(bar))
        return wxString();
    void* item = proxy(nth(bar, position));
    const char* text = item ? label(item) : nullptr;
    return text ? wxString::FromUTF8(text) : wxString();
}

int TextRoom(wxControl* chooser)
{
    struct Rect {
        int x, y, width, height;
    };
    using TypeOf = unsigned long (*)();
    using InstanceIsA = int (*)(void*, unsigned long);
    using Child = void* (*)(void*);
    using Area = void (*)(void*, Rect*);
    using Preferred = void (*)(void*, int*, int*);
    static const auto entryType = Gtk<TypeOf>("gtk_entry_get_type");
    static const auto isA = Gtk<InstanceIsA>("g_type_check_instance_is_a");
    static const auto child = Gtk<Child>("gtk_bin_get_child");
    static const auto textArea = Gtk<Area>("gtk_entry_get_text_area");
    static const auto allocation = Gtk<Area>("gtk_widget_get_allocation");
    static const auto preferred = Gtk<Preferred>("gtk_widget_get_preferred_width");
    if (!entryType || !isA || !child || !textArea || !allocation || !preferred)
        return -1;
    void* shown = chooser->GetHandle();
    // A combo box's handle is not an entry itself; its child, an editable combo's entry or a
    // choice's cell view, holds the text.
    if (shown && !isA(shown, entryType()))
        shown = child(shown);
    if (!shown)
        return -1;
    Rect room{};
    // For an entry, the width of its text area is the answer as it stands.
    if (isA(shown, entryType())) {
        textArea(shown, &room);
        return room.width;
    }
    allocation(shown, &room);
    int least = 0, natural = 0;
    preferred(shown, &least, &natural);
    auto* entries = dynamic_cast<wxItemContainer*>(chooser);
    const wxString text = entries && entries->GetSelection() != wxNOT_FOUND
                              ? entries->GetString(entries->GetSelection())
                              : wxString();
    // The cell view's allocated width, less what it keeps beside its text: the natural width minus
    // the extent of the shown text. For example, allocation 120, natural 90 and shown text 60 wide
    // give 120 - (90 - 60) = 90. With nothing selected, the whole natural width is taken off.
    return room.width - (natural - (text.empty() ? 0 : chooser->GetTextExtent(text).x));
}

std::vector<int> CutToolbarControls(wxFrame* frame)
{
    std::vector<int> cut;
    wxToolBar* tools = frame->GetToolBar();
    if (!tools)
        return cut;
    // These are wxWidgets tool positions, taken through GetToolByPos.
    for (int i = 0; i < int(tools->GetToolsCount()); ++i) {
        const wxToolBarToolBase* tool = tools->GetToolByPos(i);
        wxControl* control = tool->IsControl() ? tool->GetControl() : nullptr;
        auto* entries = dynamic_cast<wxItemContainer*>(control);
        if (!entries)
            continue;
        // When TextRoom gives -1, every entry, even an empty one, is wider, so the chooser is
        // listed.
        const int room = TextRoom(control);
        for (unsigned e = 0; e < entries->GetCount(); ++e)
            if (room < control->GetTextExtent(entries->GetString(e)).x) {
                cut.push_back(i);
                // One entry wider than the room is enough to list the chooser.
                break;
            }
    }
    return cut;
}

std::vector<int> ToolPlaces(wxFrame* frame)
{
    struct Rect {
        int x, y, width, height;
    };
    using ItemCount = int (*)(void*);
    using NthItem = void* (*)(void*, int);
    using Allocation = void (*)(void*, Rect*);
    static const auto count = Gtk<ItemCount>("gtk_toolbar_get_n_items");
    static const auto nth = Gtk<NthItem>("gtk_toolbar_get_nth_item");
    static const auto allocation = Gtk<Allocation>("gtk_widget_get_allocation");
    std::vector<int> places;
    void* bar = frame->GetToolBar() ? GtkToolbarWidget(frame->GetToolBar()) : nullptr;
    if (!bar || !count || !nth || !allocation)
        return places;
    for (int i = 0; i < count(bar); ++i) {
        Rect at{};
        // Only x is kept, in the order GTK holds the items, separators included.
        allocation(nth(bar, i), &at);
        places.push_back(at.x);
    }
    return places;
}

std::vector<int> CutStatusFields(wxFrame* frame)
{
    std::vector<int> cut;
    if (wxStatusBar* status = frame->GetStatusBar())
        for (int i = 0; i < status->GetFieldsCount(); ++i)
            if (StatusFieldShortfall(status, i, status->GetStatusText(i)) > 0)
                cut.push_back(i);
    return cut;
}

wxString DescribeShownControls(wxFrame* frame)
{
    const wxRect at = frame->GetScreenRect();
    wxString out = wxString::Format("window screen=%d,%d size=%d,%d\n", at.x, at.y, at.width, at.height);
    // The toolbar and status bar lines are left out when the frame has no such bar, rather than
    // written with "none".
    if (frame->GetToolBar()) {
        out += "toolbar overflow=" + Positions(ToolsInOverflow(frame)) + "\n";
        out += "toolbar cut=" + Positions(CutToolbarControls(frame)) + "\n";
    }
    if (frame->GetStatusBar())
        out += "statusbar cut=" + Positions(CutStatusFields(frame)) + "\n";
    return out;
}

} // namespace testhooks
