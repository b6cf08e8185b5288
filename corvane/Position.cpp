#include "corvane/Position.h"

#include "corvane/CorvaneIds.h"
#include "corvane/station/Station.h"
#include "kit/DialogLayout.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cstdlib>

namespace {

wxTextCtrl* Field(wxWindow* dialog, int id)
{
    return dynamic_cast<wxTextCtrl*>(dialog->FindWindow(id));
}

// Minutes in the C form, whatever the user's locale.
wxString Minutes(float minutes)
{
    return wxString::FromCDouble(minutes, 1);
}

char FirstCharacter(const wxString& text)
{
    return text.empty() ? '\0' : char(text[0].GetValue());
}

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
    GetLatd()->SetValue(wxString::Format("%i", latDeg));
    GetLatm()->SetValue(Minutes(latMin));
    GetLatn()->SetValue(wxString(latHemi, 1));
    GetLond()->SetValue(wxString::Format("%i", lonDeg));
    GetLonm()->SetValue(Minutes(lonMin));
    GetLonn()->SetValue(wxString(lonHemi, 1));
    return true;
}

bool CPosition::TransferDataFromWindow()
{
    lonHemi = FirstCharacter(GetLonn()->GetValue());
    latHemi = FirstCharacter(GetLatn()->GetValue());
    lonMin = float(CDecimal(GetLonm()->GetValue().ToStdString()));
    latMin = float(CDecimal(GetLatm()->GetValue().ToStdString()));
    lonDeg = std::atoi(GetLond()->GetValue().ToStdString().c_str());
    latDeg = std::atoi(GetLatd()->GetValue().ToStdString().c_str());
    return true;
}

wxSizer* Position(wxWindow* parent, bool callFit, bool setSizer)
{
    constexpr int flags = wxALIGN_CENTER_VERTICAL | wxALL;
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(parent, ID_ABOUT_TEXT, _("Position")), 0, flags, 5);
    const struct {
        int id;
        int width;
    } fields[] = {{ID_POSITION_LAT_DEG, 36}, {ID_POSITION_LAT_MIN, 36}, {ID_POSITION_LAT_HEMI, 25},
                  {ID_POSITION_LON_DEG, 36}, {ID_POSITION_LON_MIN, 36}, {ID_POSITION_LON_HEMI, 25}};
    for (const auto& field : fields)
        row->Add(new wxTextCtrl(parent, field.id, wxEmptyString, wxDefaultPosition, wxSize(field.width, -1)),
                 0, flags, 5);
    top->Add(row, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(parent, wxID_OK, _("&OK")), 0, flags, 5);
    buttons->Add(new wxButton(parent, wxID_CANCEL, _("&Cancel")), 0, flags, 5);
    top->Add(buttons, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    return PlaceDialogLayout(parent, top, callFit, setSizer);
}
