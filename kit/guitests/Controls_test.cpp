// The control dump and button press that GUI tests and the test hooks share.
#include "kit/testing/Controls.h"
#include "kit/testing/GuiTest.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

TEST(Controls, DumpMasksPasswordFieldsAndPressReachesTheHandler)
{
    auto* dialog = new wxDialog(nullptr, wxID_ANY, "Form");
    new wxTextCtrl(dialog, 11, "two\nlines", wxDefaultPosition, wxSize(120, -1), wxTE_MULTILINE);
    // Nine characters, so the masked value expected below is nine asterisks, and no line may
    // contain any part of it.
    new wxTextCtrl(dialog, 12, "s3cret pw", wxDefaultPosition, wxSize(90, -1), wxTE_PASSWORD);
    const wxString items[] = {"a", "b"};
    auto* choice = new wxChoice(dialog, 13, wxDefaultPosition, wxDefaultSize, 2, items);
    choice->SetSelection(1);
    (new wxCheckBox(dialog, 14, "Tick"))->SetValue(true);
    new wxStaticText(dialog, 15, "Label");
    auto* button = new wxButton(dialog, 16, "Go");

    // The width of the text fields depends on the toolkit, so their lines are checked only by
    // prefix and suffix.
    const std::vector<wxString> lines = guitest::DescribeControls(dialog, "Form");
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_TRUE(lines[0].StartsWith("Form|wxTextCtrl|id=11|width=")) << lines[0];
    // The field's newline appears as a backslash and n, keeping the field on one line of the dump.
    EXPECT_TRUE(lines[0].EndsWith("|password=0|value=two\\nlines")) << lines[0];
    EXPECT_TRUE(lines[1].EndsWith("|password=1|value=*********")) << lines[1];
    EXPECT_EQ(lines[2], "Form|wxChoice|id=13|items=a;b|selected=b");
    EXPECT_EQ(lines[3], "Form|wxCheckBox|id=14|checked=1|label=Tick");
    EXPECT_EQ(lines[4], "Form|wxStaticText|id=15|label=Label");
    EXPECT_EQ(lines[5], "Form|wxButton|id=16|label=Go");
    for (const wxString& line : lines)
        EXPECT_FALSE(line.Contains("s3cret")) << line;

    int clicks = 0;
    dialog->Bind(
        wxEVT_BUTTON, [&](wxCommandEvent& event) { clicks += event.GetEventObject() == button; }, 16);
    guitest::Press(dialog, 16);
    // With no window of id 99, Press does nothing and the count stays at 1.
    guitest::Press(dialog, 99); // no such button: nothing
    EXPECT_EQ(clicks, 1);
    dialog->Destroy();
    guitest::FlushEvents();
}

} // namespace
