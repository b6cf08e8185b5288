// Dialogs laid out by the kit: a field is sized to what it shows as its dialog opens, never to a text
// it showed before or is given while open, and the whole dialog stays within the display's work area.
#include "kit/DialogLayout.h"
#include "kit/WindowFit.h"
#include "kit/testing/GuiTest.h"
#include "kit/testing/ShownControls.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

constexpr int kFieldId = 100;
constexpr int kBrowseId = 101;

// A field of each kind the layouts grow, at the size a layout gives it.
const struct FieldKind {
    const char* name;
    long style;
    wxSize size;
} kFieldKinds[] = {
    {"editable line", 0, wxSize(120, -1)},
    {"read-only line", wxTE_READONLY, wxSize(120, -1)},
    {"several lines", wxTE_MULTILINE, wxSize(120, 80)},
    {"read-only report", wxTE_MULTILINE | wxTE_READONLY, wxSize(120, 80)},
};

// A folder field beside its label and its button, above OK.
wxDialog* FolderDialog(const FieldKind& kind)
{
    auto* dialog = new wxDialog(nullptr, wxID_ANY, kind.name);
    constexpr int inRow = wxALIGN_CENTER_VERTICAL | wxALL;
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(dialog, wxID_STATIC, "Folder"), 0, inRow, 5);
    row->Add(new wxTextCtrl(dialog, kFieldId, "", wxDefaultPosition, kind.size, kind.style), 0, inRow, 5);
    row->Add(new wxButton(dialog, kBrowseId, "Browse"), 0, inRow, 5);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(row, 0, wxALL, 5);
    top->Add(new wxButton(dialog, wxID_OK, "OK"), 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    PlaceDialogLayout(dialog, top, true, true);
    return dialog;
}

wxTextCtrl* Field(wxDialog* dialog)
{
    return static_cast<wxTextCtrl*>(dialog->FindWindow(kFieldId));
}

// Opens the dialog on value; its width once the server has it.
int OpenOn(wxDialog* dialog, const wxString& value)
{
    Field(dialog)->ChangeValue(value);
    dialog->Show();
    guitest::SyncWithServer();
    EXPECT_TRUE(dialog->IsShown());
    return dialog->GetSize().x;
}

void Close(wxDialog* dialog)
{
    dialog->Hide();
    guitest::SyncWithServer();
}

// Whether the field shows its one line of text unbroken: a one-line field in its text area as the
// toolkit laid it out, a field of several lines without wrapping it.
bool ShowsWhole(wxTextCtrl* field, const wxString& line)
{
    if (field->IsMultiLine())
        return field->GetSize().x >= FieldWidthFor(field, line);
    return testhooks::TextRoom(field) >= field->GetTextExtent(line).x;
}

// A line without a break, as a GPS read at the wrong speed gives.
const wxString kGarbledLine(480, wxUniChar(0xfd));

TEST(DialogLayout, AFieldIsSizedToWhatItShowsAtEachOpening)
{
    const wxString fileName = "forecast_of_the_bay_of_biscay_for_three_days.grb";
    for (const FieldKind& kind : kFieldKinds) {
        SCOPED_TRACE(kind.name);
        wxDialog* dialog = FolderDialog(kind);
        const int shortWidth = OpenOn(dialog, "a.grb");
        Close(dialog);

        const int longWidth = OpenOn(dialog, fileName);
        EXPECT_GT(longWidth, shortWidth) << "opened on a longer text";
        EXPECT_TRUE(guitest::RunEventsUntil([&] { return ShowsWhole(Field(dialog), fileName); })) << "cut";
        // A text that comes while the dialog is open keeps to the field as it is.
        Field(dialog)->SetValue(kGarbledLine);
        guitest::FlushEvents();
        EXPECT_EQ(dialog->GetSize().x, longWidth) << "resized by a text given while open";
        Field(dialog)->SetValue("b.grb");
        guitest::FlushEvents();
        EXPECT_EQ(dialog->GetSize().x, longWidth) << "resized by a text given while open";
        Close(dialog);

        OpenOn(dialog, "a.grb");
        // The size the window system reports last: a size it reports late from the wider opening
        // stands until the newer one comes.
        EXPECT_TRUE(guitest::RunEventsUntil([&] { return dialog->GetSize().x == shortWidth; }))
            << "kept the width of a text shown before: " << dialog->GetSize().x << ", not " << shortWidth;
        Close(dialog);
        dialog->Destroy();
        guitest::FlushEvents();
    }
}

// A field opened on a text wider than the screen is cut, not its neighbours: the label, the field
// and the button all lie within the dialog, and the dialog within the display's work area.
TEST(DialogLayout, TheWholeDialogFitsTheWorkArea)
{
    const wxString path = "/data/" + wxString(350, 'f') + "/a_very_long_name_for_testing_the_box_width.grb";
    for (const FieldKind& kind : kFieldKinds) {
        SCOPED_TRACE(kind.name);
        wxDialog* dialog = FolderDialog(kind);
        const int width = OpenOn(dialog, path);
        const wxRect area = wxDisplay(dialog).GetClientArea();
        EXPECT_LE(width, area.width);
        EXPECT_GT(width, area.width * 9 / 10) << "the field is given the room there is";
        const wxRect field = Field(dialog)->GetRect();
        const wxRect browse = dialog->FindWindow(kBrowseId)->GetRect();
        EXPECT_GT(field.width, kind.size.x);
        EXPECT_GT(browse.GetLeft(), field.GetRight()) << "the button over the field";
        EXPECT_LE(browse.GetRight(), dialog->GetClientSize().x) << "the button past the dialog's edge";
        EXPECT_LE(dialog->GetSizer()->GetMinSize().x, dialog->GetClientSize().x)
            << "the dialog narrower than its controls";
        Close(dialog);
        dialog->Destroy();
        guitest::FlushEvents();
    }
}

// A field made at its default size keeps the toolkit's width for it in a dialog that cannot fit
// the work area (beside a label wider than the screen): it is cut back no further than that, as a
// field with a size of its layout is cut back no further than its size.
TEST(DialogLayout, AFieldAtItsDefaultSizeIsNotCutBelowIt)
{
    auto* dialog = new wxDialog(nullptr, wxID_ANY, "default size");
    const int toolkitWidth = (new wxTextCtrl(dialog, wxID_ANY, ""))->GetBestSize().x;
    ASSERT_GT(toolkitWidth, 20);
    const int room = wxDisplay(0u).GetClientArea().width;
    wxString wide = "Folder";
    while (dialog->GetTextExtent(wide).x <= room)
        wide += wide;
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(dialog, wxID_STATIC, wide), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    row->Add(new wxTextCtrl(dialog, kFieldId, ""), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(row, 0, wxALL, 5);
    PlaceDialogLayout(dialog, top, true, true);
    OpenOn(dialog, "/data/" + wxString(100, 'f') + "/forecast.grb");
    // Laid out past the dialog's edge, as the label is: what it is given is its minimum.
    EXPECT_GE(Field(dialog)->GetMinSize().x, toolkitWidth) << "cut below its default width";
    Close(dialog);
    dialog->Destroy();
    guitest::FlushEvents();
}

// A fitted dialog is as wide as its title bar needs to show its title whole, however few its
// controls, within the work area.
TEST(DialogLayout, TheTitleBarHasRoomForTheTitle)
{
    for (const wxString title : {"Enter Speed and Course", "A"}) {
        SCOPED_TRACE(title);
        auto* dialog = new wxDialog(nullptr, wxID_ANY, title);
        auto* top = new wxBoxSizer(wxVERTICAL);
        top->Add(new wxButton(dialog, wxID_OK, "OK"), 0, wxALL, 5);
        PlaceDialogLayout(dialog, top, true, true);
        dialog->Show();
        guitest::SyncWithServer();
        wxFont bold = dialog->GetFont();
        bold.MakeBold();
        int textWidth = 0;
        dialog->GetTextExtent(title, &textWidth, nullptr, nullptr, nullptr, &bold);
        EXPECT_GT(TitleBarWidthFor(dialog), textWidth) << "no room for the title bar's buttons";
        EXPECT_GE(dialog->GetSize().x, TitleBarWidthFor(dialog));
        Close(dialog);
        dialog->Destroy();
        guitest::FlushEvents();
    }
}

} // namespace
