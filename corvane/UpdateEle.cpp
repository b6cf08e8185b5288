/*
 * A dialog for choosing how satellite elements are updated: two check boxes plus Update, Cancel
 * and Advanced. The members disk and internet hold the choice. Each box's handler reads both
 * boxes, clears the other flag when its own is ticked and writes both back, so at most one stays
 * ticked. Update ends through the standard OK path with wxID_OK, while Advanced stores a chosen
 * file path and ends with 0.
 */
#include "corvane/UpdateEle.h"

#include "corvane/CorvaneIds.h"
#include "kit/DialogLayout.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/filedlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

// The Update button carries wxID_OK, so its click reaches OnOk.
wxBEGIN_EVENT_TABLE(CUpdateEle, wxDialog)
    EVT_BUTTON(wxID_OK, CUpdateEle::OnOk)
    EVT_BUTTON(ID_UPDATE_ADVANCED, CUpdateEle::OnAdvanced)
    EVT_CHECKBOX(ID_UPDATE_DISK, CUpdateEle::DiskCheck)
    EVT_CHECKBOX(ID_UPDATE_INTERNET, CUpdateEle::InternetCheck)
wxEND_EVENT_TABLE()

CUpdateEle::CUpdateEle(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                       const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style, "dialog")
{
    UpdateSatelliteElements(this, true, true);
}

wxCheckBox* CUpdateEle::GetDisk()
{
    return dynamic_cast<wxCheckBox*>(FindWindow(ID_UPDATE_DISK));
}
wxCheckBox* CUpdateEle::GetInternet()
{
    return dynamic_cast<wxCheckBox*>(FindWindow(ID_UPDATE_INTERNET));
}

bool CUpdateEle::TransferDataToWindow()
{
    // With the defaults, Disk shows ticked and Internet does not.
    GetInternet()->SetValue(internet);
    GetDisk()->SetValue(disk);
    return true;
}

bool CUpdateEle::TransferDataFromWindow()
{
    disk = GetDisk()->GetValue();
    internet = GetInternet()->GetValue();
    return true;
}

void CUpdateEle::OnOk(wxCommandEvent& event)
{
    event.Skip(); // the standard OK: values from the controls, modal end with OK
}

void CUpdateEle::OnAdvanced(wxCommandEvent&)
{
    // Opens with weather.txt proposed and only .txt files listed.
    wxFileDialog chooser(this, _("Select Element File"), "", "weather.txt", "*.txt", wxFD_OPEN,
                         wxDefaultPosition, wxDefaultSize, "filedlg");
    // A cancelled chooser leaves this dialog open.
    if (chooser.ShowModal() == wxID_OK) {
        file = chooser.GetPath();
        // Code 0 differs from wxID_OK and wxID_CANCEL, so the caller can tell a chosen file from
        // Update or Cancel.
        EndModal(0);
    }
}

void CUpdateEle::DiskCheck(wxCommandEvent&)
{
    // For example, with Internet ticked and Disk then ticked, both read true, internet is cleared
    // and the boxes are rewritten, leaving only Disk. Unticking Disk leaves both off.
    TransferDataFromWindow();
    if (disk)
        internet = false;
    TransferDataToWindow();
}

void CUpdateEle::InternetCheck(wxCommandEvent&)
{
    TransferDataFromWindow();
    if (internet)
        disk = false;
    TransferDataToWindow();
}

void CUpdateEle::OnUpdate(wxCommandEvent&)
{
}

// The upper row holds two texts beside Update and Cancel. The lower row holds the two boxes, split
// by a 20-pixel spacer, beside Advanced with two spacers below it.
wxSizer* UpdateSatelliteElements(wxWindow* parent, bool callFit, bool setSizer)
{
    constexpr int flags = wxALIGN_CENTER_HORIZONTAL | wxALL;
    auto* top = new wxBoxSizer(wxVERTICAL);

    auto* row1 = new wxBoxSizer(wxHORIZONTAL);
    auto* texts = new wxBoxSizer(wxVERTICAL);
    texts->Add(new wxStaticText(parent, ID_ABOUT_TEXT, _("This will update your satellite\nelements.")), 0,
               flags, 5);
    texts->Add(
        new wxStaticText(parent, ID_ABOUT_TEXT,
                         _("Insert your disk or ensure you\ninternet connection is properly set\nup, then "
                           "choose the appropriate \nupdate method below.")),
        0, flags, 5);
    row1->Add(texts, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    buttons->Add(new wxButton(parent, wxID_OK, _("&Update")), 0, flags, 5);
    buttons->Add(new wxButton(parent, wxID_CANCEL, _("&Cancel")), 0, flags, 5);
    row1->Add(buttons, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    top->Add(row1, 0, flags, 5);

    auto* row2 = new wxBoxSizer(wxHORIZONTAL);
    auto* boxes = new wxBoxSizer(wxVERTICAL);
    boxes->Add(new wxCheckBox(parent, ID_UPDATE_DISK, _("Disk update       ")), 0, flags, 5);
    boxes->Add(20, 20, 0, flags, 5);
    boxes->Add(new wxCheckBox(parent, ID_UPDATE_INTERNET, _("&Internet update")), 0, flags, 5);
    row2->Add(boxes, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    auto* advanced = new wxBoxSizer(wxVERTICAL);
    advanced->Add(new wxButton(parent, ID_UPDATE_ADVANCED, _("&Advanced")), 0, flags, 5);
    advanced->Add(20, 20, 0, flags, 5);
    advanced->Add(20, 20, 0, flags, 5);
    row2->Add(advanced, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    top->Add(row2, 0, flags, 5);

    return PlaceDialogLayout(parent, top, callFit, setSizer);
}
