#include "kit/DialogLayout.h"

#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/window.h>

wxSizer* PlaceDialogLayout(wxWindow* parent, wxSizer* top, bool callFit, bool setSizer)
{
    if (setSizer) {
        parent->SetSizer(top);
        if (callFit)
            top->SetSizeHints(parent);
    }
    return top;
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
