/*
 * Builds the GPS output dialog and moves its two values in and out. GPSSel lays out a warning
 * block, a choice of output ports, a TCP port field and the agree and cancel buttons. CGPSSel
 * builds that layout on itself when constructed and finds the choice and port field again by id.
 * The public choice and port strings go into the controls through TransferDataToWindow when the
 * dialog is initialised, and come back through TransferDataFromWindow on OK. The caller therefore
 * sets the strings before showing the dialog and reads them afterwards.
 */
#include "corvane/GPSSel.h"

#include "corvane/CorvaneIds.h"
#include "kit/DialogLayout.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/font.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

CGPSSel::CGPSSel(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                 const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style, "dialog")
{
    GPSSel(this, true, true);
    SetHelpText(_("Select the com port that you have connected the GPS to. In most cases this is COM1."));
}

wxChoice* CGPSSel::GetChoice()
{
    return dynamic_cast<wxChoice*>(FindWindow(ID_GPS_OUTPUT_CHOICE));
}

wxTextCtrl* CGPSSel::GetPort()
{
    return dynamic_cast<wxTextCtrl*>(FindWindow(ID_GPS_OUTPUT_PORT));
}

bool CGPSSel::TransferDataToWindow()
{
    // A stored value that is no entry selects nothing.
    GetChoice()->SetSelection(GetChoice()->FindString(choice, true));
    GetPort()->SetValue(port);
    return true;
}

bool CGPSSel::TransferDataFromWindow()
{
    // GetStringSelection gives an empty string when nothing is selected, so a stored value that
    // matched no entry comes back empty after OK unless the user picks one.
    choice = GetChoice()->GetStringSelection();
    port = GetPort()->GetValue();
    return true;
}

wxSizer* GPSSel(wxWindow* parent, bool callFit, bool setSizer)
{
    // Toolkit 3.2 rejects alignment along a box's own direction: rows take only the other one.
    constexpr int inColumn = wxALIGN_CENTER_HORIZONTAL | wxALL;
    constexpr int inRow = wxALIGN_CENTER_VERTICAL | wxALL;
    auto* top = new wxBoxSizer(wxVERTICAL);

    auto* warning = new wxBoxSizer(wxVERTICAL);
    auto* title = new wxStaticText(parent, ID_ABOUT_TEXT, _("Warning !"));
    title->SetFont(wxFont(20, wxFONTFAMILY_ROMAN, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));
    warning->Add(title, 0, inColumn, 5);
    warning->Add(
        new wxStaticText(parent, ID_ABOUT_TEXT,
                         _("Important - NOT TO BE USED FOR NAVIGATION\n\nBy pressing YES you acknowledge "
                           "that Nimbra\nis unsuitable for navigation and that \nreliance on Nimbra for "
                           "navigation information may \nbe dangerous.\n"),
                         wxDefaultPosition, wxDefaultSize, wxALIGN_CENTRE_HORIZONTAL),
        0, inColumn, 5);
    top->Add(warning, 0, inColumn, 5);

    auto* settings = new wxBoxSizer(wxVERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(parent, ID_ABOUT_TEXT, _("Nav Output Port")), 0, inRow, 5);
    wxArrayString ports;
    ports.Add("NONE");
    ports.Add("TCP/IP");
    // Example: NONE is entry 0 and TCP/IP entry 1, so COM1 to COM36 fill entries 2 to 37.
    for (int n = 1; n <= 36; ++n)
        ports.Add(wxString::Format("COM%d", n));
    row->Add(new wxChoice(parent, ID_GPS_OUTPUT_CHOICE, wxDefaultPosition, wxSize(100, -1), ports), 0, inRow,
             5);
    row->Add(new wxBoxSizer(wxHORIZONTAL), 0, inRow, 5);
    settings->Add(row, 0, inColumn, 5);

    // The static box sizer draws a labelled frame around the service port label and field.
    auto* tcp = new wxStaticBoxSizer(new wxStaticBox(parent, wxID_ANY, _("TCP/IP Settings")), wxHORIZONTAL);
    tcp->Add(new wxStaticText(parent, ID_ABOUT_TEXT, _("Service Port")), 0, inRow, 5);
    tcp->Add(new wxTextCtrl(parent, ID_GPS_OUTPUT_PORT, wxEmptyString, wxDefaultPosition, wxSize(60, -1)), 0,
             inRow, 5);
    settings->Add(tcp, 0, inColumn, 5);

    auto* buttons = new wxBoxSizer(wxVERTICAL);
    // The agreement button carries wxID_OK, so only agreeing ends the dialog in a way that runs
    // TransferDataFromWindow; Cancel leaves choice and port as they were.
    buttons->Add(new wxButton(parent, wxID_OK, _("I Agree to the above terms and conditons.")), 0, inColumn,
                 5);
    buttons->Add(new wxButton(parent, wxID_CANCEL, _("Cancel")), 0, inColumn, 5);
    settings->Add(buttons, 0, inColumn, 5);
    top->Add(settings, 0, inColumn, 5);

    return PlaceDialogLayout(parent, top, callFit, setSizer);
}
