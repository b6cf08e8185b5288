/*
 * Edits three colours of the wind arrows: low, mid and high. Each colour has red, green and blue
 * sliders and a button that shows the colour and opens a colour chooser. The constructor lays out
 * the controls, reads the nine components from the shared settings store into the int members,
 * paints them onto the buttons and moves the sliders to them. From then on the sliders hold the
 * working values. A slider move copies all nine into the members and repaints the buttons. Apply
 * or OK writes the sliders to the store and reads the members back from it, and nothing reaches
 * the store before that.
 */
#include "nimbra/CArrowColor.h"

#include "kit/DialogLayout.h"
#include "nimbra/MyBitmapsFunc.h"
#include "platform/Settings.h"

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/colordlg.h>
#include <wx/config.h>
#include <wx/image.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/stattext.h>

namespace {

// The nine slider ids from ID_START_RED to ID_END_BLUE must stay consecutive, in start, mid, end
// order with red, green, blue inside each class, because the layout and the constructor walk them
// with ++id. Most static texts share ID_TEXT, since none of them is looked up by id.
enum {
    ID_TEXT = 10002,
    ID_APPLY = 10016,
    ID_MID_TEXT = 10031,
    ID_START_RED = 10032,
    ID_START_GREEN,
    ID_START_BLUE,
    ID_MID_RED,
    ID_MID_GREEN,
    ID_MID_BLUE,
    ID_END_RED,
    ID_END_GREEN,
    ID_END_BLUE,
    ID_DEFAULT = 10041,
    ID_LOW_BUTTON = 10042,
    ID_MID_BUTTON = 10043,
    ID_HIGH_BUTTON = 10044,
};

// Ties a store key to the member it fills and to the value used when the store has no entry; the
// member pointer lets ReadColours fill any of the nine ints in one loop. The fallbacks in kKeys
// are the same nine values that OnDefault sets.
struct ColourKey {
    const char* key;
    int CArrowColor::*member;
    int fallback;
};

// Read in this order; written by SaveSlider in its own order below.
const ColourKey kKeys[] = {
    {"GstartRed", &CArrowColor::startRed, 0},     {"GstartBlue", &CArrowColor::startBlue, 255},
    {"GstartGreen", &CArrowColor::startGreen, 0}, {"GmidRed", &CArrowColor::midRed, 255},
    {"GmidBlue", &CArrowColor::midBlue, 0},       {"GmidGreen", &CArrowColor::midGreen, 255},
    {"GendRed", &CArrowColor::endRed, 250},       {"GendBlue", &CArrowColor::endBlue, 0},
    {"GendGreen", &CArrowColor::endGreen, 50},
};

} // namespace

// Builds the dialog in four rows: the nine sliders with the Default button, the column labels, the
// three colour buttons with their class names, and the speed ranges with OK. The controls become
// children of parent, and the top sizer goes to PlaceDialogLayout with callFit and setSizer
// unchanged; its result is returned.
wxSizer* GribPalette(wxWindow* parent, bool callFit, bool setSizer)
{
    const int flags = wxALIGN_CENTER | wxALL;
    auto* top = new wxBoxSizer(wxVERTICAL);
    // Sliders are made with a 0..100 range; the constructor widens each one to 0..255 before any
    // colour is set on it.
    auto slider = [&](wxSizer* row, int id) {
        row->Add(new wxSlider(parent, id, 0, 0, 100, wxDefaultPosition, wxSize(20, 80),
                              wxSL_VERTICAL | wxSL_AUTOTICKS),
                 0, flags, 5);
    };
    // A label gets the shared ID_TEXT unless an id is given; only the mid range label gets its own
    // id.
    auto text = [&](wxSizer* row, const wxString& label, int id = ID_TEXT, long style = 0) {
        row->Add(new wxStaticText(parent, id, label, wxDefaultPosition, wxDefaultSize, style), 0, flags, 5);
    };
    auto spacer = [&](wxSizer* row) { row->Add(20, 20, 0, flags, 5); };

    auto* row1 = new wxBoxSizer(wxHORIZONTAL);
    // Walks ids 10032 to 10040. After 10034, 10037 and 10040, the blue of each class, a 20 by 20
    // spacer separates the three groups.
    for (int id = ID_START_RED; id <= ID_END_BLUE; ++id) {
        slider(row1, id);
        if (id == ID_START_BLUE || id == ID_MID_BLUE || id == ID_END_BLUE)
            spacer(row1);
    }
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    buttons->Add(new wxButton(parent, ID_DEFAULT, "&Default"), 0, flags, 5);
    row1->Add(buttons, 0, flags, 5);
    row1->Add(new wxBoxSizer(wxHORIZONTAL), 0, flags, 5);
    top->Add(row1, 0, wxALIGN_CENTER | wxALL, 5);

    auto* row2 = new wxBoxSizer(wxHORIZONTAL);
    // The trailing spaces widen the blue labels, which pushes the next group of labels to the
    // right.
    for (const char* label : {"Red", "Grn", "Blue     "})
        text(row2, label);
    spacer(row2);
    for (const char* label : {"Red", "Grn", "Blue   "})
        text(row2, label);
    spacer(row2);
    for (const char* label : {"Red", "Grn", "Blue"})
        text(row2, label);
    spacer(row2);
    row2->Add(new wxButton(parent, ID_APPLY, "&Apply", wxDefaultPosition, wxSize(100, -1)), 0, flags, 5);
    top->Add(row2, 0, wxALL, 5);

    // Every colour button starts with the same face from MyBitmapsFunc(0); the constructor paints
    // over it with each class's colour.
    const wxBitmap face = MyBitmapsFunc(0);
    auto colourButton = [&](wxSizer* row, int id) {
        row->Add(new wxBitmapButton(parent, id, face, wxDefaultPosition, wxSize(40, -1)), 0, flags, 5);
    };
    auto* row3 = new wxBoxSizer(wxHORIZONTAL);
    text(row3, "Low");
    colourButton(row3, ID_LOW_BUTTON);
    spacer(row3);
    text(row3, "  MID", ID_TEXT, wxST_NO_AUTORESIZE);
    colourButton(row3, ID_MID_BUTTON);
    spacer(row3);
    text(row3, "    High");
    colourButton(row3, ID_HIGH_BUTTON);
    spacer(row3);
    top->Add(row3, 0, wxALL, 5);

    auto* row4 = new wxBoxSizer(wxHORIZONTAL);
    text(row4, "0-20 t or 0 to 1 meter");
    text(row4, "  20-30 Kt or 1-3 meter", ID_MID_TEXT);
    text(row4, "   > 30 Kt or > 3 meter");
    spacer(row4);
    spacer(row4);
    row4->Add(new wxButton(parent, wxID_OK, "&OK"), 0, flags, 5);
    top->Add(row4, 0, wxALL, 5);

    return PlaceDialogLayout(parent, top, callFit, setSizer);
}

wxBEGIN_EVENT_TABLE(CArrowColor, wxDialog)
    EVT_SLIDER(ID_START_RED, CArrowColor::OnSlider)
    EVT_SLIDER(ID_START_GREEN, CArrowColor::OnSlider)
    EVT_SLIDER(ID_START_BLUE, CArrowColor::OnSlider)
    EVT_SLIDER(ID_MID_RED, CArrowColor::OnSlider)
    EVT_SLIDER(ID_MID_GREEN, CArrowColor::OnSlider)
    EVT_SLIDER(ID_MID_BLUE, CArrowColor::OnSlider)
    EVT_SLIDER(ID_END_RED, CArrowColor::OnSlider)
    EVT_SLIDER(ID_END_GREEN, CArrowColor::OnSlider)
    EVT_SLIDER(ID_END_BLUE, CArrowColor::OnSlider)
    EVT_BUTTON(ID_LOW_BUTTON, CArrowColor::OnWarmer)
    EVT_BUTTON(ID_MID_BUTTON, CArrowColor::OnReftemp)
    EVT_BUTTON(ID_HIGH_BUTTON, CArrowColor::OnCooler)
    EVT_BUTTON(ID_APPLY, CArrowColor::OnApply)
    EVT_BUTTON(wxID_OK, CArrowColor::OnOK)
    EVT_BUTTON(ID_DEFAULT, CArrowColor::OnDefault)
wxEND_EVENT_TABLE()

CArrowColor::CArrowColor(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                         const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style, wxDialogNameStr)
{
    SetHelpText(_("Choose your preferred colors for Grib Wind Arrows."));
    // The layout must come first: every FindWindow lookup below needs the controls it creates.
    GribPalette(this, true, true);
    // The close box cancels; without this the toolkit would take it for the only button, OK,
    // and store the colours.
    SetEscapeId(wxID_CANCEL);
    CloseOnEscape(this);
    // The dialog owns the three 30 by 20 images and deletes them in the destructor; their pixels
    // are unset until Paint fills them.
    startImage = new wxImage(30, 20);
    midImage = new wxImage(30, 20);
    endImage = new wxImage(30, 20);
    // The members are read from the store before painting, so the buttons open with the stored
    // colours, or with the fallbacks when a key is missing.
    ReadColours();
    Paint(startImage, wxColour(startRed, startGreen, startBlue));
    Paint(midImage, wxColour(midRed, midGreen, midBlue));
    Paint(endImage, wxColour(endRed, endGreen, endBlue));
    const std::pair<wxBitmapButton*, wxImage*> faces[] = {
        {GetWarmer(), startImage}, {GetReftemp(), midImage}, {GetCooler(), endImage}};
    // The same bitmap goes to every button state, so the colour stays visible when the button is
    // focused, pressed or disabled.
    for (const auto& [button, image] : faces) {
        const wxBitmap bitmap(*image);
        button->SetBitmapLabel(bitmap);
        button->SetBitmapDisabled(bitmap);
        button->SetBitmapFocus(bitmap);
        button->SetBitmapPressed(bitmap);
    }
    // The range is widened from the layout's 0..100 to 0..255 here, before SetSliders, so that a
    // stored component such as 250 can be shown. Ticks fall every 25 and page steps are 10.
    for (int i = ID_START_RED; i <= ID_END_BLUE; ++i) {
        auto* slider = static_cast<wxSlider*>(FindWindow(i));
        slider->SetRange(0, 255);
        slider->SetTickFreq(25);
        slider->SetPageSize(10);
        slider->SetLineSize(1);
    }
    SetSliders();
}

CArrowColor::~CArrowColor()
{
    delete startImage;
    delete midImage;
    delete endImage;
}

// Each getter finds its control by layout id; the static_cast assumes that GribPalette made a
// control of that type with that id.
wxSlider* CArrowColor::GetSred()
{
    return static_cast<wxSlider*>(FindWindow(ID_START_RED));
}
wxSlider* CArrowColor::GetSgreen()
{
    return static_cast<wxSlider*>(FindWindow(ID_START_GREEN));
}
wxSlider* CArrowColor::GetSblue()
{
    return static_cast<wxSlider*>(FindWindow(ID_START_BLUE));
}
wxSlider* CArrowColor::GetMred()
{
    return static_cast<wxSlider*>(FindWindow(ID_MID_RED));
}
wxSlider* CArrowColor::GetMgreen()
{
    return static_cast<wxSlider*>(FindWindow(ID_MID_GREEN));
}
wxSlider* CArrowColor::GetMblue()
{
    return static_cast<wxSlider*>(FindWindow(ID_MID_BLUE));
}
wxSlider* CArrowColor::GetEred()
{
    return static_cast<wxSlider*>(FindWindow(ID_END_RED));
}
wxSlider* CArrowColor::GetEgreen()
{
    return static_cast<wxSlider*>(FindWindow(ID_END_GREEN));
}
wxSlider* CArrowColor::GetEblue()
{
    return static_cast<wxSlider*>(FindWindow(ID_END_BLUE));
}
wxBitmapButton* CArrowColor::GetWarmer()
{
    return static_cast<wxBitmapButton*>(FindWindow(ID_LOW_BUTTON));
}
wxBitmapButton* CArrowColor::GetReftemp()
{
    return static_cast<wxBitmapButton*>(FindWindow(ID_MID_BUTTON));
}
wxBitmapButton* CArrowColor::GetCooler()
{
    return static_cast<wxBitmapButton*>(FindWindow(ID_HIGH_BUTTON));
}

// Fills every pixel of the image with the colour; the image keeps its size.
void CArrowColor::Paint(wxImage* image, const wxColour& colour)
{
    image->SetRGB(wxRect(0, 0, image->GetWidth(), image->GetHeight()), colour.Red(), colour.Green(),
                  colour.Blue());
}

// Takes the fallback from kKeys for any missing key; ReadLong's long result is cast to int as it
// is.
void CArrowColor::ReadColours()
{
    wxConfigBase* config = SettingsStore(SharedSettingsName);
    for (const ColourKey& k : kKeys)
        this->*k.member = static_cast<int>(config->ReadLong(k.key, k.fallback));
}

// Pushes the nine members into the sliders. SetValue raises no slider event, so PaintButtons does
// not run from here.
void CArrowColor::SetSliders()
{
    GetSred()->SetValue(startRed);
    GetSgreen()->SetValue(startGreen);
    GetSblue()->SetValue(startBlue);
    GetMred()->SetValue(midRed);
    GetMgreen()->SetValue(midGreen);
    GetMblue()->SetValue(midBlue);
    GetEred()->SetValue(endRed);
    GetEgreen()->SetValue(endGreen);
    GetEblue()->SetValue(endBlue);
}

// Copies each slider's value into its member and repaints that class's button from the new colour.
void CArrowColor::PaintButtons()
{
    // One speed class: its three sliders, the members they feed and the button that shows the
    // colour.
    struct Class {
        wxSlider* red;
        wxSlider* green;
        wxSlider* blue;
        int* r;
        int* g;
        int* b;
        wxBitmapButton* button;
    } classes[] = {
        {GetMred(), GetMgreen(), GetMblue(), &midRed, &midGreen, &midBlue, GetReftemp()},
        {GetEred(), GetEgreen(), GetEblue(), &endRed, &endGreen, &endBlue, GetCooler()},
        {GetSred(), GetSgreen(), GetSblue(), &startRed, &startGreen, &startBlue, GetWarmer()},
    };
    // The start class is last in the table. Every pass repaints startImage, so only this order
    // leaves startImage holding the low colour when the loop ends.
    for (const Class& c : classes) {
        *c.b = c.blue->GetValue();
        *c.g = c.green->GetValue();
        *c.r = c.red->GetValue();
        // The low colour's image serves as the work image for all three.
        Paint(startImage, wxColour(*c.r, *c.g, *c.b));
        // wxBitmap(*startImage) makes a bitmap from the image's current pixels, so when the next
        // pass repaints startImage, this button's face does not change.
        c.button->SetBitmapLabel(wxBitmap(*startImage));
        // Refresh(true) erases and redraws the button, so the new face shows at once.
        c.button->Refresh(true);
    }
}

// Writes the nine slider values under their keys, and Flush pushes them into the store.
// ReadColours then reloads the members from the store, so they match what was saved. The write
// order differs from kKeys but does not matter, since each key is written once.
void CArrowColor::SaveSlider()
{
    wxConfigBase* config = SettingsStore(SharedSettingsName);
    const std::pair<const char*, wxSlider*> order[] = {
        {"GstartRed", GetSred()}, {"GstartBlue", GetSblue()}, {"GstartGreen", GetSgreen()},
        {"GmidRed", GetMred()},   {"GmidBlue", GetMblue()},   {"GmidGreen", GetMgreen()},
        {"GendRed", GetEred()},   {"GendGreen", GetEgreen()}, {"GendBlue", GetEblue()},
    };
    for (const auto& [key, slider] : order)
        config->Write(key, static_cast<long>(slider->GetValue()));
    config->Flush();
    ReadColours();
}

void CArrowColor::OnSlider(wxCommandEvent&)
{
    PaintButtons();
}

void CArrowColor::ChooseColour(wxBitmapButton* button, wxSlider* red, wxSlider* green, wxSlider* blue)
{
    // A cancelled chooser returns before anything changes.
    wxColourDialog chooser(this);
    if (chooser.ShowModal() == wxID_CANCEL)
        return;
    const wxColour colour = chooser.GetColourData().GetColour();
    Paint(startImage, colour);
    button->SetBitmapLabel(wxBitmap(*startImage));
    // Setting a slider raises no slider event: the members follow at the next slider movement,
    // Apply or OK.
    blue->SetValue(colour.Blue());
    green->SetValue(colour.Green());
    red->SetValue(colour.Red());
    Refresh(true);
}

// Each colour button edits its own class: low with the start sliders, mid with the mid sliders and
// high with the end sliders.
void CArrowColor::OnWarmer(wxCommandEvent&)
{
    ChooseColour(GetWarmer(), GetSred(), GetSgreen(), GetSblue());
}

void CArrowColor::OnReftemp(wxCommandEvent&)
{
    ChooseColour(GetReftemp(), GetMred(), GetMgreen(), GetMblue());
}

void CArrowColor::OnCooler(wxCommandEvent&)
{
    ChooseColour(GetCooler(), GetEred(), GetEgreen(), GetEblue());
}

// PaintButtons runs first so that colours picked with a colour button, which so far have reached
// only the sliders, get into the members. SetSliders then writes back the same values, and
// SaveSlider stores them.
void CArrowColor::OnApply(wxCommandEvent&)
{
    PaintButtons();
    SetSliders();
    SaveSlider();
}

void CArrowColor::OnOK(wxCommandEvent&)
{
    // OK stores straight from the sliders, so a colour picked with a button is saved even though
    // the members were never updated. EndModal(0) then closes the dialog, and ShowModal returns 0.
    SaveSlider();
    EndModal(0);
}

void CArrowColor::OnDefault(wxCommandEvent&)
{
    // Resets the members to the kKeys fallback values; nothing is written to the store until Apply
    // or OK.
    startRed = 0;
    startGreen = 0;
    startBlue = 255;
    midRed = 255;
    midGreen = 255;
    midBlue = 0;
    endRed = 250;
    endGreen = 50;
    endBlue = 0;
    // SetSliders must come before PaintButtons, which reads the sliders back into the members. In
    // the other order, the old slider positions would overwrite these defaults.
    SetSliders();
    PaintButtons();
}
