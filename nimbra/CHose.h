#pragma once
// The confirmation of the old-picture clean-out: the user types YES in capitals.
#include <wx/dialog.h>
#include <wx/string.h>

class wxSizer;
class wxTextCtrl;

enum { ID_HOSE_TEXT = 10004 };

// Layout of the clean-out confirmation.
wxSizer* Hose(wxWindow* parent, bool callFit, bool setSizer);

class CHose : public wxDialog {
public:
    CHose(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos = wxDefaultPosition,
          const wxSize& size = wxDefaultSize, long style = wxDEFAULT_DIALOG_STYLE);

    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;
    wxTextCtrl* GetTextctrl() const;

    wxString typedText;
};

// Asks for the confirmation and, when YES was typed, deletes the pictures of the folder that are
// more than seven days old and tells what it did.
void CleanOutOldPicturesCommand(wxWindow* parent, const wxString& pictureFolder);
