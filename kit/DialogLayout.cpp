#include "kit/DialogLayout.h"

#include "kit/WindowFit.h"

#include <wx/clntdata.h>
#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/textctrl.h>
#include <wx/window.h>

#include <algorithm>

namespace {

// A list scrolls its rows and columns; its parts are its own.
bool IsList(wxWindow* window)
{
    return dynamic_cast<wxListCtrl*>(window) != nullptr;
}

// Where a dialog's controls are grown: at its opening an editable field shows the value it was
// given whole too, and a field of several lines each of its lines unbroken.
enum class When { Laid, Opening };

// The widest a control may grow to show a value: its display's work area, less a margin for the
// dialog's frame.
int ScreenRoom(wxWindow* control)
{
    const int display = wxDisplay::GetFromWindow(control);
    return wxDisplay(static_cast<unsigned>(display == wxNOT_FOUND ? 0 : display)).GetClientArea().width - 80;
}

// The least size at which the toolkit shows control whole; 0 where any size will do.
wxSize Needs(wxWindow* control, When when)
{
    if (IsList(control))
        return wxSize(0, 0);
    wxSize need = control->GetBestSize();
    if (auto* slider = dynamic_cast<wxSlider*>(control)) {
        // The best length is only the toolkit's default; the thickness holds the trough, the
        // knob and the tick marks.
        if (slider->HasFlag(wxSL_VERTICAL))
            need.y = 0;
        else
            need.x = 0;
    } else if (auto* field = dynamic_cast<wxTextCtrl*>(control)) {
        // The best width is a default count of characters. A read-only line cannot be scrolled
        // by its reader, so it needs its text; other fields scroll, but open on their value
        // whole, within the screen (a value of any length may come from outside).
        need.x = 0;
        if (!field->IsEditable() && !field->IsMultiLine())
            need.x = FieldWidthFor(field, field->GetValue());
        else if (when == When::Opening)
            need.x = std::min(FieldWidthFor(field, field->GetValue()), ScreenRoom(field));
        if (auto* widest = dynamic_cast<wxStringClientData*>(field->GetClientObject()))
            need.x = std::max(need.x, FieldWidthFor(field, widest->GetData()));
        if (field->IsMultiLine())
            need.y = 0;
    }
    return need;
}

bool Grow(wxWindow* control, When when)
{
    const wxSize effective = control->GetEffectiveMinSize();
    const wxSize need = Needs(control, when);
    wxSize min = control->GetMinSize();
    if (effective.x < need.x)
        min.x = need.x;
    if (effective.y < need.y)
        min.y = need.y;
    if (min == control->GetMinSize())
        return false;
    control->SetMinSize(min);
    return true;
}

void Refit(wxWindow* parent)
{
    if (wxSizer* sizer = parent->GetSizer()) {
        sizer->SetSizeHints(parent);
        parent->Layout();
    }
}

bool GrowAll(wxWindow* window, When when)
{
    bool grew = false;
    for (wxWindow* child : window->GetChildren()) {
        if (child->IsTopLevel())
            continue;
        grew = Grow(child, when) | grew;
        if (!IsList(child))
            grew = GrowAll(child, when) | grew;
    }
    return grew;
}

} // namespace

bool GrowControls(wxWindow* window)
{
    return GrowAll(window, When::Laid);
}

wxSizer* PlaceDialogLayout(wxWindow* parent, wxSizer* top, bool callFit, bool setSizer)
{
    if (setSizer) {
        parent->SetSizer(top);
        if (callFit) {
            GrowControls(parent);
            top->SetSizeHints(parent);
            parent->Bind(wxEVT_INIT_DIALOG, [parent](wxInitDialogEvent& event) {
                // The toolkit's own handling first (the transfer into the controls), so that
                // the fields are grown to the values they open on.
                parent->OnInitDialog(event);
                if (GrowAll(parent, When::Opening))
                    Refit(parent);
            });
            parent->Bind(wxEVT_TEXT, [parent](wxCommandEvent& event) {
                auto* field = dynamic_cast<wxTextCtrl*>(event.GetEventObject());
                if (field && !field->IsEditable() && Grow(field, When::Laid))
                    Refit(parent);
                event.Skip();
            });
        }
    }
    return top;
}

void KeepRoomFor(wxTextCtrl* field, const wxString& widest)
{
    field->SetClientObject(new wxStringClientData(widest));
}

void CloseOnEscape(wxDialog* dialog)
{
    dialog->Bind(wxEVT_CHAR_HOOK, [dialog](wxKeyEvent& event) {
        if (event.GetKeyCode() == WXK_ESCAPE && event.GetModifiers() == wxMOD_NONE)
            dialog->Close();
        else
            event.Skip();
    });
}
