#include "kit/MenuCheckMarks.h"

#include <wx/event.h>
#include <wx/eventfilter.h>
#include <wx/menu.h>
#include <wx/window.h>

namespace {

// Sees every update event first; one for a menu item that takes no check mark is answered by a
// copy sent down the same road (the handler of the menu's window, as the toolkit sends it), and
// only the copy's text, enabled and shown states come back to the toolkit.
class NormalItemUpdates : public wxEventFilter {
public:
    int FilterEvent(wxEvent& event) override
    {
        if (event.GetEventType() != wxEVT_UPDATE_UI || &event == answering)
            return Event_Skip;
        auto& update = static_cast<wxUpdateUIEvent&>(event);
        auto* menu = dynamic_cast<wxMenu*>(event.GetEventObject());
        wxWindow* window = menu ? menu->GetWindow() : nullptr;
        if (!menu || update.IsCheckable() || !window)
            return Event_Skip;
        wxUpdateUIEvent copy(update.GetId());
        copy.SetEventObject(menu);
        copy.DisallowCheck();
        wxUpdateUIEvent* const outer = answering;
        answering = &copy;
        const bool handled = window->GetEventHandler()->ProcessEvent(copy);
        answering = outer;
        if (!handled)
            return Event_Ignore;
        if (copy.GetSetText())
            update.SetText(copy.GetText());
        if (copy.GetSetEnabled())
            update.Enable(copy.GetEnabled());
        if (copy.GetSetShown())
            update.Show(copy.GetShown());
        return Event_Processed;
    }

private:
    wxUpdateUIEvent* answering = nullptr;
};

} // namespace

void KeepCheckMarksOffNormalMenuItems()
{
    // Lives as long as the process: the toolkit's filter list keeps it.
    static NormalItemUpdates* const filter = [] {
        auto* f = new NormalItemUpdates;
        wxEvtHandler::AddFilter(f);
        return f;
    }();
    (void)filter;
}
