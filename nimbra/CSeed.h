#pragma once
// The temperature palette editor ("Advanced Palette Editor"): a modeless dialog of a picture view
// that colours a band of temperatures around a reference grey value. The palette work is
// CSeedPalette's; the dialog holds the sliders and swatches and recolours the picture from idle
// time, at most once every half second.
#include "nimbra/picture/SeedPalette.h"

#include <wx/dialog.h>
#include <wx/timer.h>

#include <memory>

class wxBitmapButton;
class wxCheckBox;
class wxImage;
class wxSizer;
class wxSlider;
class wxStaticText;
class wxTextCtrl;
class xnimbraDoc;

// The editor's controls.
enum {
    ID_SEED_LABEL = 10002,
    ID_SEED_START_RED = 10005,
    ID_SEED_START_GREEN = 10006,
    ID_SEED_START_BLUE = 10007,
    ID_SEED_MID_RED = 10008,
    ID_SEED_MID_GREEN = 10009,
    ID_SEED_MID_BLUE = 10010,
    ID_SEED_END_RED = 10011,
    ID_SEED_END_GREEN = 10012,
    ID_SEED_END_BLUE = 10013,
    ID_SEED_RGB = 10014,
    ID_SEED_MONO = 10015,
    ID_SEED_APPLY = 10016,
    ID_SEED_WARMER = 10017,
    ID_SEED_MID = 10018,
    ID_SEED_COOLER = 10019,
    ID_SEED_REVERSE = 10020,
    ID_SEED_STRIP = 10021,
    ID_SEED_RESET = 10022,
    ID_SEED_LOAD = 10023,
    ID_SEED_REF = 10024,
    ID_SEED_TEMPERATURE = 10025,
    ID_SEED_SAVE = 10026,
    ID_SEED_SPREAD = 10027,
    ID_SEED_MARK = 10028,
    ID_SEED_MASK = 10029,
    ID_SEED_CORRECTION = 10030,
    ID_SEED_UNITS = 10031,
};

// The editor's layout: seven rows of sliders, swatches, the strip and the buttons.
wxSizer* PaletteEdit(wxWindow* parent, bool callFit, bool setSizer);

class CSeed : public wxDialog {
public:
    explicit CSeed(wxWindow* parent);
    ~CSeed() override;

    // Starts the editor afresh for doc: stored colours, grey palette, Ref and Spread 128.
    void InitDlg();
    void ChangePalette(int ref, int spread, const SeedColours& colours);
    void PaintPaldis();
    // The document's palette into the strip under the sliders, as it is.
    void ShowPaletteStrip();
    void PaintButtons();
    void SaveSlider();
    void SetSliders();
    static void Paint(wxImage* image, const wxColour& colour);

    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;

    // Palette files; false (with its message) when the file could not be read or written.
    bool LoadPaletteFile(const wxString& path);
    bool SavePaletteFile(const wxString& path);

    // The palette changed and waits for the picture; each editor has its own.
    bool PaletteDirty() const { return pacer.Dirty(); }

    wxSlider* GetSred() const;
    wxSlider* GetSgreen() const;
    wxSlider* GetSblue() const;
    wxSlider* GetMred() const;
    wxSlider* GetMgreen() const;
    wxSlider* GetMblue() const;
    wxSlider* GetEred() const;
    wxSlider* GetEgreen() const;
    wxSlider* GetEblue() const;
    wxBitmapButton* GetWarmer() const;
    wxBitmapButton* GetReftemp() const;
    wxBitmapButton* GetCooler() const;
    wxBitmapButton* GetPaldis() const;
    wxSlider* GetRefslide() const;
    wxTextCtrl* GetTemp() const;
    wxSlider* GetSpreadslide() const;
    wxCheckBox* GetMask() const;
    wxTextCtrl* GetTempcorr() const;
    wxStaticText* GetTunits() const;

    xnimbraDoc* doc = nullptr;
    double correction = 0.0;
    wxString tempText;
    wxString unitsLabel;
    wxString correctionText;
    SeedColours colours;
    CSeedPalette seed; // marks, saved colours, mask

    void OnSred(wxCommandEvent& event);
    void OnSgreen(wxCommandEvent& event);
    void OnSblue(wxCommandEvent& event);
    void OnMred(wxCommandEvent& event);
    void OnMgreen(wxCommandEvent& event);
    void OnMblue(wxCommandEvent& event);
    void OnEred(wxCommandEvent& event);
    void OnEgreen(wxCommandEvent& event);
    void OnEblue(wxCommandEvent& event);
    void OnRGB(wxCommandEvent& event);
    void OnMono(wxCommandEvent& event);
    void OnApply(wxCommandEvent& event);
    void OnWarmer(wxCommandEvent& event);
    void OnReftemp(wxCommandEvent& event);
    void OnCooler(wxCommandEvent& event);
    void OnReverse(wxCommandEvent& event);
    void OnReset(wxCommandEvent& event);
    void OnLoadPal(wxCommandEvent& event);
    void OnSavePal(wxCommandEvent& event);
    void OnRefslide(wxCommandEvent& event);
    void OnSpreadslide(wxCommandEvent& event);
    void OnMark(wxCommandEvent& event);
    void OnMask(wxCommandEvent& event);
    void OnOK(wxCommandEvent& event);
    void onIdle(wxIdleEvent& event);

private:
    wxString ChoosePaletteFile(long style);
    void Apply();
    void Preset(const SeedColours& preset);
    void ChooseColour(wxBitmapButton* button, wxImage* swatch, wxSlider* red, wxSlider* green,
                      wxSlider* blue);
    SeedColours SliderColours() const;
    // Recolours the picture when the half second since the last recolouring is over, else makes
    // sure the timer comes back for it: the change never waits for the next input.
    void ApplyWhenDue();
    void MarkChanged();
    void OnApplyTimer(wxTimerEvent& event);
    void OnCloseWindow(wxCloseEvent& event);

    std::unique_ptr<wxImage> swatchImage, midSwatchImage, coolerSwatchImage; // 30 x 20
    std::unique_ptr<wxImage> stripImage;                                     // 256 x 30
    PaletteApplyPacer pacer;
    wxTimer applyTimer;

    wxDECLARE_EVENT_TABLE();
};
