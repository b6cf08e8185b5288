/*
 * Builds the Shortcuts menu afresh for each use. The pop-up shows a new menu and frees it on
 * return. The key setup builds one only to read its accelerators, turning each into a table entry
 * that sends the item's id to the frame.
 */
#include "kit/ShortcutsMenu.h"

#include <wx/accel.h>
#include <wx/frame.h>
#include <wx/window.h>

#include <vector>

std::unique_ptr<wxMenu> MakeShortcutsMenu(bool withNew)
{
    auto menu = std::make_unique<wxMenu>("Shortcuts");
    if (withNew)
        menu->Append(wxID_NEW, "&New...\tCtrl-N", "New Document");
    menu->Append(wxID_OPEN, "&Open...\tCtrl-X", "Open Document");
    return menu;
}

void ShowShortcutsMenu(wxWindow* window, const wxPoint& point, bool withNew)
{
    std::unique_ptr<wxMenu> menu = MakeShortcutsMenu(withNew);
    window->PopupMenu(menu.get(), point);
}

void UseShortcutsMenuKeys(wxFrame* frame, bool withNew)
{
    const std::unique_ptr<wxMenu> menu = MakeShortcutsMenu(withNew);
    std::vector<wxAcceleratorEntry> entries;
    for (wxMenuItem* item : menu->GetMenuItems())
        if (const std::unique_ptr<wxAcceleratorEntry> accel{item->GetAccel()})
            entries.emplace_back(accel->GetFlags(), accel->GetKeyCode(), item->GetId());
    // Replaces any accelerator table the frame had.
    frame->SetAcceleratorTable(wxAcceleratorTable(int(entries.size()), entries.data()));
}
