/*
 * Runs the temperature palette editor. Nine vertical sliders hold three colours: the start or
 * warmer one, the mid one, and the end or cooler one. The Ref and Spread sliders pick the grey
 * value and the width of the band that seed recolours in the document's palette. The colours are
 * kept in the shared settings store under kColourKeys; SaveSlider writes the slider positions
 * there and reads them back into colours. The picture is recoloured later: MarkChanged tells pacer
 * and arms a one-shot timer, and both idle events and that timer call ApplyWhenDue.
 */
#include "nimbra/CSeed.h"

#include "kit/DialogLayout.h"
#include "nimbra/MyBitmapsFunc.h"
#include "nimbra/NimbraServices.h"
#include "nimbra/SeedDialogRef.h"
#include "nimbra/xnimbraFrame.h"
#include "nimbra/xnimbraDoc.h"
#include "platform/FileBytes.h"
#include "platform/Messages.h"
#include "platform/Settings.h"

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/colordlg.h>
#include <wx/config.h>
#include <wx/filedlg.h>
#include <wx/image.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <unistd.h>

wxBEGIN_EVENT_TABLE(CSeed, wxDialog)
    EVT_SLIDER(ID_SEED_START_RED, CSeed::OnSred)
    EVT_SLIDER(ID_SEED_START_GREEN, CSeed::OnSgreen)
    EVT_SLIDER(ID_SEED_START_BLUE, CSeed::OnSblue)
    EVT_SLIDER(ID_SEED_MID_RED, CSeed::OnMred)
    EVT_SLIDER(ID_SEED_MID_GREEN, CSeed::OnMgreen)
    EVT_SLIDER(ID_SEED_MID_BLUE, CSeed::OnMblue)
    EVT_SLIDER(ID_SEED_END_RED, CSeed::OnEred)
    EVT_SLIDER(ID_SEED_END_GREEN, CSeed::OnEgreen)
    EVT_SLIDER(ID_SEED_END_BLUE, CSeed::OnEblue)
    EVT_BUTTON(ID_SEED_RGB, CSeed::OnRGB)
    EVT_BUTTON(ID_SEED_MONO, CSeed::OnMono)
    EVT_BUTTON(ID_SEED_APPLY, CSeed::OnApply)
    EVT_BUTTON(ID_SEED_WARMER, CSeed::OnWarmer)
    EVT_BUTTON(ID_SEED_MID, CSeed::OnReftemp)
    EVT_BUTTON(ID_SEED_COOLER, CSeed::OnCooler)
    EVT_BUTTON(ID_SEED_REVERSE, CSeed::OnReverse)
    EVT_BUTTON(ID_SEED_RESET, CSeed::OnReset)
    EVT_BUTTON(ID_SEED_LOAD, CSeed::OnLoadPal)
    EVT_SLIDER(ID_SEED_REF, CSeed::OnRefslide)
    EVT_BUTTON(ID_SEED_SAVE, CSeed::OnSavePal)
    EVT_SLIDER(ID_SEED_SPREAD, CSeed::OnSpreadslide)
    EVT_BUTTON(ID_SEED_MARK, CSeed::OnMark)
    EVT_CHECKBOX(ID_SEED_MASK, CSeed::OnMask)
    EVT_BUTTON(wxID_OK, CSeed::OnOK)
    EVT_IDLE(CSeed::onIdle)
    EVT_CLOSE(CSeed::OnCloseWindow)
wxEND_EVENT_TABLE()

namespace {

// The swatches are painted into images of this size; the strip is 256 wide so that column x can
// show palette entry x.
constexpr int kSwatchWidth = 30;
constexpr int kSwatchHeight = 20;
constexpr int kStripWidth = 256;
constexpr int kStripHeight = 30;

// Index i here and index i in ColourField must name the same colour, because ReadColours and
// SaveSlider pair them by index.
const char* const kColourKeys[9] = {"startRed", "startGreen", "startBlue", "midRed", "midGreen",
                                    "midBlue",  "endRed",     "endGreen",  "endBlue"};

// A steady clock, so the pacer's gaps do not jump when the wall clock is set.
long long NowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

wxConfigBase* Config()
{
    return SettingsStore(SharedSettingsName);
}

// Maps 0 to 8 onto start, mid and end, each as red, green and blue; i must stay in 0 to 8, which
// every loop here keeps.
int* ColourField(SeedColours& c, int i)
{
    int* fields[9] = {&c.startRed, &c.startGreen, &c.startBlue, &c.midRed, &c.midGreen,
                      &c.midBlue,  &c.endRed,     &c.endGreen,  &c.endBlue};
    return fields[i];
}

int ColourValue(SeedColours c, int i)
{
    return *ColourField(c, i);
}

// The nine colour keys of the store, with the defaults of the ramp.
void ReadColours(SeedColours& c)
{
    wxConfigBase* config = Config();
    // A key missing from the store takes the same field of a default-built SeedColours; ReadLong
    // gives a long, which is cut back to int.
    const SeedColours defaults;
    for (int i = 0; i < 9; ++i)
        *ColourField(c, i) = static_cast<int>(config->ReadLong(kColourKeys[i], ColourValue(defaults, i)));
}

unsigned char Byte(int v)
{
    // Keeps the low eight bits: 255 stays 255, while 256 would become 0. After InitDlg the sliders
    // never leave 0 to 255.
    return static_cast<unsigned char>(v & 0xFF);
}

// Stands on the palette strip until the editor paints it.
wxBitmap Placeholder()
{
    wxImage image(24, 24);
    image.SetRGB(wxRect(0, 0, 24, 24), 192, 192, 192);
    return wxBitmap(image);
}

void Add(wxSizer* row, wxWindow* control)
{
    row->Add(control, 0, wxALIGN_CENTER | wxALL, 5);
}

void AddSpacer(wxSizer* row, int width)
{
    row->Add(width, 20, 0, wxALIGN_CENTER | wxALL, 5);
}

wxSlider* ColourSlider(wxWindow* parent, int id)
{
    // Built with a range of 0 to 100; InitDlg widens it to 0 to 255 before any colour is set.
    return new wxSlider(parent, id, 0, 0, 100, wxDefaultPosition, wxSize(-1, 80),
                        wxSL_VERTICAL | wxSL_AUTOTICKS);
}

} // namespace

wxSizer* PaletteEdit(wxWindow* parent, bool callFit, bool setSizer)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto label = [parent](const wxString& text) { return new wxStaticText(parent, ID_SEED_LABEL, text); };

    auto* row1 = new wxBoxSizer(wxHORIZONTAL);
    for (int group = 0; group < 3; ++group) {
        // Ids run on from ID_SEED_START_RED: group 1 with c 2 gives START_RED + 5, which is
        // ID_SEED_MID_BLUE. InitDlg walks this same run.
        for (int c = 0; c < 3; ++c)
            Add(row1, ColourSlider(parent, ID_SEED_START_RED + group * 3 + c));
        AddSpacer(row1, 20);
    }
    auto* presets = new wxBoxSizer(wxVERTICAL);
    Add(presets, label("Presets"));
    Add(presets, new wxButton(parent, ID_SEED_RGB, "R&GB"));
    Add(presets, new wxButton(parent, ID_SEED_MONO, "&MONO"));
    row1->Add(presets, 0, wxALIGN_CENTER | wxALL, 5);
    top->Add(row1, 0, wxALIGN_CENTER | wxALL, 5);

    auto* row2 = new wxBoxSizer(wxHORIZONTAL);
    for (const char* text :
         {"Red", "Grn", "Blue     ", "", "Red", "Grn", "Blue   ", "", "Red", "Grn", "Blue", ""}) {
        // An empty text stands for the spacer that follows each slider group, so the labels line
        // up under their sliders.
        if (*text)
            Add(row2, label(text));
        else
            AddSpacer(row2, 20);
    }
    Add(row2, new wxButton(parent, ID_SEED_APPLY, "&Apply", wxDefaultPosition, wxSize(100, -1)));
    top->Add(row2, 0, wxALL, 5);

    auto* row3 = new wxBoxSizer(wxHORIZONTAL);
    const std::pair<const char*, int> swatches[] = {
        {"Warmer", ID_SEED_WARMER}, {"   Mid Value", ID_SEED_MID}, {"    Cooler  ", ID_SEED_COOLER}};
    for (const auto& [text, id] : swatches) {
        Add(row3, label(text));
        // MyBitmapsFunc(0) stands on each swatch button until InitDlg paints it.
        Add(row3, new wxBitmapButton(parent, id, MyBitmapsFunc(0), wxDefaultPosition, wxSize(40, -1)));
    }
    AddSpacer(row3, 20);
    Add(row3, new wxButton(parent, ID_SEED_REVERSE, "&Reverse", wxDefaultPosition, wxSize(50, -1)));
    top->Add(row3, 0, wxALL, 5);

    auto* row4 = new wxBoxSizer(wxHORIZONTAL);
    AddSpacer(row4, 20);
    // Sized like stripImage, 256 by 30.
    Add(row4, new wxBitmapButton(parent, ID_SEED_STRIP, Placeholder(), wxDefaultPosition, wxSize(256, 30)));
    Add(row4, new wxButton(parent, ID_SEED_RESET, "R&eset"));
    Add(row4, new wxButton(parent, ID_SEED_LOAD, "&Load Palette"));
    top->Add(row4, 0, wxALL, 5);

    auto* row5 = new wxBoxSizer(wxHORIZONTAL);
    Add(row5, label("Ref"));
    Add(row5, new wxSlider(parent, ID_SEED_REF, 0, 0, 100, wxDefaultPosition, wxSize(256, -1),
                           wxSL_HORIZONTAL | wxSL_AUTOTICKS));
    auto* temperature =
        new wxTextCtrl(parent, ID_SEED_TEMPERATURE, "", wxDefaultPosition, wxSize(40, -1), wxTE_READONLY);
    // Its text follows the Ref slider: room for the longest, so that the editor keeps its size.
    KeepRoomFor(temperature, SeedTemperatureText(-888.8f, 0, true));
    Add(row5, temperature);
    row5->Add(37, 20, 0, wxALIGN_CENTER | wxALL, 5);
    Add(row5, new wxButton(parent, ID_SEED_SAVE, "&Save Palette"));
    top->Add(row5, 0, wxALL, 5);

    auto* row6 = new wxBoxSizer(wxHORIZONTAL);
    Add(row6, label("Spread    "));
    Add(row6, new wxSlider(parent, ID_SEED_SPREAD, 0, 0, 100, wxDefaultPosition, wxSize(100, -1)));
    Add(row6, new wxButton(parent, ID_SEED_MARK, "Mark Spread"));
    Add(row6, new wxCheckBox(parent, ID_SEED_MASK, "Mask spread"));
    top->Add(row6, 0, wxALL, 5);

    auto* row7 = new wxBoxSizer(wxHORIZONTAL);
    Add(row7, label("Temperature correction factor (Use with caution)"));
    Add(row7, new wxTextCtrl(parent, ID_SEED_CORRECTION, "", wxDefaultPosition, wxSize(40, -1)));
    Add(row7, new wxStaticText(parent, ID_SEED_UNITS, "text"));
    Add(row7, new wxButton(parent, wxID_OK, "&OK"));
    top->Add(row7, 0, wxALIGN_CENTER | wxALL, 5);

    return PlaceDialogLayout(parent, top, callFit, setSizer);
}

// The timer is owned by the dialog, so its events come here, and the Bind below picks them out by
// the timer's id.
CSeed::CSeed(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Advanced Palette Editor", wxPoint(10, 10), wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE, "dialog"),
      applyTimer(this)
{
    PaletteEdit(this, true, true);
    // The images are built with clear set, so they are black until InitDlg paints them.
    swatchImage = std::make_unique<wxImage>(kSwatchWidth, kSwatchHeight, true);
    midSwatchImage = std::make_unique<wxImage>(kSwatchWidth, kSwatchHeight, true);
    coolerSwatchImage = std::make_unique<wxImage>(kSwatchWidth, kSwatchHeight, true);
    stripImage = std::make_unique<wxImage>(kStripWidth, kStripHeight, true);
    seed.mask = false;
    SetHelpText(_("Choose your preferred colors for enhancement and choose the reference temperature you "
                  "require. Remember that you are always working with relative temperatures when using "
                  "satellite images, and not absolute temperatures. This is because satellite measurements "
                  "are affected by variable amounts of water vapor in the atmosphere."));
    Bind(wxEVT_TIMER, &CSeed::OnApplyTimer, this, applyTimer.GetId());
}

CSeed::~CSeed()
{
    // Stopped so that no timer event arrives for a dialog that is being destroyed.
    applyTimer.Stop();
}

// ---- Getters ---------------------------------------------------------------------------------

namespace {
template <class T>
T* Control(const wxWindow* dialog, int id)
{
    // dynamic_cast gives null when the id is missing or names another kind of control; the getters
    // pass that null on unchecked.
    return dynamic_cast<T*>(dialog->FindWindow(id));
}
} // namespace

wxSlider* CSeed::GetSred() const
{
    return Control<wxSlider>(this, ID_SEED_START_RED);
}
wxSlider* CSeed::GetSgreen() const
{
    return Control<wxSlider>(this, ID_SEED_START_GREEN);
}
wxSlider* CSeed::GetSblue() const
{
    return Control<wxSlider>(this, ID_SEED_START_BLUE);
}
wxSlider* CSeed::GetMred() const
{
    return Control<wxSlider>(this, ID_SEED_MID_RED);
}
wxSlider* CSeed::GetMgreen() const
{
    return Control<wxSlider>(this, ID_SEED_MID_GREEN);
}
wxSlider* CSeed::GetMblue() const
{
    return Control<wxSlider>(this, ID_SEED_MID_BLUE);
}
wxSlider* CSeed::GetEred() const
{
    return Control<wxSlider>(this, ID_SEED_END_RED);
}
wxSlider* CSeed::GetEgreen() const
{
    return Control<wxSlider>(this, ID_SEED_END_GREEN);
}
wxSlider* CSeed::GetEblue() const
{
    return Control<wxSlider>(this, ID_SEED_END_BLUE);
}
wxBitmapButton* CSeed::GetWarmer() const
{
    return Control<wxBitmapButton>(this, ID_SEED_WARMER);
}
wxBitmapButton* CSeed::GetReftemp() const
{
    return Control<wxBitmapButton>(this, ID_SEED_MID);
}
wxBitmapButton* CSeed::GetCooler() const
{
    return Control<wxBitmapButton>(this, ID_SEED_COOLER);
}
wxBitmapButton* CSeed::GetPaldis() const
{
    return Control<wxBitmapButton>(this, ID_SEED_STRIP);
}
wxSlider* CSeed::GetRefslide() const
{
    return Control<wxSlider>(this, ID_SEED_REF);
}
wxTextCtrl* CSeed::GetTemp() const
{
    return Control<wxTextCtrl>(this, ID_SEED_TEMPERATURE);
}
wxSlider* CSeed::GetSpreadslide() const
{
    return Control<wxSlider>(this, ID_SEED_SPREAD);
}
wxCheckBox* CSeed::GetMask() const
{
    return Control<wxCheckBox>(this, ID_SEED_MASK);
}
wxTextCtrl* CSeed::GetTempcorr() const
{
    return Control<wxTextCtrl>(this, ID_SEED_CORRECTION);
}
wxStaticText* CSeed::GetTunits() const
{
    return Control<wxStaticText>(this, ID_SEED_UNITS);
}

// ---- Palette and swatches --------------------------------------------------------------------

void CSeed::Paint(wxImage* image, const wxColour& colour)
{
    image->SetRGB(wxRect(0, 0, image->GetWidth(), image->GetHeight()), colour.Red(), colour.Green(),
                  colour.Blue());
}

SeedColours CSeed::SliderColours() const
{
    // Reads the positions as they stand, in ColourField order; these can differ from colours until
    // SaveSlider runs.
    wxSlider* const sliders[9] = {GetSred(),  GetSgreen(), GetSblue(),  GetMred(), GetMgreen(),
                                  GetMblue(), GetEred(),   GetEgreen(), GetEblue()};
    SeedColours c;
    for (int i = 0; i < 9; ++i)
        *ColourField(c, i) = sliders[i]->GetValue();
    return c;
}

void CSeed::SetSliders()
{
    // Works the other way round, from colours into the sliders. A SetValue from code sends no
    // slider event, so no handler runs from here.
    wxSlider* const sliders[9] = {GetSred(),  GetSgreen(), GetSblue(),  GetMred(), GetMgreen(),
                                  GetMblue(), GetEred(),   GetEgreen(), GetEblue()};
    for (int i = 0; i < 9; ++i)
        sliders[i]->SetValue(ColourValue(colours, i));
}

void CSeed::ChangePalette(int ref, int spread, const SeedColours& c)
{
    if (doc)
        seed.ChangePalette(doc->model.palette, ref, spread, c);
}

void CSeed::PaintPaldis()
{
    // Rebuilds the palette from the slider positions, not from colours, and then shows it; without
    // a document it does nothing.
    if (!doc)
        return;
    ChangePalette(GetRefslide()->GetValue(), GetSpreadslide()->GetValue(), SliderColours());
    ShowPaletteStrip();
}

void CSeed::ShowPaletteStrip()
{
    // Needs doc, and every caller checks it first. All 30 rows repeat the same line of 256
    // entries.
    const Palette& palette = doc->model.palette;
    for (int y = 0; y < kStripHeight; ++y)
        for (int x = 0; x < kStripWidth; ++x)
            stripImage->SetRGB(x, y, palette[x].red, palette[x].green, palette[x].blue);
    GetPaldis()->SetBitmap(wxBitmap(*stripImage));
    GetPaldis()->Refresh();
}

void CSeed::SaveSlider()
{
    // Writes the nine positions to the store, then reads them back so that colours holds what is
    // stored, and rebuilds the palette from the sliders.
    const SeedColours shown = SliderColours();
    for (int i = 0; i < 9; ++i)
        Config()->Write(kColourKeys[i], ColourValue(shown, i));
    ReadColours(colours);
    PaintPaldis();
}

void CSeed::PaintButtons()
{
    struct Group {
        wxImage* swatch;
        wxBitmapButton* button;
        wxSlider *red, *green, *blue;
    };
    // Each group pairs a swatch image and its button with its three sliders.
    const Group groups[] = {
        {midSwatchImage.get(), GetReftemp(), GetMred(), GetMgreen(), GetMblue()},
        {coolerSwatchImage.get(), GetCooler(), GetEred(), GetEgreen(), GetEblue()},
        {swatchImage.get(), GetWarmer(), GetSred(), GetSgreen(), GetSblue()},
    };
    for (const Group& g : groups) {
        Paint(g.swatch,
              wxColour(Byte(g.red->GetValue()), Byte(g.green->GetValue()), Byte(g.blue->GetValue())));
        g.button->SetBitmap(wxBitmap(*g.swatch));
        // SaveSlider runs inside the loop, once for each of the three groups.
        SaveSlider();
        g.button->Refresh();
    }
}

void CSeed::InitDlg()
{
    // The pacer starts over from the current time, with NowMs as its clock throughout.
    pacer.Restart(NowMs());
    wxConfigBase* config = Config();
    ReadColours(colours);

    // The swatches show the stored colours, not the slider positions, which are only set further
    // down.
    const std::tuple<wxImage*, wxBitmapButton*, int, int, int> swatches[] = {
        {swatchImage.get(), GetWarmer(), colours.startRed, colours.startGreen, colours.startBlue},
        {midSwatchImage.get(), GetReftemp(), colours.midRed, colours.midGreen, colours.midBlue},
        {coolerSwatchImage.get(), GetCooler(), colours.endRed, colours.endGreen, colours.endBlue},
    };
    for (const auto& [image, button, r, g, b] : swatches) {
        Paint(image, wxColour(Byte(r), Byte(g), Byte(b)));
        button->SetBitmap(wxBitmap(*image));
    }

    // Walks the nine colour sliders by their consecutive ids, giving each a range of 0 to 255, a
    // tick every 25, a page of 10 and a line of 1.
    for (int id = ID_SEED_START_RED; id <= ID_SEED_END_BLUE; ++id) {
        auto* slider = Control<wxSlider>(this, id);
        slider->SetRange(0, 255);
        slider->SetTickFreq(25);
        slider->SetPageSize(10);
        slider->SetLineSize(1);
    }
    for (wxSlider* slider : {GetRefslide(), GetSpreadslide()}) {
        slider->SetRange(0, 255);
        slider->SetTickFreq(25);
        slider->SetPageSize(10);
        slider->SetLineSize(1);
        // Ref and Spread start in the middle of 0 to 255.
        slider->SetValue(128);
    }
    // Units default to NAUTICAL when the store has no key; FahrenheitUnits decides between F and
    // C.
    unitsLabel = FahrenheitUnits(config->Read("Units", "NAUTICAL")) ? "F" : "C";
    correction = config->ReadDouble("TempCorr", 0.0);
    // One decimal: a stored 0 shows as 0.0.
    correctionText = wxString::FromCDouble(correction, 1);
    // Only runs after the ranges are 0 to 255, since the built range of 0 to 100 could not hold a
    // stored colour such as 200.
    SetSliders();
    // seed starts over on the document's palette before PaintPaldis rebuilds it from the sliders.
    if (doc)
        seed.Reset(doc->model.palette);
    PaintPaldis();
    // Sets the recolouring of the picture in motion.
    MarkChanged();
}

// ---- Dialog data -----------------------------------------------------------------------------

bool CSeed::TransferDataToWindow()
{
    // ChangeValue, unlike SetValue, sends no text-change event.
    GetTemp()->ChangeValue(tempText);
    GetTunits()->SetLabel(unitsLabel);
    GetTempcorr()->ChangeValue(correctionText);
    GetMask()->SetValue(seed.mask);
    return true;
}

bool CSeed::TransferDataFromWindow()
{
    // The temperature and units are read back as shown; the correction stays text until Apply
    // parses it.
    tempText = GetTemp()->GetValue();
    unitsLabel = GetTunits()->GetLabel();
    correctionText = GetTempcorr()->GetValue();
    seed.mask = GetMask()->GetValue();
    return true;
}

void CSeed::Apply()
{
    TransferDataFromWindow();
    // ParseCorrection turns the typed text into a number, which is stored under TempCorr and, when
    // there is a document, put into its model.
    correction = ParseCorrection(correctionText);
    Config()->Write("TempCorr", correction);
    if (doc) {
        doc->model.tempCorrection = correction;
        // The temperature of the Ref slider's grey value, found through the model's PixToTemp,
        // with the new correction and the document's units.
        const float t = doc->model.PixToTemp(GetRefslide()->GetValue());
        tempText = SeedTemperatureText(t, doc->model.tempCorrection, FahrenheitUnits(doc->model.units));
    }
    // Shows the new temperature text, then asks for the picture to be recoloured.
    TransferDataToWindow();
    MarkChanged();
}

// ---- Deferred recolouring --------------------------------------------------------------------

void CSeed::MarkChanged()
{
    // pacer notes the change. std::max keeps the timer at 1 ms or more when the pacer's wait is 0
    // or negative, and a timer already running is left as it is.
    pacer.Changed();
    // Idle time brings the change in; the timer makes sure of it, even for a hidden editor.
    if (!applyTimer.IsRunning())
        applyTimer.StartOnce(static_cast<int>(std::max(1LL, pacer.Wait(NowMs()))));
}

void CSeed::ApplyWhenDue()
{
    // A negative wait returns at once with nothing done; a positive one is the time left in ms;
    // zero recolours now.
    const long long wait = pacer.Wait(NowMs());
    if (wait < 0)
        return;
    if (wait > 0) {
        // Idle time need not come again by itself: the timer brings the change in.
        if (!applyTimer.IsRunning())
            applyTimer.StartOnce(static_cast<int>(wait));
        return;
    }
    // The timer is stopped first, so that a pending one-shot does not come back for a change
    // already applied.
    applyTimer.Stop();
    pacer.Applied(NowMs());
    // Without a document, the pacer still counts the change as applied.
    if (doc)
        doc->PunchPalette(doc->model.palette, CPictureModel::Enhancement::temperature);
}

void CSeed::onIdle(wxIdleEvent& event)
{
    // With nothing waiting, the event is skipped so that other idle handlers still get it.
    if (!pacer.Dirty()) {
        event.Skip();
        return;
    }
    ApplyWhenDue();
}

void CSeed::OnApplyTimer(wxTimerEvent&)
{
    ApplyWhenDue();
}

void CSeed::OnCloseWindow(wxCloseEvent& event)
{
    // Closed from the window frame: the editor hides and stays the view's, like after OK.
    if (event.CanVeto()) {
        Hide();
        return;
    }
    // A close that cannot be vetoed destroys the editor.
    Destroy();
}

// ---- Handlers --------------------------------------------------------------------------------

void CSeed::OnSred(wxCommandEvent&)
{
    // Each colour slider repaints the three swatches and, through SaveSlider, stores the colours
    // and rebuilds the palette.
    PaintButtons();
}
void CSeed::OnSgreen(wxCommandEvent&)
{
    PaintButtons();
}
void CSeed::OnSblue(wxCommandEvent&)
{
    PaintButtons();
}
void CSeed::OnMred(wxCommandEvent&)
{
    PaintButtons();
}
void CSeed::OnMgreen(wxCommandEvent&)
{
    PaintButtons();
}
void CSeed::OnMblue(wxCommandEvent&)
{
    PaintButtons();
}
void CSeed::OnEred(wxCommandEvent&)
{
    PaintButtons();
}
void CSeed::OnEgreen(wxCommandEvent&)
{
    PaintButtons();
}
void CSeed::OnEblue(wxCommandEvent&)
{
    PaintButtons();
}

void CSeed::OnApply(wxCommandEvent&)
{
    // Apply only reads and stores the fields and recomputes the temperature; the palette stays as
    // it is.
    Apply();
}

void CSeed::OnRefslide(wxCommandEvent&)
{
    // The palette is rebuilt for the new Ref value, then Apply shows its temperature.
    PaintPaldis();
    Apply();
}

void CSeed::OnSpreadslide(wxCommandEvent&)
{
    PaintPaldis();
    Apply();
}

void CSeed::OnMask(wxCommandEvent&)
{
    // The checkbox goes into seed.mask first, so that the rebuilt palette sees the new mask.
    TransferDataFromWindow();
    ChangePalette(GetRefslide()->GetValue(), GetSpreadslide()->GetValue(), SliderColours());
    PaintPaldis();
    Apply();
}

void CSeed::OnMark(wxCommandEvent&)
{
    // MarkSpread takes only Ref and Spread; with no document nothing happens.
    if (doc)
        seed.MarkSpread(doc->model.palette, GetRefslide()->GetValue(), GetSpreadslide()->GetValue());
}

void CSeed::Preset(const SeedColours& preset)
{
    // colours is set first, SetSliders moves the sliders to it, and the palette and swatches then
    // follow from the sliders.
    colours = preset;
    SetSliders();
    ChangePalette(GetRefslide()->GetValue(), GetSpreadslide()->GetValue(), colours);
    PaintPaldis();
    PaintButtons();
    Apply();
}

void CSeed::OnRGB(wxCommandEvent&)
{
    Preset(SeedColours{255, 0, 0, 0, 255, 0, 0, 0, 255});
}

void CSeed::OnMono(wxCommandEvent&)
{
    Preset(SeedColours{0, 0, 0, 127, 127, 127, 255, 255, 255});
}

void CSeed::OnReverse(wxCommandEvent&)
{
    // Start and end swap while mid stays; the sliders follow, and SaveSlider stores the swapped
    // colours.
    std::swap(colours.startRed, colours.endRed);
    std::swap(colours.startGreen, colours.endGreen);
    std::swap(colours.startBlue, colours.endBlue);
    SetSliders();
    SaveSlider();
    PaintPaldis();
    PaintButtons();
    ChangePalette(GetRefslide()->GetValue(), GetSpreadslide()->GetValue(), colours);
    Apply();
}

void CSeed::OnReset(wxCommandEvent&)
{
    // Ref and Spread go back to 128, and the colour sliders go back to colours, the last colours
    // read or stored.
    GetRefslide()->SetValue(128);
    GetSpreadslide()->SetValue(128);
    SetSliders();
    if (doc)
        seed.Reset(doc->model.palette);
    PaintPaldis();
    Apply();
}

void CSeed::ChooseColour(wxBitmapButton* button, wxImage* swatch, wxSlider* red, wxSlider* green,
                         wxSlider* blue)
{
    wxColourDialog chooser(this);
    // A cancelled chooser leaves the swatch, the sliders and the store as they were.
    if (chooser.ShowModal() != wxID_OK)
        return;
    const wxColour chosen = chooser.GetColourData().GetColour();
    Paint(swatch, chosen);
    button->SetBitmap(wxBitmap(*swatch));
    // The chosen colour goes into the three sliders. These SetValue calls send no slider event, so
    // SaveSlider is called here to store the colour and rebuild the palette.
    blue->SetValue(chosen.Blue());
    green->SetValue(chosen.Green());
    red->SetValue(chosen.Red());
    SaveSlider();
    Refresh();
}

void CSeed::OnWarmer(wxCommandEvent&)
{
    ChooseColour(GetWarmer(), swatchImage.get(), GetSred(), GetSgreen(), GetSblue());
}

void CSeed::OnReftemp(wxCommandEvent&)
{
    ChooseColour(GetReftemp(), midSwatchImage.get(), GetMred(), GetMgreen(), GetMblue());
}

void CSeed::OnCooler(wxCommandEvent&)
{
    ChooseColour(GetCooler(), coolerSwatchImage.get(), GetEred(), GetEgreen(), GetEblue());
}

void CSeed::OnOK(wxCommandEvent&)
{
    // The editor is modeless, so OK hides it and applies instead of ending a modal run.
    SetReturnCode(0);
    Hide();
    Apply();
}

// ---- Palette files ---------------------------------------------------------------------------

namespace {
const char* const kPaletteWildcard = "Palette files (*.pal) |*.pal|All Files (*.*)|*.*||";

wxString PictureFolder()
{
    const NimbraServices* services = Services();
    return services ? services->pictureFolder : wxString();
}
} // namespace

// A palette file chosen in the picture folder (style: wxFD_SAVE or wxFD_OPEN), or nothing.
wxString CSeed::ChoosePaletteFile(long style)
{
    // The main frame is the parent when there is one, else the editor; a cancelled chooser gives
    // an empty path.
    wxFileDialog chooser(MainFrame() ? static_cast<wxWindow*>(MainFrame()) : this, "Please select file",
                         PictureFolder(), "", kPaletteWildcard, style, wxDefaultPosition, wxDefaultSize,
                         "filedlg");
    return chooser.ShowModal() == wxID_OK ? chooser.GetPath() : wxString();
}

void CSeed::OnSavePal(wxCommandEvent&)
{
    // An empty path means the chooser was cancelled, and nothing is saved.
    if (const wxString path = ChoosePaletteFile(wxFD_SAVE); !path.empty())
        SavePaletteFile(path);
}

void CSeed::OnLoadPal(wxCommandEvent&)
{
    if (const wxString path = ChoosePaletteFile(wxFD_OPEN); !path.empty())
        LoadPaletteFile(path);
}

bool CSeed::SavePaletteFile(const wxString& path)
{
    // With no document there is nothing to save, and no message is shown.
    if (!doc)
        return false;
    wxString whyNot;
    // Written beside the old file and renamed over it: a failed save leaves the old palette whole.
    switch (WriteWholeFile(path, FormatPaletteFile(doc->model.palette), &whyNot)) {
    case FileWriteProblem::None: return true;
    case FileWriteProblem::NotCreated:
    // A file that could not be created and a file that is taken are both shown as an open error
    // with its cause.
    case FileWriteProblem::Taken:
        ShowMessage(MessageWithCause("File open error", path + ": " + whyNot), "Message", wxOK, this);
        break;
    case FileWriteProblem::NotWritten:
        // A full disc must not pass for a saved palette.
        ShowMessage(MessageWithCause("File write error", path + ": " + whyNot), "Message", wxOK, this);
        break;
    }
    return false;
}

bool CSeed::LoadPaletteFile(const wxString& path)
{
    if (!doc)
        return false;
    // Only a plain file: a pipe or a device chosen by mistake must not hold the program.
    std::string text;
    wxString whyNot;
    // Reads at most kMaxPaletteFileBytes; a larger file gets its own message.
    const PlainFileProblem problem = ReadPlainFile(path, text, kMaxPaletteFileBytes, &whyNot);
    if (problem == PlainFileProblem::TooLarge) {
        ShowMessage("Not a palette file: it is too large", "Message", wxOK, this);
        return false;
    }
    if (problem != PlainFileProblem::None) {
        ShowMessage(MessageWithCause("File open error", path + ": " + whyNot), "Message", wxOK, this);
        return false;
    }
    // PaletteFileValues counts the values the file holds, out of kPaletteFileValues.
    const int values = PaletteFileValues(text);
    if (values == 0) {
        // Nothing to take: read as the format reads it, it would make the palette black.
        ShowMessage(MessageWithCause("File open error", path + ": It is empty."), "Message", wxOK, this);
        return false;
    }
    // A short file still loads, after a message that tells how many values it had.
    if (values < kPaletteFileValues)
        ShowMessage(wxString::Format("The palette file %s is cut short: it holds %d of the %d values.", path,
                                     values, kPaletteFileValues),
                    "Message", wxOK, this);
    seed.Load(text, doc->model.palette);
    // Ref goes to 127 and Spread to 0. ShowPaletteStrip shows the loaded palette as it is, whereas
    // PaintPaldis would rebuild it from the sliders over the loaded one.
    GetRefslide()->SetValue(127);
    GetSpreadslide()->SetValue(0);
    ShowPaletteStrip();
    Apply();
    return true;
}

// ---- The view's reference --------------------------------------------------------------------

SeedDialogRef::~SeedDialogRef()
{
    // Resetting to null destroys the editor the view held.
    reset(nullptr);
}

CSeed* SeedDialogRef::get() const
{
    return static_cast<CSeed*>(dialog.get());
}

void SeedDialogRef::reset(CSeed* editor)
{
    // Handing in the editor already held destroys nothing; any other old editor is destroyed.
    if (CSeed* old = get(); old && old != editor) {
        // Its timer may still come before the window is deleted: it must find no document.
        old->doc = nullptr;
        old->Destroy();
    }
    dialog = editor;
}
