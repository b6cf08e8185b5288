#pragma once
// The modeless channel blend dialog: six gains on vertical sliders (fiftieths: 50 is a factor of
// 1) that mix the left and right grey values into the left channel's colours, kept in the store
// and in .ble files.
#include <wx/dialog.h>
#include <wx/weakref.h>

class wxSizer;
class wxSlider;
class xnimbraDoc;

// Layout of the blend dialog.
wxSizer* ChanMix(wxWindow* parent, bool callFit, bool setSizer);

class CBlend : public wxDialog {
public:
    explicit CBlend(wxWindow* parent);
    ~CBlend() override;

    wxSlider* GetLred() const;
    wxSlider* GetLgreen() const;
    wxSlider* GetLblue() const;
    wxSlider* GetRred() const;
    wxSlider* GetRgreen() const;
    wxSlider* GetRblue() const;

    void SetSliders();
    void SaveSliders();

    // A moved slider stores its gain only; the picture changes on Apply, OK or Load.
    void OnGainSlider(wxCommandEvent& event);
    void OnLoad(wxCommandEvent& event);
    void OnSave(wxCommandEvent& event);
    void OnApply(wxCommandEvent& event);
    void OnOK(wxCommandEvent& event);

    // The Load and Save buttons once a file was chosen: "File open error" when it cannot be read
    // or written, and then nothing changes.
    bool LoadBlend(const wxString& path);
    bool SaveBlend(const wxString& path);

    // The picture the blend applies to; it may close while the dialog stays.
    wxWeakRef<xnimbraDoc> doc;
    int lRed = 0;
    int lGreen = 0;
    int lBlue = 0;
    int rRed = 0;
    int rGreen = 0;
    int rBlue = 0;

private:
    wxDECLARE_EVENT_TABLE();
};
