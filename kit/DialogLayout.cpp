#include "kit/DialogLayout.h"

#include "kit/WindowFit.h"

#include <wx/clntdata.h>
#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include <algorithm>
#include <vector>

namespace {

// A list scrolls its rows and columns; its parts are its own.
bool IsList(wxWindow* window)
{
    return dynamic_cast<wxListCtrl*>(window) != nullptr;
}

// Where a dialog's controls are grown: at its opening an editable field shows the value it was
// given whole too, and a field of several lines each of its lines unbroken.
enum class When { Laid, Opening };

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
        // The best width is a default count of characters. A read-only line is not typed in, so
        // it needs its text; other fields scroll, but open on their value whole. A value of any
        // length may come from outside: FitWorkArea keeps the dialog on the screen.
        const bool readOnlyLine = !field->IsEditable() && !field->IsMultiLine();
        need.x = readOnlyLine || when == When::Opening ? FieldWidthFor(field, field->GetValue()) : 0;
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

// A text field with the size its layout gave it: each opening grows it from there to what it shows
// then, so that a text it showed once (a long line) does not keep the dialog wide. width is what
// the layout gave it to show: its minimum, or where the layout set none (a field made at its
// default size), the toolkit's own width for it.
struct LaidField {
    wxWeakRef<wxTextCtrl> field;
    wxSize size;
    int width;
};
using LaidFields = std::vector<LaidField>;

void CollectFields(wxWindow* window, LaidFields& fields)
{
    for (wxWindow* child : window->GetChildren()) {
        if (child->IsTopLevel() || IsList(child))
            continue;
        if (auto* field = dynamic_cast<wxTextCtrl*>(child))
            fields.push_back({field, field->GetMinSize(), field->GetEffectiveMinSize().x});
        CollectFields(child, fields);
    }
}

// Where the fields grown past their layout's width would make the dialog wider than its display's
// work area, they give the room back: each is cut to one width, the widest at which the whole
// dialog fits (not below its layout's width). A field too narrow for its text scrolls or wraps it.
// Returns whether any field was cut.
bool FitWorkArea(wxWindow* parent, const LaidFields& fields)
{
    wxSizer* sizer = parent->GetSizer();
    if (!sizer)
        return false;
    const int display = wxDisplay::GetFromWindow(parent);
    const wxRect area = wxDisplay(display == wxNOT_FOUND ? 0u : unsigned(display)).GetClientArea();
    const int room = parent->WindowToClientSize(area.GetSize()).x;
    if (sizer->GetMinSize().x <= room)
        return false;
    struct Grown {
        wxTextCtrl* field;
        int laid;
        int wanted;
    };
    std::vector<Grown> grown;
    int widest = 0;
    for (const LaidField& laid : fields) {
        if (!laid.field)
            continue;
        const int from = std::max(laid.width, 0);
        const int wanted = laid.field->GetMinSize().x;
        if (wanted > from) {
            grown.push_back({laid.field.get(), from, wanted});
            widest = std::max(widest, wanted);
        }
    }
    if (grown.empty())
        return false;
    const auto fitsAt = [&](int width) {
        for (const Grown& g : grown)
            g.field->SetMinSize(wxSize(std::max(g.laid, std::min(g.wanted, width)), g.field->GetMinSize().y));
        return sizer->GetMinSize().x <= room;
    };
    // The dialog is wider the wider its fields: the widest width that fits, 0 (each field as laid)
    // where none does.
    int fits = 0, over = widest;
    while (over - fits > 1) {
        const int middle = fits + (over - fits) / 2;
        (fitsAt(middle) ? fits : over) = middle;
    }
    fitsAt(fits);
    return true;
}

// A dialog at least as wide as its title bar needs to show its title whole, within the work area:
// a fitted dialog is otherwise only as wide as its controls, and the title is cut.
void KeepRoomForTitle(wxWindow* parent, wxSizer* top)
{
    auto* window = dynamic_cast<wxTopLevelWindow*>(parent);
    if (!window || window->GetTitle().empty())
        return;
    const int display = wxDisplay::GetFromWindow(parent);
    const wxRect area = wxDisplay(display == wxNOT_FOUND ? 0u : unsigned(display)).GetClientArea();
    const int width = std::min(TitleBarWidthFor(window), area.width);
    top->SetMinSize(wxSize(std::max(top->GetMinSize().x, width), top->GetMinSize().y));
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
            LaidFields fields;
            CollectFields(parent, fields);
            KeepRoomForTitle(parent, top);
            GrowControls(parent);
            FitWorkArea(parent, fields);
            top->SetSizeHints(parent);
            parent->Bind(wxEVT_INIT_DIALOG, [parent, fields](wxInitDialogEvent& event) {
                // The toolkit's own handling first (the transfer into the controls), so that
                // the fields are grown to the values they open on.
                parent->OnInitDialog(event);
                for (const LaidField& laid : fields)
                    if (laid.field)
                        laid.field->SetMinSize(laid.size);
                GrowAll(parent, When::Opening);
                FitWorkArea(parent, fields);
                // Fitted at each opening, smaller too: the toolkit's sizes are those of the screen.
                Refit(parent);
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
