/*
 * Compares a frame's menus with what the toolkit really bound to them. BoundAccelerators writes
 * the GTK accelerators on an item's widget as a label would, and Check compares them with the one
 * accelerator its label parses to. OpenEveryMenu sends each top menu an open and then a close
 * event, and counts update events and toolkit asserts in between.
 */
#include "kit/testing/MenuCheck.h"

#include "kit/GtkMenuAccelerators.h"
#include "kit/testing/ToolkitAsserts.h"

#include <wx/accel.h>
#include <wx/eventfilter.h>
#include <wx/frame.h>
#include <wx/menu.h>

#include <dlfcn.h>

#include <algorithm>
#include <memory>

namespace guitest {

namespace {
// A key as the toolkit writes it in a label: its character, upper case for letters ("Q", "+"), or
// the desktop's name of a key without one ("F4").
wxString KeyName(unsigned key)
{
    using ToUnicode = unsigned (*)(unsigned);
    using Name = const char* (*)(unsigned);
    // Both are looked up once, in what is already loaded. Either may be null, and KeyName then
    // falls back to the key's name or to "?".
    static const auto toUnicode = reinterpret_cast<ToUnicode>(dlsym(RTLD_DEFAULT, "gdk_keyval_to_unicode"));
    static const auto name = reinterpret_cast<Name>(dlsym(RTLD_DEFAULT, "gdk_keyval_name"));
    // Control characters, space and DEL (0x7f) are not used as the key's text, so they take its
    // name instead. A letter goes to upper case, so the keyval for "q" reads "Q", as in a label.
    if (const unsigned c = toUnicode ? toUnicode(key) : 0; c > ' ' && c != 0x7f)
        return wxString(wxUniChar(c)).Upper();
    const char* text = name ? name(key) : nullptr;
    return text ? wxString::FromUTF8(text) : wxString("?");
}

void Check(wxMenu* menu, std::vector<std::string>& wrong)
{
    for (wxMenuItem* item : menu->GetMenuItems()) {
        if (item->GetSubMenu()) {
            Check(item->GetSubMenu(), wrong);
            continue;
        }
        if (item->IsSeparator())
            continue;
        std::vector<wxString> named;
        // Create returns null when the label names no accelerator, which leaves named empty; an
        // item with nothing bound then matches.
        if (std::unique_ptr<wxAcceleratorEntry> entry{wxAcceleratorEntry::Create(item->GetItemLabel())})
            named.push_back(entry->ToRawString());
        const std::vector<wxString> bound = BoundAccelerators(item);
        // The comparison is exact and ordered, so an item with two bound keys never matches the
        // one, at most, that its label names.
        if (bound != named) {
            wxString line = item->GetItemLabel() + ":";
            for (const wxString& b : bound)
                line += " " + b;
            wrong.push_back(line.ToStdString());
        }
    }
}
// Counts the update events sent for the items of one menu (its submenus' carry theirs).
class UpdateCount : public wxEventFilter {
public:
    explicit UpdateCount(wxMenu* menu) : menu(menu) { wxEvtHandler::AddFilter(this); }
    ~UpdateCount() override { wxEvtHandler::RemoveFilter(this); }
    int FilterEvent(wxEvent& event) override
    {
        // Only events whose object is this menu are counted; those a submenu raises carry the
        // submenu.
        if (event.GetEventType() == wxEVT_UPDATE_UI && event.GetEventObject() == menu)
            ++count;
        // Skip lets each event go on to its handlers, so counting changes nothing the menu does.
        return Event_Skip;
    }
    wxMenu* const menu;
    int count = 0;
};

void CheckedNormalItems(wxMenu* menu, const wxString& path, std::vector<std::string>& wrong)
{
    for (wxMenuItem* item : menu->GetMenuItems()) {
        if (item->GetSubMenu())
            CheckedNormalItems(item->GetSubMenu(), path + " > " + item->GetItemLabelText(), wrong);
        // The toolkit's own IsChecked asserts on such an item; the mark it keeps is the base's.
        else if (!item->IsSeparator() && !item->IsCheckable() && item->wxMenuItemBase::IsChecked())
            wrong.push_back(
                (path + ": \"" + item->GetItemLabelText() + "\" is a normal item with a check mark")
                    .ToStdString());
    }
}
} // namespace

std::vector<std::string> OpenEveryMenu(wxFrame* frame)
{
    std::vector<std::string> wrong;
    wxMenuBar* bar = frame ? frame->GetMenuBar() : nullptr;
    if (!bar) {
        wrong.push_back("no menu bar");
        return wrong;
    }
    for (size_t i = 0; i < bar->GetMenuCount(); ++i) {
        wxMenu* menu = bar->GetMenu(i);
        const wxString title = bar->GetMenuLabelText(i);
        const int asserts = ToolkitAssertCount();
        // The filter is added on construction and removed when this iteration ends, so it counts
        // for this menu only.
        UpdateCount updates(menu);
        wxMenuEvent open(wxEVT_MENU_OPEN, 0, menu);
        wxMenu::ProcessMenuEvent(menu, open, menu->GetWindow());
        if (updates.count == 0)
            wrong.push_back((title + ": opened without an update of its items").ToStdString());
        // Taking the difference from the count before the open charges only this menu: 3 before
        // and 5 after reports 2.
        if (const int more = ToolkitAssertCount() - asserts; more > 0)
            wrong.push_back((title + wxString::Format(": %d toolkit assert(s) (see standard error)", more))
                                .ToStdString());
        CheckedNormalItems(menu, title, wrong);
        // The close comes before the next menu opens, so only one menu is open at a time.
        wxMenuEvent close(wxEVT_MENU_CLOSE, 0, menu);
        wxMenu::ProcessMenuEvent(menu, close, menu->GetWindow());
    }
    return wrong;
}

std::vector<wxString> BoundAccelerators(wxMenuItem* item)
{
    std::vector<wxString> bound;
    for (const GtkMenuAccelerator& a : BoundGtkAccelerators(item->GetMenuItem())) {
        wxString text;
        if (a.modifiers & GtkAltMask)
            text += "Alt+";
        if (a.modifiers & GtkControlMask)
            text += "Ctrl+";
        if (a.modifiers & GtkShiftMask)
            text += "Shift+";
        text += KeyName(a.key);
        // An item of a submenu is bound in the submenu's group and in its menu's: one key.
        if (std::find(bound.begin(), bound.end(), text) == bound.end())
            bound.push_back(text);
    }
    return bound;
}

std::vector<std::string> AcceleratorsNotInLabels(wxMenuBar* bar)
{
    std::vector<std::string> wrong;
    for (size_t i = 0; i < bar->GetMenuCount(); ++i)
        Check(bar->GetMenu(i), wrong);
    return wrong;
}

} // namespace guitest
