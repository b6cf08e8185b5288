// The fleet-report request form in a real window: its controls, texts and order, the period
// matched without regard to case, the local-host button, and accept and cancel.
#include "kit/testing/ModalRun.h"

#include "kit/testing/GuiTest.h"
#include "nav/guitests/MailRequest_testutil.h"
#include "nav/Email.h"
#include "nav/Track.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/cshelp.h>
#include <wx/statline.h>
#include <wx/textctrl.h>

#include <algorithm>

namespace {

// Checks a fresh dialog before it is shown: its name, title and help text, the empty transfer
// strings, and the full child list between the introduction and the shared mail panel.
TEST(Track, ControlsTextsAndOrder)
{
    // With a help provider installed, GetHelpText can report any help the dialog has. The previous
    // provider is put back at the end of the test.
    wxSimpleHelpProvider provider;
    wxHelpProvider* previous = wxHelpProvider::Set(&provider);
    CTrack dialog(nullptr, wxID_ANY, "Request a Fleet Tracking Report");
    EXPECT_EQ(dialog.GetName(), "dialog");
    EXPECT_EQ(dialog.GetTitle(), "Request a Fleet Tracking Report");
    EXPECT_TRUE(dialog.GetHelpText().empty());
    // All eight transfer strings start empty, so any text seen in a field comes from a later
    // assignment.
    EXPECT_TRUE(dialog.pass.empty() && dialog.username.empty() && dialog.password.empty() &&
                dialog.fleet.empty() && dialog.duration.empty() && dialog.smtp.empty() &&
                dialog.email.empty() && dialog.port.empty());

    mailtest::ExpectChildren(&dialog, mailtest::FormChildren({
                                          {10002, "text", "1: Fleet Name"},
                                          {10021, "field", ""},
                                          {10002, "text", "Password"},
                                          {10022, "field", ""},
                                          {wxID_OK, "button", "SUBMIT"},
                                          {10002, "text", "2: Select Time  "},
                                          {10004, "choice", "Last Day"},
                                          {10023, "line", ""},
                                          {wxID_CANCEL, "button", "Cancel"},
                                      }));
    // Id 10003 is not among the children of this form.
    EXPECT_FALSE(dialog.FindWindow(10003));

    // GetRadius is the period choice. Its four entries must keep this order.
    const wxArrayString periods = dialog.GetRadius()->GetStrings();
    ASSERT_EQ(periods.size(), 4u);
    EXPECT_EQ(periods[0], "Last Day");
    EXPECT_EQ(periods[1], "Last 3 days");
    EXPECT_EQ(periods[2], "Last Week");
    EXPECT_EQ(periods[3], "Last Month");

    // The expected width of each field and choice by id, including the five controls of the shared
    // panel.
    const struct {
        int id;
        int width;
    } widths[] = {{10021, 80},  {10022, 80}, {10004, 100}, {10005, 170},
                  {10006, 370}, {10007, 80}, {10008, 80},  {10009, 80}};
    // A choice narrower than its entries widens to show them whole.
    for (const auto& w : widths) {
        wxWindow* control = dialog.FindWindow(w.id);
        // Only a choice may be wider than listed. For example, if the period choice is listed at
        // 100 but needs 120 to show "Last Month", 120 is expected. Every other control must match
        // its width exactly.
        const int best = dynamic_cast<wxChoice*>(control) ? control->GetBestSize().x : 0;
        EXPECT_EQ(control->GetSize().GetWidth(), std::max(w.width, best)) << "control " << w.id;
    }
    // The separator between the period choice and Cancel must stand vertical and be 20 pixels
    // high.
    auto* line = dynamic_cast<wxStaticLine*>(dialog.FindWindow(10023));
    ASSERT_TRUE(line);
    EXPECT_TRUE(line->IsVertical());
    EXPECT_EQ(line->GetSize().GetHeight(), 20);
    // SUBMIT is the default item.
    EXPECT_EQ(dialog.GetDefaultItem(), dialog.FindWindow(wxID_OK));
    // Both passwords, the fleet's and the SMTP login's, must hide what is typed, while the fleet
    // name and login name show it.
    EXPECT_FALSE(guitest::ShowsTypedText(dialog.GetPass()));
    EXPECT_FALSE(guitest::ShowsTypedText(dialog.GetPassword()));
    EXPECT_TRUE(guitest::ShowsTypedText(dialog.GetFleet()));
    EXPECT_TRUE(guitest::ShowsTypedText(dialog.GetUsername()));
    wxHelpProvider::Set(previous);
}

// Values set before the dialog opens appear in the fields. The period is matched without regard to
// case, so "last week" selects "Last Week". Pressing OK reads back every field's whole text and
// the period entry's own text.
TEST(Track, SubmitReadsWholeFieldsAndTheMatchedPeriod)
{
    CTrack dialog(nullptr, wxID_ANY, "Request a Fleet Tracking Report");
    dialog.fleet = "Blue Water";
    dialog.password = "fleetpw";
    dialog.duration = "last week";
    dialog.email = "skipper@boat.test";
    dialog.smtp = "localhost";
    dialog.port = "25";
    dialog.username = "skipper";
    dialog.pass = "smtppw";
    wxString shown[8];
    // RunModal runs the lambda while the dialog is modal and returns the code the dialog ended
    // with.
    const int result = guitest::RunModal(dialog, [&] {
        shown[0] = dialog.GetFleet()->GetValue();
        shown[1] = dialog.GetPassword()->GetValue();
        shown[2] = dialog.GetRadius()->GetStringSelection();
        shown[3] = dialog.GetEmail()->GetValue();
        shown[4] = dialog.GetSmtp()->GetValue();
        shown[5] = dialog.GetPort()->GetValue();
        shown[6] = dialog.GetUsername()->GetValue();
        shown[7] = dialog.GetPass()->GetValue();
        // Part of each login text selected: the whole text is still what is read.
        dialog.GetUsername()->SetValue("captain");
        dialog.GetUsername()->SetSelection(0, 3);
        dialog.GetPass()->SetValue("new smtp pw");
        dialog.GetPass()->SetSelection(4, 8);
        // Changing the period before pressing OK checks that the choice, not the old duration, is
        // what gets read back.
        dialog.GetRadius()->SetStringSelection("Last Month");
        guitest::Press(&dialog, wxID_OK);
    });
    EXPECT_EQ(result, wxID_OK);
    const wxString expectedShown[8] = {"Blue Water", "fleetpw", "Last Week", "skipper@boat.test",
                                       "localhost",  "25",      "skipper",   "smtppw"};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(shown[i], expectedShown[i]) << "field " << i;
    EXPECT_EQ(dialog.fleet, "Blue Water");
    EXPECT_EQ(dialog.password, "fleetpw");
    // duration takes the entry's spelling, not the lower-case text that was assigned before.
    EXPECT_EQ(dialog.duration, "Last Month");
    EXPECT_EQ(dialog.email, "skipper@boat.test");
    EXPECT_EQ(dialog.smtp, "localhost");
    EXPECT_EQ(dialog.port, "25");
    EXPECT_EQ(dialog.username, "captain");
    EXPECT_EQ(dialog.pass, "new smtp pw");
}

// "LAST 3 DAYS" selects "Last 3 days". "Last Year" matches no entry, so the choice keeps "Last 3
// days", and reading back gives that entry instead of the unknown text.
TEST(Track, PeriodMatchIgnoresCaseAndUnknownLeavesTheSelection)
{
    CTrack dialog(nullptr, wxID_ANY, "Request a Fleet Tracking Report");
    dialog.duration = "LAST 3 DAYS";
    EXPECT_TRUE(dialog.TransferDataToWindow());
    EXPECT_EQ(dialog.GetRadius()->GetStringSelection(), "Last 3 days");
    dialog.duration = "Last Year";
    EXPECT_TRUE(dialog.TransferDataToWindow());
    EXPECT_TRUE(dialog.TransferDataFromWindow());
    EXPECT_EQ(dialog.duration, "Last 3 days");
}

// The local-host button fills the SMTP field with "localhost". Its effect reaches dialog.smtp even
// though the dialog is cancelled, while the fleet and password edits are dropped and the values
// set before opening remain.
TEST(Track, LocalHostThenCancel)
{
    CTrack dialog(nullptr, wxID_ANY, "Request a Fleet Tracking Report");
    dialog.fleet = "none";
    dialog.smtp = "smtp.isp.test";
    dialog.password = "keep";
    wxString shownHost;
    const int result = guitest::RunModal(dialog, [&] {
        // ClickAt sends a real click to the control at its screen position.
        guitest::ClickAt(dialog.FindWindow(10010));
        shownHost = dialog.GetSmtp()->GetValue();
        dialog.GetFleet()->SetValue("Red Fleet");
        dialog.GetPassword()->SetValue("changed");
        guitest::ClickAt(dialog.FindWindow(wxID_CANCEL));
    });
    EXPECT_EQ(result, wxID_CANCEL);
    EXPECT_EQ(shownHost, "localhost");
    EXPECT_EQ(dialog.smtp, "localhost");
    EXPECT_EQ(dialog.fleet, "none");
    EXPECT_EQ(dialog.password, "keep");
}

} // namespace
