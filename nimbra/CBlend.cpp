/*
 * Edits six blend gains, red, green and blue for the left and for the right channel, and applies
 * them to a picture document. The constructor reads the gains from the settings store into six int
 * members and sets the sliders from them; a slider move writes only its own member. Apply and OK
 * write the members to the store and run the model's Blend, as long as the weak doc reference
 * still holds a document. Load and Save copy the gains from or to a .ble file chosen in a file
 * dialog, and a load is applied at once.
 */
#include "nimbra/CBlend.h"

#include "kit/DialogLayout.h"
#include "nimbra/NimbraServices.h"
#include "nimbra/picture/BlendFile.h"
#include "nimbra/xnimbraDoc.h"
#include "nimbra/xnimbraFrame.h"
#include "platform/Messages.h"

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/utils.h>

namespace {

// kLRed to kRBlue must stay six consecutive ids. SliderGroup makes three sliders from its first
// id, the constructor loops over the whole span, and the event table sends the whole range to
// OnGainSlider.
enum {
    kApply = 10016,
    kLRed = 10045,
    kLGreen = 10046,
    kLBlue = 10047,
    kRRed = 10048,
    kRGreen = 10049,
    kRBlue = 10050,
    kLoad = 10051,
    kSave = 10052,
};

constexpr int kItemFlags = wxALIGN_CENTER | wxALL;
// Filter for the file dialogs: .ble files first, then every file.
const char* const kBlendWildcard = "Blend files (*.ble) |*.ble|All Files (*.*)|*.*||";

// A labelled box holding three vertical sliders, firstId to firstId + 2, for red, green and blue.
// They start at 0..256, and the constructor narrows them to 0..255.
wxSizer* SliderGroup(wxWindow* parent, const wxString& label, int firstId)
{
    auto* box = new wxStaticBox(parent, wxID_ANY, label, wxDefaultPosition, wxDefaultSize, 0, "groupBox");
    auto* group = new wxStaticBoxSizer(box, wxHORIZONTAL);
    for (int id = firstId; id < firstId + 3; ++id)
        group->Add(new wxSlider(parent, id, 0, 0, 256, wxDefaultPosition, wxSize(30, 128),
                                wxSL_VERTICAL | wxSL_AUTOTICKS, wxDefaultValidator, "slider"),
                   0, kItemFlags, 5);
    return group;
}

wxSlider* Slider(const wxWindow* dialog, int id)
{
    return static_cast<wxSlider*>(dialog->FindWindow(id));
}

// With no services, the file dialogs get an empty starting folder.
wxString PictureFolder()
{
    const NimbraServices* services = Services();
    return services ? services->pictureFolder : wxString();
}

// The six gain sliders and the gain each one sets.
struct GainSlider {
    int id;
    int CBlend::*gain;
};
// SetSliders and OnGainSlider both go through this table, so a pair added here is handled by both.
const GainSlider kGainSliders[] = {{kLRed, &CBlend::lRed},     {kLGreen, &CBlend::lGreen},
                                   {kLBlue, &CBlend::lBlue},   {kRRed, &CBlend::rRed},
                                   {kRGreen, &CBlend::rGreen}, {kRBlue, &CBlend::rBlue}};

} // namespace

wxBEGIN_EVENT_TABLE(CBlend, wxDialog)
    EVT_COMMAND_RANGE(kLRed, kRBlue, wxEVT_SLIDER, CBlend::OnGainSlider)
    EVT_BUTTON(kLoad, CBlend::OnLoad)
    EVT_BUTTON(kSave, CBlend::OnSave)
    EVT_BUTTON(kApply, CBlend::OnApply)
    EVT_BUTTON(wxID_OK, CBlend::OnOK)
wxEND_EVENT_TABLE()

wxSizer* ChanMix(wxWindow* parent, bool callFit, bool setSizer)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* boosts = new wxBoxSizer(wxHORIZONTAL);
    boosts->Add(SliderGroup(parent, "Left Boost", kLRed), 0, kItemFlags, 5);
    boosts->Add(SliderGroup(parent, "Right Boost", kRRed), 0, kItemFlags, 5);
    top->Add(boosts, 0, kItemFlags, 5);

    auto* labels = new wxBoxSizer(wxHORIZONTAL);
    labels->Add(new wxStaticText(parent, 10002, "Red     Green    Blue            Red      Green    Blue",
                                 wxDefaultPosition, wxDefaultSize, 0, "staticText"),
                0, kItemFlags, 5);
    top->Add(labels, 0, kItemFlags, 5);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    const std::pair<int, const char*> entries[] = {
        {kLoad, "&Load Blend"}, {kSave, "&Save Blend"}, {kApply, "&Apply"}, {wxID_OK, "&OK"}};
    for (const auto& [id, label] : entries)
        buttons->Add(new wxButton(parent, id, label, wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                                  "button"),
                     0, kItemFlags, 5);
    top->Add(buttons, 0, kItemFlags, 5);

    return PlaceDialogLayout(parent, top, callFit, setSizer);
}

CBlend::CBlend(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Blend Left and Right Channels", wxPoint(10, 10), wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE, "dialog")
{
    ChanMix(this, true, true);
    SetHelpText(_("Mix the left and right channels. Choose your boost for the red, green and blue component "
                  "of each channel."));
    // ChanMix has already run, so the sliders exist; their range is set before SetSliders so that
    // each gain up to 255 fits.
    const BlendGains gains = ReadBlendSettings();
    lRed = gains.lRed;
    lGreen = gains.lGreen;
    lBlue = gains.lBlue;
    rRed = gains.rRed;
    rGreen = gains.rGreen;
    rBlue = gains.rBlue;
    for (int id = kLRed; id <= kRBlue; ++id) {
        wxSlider* slider = Slider(this, id);
        slider->SetRange(0, 255);
        slider->SetTickFreq(25);
        slider->SetPageSize(10);
        slider->SetLineSize(1);
    }
    SetSliders();
}

CBlend::~CBlend() = default;

wxSlider* CBlend::GetLred() const
{
    return Slider(this, kLRed);
}

wxSlider* CBlend::GetLgreen() const
{
    return Slider(this, kLGreen);
}

wxSlider* CBlend::GetLblue() const
{
    return Slider(this, kLBlue);
}

wxSlider* CBlend::GetRred() const
{
    return Slider(this, kRRed);
}

wxSlider* CBlend::GetRgreen() const
{
    return Slider(this, kRGreen);
}

wxSlider* CBlend::GetRblue() const
{
    return Slider(this, kRBlue);
}

void CBlend::SetSliders()
{
    for (const GainSlider& slider : kGainSliders)
        Slider(this, slider.id)->SetValue(this->*slider.gain);
}

void CBlend::SaveSliders()
{
    WriteBlendSettings({lRed, lGreen, lBlue, rRed, rGreen, rBlue});
}

void CBlend::OnGainSlider(wxCommandEvent& event)
{
    // For a slider event, GetInt carries the new position. Only the member with the matching id
    // changes, and an id outside the table changes nothing.
    for (const GainSlider& slider : kGainSliders)
        if (slider.id == event.GetId())
            this->*slider.gain = event.GetInt();
}

void CBlend::OnLoad(wxCommandEvent&)
{
    wxFileDialog chooser(MainFrame(), "Please select file", PictureFolder(), "", kBlendWildcard, wxFD_OPEN,
                         wxDefaultPosition, wxDefaultSize, "filedlg");
    if (chooser.ShowModal() != wxID_OK)
        return;
    LoadBlend(chooser.GetPath());
}

void CBlend::OnSave(wxCommandEvent&)
{
    wxFileDialog chooser(MainFrame(), "Please select file", PictureFolder(), "", kBlendWildcard, wxFD_SAVE,
                         wxDefaultPosition, wxDefaultSize, "filedlg");
    if (chooser.ShowModal() != wxID_OK)
        return;
    SaveBlend(chooser.GetPath());
}

bool CBlend::LoadBlend(const wxString& path)
{
    BlendGains gains;
    wxString whyNot;
    int fields = 0;
    // When the read fails, the message gives the path and the cause, and the gains stay as they
    // were.
    if (!ReadBlendFile(path, gains, &whyNot, &fields)) {
        ShowMessage(MessageWithCause("File open error", path + ": " + whyNot), "Message", wxOK);
        return false;
    }
    // A short file is still loaded: the warning names the count, for example 4 of the 6 gains, and
    // whatever ReadBlendFile left in gains is applied.
    if (fields < 6)
        ShowMessage(wxString::Format("The blend file %s is cut short: it holds %d of the 6 gains.", path, fields),
                    "Message", wxOK);
    lRed = gains.lRed;
    lGreen = gains.lGreen;
    lBlue = gains.lBlue;
    rRed = gains.rRed;
    rGreen = gains.rGreen;
    rBlue = gains.rBlue;
    SetSliders();
    // Loading applies at once: OnApply with an empty event stores the gains and reblends the
    // picture.
    wxCommandEvent apply;
    OnApply(apply);
    return true;
}

bool CBlend::SaveBlend(const wxString& path)
{
    wxString whyNot;
    // Saves the members, which OnGainSlider keeps equal to the slider positions.
    if (!WriteBlendFile(path, {lRed, lGreen, lBlue, rRed, rGreen, rBlue}, &whyNot)) {
        ShowMessage(MessageWithCause("File open error", path + ": " + whyNot), "Message", wxOK);
        return false;
    }
    return true;
}

void CBlend::OnApply(wxCommandEvent&)
{
    SaveSliders();
    // The weak reference is null once the document has closed; in that case the gains are only
    // stored.
    if (doc) {
        wxBusyCursor busy; // a colour mix of every pixel
        doc->model.Blend();
    }
}

void CBlend::OnOK(wxCommandEvent& event)
{
    // OnApply calls SaveSliders too, so the gains are written twice. EndDialog(0) then closes the
    // dialog whether it was shown modal or modeless.
    SaveSliders();
    OnApply(event);
    EndDialog(0);
}
