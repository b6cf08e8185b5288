#include "kit/WindowFit.h"

#include "platform/Time.h"

#include <dlfcn.h>
#include <wx/control.h>
#include <wx/dcscreen.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>
#include <wx/toplevel.h>

#include <algorithm>

namespace {
// The status bar's margin between a field's edge and its text, each side.
constexpr int FIELD_TEXT_MARGIN = 2;

bool UnderSizeGrip(wxStatusBar* status, int field)
{
    return field == status->GetFieldsCount() - 1 && status->HasFlag(wxSTB_SIZEGRIP);
}

template <typename F>
F Gtk(const char* name)
{
    return reinterpret_cast<F>(dlsym(RTLD_DEFAULT, name));
}

// The pixels of a one-line field beside its text (its frame and margins), as the toolkit has laid
// the field out; -1 before that. The toolkit's own estimate of a field's width for a text takes off
// how far the field has scrolled the text it holds, and so comes out short for a text longer than
// the field.
int EntryFrameWidth(wxTextCtrl* field)
{
    struct Rect {
        int x, y, width, height;
    };
    using TypeOf = unsigned long (*)();
    using InstanceIsA = int (*)(void*, unsigned long);
    using Realized = int (*)(void*);
    using Area = void (*)(void*, Rect*);
    static const auto entryType = Gtk<TypeOf>("gtk_entry_get_type");
    static const auto isA = Gtk<InstanceIsA>("g_type_check_instance_is_a");
    static const auto realized = Gtk<Realized>("gtk_widget_get_realized");
    static const auto allocation = Gtk<Area>("gtk_widget_get_allocation");
    static const auto textArea = Gtk<Area>("gtk_entry_get_text_area");
    void* entry = field->GetHandle();
    if (!entry || !entryType || !isA || !realized || !allocation || !textArea || !isA(entry, entryType()) ||
        !realized(entry))
        return -1;
    Rect whole{}, text{};
    allocation(entry, &whole);
    textArea(entry, &text);
    return text.width > 0 && whole.width > text.width ? whole.width - text.width : -1;
}
} // namespace

int StatusFieldWidthFor(wxStatusBar* status, int field, const wxString& text)
{
    if (text.empty())
        return 0;
    int width = status->GetTextExtent(text).x + 2 * FIELD_TEXT_MARGIN + 2 * status->GetBorderX();
    if (UnderSizeGrip(status, field))
        width += status->GetBestSize().y; // the grip is as wide as the bar is high
    return width;
}

int StatusFieldShortfall(wxStatusBar* status, int field, const wxString& text)
{
    wxRect rect;
    if (text.empty() || !status->GetFieldRect(field, rect))
        return 0;
    int room = rect.width - 2 * FIELD_TEXT_MARGIN;
    if (UnderSizeGrip(status, field))
        room -= rect.height;
    const int need = status->GetTextExtent(text).x;
    return need > room ? need - room : 0;
}

void SetFittingStatusWidths(wxStatusBar* status, std::vector<int> widths,
                            const std::vector<wxString>& widestTexts)
{
    const int count = int(widths.size());
    status->SetStatusWidths(count, widths.data()); // the count first: the last field is known
    for (int i = 0; i < count && i < int(widestTexts.size()); ++i)
        if (widths[i] >= 0)
            widths[i] = std::max(widths[i], StatusFieldWidthFor(status, i, widestTexts[i]));
    status->SetStatusWidths(count, widths.data());
}

int StatusBarWidthFor(wxStatusBar* status, const std::vector<wxString>& widestTexts)
{
    // The bar keeps the grip's room out of its fields before it shares out the rest.
    int fixed = status->HasFlag(wxSTB_SIZEGRIP) ? status->GetBestSize().y : 0, shares = 0;
    for (int i = 0; i < status->GetFieldsCount(); ++i) {
        const int width = status->GetStatusWidth(i);
        (width < 0 ? shares : fixed) += width < 0 ? -width : width;
    }
    int variable = 0; // what the fixed fields must leave
    for (int i = 0; i < status->GetFieldsCount() && i < int(widestTexts.size()); ++i)
        if (const int share = -status->GetStatusWidth(i); share > 0)
            variable = std::max(
                variable, (StatusFieldWidthFor(status, i, widestTexts[i]) * shares + share - 1) / share);
    return fixed + variable;
}

void WidenToShowControls(wxFrame* frame, const std::vector<wxString>& widestStatusTexts)
{
    int client = 0; // the bars span the frame's client area
    if (wxToolBar* tools = frame->GetToolBar())
        client = tools->GetBestSize().x; // every tool on the bar, no overflow arrow
    if (wxStatusBar* status = frame->GetStatusBar())
        client = std::max(client, StatusBarWidthFor(status, widestStatusTexts));
    const int display = wxDisplay::GetFromWindow(frame);
    const wxRect area = wxDisplay(display == wxNOT_FOUND ? 0u : unsigned(display)).GetClientArea();
    const int width = std::min(client + frame->GetSize().x - frame->GetClientSize().x, area.width);
    if (width > frame->GetSize().x)
        frame->SetSize(width, frame->GetSize().y);
}

int FieldWidthFor(wxTextCtrl* field, const wxString& text)
{
    if (!field->IsMultiLine())
        return std::max(field->GetSizeFromText(text).x,
                        field->GetTextExtent(text).x + EntryFrameWidth(field));
    if (field->HasFlag(wxTE_DONTWRAP))
        return 0;
    int width = 0;
    for (wxString line : wxSplit(text, '\n', 0)) {
        if (line.EndsWith("\r"))
            line.RemoveLast();
        if (!line.empty())
            width = std::max(width, field->GetSizeFromText(line).x);
    }
    return width;
}

namespace {
// A title of textWidth in a font height high, with its buttons: a close button is about twice the
// text's height square, with a margin as wide again.
int TitleBarWidth(int textWidth, int textHeight)
{
    return textWidth + 2 * 3 * textHeight;
}
} // namespace

int TitleBarWidthFor(wxTopLevelWindow* window)
{
    wxFont bold = window->GetFont();
    bold.MakeBold();
    int width = 0, height = 0;
    window->GetTextExtent(window->GetTitle(), &width, &height, nullptr, nullptr, &bold);
    return TitleBarWidth(width, height);
}

int TitleBarWidthFor(const wxString& title, const wxFont& font)
{
    wxScreenDC screen;
    wxFont bold = font;
    bold.MakeBold();
    screen.SetFont(bold);
    int width = 0, height = 0;
    screen.GetTextExtent(title, &width, &height);
    return TitleBarWidth(width, height);
}

int ChooserWidthFor(wxControl* chooser, const wxString& entry)
{
    return chooser->GetSizeFromText(entry).x;
}

namespace {
// The widest that width gives a label of an instant: an instant of every month, on days and at
// hours of differing digits, on the hour and 45 minutes past (a zone that is not whole hours off
// UTC shows its minutes).
int WidestForTimes(const std::function<wxString(const wxDateTime&)>& label,
                   const std::function<int(const wxString&)>& width)
{
    int widest = 0;
    for (int month = 1; month <= 12; ++month)
        for (int day : {10, 23, 28})
            for (int hour : {0, 11, 18, 23})
                for (int minute : {0, 45})
                    widest = std::max(widest, width(label(UtcInstant(2024, month, day, hour, minute))));
    return widest;
}
} // namespace

int ChooserWidthForTimes(wxControl* chooser, const std::function<wxString(const wxDateTime&)>& label)
{
    return WidestForTimes(label, [chooser](const wxString& text) { return ChooserWidthFor(chooser, text); });
}

int StatusFieldWidthForTimes(wxStatusBar* status, int field,
                             const std::function<wxString(const wxDateTime&)>& label)
{
    return WidestForTimes(
        label, [status, field](const wxString& text) { return StatusFieldWidthFor(status, field, text); });
}

void WidenChooserForTimes(wxControl* chooser, const std::function<wxString(const wxDateTime&)>& label)
{
    // Once only, before the chooser is first shown: measured again once the toolkit has laid it out,
    // its estimate of the entry's margins grows by a few pixels that the text does not need, and a
    // chooser widened then would move every tool beside it.
    const int width = ChooserWidthForTimes(chooser, label);
    if (width > chooser->GetSize().x) {
        chooser->SetSize(wxSize(width, chooser->GetSize().y));
        chooser->SetMinSize(wxSize(width, chooser->GetMinSize().y));
    }
}
