// The course-and-speed dialog in a real window: its controls, the number format both ways, and
// accept and cancel.
#include "kit/testing/ModalRun.h"

#include "kit/WindowFit.h"
#include "kit/testing/GuiTest.h"
#include "kit/testing/ShownControls.h"
#include "nav/CogSog.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/textctrl.h>

#include <string>
#include <utility>
#include <vector>

namespace {

TEST(CogSog, ControlsTextsAndOrder)
{
    CCogSog dialog(nullptr, wxID_ANY, "Enter Speed and Course");
    EXPECT_EQ(dialog.GetName(), "dialog");
    EXPECT_EQ(dialog.GetTitle(), "Enter Speed and Course");
    const std::vector<guitest::Child> children = guitest::Children(&dialog);
    // Expected children in creation order; both labels share id 10002, and the toolkit's "&Cancel"
    // keeps its mnemonic.
    const std::vector<guitest::Child> expected = {
        {10002, "text", "Speed"}, {10015, "field", ""},      {10002, "text", "Course"},
        {10016, "field", ""},     {wxID_OK, "button", "OK"}, {wxID_CANCEL, "button", "&Cancel"}};
    ASSERT_EQ(children.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(children[i].id, expected[i].id) << "child " << i;
        EXPECT_EQ(children[i].kind, expected[i].kind) << "child " << i;
        // The toolkit keeps the mnemonic in the label.
        EXPECT_EQ(children[i].text, expected[i].text) << "child " << i;
    }
    EXPECT_EQ(dialog.GetDefaultItem(), dialog.FindWindow(wxID_OK));
    // Validate passes with the fields still empty.
    EXPECT_TRUE(dialog.Validate());
}

// Each field shows whole the widest value it takes as it is typed (a course of 359.95 is not seen
// as "9.95", nor 245.5 as "45.5"), on a screen of any size; the title bar has room for the title.
TEST(CogSog, TypedValuesAndTheTitleShowWhole)
{
    CCogSog dialog(nullptr, wxID_ANY, "Enter Speed and Course");
    // The dialog must be at least as wide as its title needs in the title bar.
    EXPECT_GE(dialog.GetSize().x, TitleBarWidthFor(&dialog)) << "the title cut";
    const struct {
        const char* course;
        const char* speed;
    } cases[] = {{"245.5", "12.5"}, {"359.95", "650.00"}, {"0", "0.05"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.course);
        std::vector<std::string> cut;
        // RunModal runs the callback while the dialog is modal and returns the code the dialog
        // ended with.
        const int result = guitest::RunModal(dialog, [&] {
            const std::pair<wxTextCtrl*, const char*> typed[] = {{dialog.GetCourse(), c.course},
                                                                 {dialog.GetSpeed(), c.speed}};
            for (const auto& t : typed) {
                wxTextCtrl* field = t.first;
                const wxString value = t.second;
                // The field is cleared so that the typed text replaces its value rather than
                // adding to it.
                field->Clear();
                guitest::ClickAt(field);
                guitest::Type(value);
                // Typing goes through real key events; a value that never arrives whole is
                // recorded as not typed.
                if (!guitest::RunEventsUntil([&] { return field->GetValue() == value; }))
                    cut.push_back("not typed: " + value.ToStdString());
                // Syncing with the display server lets the field settle before its room is
                // measured.
                guitest::SyncWithServer();
                // If the room inside the field is narrower than the text, part of the value is
                // scrolled away, as "359.95" shown as "9.95".
                if (testhooks::TextRoom(field) < field->GetTextExtent(value).x)
                    cut.push_back(value.ToStdString());
            }
            guitest::Press(&dialog, wxID_OK);
        });
        EXPECT_EQ(result, wxID_OK);
        EXPECT_EQ(cut, std::vector<std::string>()) << "values not shown whole";
        // Expected values come from CogSogFieldValue on the same text, so this test checks the
        // transfer and the parsing is checked in its own test.
        EXPECT_DOUBLE_EQ(dialog.course, CogSogFieldValue(c.course));
        EXPECT_DOUBLE_EQ(dialog.speed, CogSogFieldValue(c.speed));
    }
}

TEST(CogSog, FieldTextsReadAsNumbers)
{
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"12.34", 12.34}, {"", 0},     {"abc", 0},   {" 7", 7},          {"-3.5", -3.5},
        {"12,5", 12},     {"8 kn", 8}, {"1e2", 100}, {"359.95", 359.95},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(CogSogFieldValue(c.text), c.value) << '"' << c.text << '"';
}

TEST(CogSog, AcceptReadsTheFieldsAndShowsOneDecimalNextTime)
{
    CCogSog dialog(nullptr, wxID_ANY, "Enter Speed and Course");
    dialog.course = 123.456;
    dialog.speed = 5;
    wxString shownCourse, shownSpeed;
    int result = guitest::RunModal(dialog, [&] {
        shownCourse = dialog.GetCourse()->GetValue();
        shownSpeed = dialog.GetSpeed()->GetValue();
        dialog.GetCourse()->SetValue("12.34");
        dialog.GetSpeed()->SetValue("");
        guitest::Press(&dialog, wxID_OK);
    });
    EXPECT_EQ(result, wxID_OK);
    // Members are shown with one decimal: 123.456 as "123.5" and 5 as "5.0".
    EXPECT_EQ(shownCourse, "123.5");
    EXPECT_EQ(shownSpeed, "5.0");
    EXPECT_DOUBLE_EQ(dialog.course, 12.34);
    // The emptied speed field reads back as 0.
    EXPECT_DOUBLE_EQ(dialog.speed, 0);

    // Shown again: the member rounds to one decimal; Return presses the default OK button.
    result = guitest::RunModal(dialog, [&] {
        shownCourse = dialog.GetCourse()->GetValue();
        shownSpeed = dialog.GetSpeed()->GetValue();
        dialog.GetSpeed()->Clear();
        guitest::ClickAt(dialog.GetSpeed());
        guitest::Type("7.25");
        // Return in the speed field ends the dialog through the default OK button.
        guitest::PressReturn();
    });
    EXPECT_EQ(result, wxID_OK);
    // The course field was left as shown, "12.3", so OK reads 12.3 back and the 12.34 stored
    // before is lost.
    EXPECT_EQ(shownCourse, "12.3");
    EXPECT_EQ(shownSpeed, "0.0");
    EXPECT_DOUBLE_EQ(dialog.course, 12.3);
    EXPECT_DOUBLE_EQ(dialog.speed, 7.25) << "speed field: " << dialog.GetSpeed()->GetValue();
}

TEST(CogSog, CancelKeepsTheMembers)
{
    CCogSog dialog(nullptr, wxID_ANY, "Enter Speed and Course");
    dialog.course = 270;
    dialog.speed = 6.5;
    const int result = guitest::RunModal(dialog, [&] {
        dialog.GetCourse()->SetValue("90");
        dialog.GetSpeed()->SetValue("12");
        guitest::Press(&dialog, wxID_CANCEL);
    });
    EXPECT_EQ(result, wxID_CANCEL);
    // Cancel leaves both members as they were set, ignoring the edited fields.
    EXPECT_DOUBLE_EQ(dialog.course, 270);
    EXPECT_DOUBLE_EQ(dialog.speed, 6.5);
}

} // namespace
