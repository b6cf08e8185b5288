// The receiver-port dialog in a real window: its controls, and values in and out on accept and
// cancel.
#include "kit/testing/ModalRun.h"

#include "kit/testing/GuiTest.h"
#include "nav/GPSSel.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/cshelp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

TEST(GPSSel, ControlsTextsAndOrder)
{
    wxSimpleHelpProvider provider;
    wxHelpProvider* previous = wxHelpProvider::Set(&provider);
    // This dialog is built with id 1, not wxID_ANY.
    CGPSSel dialog(nullptr, 1, "Select COM port for GPS");
    EXPECT_EQ(dialog.GetName(), "dialog");
    EXPECT_EQ(dialog.GetTitle(), "Select COM port for GPS");
    EXPECT_EQ(dialog.GetHelpText(),
              "Select your com port that you have connected the GPS to. In most cases this is COM1.");
    // After construction the choice, host and port members are all empty.
    EXPECT_TRUE(dialog.choice.empty() && dialog.ip.empty() && dialog.port.empty());

    const std::vector<guitest::Child> children = guitest::Children(&dialog);
    // wxID_ANY marks the group box, whose id is not compared.
    const std::vector<std::pair<int, std::string>> expected = {
        {10002, "text"},   {10002, "text"},     {10002, "text"},        {10003, "choice"},
        {wxID_ANY, "box"}, {10002, "text"},     {10011, "field"},       {10002, "text"},
        {10007, "field"},  {wxID_OK, "button"}, {wxID_CANCEL, "button"}};
    ASSERT_EQ(children.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        if (expected[i].first != wxID_ANY)
            EXPECT_EQ(children[i].id, expected[i].first) << "child " << i;
        EXPECT_EQ(children[i].kind, expected[i].second) << "child " << i;
    }
    EXPECT_EQ(children[0].text, "Warning !");
    // The long warning is checked only at its start and end.
    EXPECT_TRUE(children[1].text.StartsWith("Not to be Used for Navigation\n\nThese advanced features"));
    EXPECT_TRUE(children[1].text.EndsWith("\nUse these features at your own risk"));
    EXPECT_EQ(children[2].text, "Nav Interface Port");
    EXPECT_EQ(children[4].text, "TCP/IP Settings");
    EXPECT_EQ(children[5].text, "HOST");
    EXPECT_EQ(children[7].text, "PORT");
    // The OK button carries the agreement text as its label.
    EXPECT_EQ(children[9].text, "I Agree to the above terms and conditons.");
    EXPECT_EQ(children[10].text, "Cancel");

    // FindWindow returns the first child with id 10002, the "Warning !" title, whose font is
    // checked.
    const wxFont warningFont = dialog.FindWindow(10002)->GetFont();
    EXPECT_EQ(warningFont.GetPointSize(), 20);
    EXPECT_EQ(warningFont.GetFamily(), wxFONTFAMILY_ROMAN);
    EXPECT_EQ(warningFont.GetWeight(), wxFONTWEIGHT_NORMAL);

    wxChoice* ports = dialog.GetChoice();
    ASSERT_TRUE(ports);
    // 38 entries: "NONE", "TCP/IP", then COM1 to COM36.
    ASSERT_EQ(ports->GetCount(), 38u);
    EXPECT_EQ(ports->GetString(0), "NONE");
    EXPECT_EQ(ports->GetString(1), "TCP/IP");
    for (int n = 1; n <= 36; ++n)
        EXPECT_EQ(ports->GetString(n + 1), wxString::Format("COM%d", n));
    EXPECT_EQ(ports->GetSize().GetWidth(), 100);
    // The host field is 100 wide and the port field 60, and both start empty.
    EXPECT_EQ(dialog.GetIp()->GetSize().GetWidth(), 100);
    EXPECT_EQ(dialog.GetPort()->GetSize().GetWidth(), 60);
    EXPECT_TRUE(dialog.GetIp()->IsEmpty());
    EXPECT_TRUE(dialog.GetPort()->IsEmpty());
    wxHelpProvider::Set(previous);
}

TEST(GPSSel, AcceptMovesTheChoiceHostAndPortBothWays)
{
    CGPSSel dialog(nullptr, 1, "Select COM port for AIS Reciever");
    dialog.choice = "TCP/IP";
    dialog.ip = "127.0.0.1";
    dialog.port = "2114";
    wxString shownChoice, shownIp, shownPort;
    const int result = guitest::RunModal(dialog, [&] {
        // The members shown on opening are read before they are changed below.
        shownChoice = dialog.GetChoice()->GetStringSelection();
        shownIp = dialog.GetIp()->GetValue();
        shownPort = dialog.GetPort()->GetValue();
        dialog.GetChoice()->SetStringSelection("COM3");
        dialog.GetIp()->SetValue("gps.local");
        dialog.GetPort()->SetValue("10110");
        // On OK all three values are copied back to the members, the choice as its entry text.
        guitest::Press(&dialog, wxID_OK);
    });
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(shownChoice, "TCP/IP");
    EXPECT_EQ(shownIp, "127.0.0.1");
    EXPECT_EQ(shownPort, "2114");
    EXPECT_EQ(dialog.choice, "COM3");
    EXPECT_EQ(dialog.ip, "gps.local");
    EXPECT_EQ(dialog.port, "10110");
}

TEST(GPSSel, UnknownPortSelectsNothingAndCancelKeepsTheMembers)
{
    CGPSSel dialog(nullptr, 1, "Select COM port for GPS");
    dialog.choice = "Nimbra USB";
    dialog.ip = "10.0.0.2";
    dialog.port = "2000";
    int shownSelection = 0;
    const int result = guitest::RunModal(dialog, [&] {
        shownSelection = dialog.GetChoice()->GetSelection();
        dialog.GetChoice()->SetSelection(0);
        dialog.GetIp()->SetValue("elsewhere");
        guitest::Press(&dialog, wxID_CANCEL);
    });
    EXPECT_EQ(result, wxID_CANCEL);
    // A name matching no entry leaves the choice with no selection at all.
    EXPECT_EQ(shownSelection, wxNOT_FOUND);
    // Cancel keeps the members even though the choice was set to "NONE" and the host field
    // changed.
    EXPECT_EQ(dialog.choice, "Nimbra USB");
    EXPECT_EQ(dialog.ip, "10.0.0.2");
    EXPECT_EQ(dialog.port, "2000");
}

TEST(GPSSel, PortNamesMatchExactly)
{
    CGPSSel dialog(nullptr, 1, "Select COM port for GPS");
    dialog.choice = "COM36";
    EXPECT_TRUE(dialog.TransferDataToWindow());
    EXPECT_EQ(dialog.GetChoice()->GetStringSelection(), "COM36");
    dialog.choice = "com3";
    EXPECT_TRUE(dialog.TransferDataToWindow());
    // Port names match exactly: "com3" selects nothing, unlike the case-insensitive choices of the
    // GRIB form.
    EXPECT_EQ(dialog.GetChoice()->GetSelection(), wxNOT_FOUND);
}

} // namespace
