/*
 * Builds the main frame's menu bar and the canvas's satellite pop-up, and relabels the four
 * satellite items with the element sets the slots hold. SLOT_IDS maps slot numbers to the item ids
 * for both SatellitePopupMenu and ShowSlotNames, which build each label through
 * SatelliteItemLabel. MyMenuBarFunc appends every menu before pruning accelerators and check marks
 * over the finished bar.
 */
#include "corvane/MyMenuBarFunc.h"

#include "corvane/CorvaneIds.h"
#include "corvane/MyBitmapsFunc.h"
#include "kit/MenuAccelerators.h"
#include "kit/MenuCheckMarks.h"
#include "passes/PassReport.h"

#include <wx/toolbar.h>

namespace {
// The menu and tool id of slot i, in the order Blue, Yellow, Green, Red, so slot 0 is Blue.
const int SLOT_IDS[CElements::SLOTS] = {ID_BLUE_ACTIVE, ID_YELLOW_ACTIVE, ID_GREEN_ACTIVE, ID_RED_ACTIVE};

// Help texts shared by the bar, the pop-up and translation, so both menus show the same words.
const char* const MORE_HELP = "Show more image outlines over world map";
const char* const LESS_HELP = "Show less image outlines over world map";
const char* const PREDICT_HELP = "Predict passes for the next 24 hours";
const char* const BLUE_HELP = "Select the Blue satellite for reception";
const char* const YELLOW_HELP = "Select the Yellow satellite for reception";
const char* const GREEN_HELP = "Select the Green satellite for reception";
const char* const RED_HELP = "Select the Red satellite for reception";

// Returns a new menu that the caller's Append takes over as a submenu.
wxMenu* AdvancedDiagnostics()
{
    auto* menu = new wxMenu;
    menu->Append(ID_DIAGNOSTIC_ROUTINE, _("Perform &Diagnostic routine"),
                 _("Run a series of tests on the Nimbra antenna."), wxITEM_NORMAL);
    menu->Append(ID_SNR_TEST, _("Signal to noise ratio test mode (Use with Caution)"),
                 _("Perform a thorough test - do not use with Diagnostic mode."), wxITEM_CHECK);
    menu->AppendSeparator();
    // The tab separates the label from its accelerator, here Ctrl-A.
    menu->Append(ID_MUX_A, _("Mux Select A (USB Volt test) \tCtrl-A"), _("AD Mux 10"), wxITEM_NORMAL);
    menu->Append(ID_MUX_B, _("Mux Select B (Ch Volt Test)\tCtrl-B"), _("AD Mux 01"), wxITEM_NORMAL);
    menu->Append(ID_MUX_BOTH, _("Mux Both High Rise test\tCtrl-C"), _("AD Mux 11"), wxITEM_NORMAL);
    menu->AppendSeparator();
    menu->Append(ID_SET_FREQUENCY, _("Set Frequency Manually"),
                 _("Set the receive frequencies manually - Use with Caution !"), wxITEM_NORMAL);
    menu->Append(ID_RX_CH1, _("RX CH1\tCtrl-1"), _("Channel 00"), wxITEM_NORMAL);
    menu->Append(ID_RX_CH2, _("RX CH2\tCtrl-2"), _("Channel 11"), wxITEM_NORMAL);
    menu->Append(ID_RX_CH3, _("RX CH3\tCtrl-3"), _("Channel 01"), wxITEM_NORMAL);
    menu->Append(ID_RX_CH4, _("RX CH4\tCtrl-4"), _("Channel 10"), wxITEM_NORMAL);
    return menu;
}

wxMenu* MinimumElevation()
{
    auto* menu = new wxMenu;
    // Six check items, one per minimum elevation; nothing here ticks one or keeps them exclusive.
    menu->Append(ID_ELEVATION_0, _("0 Degrees"), _("Acquire satellite at horizon"), wxITEM_CHECK);
    menu->Append(ID_ELEVATION_5, _("5 Degrees"), _("Start and stop at 5 degrees"), wxITEM_CHECK);
    menu->Append(ID_ELEVATION_10, _("10 Degrees"), _("Start and stop at 10 degrees"), wxITEM_CHECK);
    menu->Append(ID_ELEVATION_15, _("15 Degrees"), _("Start and stop at 15 degrees"), wxITEM_CHECK);
    menu->Append(ID_ELEVATION_20, _("20 Degrees"), _("Start and stop at 20 degrees"), wxITEM_CHECK);
    menu->Append(ID_ELEVATION_30, _("30 Degrees"), _("Start and stop at 30 degrees"), wxITEM_CHECK);
    return menu;
}

} // namespace

wxMenuBar* MyMenuBarFunc()
{
    // wxMB_DOCKABLE lets the bar be torn off where the platform supports it.
    auto* bar = new wxMenuBar(wxMB_DOCKABLE);

    auto* file = new wxMenu;
    file->Append(wxID_EXIT, _("Quit"), _("Exit the program"), wxITEM_NORMAL);
    bar->Append(file, _("&File"));

    auto* view = new wxMenu;
    view->Append(ID_TUNING_SCOPE, _("&Tuning Scope"), _("Show/Hide Tuning scope"), wxITEM_CHECK);
    view->Append(ID_ZOOM, _("&Zoom In /Out\tShift-z"), _("Zoom In / Out on the map"), wxITEM_CHECK);
    bar->Append(view, _("&View"));

    auto* capture = new wxMenu;
    capture->Append(ID_START_RECEIVING, _("Start &Receiving"), _("Start Receiving a satellite image now. "),
                    wxITEM_CHECK);
    capture->Append(ID_STOP_RECEIVING, _("S&top Receiving"), _("Stop receptrion and store current image."),
                    wxITEM_NORMAL);
    capture->AppendSeparator();
    capture->Append(ID_GPS_POSITION, _("&GPS Position"), _("Interrogate GPS for the positon"), wxITEM_NORMAL);
    capture->AppendSeparator();
    capture->Append(ID_MUTE, _("Speaker &Mute\tCtrl-m"), _("Mute the loudspeaker"), wxITEM_CHECK);
    capture->Append(ID_GPS_DIAGNOSTICS, _("GPS Diag&nostics"), _("Display GPS Perfomance details"),
                    wxITEM_NORMAL);
    capture->Append(ID_GPS_OUTPUT, _("GPS Output"), _("Select a com port for GPS Output"), wxITEM_NORMAL);
    capture->Append(ID_DIAGNOSTIC_MODE, _("Diagnostic Mode"), _("Run engineering diagnostic tests"),
                    wxITEM_CHECK);
    // This submenu and Minimum Elevation under Satellite both use ID_SUBMENU.
    capture->Append(ID_SUBMENU, _("Advanced Diagnostics"), AdvancedDiagnostics(), "");
    bar->Append(capture, _("&Capture"));

    auto* satellite = new wxMenu;
    // _() translates the shared text when the menu is built; the constants themselves stay
    // untranslated.
    satellite->Append(ID_MORE_OUTLINES, _("&More Image Outlines"), _(MORE_HELP), wxITEM_NORMAL);
    satellite->Append(ID_LESS_OUTLINES, _("&Less Image Outlines"), _(LESS_HELP), wxITEM_NORMAL);
    satellite->Append(ID_PREDICT_PASSES, _("&Predict Passes"), _(PREDICT_HELP), wxITEM_NORMAL);
    satellite->Append(ID_UPDATE_ELEMENTS, _("&Update Elements"),
                      _("Get new satellite elements to update tracking information"), wxITEM_NORMAL);
    satellite->AppendSeparator();
    satellite->Append(ID_SUBMENU, _("&Minumum Elevation"), MinimumElevation(), "");
    // These are fixed labels; ShowSlotNames later replaces them with the set each slot holds.
    satellite->Append(ID_BLUE_ACTIVE, _("&Blue (NOAA 15 ) active"), _(BLUE_HELP), wxITEM_CHECK);
    satellite->Append(ID_YELLOW_ACTIVE, _("&Yellow (NOAA 17 ) active"), _(YELLOW_HELP), wxITEM_CHECK);
    satellite->Append(ID_GREEN_ACTIVE, _("&Green (NOAA 18 ) active"), _(GREEN_HELP), wxITEM_CHECK);
    satellite->Append(ID_RED_ACTIVE, _("&Red (NOAA 19) active"), _(RED_HELP), wxITEM_CHECK);
    bar->Append(satellite, _("&Satellite"));

    auto* help = new wxMenu;
    help->Append(wxID_HELP_CONTENTS, _("&Index"), _("Read the help file"), wxITEM_NORMAL);
    help->AppendSeparator();
    // Built as a wxMenuItem so that its bitmap is set before the item joins the menu.
    auto* about = new wxMenuItem(help, wxID_ABOUT, _("About"), _("Display version and copyright information"),
                                 wxITEM_NORMAL);
    // Picture 10 is the Info picture.
    about->SetBitmap(MyBitmapsFunc(10));
    help->Append(about);
    bar->Append(help, _("&Help"));
    KeepOnlyLabelledAccelerators(bar);
    KeepCheckMarksOffNormalMenuItems();
    return bar;
}

wxMenu* SatellitePopupMenu(const keps* sets)
{
    auto* menu = new wxMenu;
    // The help text holds a backslash and an "n", not a line break.
    menu->Append(ID_MORE_OUTLINES, _("&More Image Outlines"),
                 _("Show more image outlines over world map\\nMore Image Outlines"), wxITEM_NORMAL);
    menu->Append(ID_LESS_OUTLINES, _("&Less Image Outlines"), _(LESS_HELP), wxITEM_NORMAL);
    menu->Append(ID_PREDICT_PASSES, _("&Predict Passes"), _(PREDICT_HELP), wxITEM_NORMAL);
    menu->AppendSeparator();
    menu->Append(ID_BLUE_ACTIVE, _("&Blue (NOAA 15 ) active"), _(BLUE_HELP), wxITEM_CHECK);
    menu->Append(ID_YELLOW_ACTIVE, _("&Yellow (NOAA 17 ) active"), _(YELLOW_HELP), wxITEM_CHECK);
    menu->Append(ID_GREEN_ACTIVE, _("&Green (NOAA 18 ) active"), _(GREEN_HELP), wxITEM_CHECK);
    menu->Append(ID_RED_ACTIVE, _("&Red (NOAA 19 ) active"), _(RED_HELP), wxITEM_CHECK);
    // Without sets the items keep their fixed labels. With sets, the item SLOT_IDS[slot] takes its
    // label from sets[slot], so sets must hold CElements::SLOTS entries.
    if (sets)
        for (int slot = 0; slot < CElements::SLOTS; ++slot)
            menu->SetLabel(SLOT_IDS[slot], SatelliteItemLabel(slot, sets[slot]));
    return menu;
}

wxString SatelliteItemLabel(int slot, const keps& set)
{
    // The leading & makes the colour's first letter the mnemonic. The set's name is read as UTF-8
    // and followed by " ) active", as in the fixed labels.
    return "&" + wxString(SlotColour(slot)) + " (" + wxString::FromUTF8(SlotSetName(set)) + " ) active";
}

void ShowSlotNames(wxMenuBar* bar, wxToolBar* toolBar, const keps* sets)
{
    if (!sets)
        return;
    for (int slot = 0; slot < CElements::SLOTS; ++slot) {
        const int id = SLOT_IDS[slot];
        const wxString item = SatelliteItemLabel(slot, sets[slot]);
        // FindItem guards against a bar without that id; comparing first means only a changed
        // label is set.
        if (bar && bar->FindItem(id) && bar->GetLabel(id) != item)
            bar->SetLabel(id, item);
        // The tip comes from SlotLabel, not from the menu label, so the tool tip and the menu item
        // can differ.
        const wxString tip = wxString::FromUTF8(SlotLabel(slot, sets[slot]));
        // FindById guards against a toolbar without that tool.
        if (toolBar && toolBar->FindById(id) && toolBar->GetToolShortHelp(id) != tip)
            toolBar->SetToolShortHelp(id, tip);
    }
}
