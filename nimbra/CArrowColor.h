#pragma once
// The arrow-colour editor "Wind/Sea Advanced Palette Editor": the low, mid and high colours of the
// GRIB wind arrows, one slider per component and one colour button per speed class, kept in the
// store NIMBRA ("GstartRed" ... "GendBlue").
#include <wx/dialog.h>

class wxBitmapButton;
class wxColour;
class wxImage;
class wxSizer;
class wxSlider;

// Lays out the editor's controls: sliders 10032-10040, colour buttons 10042-10044, "&Default"
// 10041, "&Apply" 10016 and "&OK".
wxSizer* GribPalette(wxWindow* parent, bool callFit, bool setSizer);

class CArrowColor : public wxDialog {
public:
    CArrowColor(wxWindow* parent, wxWindowID id, const wxString& title,
                const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                long style = wxDEFAULT_DIALOG_STYLE);
    ~CArrowColor() override;

    wxSlider* GetSred();
    wxSlider* GetSgreen();
    wxSlider* GetSblue();
    wxSlider* GetMred();
    wxSlider* GetMgreen();
    wxSlider* GetMblue();
    wxSlider* GetEred();
    wxSlider* GetEgreen();
    wxSlider* GetEblue();
    wxBitmapButton* GetWarmer();
    wxBitmapButton* GetReftemp();
    wxBitmapButton* GetCooler();

    static void Paint(wxImage* image, const wxColour& colour);
    // Each slider to its member.
    void SetSliders();
    // The sliders into the members, and the buttons' faces repainted.
    void PaintButtons();
    // The sliders into the store, and the members read back from it.
    void SaveSlider();

    int startRed = 0, startBlue = 255, startGreen = 0;
    int midRed = 255, midGreen = 255, midBlue = 0;
    int endRed = 250, endGreen = 50, endBlue = 0;
    wxImage* startImage = nullptr;
    wxImage* midImage = nullptr;
    wxImage* endImage = nullptr;

private:
    void ReadColours();
    void OnSlider(wxCommandEvent& event);
    void ChooseColour(wxBitmapButton* button, wxSlider* red, wxSlider* green, wxSlider* blue);
    void OnWarmer(wxCommandEvent& event);
    void OnReftemp(wxCommandEvent& event);
    void OnCooler(wxCommandEvent& event);
    void OnApply(wxCommandEvent& event);
    void OnOK(wxCommandEvent& event);
    void OnDefault(wxCommandEvent& event);

    wxDECLARE_EVENT_TABLE();
};
