#include "kit/MenuAccelerators.h"

#include "kit/GtkMenuAccelerators.h"

#include <wx/menu.h>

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
