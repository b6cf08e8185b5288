// The GRIB-file request form in a real window: its controls, texts and order, the choices matched
// without regard to case, the local-host button, and accept (by Return) and cancel.
#include "kit/testing/ModalRun.h"

#include "kit/testing/GuiTest.h"
#include "nav/guitests/MailRequest_testutil.h"
#include "nav/Email.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/cshelp.h>
#include <wx/textctrl.h>

#include <algorithm>

namespace {

TEST(Email, ControlsTextsAndOrder)
{
    // With a simple help provider installed, GetHelpText returns the text the dialog set; the
    // former provider is put back at the end.
    wxSimpleHelpProvider provider;
    wxHelpProvider* previous = wxHelpProvider::Set(&provider);
    // SetRobotAddress returns the address it replaces; it is set only around the construction, and
    // the help text below still names the test address, so the address is read when the form is
    // built.
    const wxString oldRobot = CEmail::SetRobotAddress("robot@grib.test");
    CEmail dialog(nullptr, wxID_ANY, "request a GRIB File");
    CEmail::SetRobotAddress(oldRobot);
    EXPECT_EQ(dialog.GetName(), "dialog");
    EXPECT_EQ(dialog.GetTitle(), "request a GRIB File");
    EXPECT_EQ(
        dialog.GetHelpText(),
        "You enter the product you want and your Email data here. The email is sent to robot@grib.test. The "
        "SMTP server below is not an Email address but a remote server address. This should all work as is "
        "unless your Internet service provider is blocking access to external mail servers. If you get SMTP "
        "error messages, contact your Internet Service Provider.");
    // After construction every member is empty; the form fills none by itself.
    EXPECT_TRUE(dialog.pass.empty() && dialog.username.empty() && dialog.choice.empty() &&
                dialog.radius.empty() && dialog.smtp.empty() && dialog.email.empty() && dialog.port.empty());

    // Only this form's own children are listed; FormChildren from the shared mail test helpers
    // completes the list, which is then checked in order.
    mailtest::ExpectChildren(&dialog, mailtest::FormChildren({
                                          {10002, "text", "1: Select the type of file"},
                                          {10003, "choice", "2day Forecast"},
                                          {wxID_OK, "button", "SUBMIT"},
                                          {10002, "text", "2: Select radius  / Region"},
                                          {10004, "choice", "2400 Miles"},
                                          {wxID_CANCEL, "button", "Cancel"},
                                      }));

    const wxArrayString products = dialog.GetChoice()->GetStrings();
    const wxString expectedProducts[] = {"2day Forecast",  "3day Forecast",  "4day Forecast",
                                         "5day Forecast",  "24 hours ahead", "36 hours ahead",
                                         "48 hours ahead", "60 hours ahead", "72 hours ahead"};
    ASSERT_EQ(products.size(), WXSIZEOF(expectedProducts));
    for (size_t i = 0; i < products.size(); ++i)
        EXPECT_EQ(products[i], expectedProducts[i]);
    const wxArrayString areas = dialog.GetRadius()->GetStrings();
    const wxString expectedAreas[] = {"2400 Miles", "1200 Miles",    "800 Miles",
                                      "600 Miles",  "Mediterranean", "GreatLakes"};
    ASSERT_EQ(areas.size(), WXSIZEOF(expectedAreas));
    for (size_t i = 0; i < areas.size(); ++i)
        EXPECT_EQ(areas[i], expectedAreas[i]);

    const struct {
        int id;
        int width;
    } widths[] = {{10003, 100}, {10004, 100}, {10005, 170}, {10006, 370},
                  {10007, 80},  {10008, 80},  {10009, 80}};
    // A choice narrower than its entries widens to show them whole.
    for (const auto& w : widths) {
        wxWindow* control = dialog.FindWindow(w.id);
        const int best = dynamic_cast<wxChoice*>(control) ? control->GetBestSize().x : 0;
        EXPECT_EQ(control->GetSize().GetWidth(), std::max(w.width, best)) << "control " << w.id;
    }
    EXPECT_EQ(dialog.GetDefaultItem(), dialog.FindWindow(wxID_OK));
    // The password field hides what is typed, while the address, server, port and user fields show
    // it.
    EXPECT_FALSE(guitest::ShowsTypedText(dialog.GetPass()));
    for (int id : {10005, 10006, 10007, 10008})
        EXPECT_TRUE(guitest::ShowsTypedText(dialog.FindWindow(id))) << "control " << id;
    EXPECT_TRUE(dialog.Validate());
    wxHelpProvider::Set(previous);
}

TEST(Email, ReturnSubmitsWhatTheFormShows)
{
    CEmail dialog(nullptr, wxID_ANY, "request a GRIB File");
    // The entry is "3day Forecast"; the lowercase d differs only in case.
    dialog.choice = "3Day Forecast"; // the stored default differs in case from the entry
    dialog.radius = "1200 Miles";
    dialog.email = "skipper@boat.test";
    dialog.smtp = "smtp.isp.test";
    dialog.port = "587";
    dialog.username = "skipper";
    dialog.pass = "old";
    wxString shown[7];
    const int result = guitest::RunModal(dialog, [&] {
        shown[0] = dialog.GetChoice()->GetStringSelection();
        shown[1] = dialog.GetRadius()->GetStringSelection();
        shown[2] = dialog.GetEmail()->GetValue();
        shown[3] = dialog.GetSmtp()->GetValue();
        shown[4] = dialog.GetPort()->GetValue();
        shown[5] = dialog.GetUsername()->GetValue();
        shown[6] = dialog.GetPass()->GetValue();
        // The user types a new password and presses Return in the field.
        dialog.GetPass()->Clear();
        guitest::ClickAt(dialog.GetPass());
        guitest::Type("s3cret pw");
        // Return in the password field submits the form as the OK button does.
        guitest::PressReturn();
    });
    EXPECT_EQ(result, wxID_OK);
    const wxString expectedShown[7] = {
        "3day Forecast", "1200 Miles", "skipper@boat.test", "smtp.isp.test", "587", "skipper", "old"};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(shown[i], expectedShown[i]) << "field " << i;
    EXPECT_EQ(dialog.pass, "s3cret pw");
    // The member takes the entry's spelling, "3day Forecast", not the stored "3Day".
    EXPECT_EQ(dialog.choice, "3day Forecast");
    EXPECT_EQ(dialog.radius, "1200 Miles");
    EXPECT_EQ(dialog.email, "skipper@boat.test");
    EXPECT_EQ(dialog.smtp, "smtp.isp.test");
    EXPECT_EQ(dialog.port, "587");
    EXPECT_EQ(dialog.username, "skipper");
}

TEST(Email, UnknownEntryLeavesTheSelection)
{
    CEmail dialog(nullptr, wxID_ANY, "request a GRIB File");
    dialog.choice = "48 HOURS AHEAD";
    dialog.radius = "600 miles";
    // Case-insensitive matching finds "48 hours ahead" and "600 Miles".
    EXPECT_TRUE(dialog.TransferDataToWindow());
    EXPECT_EQ(dialog.GetChoice()->GetStringSelection(), "48 hours ahead");
    EXPECT_EQ(dialog.GetRadius()->GetStringSelection(), "600 Miles");
    dialog.choice = "6day Forecast";
    dialog.radius = "Baltic";
    // Names matching no entry leave the former selections in place, so reading back gives the
    // earlier entries, not "6day Forecast" or "Baltic".
    EXPECT_TRUE(dialog.TransferDataToWindow());
    EXPECT_TRUE(dialog.TransferDataFromWindow());
    EXPECT_EQ(dialog.choice, "48 hours ahead");
    EXPECT_EQ(dialog.radius, "600 Miles");
}

TEST(Email, LocalHostThenCancel)
{
    CEmail dialog(nullptr, wxID_ANY, "request a GRIB File");
    dialog.choice = "2day Forecast";
    dialog.radius = "GreatLakes";
    dialog.smtp = "smtp.isp.test";
    dialog.email = "skipper@boat.test";
    dialog.pass = "keep";
    wxString shownHost;
    const int result = guitest::RunModal(dialog, [&] {
        // The control with id 10010 is the local-host button; it writes "localhost" into the
        // server field.
        guitest::ClickAt(dialog.FindWindow(10010));
        shownHost = dialog.GetSmtp()->GetValue();
        dialog.GetEmail()->SetValue("other@boat.test");
        dialog.GetPass()->SetValue("changed");
        guitest::Press(&dialog, wxID_CANCEL);
    });
    EXPECT_EQ(result, wxID_CANCEL);
    EXPECT_EQ(shownHost, "localhost");
    // The button sets the smtp member itself, so "localhost" stays after Cancel while the other
    // edited fields leave their members untouched.
    EXPECT_EQ(dialog.smtp, "localhost");
    EXPECT_EQ(dialog.email, "skipper@boat.test");
    EXPECT_EQ(dialog.pass, "keep");
    EXPECT_EQ(dialog.radius, "GreatLakes");
}

TEST(Email, CloseBoxEndsLikeCancel)
{
    CEmail dialog(nullptr, wxID_ANY, "request a GRIB File");
    dialog.email = "skipper@boat.test";
    const int result = guitest::RunModal(dialog, [&] {
        dialog.GetEmail()->SetValue("other@boat.test");
        // Closing by the close box ends the modal run with wxID_CANCEL and leaves the members as
        // they were.
        dialog.Close();
    });
    EXPECT_EQ(result, wxID_CANCEL);
    EXPECT_EQ(dialog.email, "skipper@boat.test");
}

} // namespace
