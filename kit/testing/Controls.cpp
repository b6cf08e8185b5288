/*
 * Turns the tree of controls below a window into text lines that tests compare, and clicks buttons
 * by identifier. DescribeControls and UnseenControls each start an empty list and hand it to a
 * recursive walker in the anonymous namespace, which looks at each child, may append a line for it
 * and then descends into it, so lines come out depth first in the order GetChildren gives. OneLine
 * keeps each value on a single line of the output.
 */
#include "kit/testing/Controls.h"

#include "kit/WindowFit.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listctrl.h>
#include <wx/slider.h>
#include <wx/textctrl.h>
#include <wx/window.h>

namespace guitest {

namespace {

wxString OneLine(wxString text)
{
    // Each newline becomes the two characters backslash and n, so a value holding "a", a newline
    // and "b" reads a\nb and can never split a described line in two.
    text.Replace("\n", "\\n");
    return text;
}

void Describe(wxWindow* window, const wxString& title, std::vector<wxString>& lines)
{
    for (wxWindow* child : window->GetChildren()) {
        wxString line =
            title + "|" + child->GetClassInfo()->GetClassName() + wxString::Format("|id=%d", child->GetId());
        if (auto* text = dynamic_cast<wxTextCtrl*>(child)) {
            // Only the length of a password field's value shows: a seven-character password reads
            // as seven asterisks.
            const bool password = (text->GetWindowStyle() & wxTE_PASSWORD) != 0;
            line += wxString::Format("|width=%d|password=%d|value=", child->GetSize().x, password ? 1 : 0) +
                    (password ? wxString('*', text->GetValue().length()) : OneLine(text->GetValue()));
        } else if (auto* choice = dynamic_cast<wxChoice*>(child)) {
            line += "|items=" + OneLine(wxJoin(choice->GetStrings(), ';', 0)) +
                    "|selected=" + OneLine(choice->GetStringSelection());
        } else if (auto* check = dynamic_cast<wxCheckBox*>(child)) {
            line += wxString::Format("|checked=%d|label=", check->GetValue() ? 1 : 0) +
                    OneLine(check->GetLabel());
        } else {
            line += "|label=" + OneLine(child->GetLabel());
        }
        lines.push_back(line);
        // Descends after pushing the child's own line, so a container's line always comes before
        // those of its contents; the title is passed down unchanged.
        Describe(child, title, lines);
    }
}

void FindUnseen(wxWindow* window, std::vector<wxString>& lines)
{
    for (wxWindow* child : window->GetChildren()) {
        // A list scrolls, and its parts are its own.
        if (child->IsTopLevel() || !child->IsShown() || dynamic_cast<wxListCtrl*>(child))
            continue;
        const wxSize size = child->GetSize();
        wxSize best = child->GetBestSize();
        wxString text;
        // Along a slider's axis and across a text field the best size is zeroed, so only the other
        // side is checked; a horizontal slider of 20x80 with best 34x100 is reported for its
        // height alone.
        if (auto* slider = dynamic_cast<wxSlider*>(child)) {
            (slider->HasFlag(wxSL_VERTICAL) ? best.y : best.x) = 0;
        } else if (auto* field = dynamic_cast<wxTextCtrl*>(child)) {
            best.x = 0;
            if (field->IsMultiLine())
                best.y = 0;
            // Measured as the toolkit draws the field's font: a line cut, or a wrapped line of a
            // report, is text a person does not see where it belongs.
            if (FieldWidthFor(field, field->GetValue()) > size.x)
                text = "|text=" + OneLine(field->GetValue());
        }
        // A control is reported when either side falls short of its best size or its text is too
        // wide; hidden, top-level and list controls are skipped together with everything below
        // them, but every other child is descended into, reported or not.
        if (size.x < best.x || size.y < best.y || !text.empty())
            lines.push_back(wxString::Format("id=%d|%s|size=%dx%d|best=%dx%d", child->GetId(),
                                             child->GetClassInfo()->GetClassName(), size.x, size.y, best.x,
                                             best.y) +
                            text);
        FindUnseen(child, lines);
    }
}

} // namespace

std::vector<wxString> UnseenControls(wxWindow* window)
{
    std::vector<wxString> lines;
    FindUnseen(window, lines);
    return lines;
}

std::vector<wxString> DescribeControls(wxWindow* window, const wxString& title)
{
    std::vector<wxString> lines;
    Describe(window, title, lines);
    return lines;
}

void Press(wxWindow* dialog, int id)
{
    wxWindow* button = dialog->FindWindow(id);
    // No such window: nothing happens and no event is sent.
    if (!button)
        return;
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(button);
    // Processed through the button's own handler chain, so its bound handlers, and the parents a
    // command event propagates to, run before Press returns.
    button->GetEventHandler()->ProcessEvent(click);
}

} // namespace guitest
