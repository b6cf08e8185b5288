#include "kit/DialogLayout.h"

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
