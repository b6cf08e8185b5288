#include "kit/DialogLayout.h"

#include <wx/clntdata.h>
#include <wx/dialog.h>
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

// The least size at which the toolkit shows control whole; 0 where any size will do.
wxSize Needs(wxWindow* control)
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
        // by its reader, so it needs its text; other fields scroll.
        need.x =
            !field->IsEditable() && !field->IsMultiLine() ? field->GetSizeFromText(field->GetValue()).x : 0;
        if (auto* widest = dynamic_cast<wxStringClientData*>(field->GetClientObject()))
            need.x = std::max(need.x, field->GetSizeFromText(widest->GetData()).x);
        if (field->IsMultiLine())
            need.y = 0;
    }
    return need;
}

bool Grow(wxWindow* control)
{
    const wxSize effective = control->GetEffectiveMinSize();
    const wxSize need = Needs(control);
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

} // namespace

bool GrowControls(wxWindow* window)
{
    bool grew = false;
    for (wxWindow* child : window->GetChildren()) {
        if (child->IsTopLevel())
            continue;
        grew = Grow(child) | grew;
        if (!IsList(child))
            grew = GrowControls(child) | grew;
    }
    return grew;
}

wxSizer* PlaceDialogLayout(wxWindow* parent, wxSizer* top, bool callFit, bool setSizer)
{
    if (setSizer) {
        parent->SetSizer(top);
        if (callFit) {
            GrowControls(parent);
            top->SetSizeHints(parent);
            parent->Bind(wxEVT_INIT_DIALOG, [parent](wxInitDialogEvent& event) {
                if (GrowControls(parent))
                    Refit(parent);
                event.Skip(); // the transfer into the controls
            });
            parent->Bind(wxEVT_TEXT, [parent](wxCommandEvent& event) {
                auto* field = dynamic_cast<wxTextCtrl*>(event.GetEventObject());
                if (field && !field->IsEditable() && Grow(field))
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
