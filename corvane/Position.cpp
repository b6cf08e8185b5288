/*
 * A station position dialog. Position lays out a label, six text fields, OK and Cancel, and
 * CPosition moves its six members in and out of those fields by id. TransferDataFromWindow hands
 * the texts to FieldsFromTexts and copies the parsed values only when no reason comes back, so a
 * refused entry leaves every member as it was.
 */
#include "corvane/Position.h"

#include "corvane/CorvaneIds.h"
#include "corvane/station/Station.h"
#include "kit/DialogLayout.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

wxTextCtrl* Field(wxWindow* dialog, int id)
{
    // Null when no window has that id or that window is not a text control; the getters' callers
    // dereference it, so the dialog must have been built by Position.
    return dynamic_cast<wxTextCtrl*>(dialog->FindWindow(id));
}

// The fields, their widths and the widest text each is given. A minutes field holds what is
// typed into it, four decimals and a mistyped third digit ("123.4567") included, so that it is
// seen whole before OK.
const char* const WIDEST_MINUTES = "888.8888";
// The rows follow the on-screen order of the fields, left to right.
const struct {
    int id;
    int width;
    const char* widest;
} FIELDS[] = {{ID_POSITION_LAT_DEG, 36, "90"},           {ID_POSITION_LAT_MIN, 36, WIDEST_MINUTES},
              {ID_POSITION_LAT_HEMI, 25, "N"},           {ID_POSITION_LON_DEG, 36, "180"},
              {ID_POSITION_LON_MIN, 36, WIDEST_MINUTES}, {ID_POSITION_LON_HEMI, 25, "W"}};

} // namespace

CPosition::CPosition(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                     const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style, "dialog")
{
    Position(this, true, true);
}

wxTextCtrl* CPosition::GetLatd()
{
    return Field(this, ID_POSITION_LAT_DEG);
}
wxTextCtrl* CPosition::GetLatm()
{
    return Field(this, ID_POSITION_LAT_MIN);
}
wxTextCtrl* CPosition::GetLatn()
{
    return Field(this, ID_POSITION_LAT_HEMI);
}
wxTextCtrl* CPosition::GetLond()
{
    return Field(this, ID_POSITION_LON_DEG);
}
wxTextCtrl* CPosition::GetLonm()
{
    return Field(this, ID_POSITION_LON_MIN);
}
wxTextCtrl* CPosition::GetLonn()
{
    return Field(this, ID_POSITION_LON_HEMI);
}

bool CPosition::TransferDataToWindow()
{
    // Degrees as plain integers, minutes through PositionMinutesText and each hemisphere as a
    // one-character string.
    GetLatd()->SetValue(wxString::Format("%i", latDeg));
    GetLatm()->SetValue(PositionMinutesText(latMin));
    GetLatn()->SetValue(wxString(latHemi, 1));
    GetLond()->SetValue(wxString::Format("%i", lonDeg));
    GetLonm()->SetValue(PositionMinutesText(lonMin));
    GetLonn()->SetValue(wxString(lonHemi, 1));
    return true;
}

bool CPosition::TransferDataFromWindow()
{
    const PositionTexts texts = {GetLatd()->GetValue(), GetLatm()->GetValue(), GetLatn()->GetValue(),
                                 GetLond()->GetValue(), GetLonm()->GetValue(), GetLonn()->GetValue()};
    PositionFields fields;
    // FieldsFromTexts returns its reason as UTF-8; an empty one means the texts were read.
    whyNot = wxString::FromUTF8(FieldsFromTexts(texts, &fields));
    if (!whyNot.empty())
        return true; // the dialog still closes: its caller shows why and keeps the station
    // All six members change together, so they never mix old and new values.
    latDeg = fields.latDeg;
    latMin = fields.latMin;
    latHemi = fields.latHemi;
    lonDeg = fields.lonDeg;
    lonMin = fields.lonMin;
    lonHemi = fields.lonHemi;
    return true;
}

wxSizer* Position(wxWindow* parent, bool callFit, bool setSizer)
{
    constexpr int flags = wxALIGN_CENTER_VERTICAL | wxALL;
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    // The label sits on the left, then the fields follow in FIELDS order, each centred vertically
    // with a 5-pixel border.
    row->Add(new wxStaticText(parent, ID_ABOUT_TEXT, _("Position")), 0, flags, 5);
    for (const auto& field : FIELDS) {
        auto* text =
            new wxTextCtrl(parent, field.id, wxEmptyString, wxDefaultPosition, wxSize(field.width, -1));
        // A field narrower than its text shows it cut (".1250" for "35.1250").
        KeepRoomFor(text, field.widest);
        row->Add(text, 0, flags, 5);
    }
    top->Add(row, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* ok = new wxButton(parent, wxID_OK, _("&OK"));
    ok->SetDefault(); // Return in a field is OK
    buttons->Add(ok, 0, flags, 5);
    buttons->Add(new wxButton(parent, wxID_CANCEL, _("&Cancel")), 0, flags, 5);
    top->Add(buttons, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    return PlaceDialogLayout(parent, top, callFit, setSizer);
}
