/*
 * Builds a small dialog for entering a speed and a course. CogSog lays out two text fields and
 * OK/Cancel buttons on any parent window, and CCogSog builds them on itself and finds the fields
 * again by id. Values go to the fields as one-decimal text in the C locale and come back through
 * CogSogFieldValue, where text that cannot be read becomes 0.
 */
#include "nav/CogSog.h"

#include "kit/DialogLayout.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <locale>
#include <sstream>

namespace {
// Both labels share this id; only the speed and course ids are looked up with FindWindow.
constexpr int StaticTextId = 10002;
constexpr int SpeedId = 10015;
constexpr int CourseId = 10016;

// The widest value each field takes, typed or shown: three whole digits (a course below 360, a
// speed up to 650 knots) and two decimals, so that a typed "359.95" is not seen as "9.95".
const char* const WidestValue = "888.88";

// For example, 12.345 gives "12.3", and 5 gives "5.0".
wxString OneDecimal(double value)
{
    // "%3.1f" in the C locale, whatever locale the desktop set.
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out.setf(std::ios::fixed);
    out.precision(1);
    out.width(3);
    out << value;
    return wxString::FromUTF8(out.str());
}
} // namespace

// No handlers of its own: the dialog's standard handling of 5100 and 5101 applies.
wxBEGIN_EVENT_TABLE(CCogSog, wxDialog)
wxEND_EVENT_TABLE()

double CogSogFieldValue(const wxString& text)
{
    // The C locale makes '.' the decimal mark. Only the leading number is read, so "12,5" gives 12
    // and "3.5kn" gives 3.5.
    std::istringstream in(text.ToStdString(wxConvUTF8));
    in.imbue(std::locale::classic());
    double value = 0;
    // Empty or non-numeric text fails the read and yields 0.
    if (!(in >> value))
        return 0;
    return value;
}

wxSizer* CogSog(wxWindow* parent, bool callFit, bool setSizer)
{
    const int flags = wxALIGN_CENTER | wxALL;
    auto* top = new wxBoxSizer(wxVERTICAL);

    auto* speedRow = new wxBoxSizer(wxHORIZONTAL);
    speedRow->Add(new wxStaticText(parent, StaticTextId, "Speed"), 0, flags, 5);
    auto* speed = new wxTextCtrl(parent, SpeedId, wxEmptyString, wxDefaultPosition, wxSize(30, -1));
    KeepRoomFor(speed, WidestValue);
    speedRow->Add(speed, 0, flags, 5);
    top->Add(speedRow, 0, flags, 5);

    auto* courseRow = new wxBoxSizer(wxHORIZONTAL);
    courseRow->Add(new wxStaticText(parent, StaticTextId, "Course"), 0, flags, 5);
    auto* course = new wxTextCtrl(parent, CourseId, wxEmptyString, wxDefaultPosition, wxSize(30, -1));
    KeepRoomFor(course, WidestValue);
    courseRow->Add(course, 0, flags, 5);
    top->Add(courseRow, 0, flags, 5);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* ok = new wxButton(parent, wxID_OK, "OK");
    ok->SetDefault();
    buttons->Add(ok, 0, flags, 5);
    buttons->Add(new wxButton(parent, wxID_CANCEL, "&Cancel"), 0, flags, 5);
    top->Add(buttons, 0, flags, 5);

    return PlaceDialogLayout(parent, top, callFit, setSizer);
}

CCogSog::CCogSog(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                 const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style, "dialog")
{
    // Builds the controls on the dialog itself, so that GetCourse and GetSpeed can find them by
    // id.
    CogSog(this, true, true);
}

wxTextCtrl* CCogSog::GetCourse()
{
    // The cast holds because CogSog creates CourseId and SpeedId only as text controls.
    return static_cast<wxTextCtrl*>(FindWindow(CourseId));
}

wxTextCtrl* CCogSog::GetSpeed()
{
    return static_cast<wxTextCtrl*>(FindWindow(SpeedId));
}

bool CCogSog::Validate()
{
    // Any text is accepted here, so a bad entry is stored as 0 when the dialog is closed.
    return true;
}

bool CCogSog::TransferDataToWindow()
{
    GetCourse()->SetValue(OneDecimal(course));
    GetSpeed()->SetValue(OneDecimal(speed));
    return true;
}

bool CCogSog::TransferDataFromWindow()
{
    course = CogSogFieldValue(GetCourse()->GetValue());
    speed = CogSogFieldValue(GetSpeed()->GetValue());
    return true;
}
