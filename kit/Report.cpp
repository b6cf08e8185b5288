/*
 * Builds a modal report dialog whose controls come from one layout shared by the whole process,
 * which starts as the standard layout. The constructor reads that layout once, keeps its text
 * control id, runs its build function and binds the Print handler to its print id. A SetLayout
 * call therefore affects only dialogs constructed after it. The transfer methods copy the text
 * member to and from the control found by that id, and OnPrint prints the member.
 */
#include "kit/Report.h"

#include "kit/DialogLayout.h"
#include "kit/MyPrintoutx.h"

#include <wx/button.h>
#include <wx/print.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {
CReport::Layout& RegisteredLayout()
{
    // A function-local static is made on first use, so SetLayout and every constructor share one
    // layout, and it starts as the standard one.
    static CReport::Layout layout = CReport::StandardLayout();
    return layout;
}
} // namespace

wxSizer* StandardReportLayout(wxWindow* parent, bool callFit, bool setSizer)
{
    auto* top = new wxBoxSizer(wxVERTICAL);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxStaticText(parent, CReport::StaticTextId, wxEmptyString, wxDefaultPosition,
                                  wxDefaultSize, 0, "staticText"),
                 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    buttons->Add(new wxButton(parent, CReport::PrintButtonId, "&Print", wxDefaultPosition, wxDefaultSize, 0,
                              wxDefaultValidator, "button"),
                 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    buttons->Add(new wxButton(parent, wxID_OK, "OK", wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                              "button"),
                 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    // Toolkit 3.2 rejects alignment along a box's own direction and alignment with wxEXPAND,
    // so only the flags that take effect are given.
    top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 5);

    auto* textRow = new wxBoxSizer(wxHORIZONTAL);
    auto* report =
        new wxTextCtrl(parent, CReport::TextId, wxEmptyString, wxDefaultPosition, wxSize(800, 300),
                       wxTE_MULTILINE | wxTE_DONTWRAP | wxTE_NOHIDESEL, wxDefaultValidator, "text");
    report->SetFont(wxFont(8, wxFONTFAMILY_MODERN, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));
    textRow->Add(report, 20, wxEXPAND | wxALL, 5);
    top->Add(textRow, 1, wxEXPAND, 0);

    return PlaceDialogLayout(parent, top, callFit, setSizer);
}

CReport::Layout CReport::StandardLayout()
{
    return {&StandardReportLayout, TextId, PrintButtonId};
}

CReport::Layout CReport::SetLayout(const Layout& layout)
{
    // The copy must come first because the reference returned points at the very object about to
    // be overwritten.
    const Layout old = RegisteredLayout();
    RegisteredLayout() = layout;
    return old;
}

CReport::CReport(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                 const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style, "dialog")
{
    const Layout& layout = RegisteredLayout();
    // Kept per dialog, so a later SetLayout never changes which control an existing dialog reads.
    textId = layout.textId;
    // With no build function the dialog has no controls, so GetTextctrl returns null and both
    // transfers only return true.
    if (layout.build)
        layout.build(this, true, true);
    Bind(wxEVT_BUTTON, &CReport::OnPrint, this, layout.printId);
}

wxTextCtrl* CReport::GetTextctrl()
{
    // The dynamic_cast yields null when no child has the id or the child is not a text control.
    return dynamic_cast<wxTextCtrl*>(FindWindow(textId));
}

bool CReport::TransferDataToWindow()
{
    if (wxTextCtrl* control = GetTextctrl())
        control->SetValue(text);
    return true;
}

bool CReport::TransferDataFromWindow()
{
    if (wxTextCtrl* control = GetTextctrl())
        text = control->GetValue();
    return true;
}

void CReport::OnPrint(wxCommandEvent&)
{
    wxPrinter printer;
    MyPrintoutx printout(GetTitle(), text);
    printer.Print(this, &printout, true);
}
