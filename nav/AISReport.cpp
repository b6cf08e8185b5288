#include "nav/AISReport.h"

#include "kit/DialogLayout.h"

#include <wx/listctrl.h>
#include <wx/sizer.h>

namespace {
constexpr int ListId = 10017;
}

// No handlers of its own.
wxBEGIN_EVENT_TABLE(CAISReport, wxDialog)
wxEND_EVENT_TABLE()

wxSizer* AISReport(wxWindow* parent, bool callFit, bool setSizer)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    // Toolkit 3.2 rejects alignment along a box's own direction and alignment with wxEXPAND, so
    // only the flags that take effect are given.
    row->Add(new wxListCtrl(parent, ListId, wxDefaultPosition, wxSize(780, 80), wxLC_REPORT | wxSUNKEN_BORDER,
                            wxDefaultValidator, "listCtrl"),
             2, wxEXPAND | wxALL, 5);
    top->Add(row, 1, wxEXPAND | wxALL, 5);

    return PlaceDialogLayout(parent, top, callFit, setSizer);
}

CAISReport::CAISReport(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                       const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style, "dialog")
{
    AISReport(this, true, true);
}

wxListCtrl* CAISReport::GetListctrl()
{
    return static_cast<wxListCtrl*>(FindWindow(ListId));
}

bool CAISReport::TransferDataToWindow()
{
    return true;
}

bool CAISReport::TransferDataFromWindow()
{
    return true;
}
