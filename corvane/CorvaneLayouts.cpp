/*
 * Builds the tracker's About and report layouts as trees of sizers holding controls made in the
 * given parent, and hands both builders to the kit's dialog classes. Each builder fills a vertical
 * top sizer and returns what PlaceDialogLayout makes of it with the callFit and setSizer flags.
 * RegisterCorvaneLayouts is the only step that connects these builders to CAbout and CReport.
 */
#include "corvane/CorvaneLayouts.h"

#include "corvane/CorvaneIds.h"
#include "corvane/MyBitmapsFunc.h"
#include "kit/About.h"
#include "kit/DialogLayout.h"
#include "kit/Report.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

wxSizer* About(wxWindow* parent, bool callFit, bool setSizer)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticBitmap(parent, ID_ABOUT_PICTURE, MyBitmapsFunc(24)), 0,
             wxALIGN_CENTER_VERTICAL | wxALL, 5);
    // All three texts share ID_ABOUT_TEXT, so a lookup by id cannot tell them apart.
    row->Add(new wxStaticText(parent, ID_ABOUT_TEXT, _("Nimbra-wx USB Tracker 8.43")), 0,
             wxALIGN_CENTER_VERTICAL | wxALL, 5);
    top->Add(row, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    // The deployer's own notice.
    top->Add(new wxStaticText(parent, ID_ABOUT_TEXT,
                              _("Nimbra receiver tracker\nDevelopment team: receiver, software, "
                                "orbit prediction and documentation")),
             0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    top->Add(
        new wxStaticText(parent, ID_ABOUT_TEXT, _("Part of Nimbra Professional\nhttps://nimbra.example.org")),
        0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    return PlaceDialogLayout(parent, top, callFit, setSizer);
}

wxSizer* Report(wxWindow* parent, bool callFit, bool setSizer)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    // Toolkit 3.2 rejects alignment along a box's own direction: only the vertical centring is given.
    buttons->Add(new wxStaticText(parent, ID_REPORT_LABEL, wxEmptyString), 0, wxALIGN_CENTER_VERTICAL | wxALL,
                 5);
    buttons->Add(new wxButton(parent, ID_REPORT_PRINT, _("&Print")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    buttons->Add(new wxButton(parent, wxID_OK, _("OK")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    // The button row is pushed to the right edge; with proportion 0 it keeps its height when the
    // dialog grows.
    top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 5);

    auto* textRow = new wxBoxSizer(wxHORIZONTAL);
    // As the row's only item, the text control fills the row's width through its nonzero
    // proportion and its height through wxEXPAND.
    textRow->Add(new wxTextCtrl(parent, ID_REPORT_TEXT, wxEmptyString, wxDefaultPosition, wxSize(400, 300),
                                wxTE_MULTILINE | wxTE_NOHIDESEL),
                 20, wxEXPAND | wxALL, 5);
    // Proportion 1 gives this row all the extra height on resize, since the button row has 0.
    top->Add(textRow, 1, wxEXPAND, 0);
    return PlaceDialogLayout(parent, top, callFit, setSizer);
}

void RegisterCorvaneLayouts()
{
    CAbout::SetLayout(&About);
    // The ids given here must match the ones Report uses, so that CReport can find the text and
    // print controls in the layout it builds.
    CReport::SetLayout({&Report, ID_REPORT_TEXT, ID_REPORT_PRINT});
}
