/*
 * Builds the GPS diagnostics window and keeps its controls in step with the GpsMonitor member that
 * parses the GPS text. Process and Valid pass each call on to the monitor and then append any
 * status messages it added. The monitor's tableChanged callback, set in the constructor, copies
 * the satellite table, RMC line and raw text into the controls through TransferDataToWindow. Table
 * fields are found by id arithmetic from ID_GPSDIAG_FIRST, four per row, in the order GPSTest
 * creates them. The constructor builds the layout before it sets the callback, so the controls
 * exist whenever the callback fires.
 */
#include "corvane/GPSTest.h"

#include "corvane/CorvaneIds.h"
#include "kit/DialogLayout.h"

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

CGPSTest::CGPSTest(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, _("GPS Diagnostics"), wxPoint(10, 10), wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX)
{
    GPSTest(this, true, true);
    monitor.tableChanged = [this] { TransferDataToWindow(); };
}

void CGPSTest::Process(const wxString& text)
{
    monitor.Process(text);
    ShowNewStatus();
}

void CGPSTest::Valid()
{
    monitor.Valid();
    ShowNewStatus();
}

void CGPSTest::ShowNewStatus()
{
    wxComboBox* status = GetStatus();
    // statusShown counts the entries already appended; when the monitor has nothing new, the
    // selection is left as the user set it.
    if (statusShown == monitor.statusList.size())
        return;
    // Example: with 3 shown and 5 in the list, entries 3 and 4 are appended, statusShown becomes 5
    // and the last entry is selected.
    for (size_t i = statusShown; i < monitor.statusList.size(); ++i)
        status->Append(monitor.statusList[i]);
    statusShown = monitor.statusList.size();
    status->SetSelection(status->GetCount() - 1);
}

wxTextCtrl* CGPSTest::GetEdit()
{
    return dynamic_cast<wxTextCtrl*>(FindWindow(ID_GPSDIAG_RAW));
}

wxTextCtrl* CGPSTest::GetRmc()
{
    return dynamic_cast<wxTextCtrl*>(FindWindow(ID_GPSDIAG_RMC));
}

wxComboBox* CGPSTest::GetStatus()
{
    return dynamic_cast<wxComboBox*>(FindWindow(ID_GPSDIAG_STATUS));
}

wxTextCtrl* CGPSTest::GetField(int row, int field)
{
    // Rows count from 1; a row outside 1 to kRows or a field outside 0 to 3 gives null rather than
    // reaching an unrelated id.
    if (row < 1 || row > GpsMonitor::kRows || field < 0 || field > 3)
        return nullptr;
    // Example: row 2, field 1 (azimuth) gives ID_GPSDIAG_FIRST + 5, matching the 4 * row + f
    // numbering in GPSTest, where rows start at 0.
    return dynamic_cast<wxTextCtrl*>(FindWindow(ID_GPSDIAG_FIRST + 4 * (row - 1) + field));
}

bool CGPSTest::TransferDataToWindow()
{
    // Writes every row from the monitor's arrays; the status list is left to ShowNewStatus.
    for (int n = 0; n < GpsMonitor::kRows; ++n) {
        GetId(n + 1)->SetValue(monitor.satId[n]);
        GetAz(n + 1)->SetValue(monitor.satAz[n]);
        GetEl(n + 1)->SetValue(monitor.satEl[n]);
        GetSn(n + 1)->SetValue(monitor.satSn[n]);
    }
    GetRmc()->SetValue(monitor.rmcText);
    GetEdit()->SetValue(monitor.rawText);
    return true;
}

bool CGPSTest::TransferDataFromWindow()
{
    for (int n = 0; n < GpsMonitor::kRows; ++n) {
        monitor.satId[n] = GetId(n + 1)->GetValue();
        monitor.satAz[n] = GetAz(n + 1)->GetValue();
        monitor.satEl[n] = GetEl(n + 1)->GetValue();
        monitor.satSn[n] = GetSn(n + 1)->GetValue();
    }
    monitor.rmcText = GetRmc()->GetValue();
    // The status box's current text is read back into statusText, which TransferDataToWindow does
    // not write.
    monitor.statusText = GetStatus()->GetValue();
    monitor.rawText = GetEdit()->GetValue();
    return true;
}

wxSizer* GPSTest(wxWindow* parent, bool callFit, bool setSizer)
{
    // Toolkit 3.2 rejects alignment along a box's own direction: rows take only the other one.
    constexpr int inColumn = wxALIGN_CENTER_HORIZONTAL | wxALL;
    constexpr int inRow = wxALIGN_CENTER_VERTICAL | wxALL;
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxTextCtrl(parent, ID_GPSDIAG_RAW, wxEmptyString, wxDefaultPosition, wxSize(400, 200),
                            wxTE_MULTILINE),
             0, inColumn, 5);

    auto* table = new wxBoxSizer(wxHORIZONTAL);
    // Three columns of four rows make the twelve table rows, and ids run down each column before
    // the next: column 1 holds zero-based rows 4 to 7.
    for (int column = 0; column < 3; ++column) {
        auto* rows = new wxBoxSizer(wxVERTICAL);
        rows->Add(new wxStaticText(parent, ID_ABOUT_TEXT, _("ID  Azim    Elev    s/n")), 0, inColumn, 5);
        for (int r = 0; r < 4; ++r) {
            const int row = column * 4 + r;
            auto* fields = new wxBoxSizer(wxHORIZONTAL);
            for (int f = 0; f < 4; ++f) {
                auto* field = new wxTextCtrl(parent, ID_GPSDIAG_FIRST + 4 * row + f, wxEmptyString,
                                             wxDefaultPosition, wxSize(30, -1));
                // KeepRoomFor is given the widest text each kind of field must show, numbers and
                // ratios or angles, beside the narrow 30-pixel default width.
                KeepRoomFor(field, f == 0 || f == 3 ? kWidestNumberOrRatio : kWidestAngle);
                fields->Add(field, 0, wxALIGN_CENTER_VERTICAL, 0);
            }
            rows->Add(fields, 0, wxALIGN_CENTER_HORIZONTAL, 0);
        }
        // The middle column gets a 10-pixel border instead of 5, widening its gap to both
        // neighbours.
        table->Add(rows, 0, inRow, column == 1 ? 10 : 5);
    }
    top->Add(table, 0, wxALIGN_CENTER_HORIZONTAL, 0);

    auto* rmc = new wxTextCtrl(parent, ID_GPSDIAG_RMC, wxEmptyString, wxDefaultPosition, wxSize(400, -1));
    KeepRoomFor(rmc, kWidestRmcLine);
    top->Add(rmc, 0, wxALIGN_CENTER_HORIZONTAL, 0);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(parent, wxID_OK, _("OK")), 0, wxALIGN_CENTER_VERTICAL, 0);
    buttons->Add(new wxButton(parent, wxID_CANCEL, _("&Cancel")), 0, wxALIGN_CENTER_VERTICAL, 0);
    top->Add(buttons, 0, inColumn, 5);

    // The combo box starts with fourteen placeholder entries, and ShowNewStatus appends after
    // them, so they stay at the top of the list.
    wxArrayString placeholders;
    placeholders.Add("ComboItem");
    for (int n = 0; n < 13; ++n)
        placeholders.Add("Item");
    top->Add(new wxComboBox(parent, ID_GPSDIAG_STATUS, wxEmptyString, wxDefaultPosition, wxSize(350, -1),
                            placeholders, wxCB_DROPDOWN),
             0, inColumn, 5);

    return PlaceDialogLayout(parent, top, callFit, setSizer);
}
