#include "kit/ShortcutsMenu.h"

#include <wx/window.h>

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
