// The time-zone notice's layout and data transfer in a real dialog.
#include "kit/testing/GuiTest.h"
#include "kit/testing/ModalRun.h"
#include "zephrin/TZDlg.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/cshelp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

TEST(TZDlg, ControlsAndTransferBothWays)
{
    // Help texts are kept by the help provider (the program installs one at start-up).
    wxSimpleHelpProvider provider;
    // Set returns the provider in use, which is put back at the end so that later tests do not
    // keep a pointer to this local one.
    wxHelpProvider* previous = wxHelpProvider::Set(&provider);
    // Created with new because a top-level window is freed by Destroy below, not by scope.
    auto* dialog = new TZDlg(nullptr, wxID_ANY, "Time Zone Display");
    EXPECT_EQ(dialog->GetName(), "dialog");
    EXPECT_EQ(dialog->GetTitle(), "Time Zone Display");
    ASSERT_TRUE(dialog->GetTzcheck());
    ASSERT_TRUE(dialog->GetTzdisp());
    EXPECT_EQ(dialog->GetTzcheck()->GetLabel(), "Do not show this message again");
    EXPECT_FALSE(dialog->GetTzdisp()->IsEditable());
    EXPECT_EQ(dialog->GetTzdisp()->GetSize().GetWidth(), 80);
    auto* ok = dynamic_cast<wxButton*>(dialog->FindWindow(wxID_OK));
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->GetLabel(), "OK");
    EXPECT_EQ(dialog->GetDefaultItem(), ok);
    // 10002 is the notice text's window id; the check fails if that control is not a static text.
    auto* note = dynamic_cast<wxStaticText*>(dialog->FindWindow(10002));
    ASSERT_TRUE(note);
    EXPECT_TRUE(note->GetLabel().StartsWith("Grib file times will display in local time."))
        << note->GetLabel();
    EXPECT_TRUE(dialog->GetHelpText().StartsWith("The system time zone is displayed."));

    dialog->offsetText = "Plus 10";
    dialog->doNotShow = true;
    EXPECT_TRUE(dialog->TransferDataToWindow());
    EXPECT_EQ(dialog->GetTzdisp()->GetValue(), "Plus 10");
    EXPECT_TRUE(dialog->GetTzcheck()->GetValue());

    // Only the check box is changed, to show that data flows back from the window and not just
    // out.
    dialog->GetTzcheck()->SetValue(false);
    EXPECT_TRUE(dialog->TransferDataFromWindow());
    EXPECT_FALSE(dialog->doNotShow);
    // The read-only display is not taken back, so offsetText keeps the value set before.
    EXPECT_EQ(dialog->offsetText, "Plus 10");
    dialog->Destroy();
    // Destroy only schedules deletion, so events are flushed before the local help provider goes
    // out of scope.
    guitest::FlushEvents();
    wxHelpProvider::Set(previous);
}

// Escape closes it as its close box does: cancelled, the check box not taken.
TEST(TZDlg, EscapeClosesItAsItsCloseBoxDoes)
{
    TZDlg dialog(nullptr, wxID_ANY, "Time Zone Display");
    dialog.offsetText = "Less 5";
    // The lambda runs while the dialog is modal, ticking the box and then pressing Escape over it.
    const int result = guitest::RunModal(dialog, [&] {
        dialog.GetTzcheck()->SetValue(true);
        guitest::PressEscapeOver(&dialog);
    });
    EXPECT_EQ(result, wxID_CANCEL);
    // Cancelling skips the transfer from the window, so the ticked box never reaches doNotShow.
    EXPECT_FALSE(dialog.doNotShow);
}

} // namespace
