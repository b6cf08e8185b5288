/*
 * Asks the user to confirm deleting old picture files by typing YES, then runs the clean-out. The
 * dialog's text box is tied to typedText through the two transfer methods, which wxDialog calls
 * when the dialog is shown and when OK is pressed. CleanOutOldPicturesCommand reads typedText
 * after ShowModal returns.
 */
#include "nimbra/CHose.h"

#include "kit/DialogLayout.h"
#include "nimbra/PictureFiles.h"
#include "platform/Messages.h"
#include "platform/Time.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {
constexpr int kLabelId = 10002;
constexpr int kItemFlags = wxALIGN_CENTER | wxALL;
} // namespace

wxSizer* Hose(wxWindow* parent, bool callFit, bool setSizer)
{
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);
    left->Add(
        new wxStaticText(parent, kLabelId,
                         "WARNING !\nThis will delete all Nimbra \nfiles older than 7 days in the\ncurrent "
                         "folder.\n\nDo you want to proceed ?",
                         wxDefaultPosition, wxDefaultSize, wxALIGN_CENTRE_HORIZONTAL),
        0, kItemFlags, 5);
    left->Add(new wxStaticText(parent, kLabelId, "type YES in capitals:"), 0, kItemFlags, 5);
    top->Add(left, 0, kItemFlags, 5);

    auto* right = new wxBoxSizer(wxVERTICAL);
    right->Add(new wxButton(parent, wxID_OK, "OK"), 0, kItemFlags, 5);
    auto* cancel = new wxButton(parent, wxID_CANCEL, "&Cancel");
    // Cancel is the default button, so the dialog's default action cancels rather than confirms.
    cancel->SetDefault();
    right->Add(cancel, 0, kItemFlags, 5);
    right->Add(20, 20, 0, kItemFlags, 5);
    right->Add(new wxTextCtrl(parent, ID_HOSE_TEXT, "", wxDefaultPosition, wxSize(80, -1)), 0, kItemFlags, 5);
    top->Add(right, 0, kItemFlags, 5);

    return PlaceDialogLayout(parent, top, callFit, setSizer);
}

CHose::CHose(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos, const wxSize& size,
             long style)
    : wxDialog(parent, id, title, pos, size, style)
{
    Hose(this, true, true);
}

bool CHose::TransferDataToWindow()
{
    GetTextctrl()->SetValue(typedText);
    return true;
}

bool CHose::TransferDataFromWindow()
{
    typedText = GetTextctrl()->GetValue();
    return true;
}

wxTextCtrl* CHose::GetTextctrl() const
{
    return static_cast<wxTextCtrl*>(FindWindow(ID_HOSE_TEXT));
}

void CleanOutOldPicturesCommand(wxWindow* parent, const wxString& pictureFolder)
{
    CHose dialog(parent, wxID_ANY, "Delete old files");
    // Only OK with exactly "YES" goes on; "yes", " YES" or an empty box return without deleting
    // anything.
    if (dialog.ShowModal() != wxID_OK || dialog.typedText != "YES")
        return;
    // The clean-out gets the current instant to judge file age, and its result is reported in a
    // message whatever it was.
    const CleanOutResult result = CleanOutOldPictures(pictureFolder, NowInstant());
    ShowMessage(CleanOutMessage(pictureFolder, result), "Message", wxOK | wxCENTRE, nullptr);
}
