#pragma once
// The tool box: a small stay-on-top frame under the main frame, hidden until the Tool Box command
// shows it, whose status bar carries the palette status bar: a slider for the centre of the
// narrow-band enhancement, the temperature of that centre and the palette strip. The document
// enhances through its controls; a slider movement only raises the bar's flag, which the
// application's idle time turns into one update event for the current document.
#include "kit/PlacedFrame.h"
#include "nimbra/picture/PictureModel.h"

#include <wx/bitmap.h>
#include <wx/frame.h>
#include <wx/statusbr.h>
#include <wx/weakref.h>

#include <memory>

class wxApp;
class wxBitmapButton;
class wxImage;
class wxSlider;
class wxTextCtrl;

// Update events of the palette status bars (a slider moved, the strip was clicked).
enum {
    ID_SLIDER_MOVED = 6003,       // the wide bar's slider; no wide bar is ever built
    ID_PALETTE_STRIP = 6004,      // handled by nobody
    ID_SHORT_SLIDER_MOVED = 6006, // the tool box's slider
};

// Where a palette status bar puts its controls, in pixels from its top-left corner.
struct PaletteBarLayout {
    wxPoint sliderPos;
    wxSize sliderSize;
    wxPoint textPos;
    wxSize textSize;
    wxPoint stripPos;
};

class PaletteStatusBar : public wxStatusBar {
public:
    ~PaletteStatusBar() override;

    // Nothing to do: the bar shows no progress of its own.
    void UpdateSlider() {}
    void UpdateGauge() {}

    // Paints the palette into every row of the strip image. The strip button keeps the picture it
    // was built with.
    void PaintStrip(const Palette& palette);
    // Shows the narrow-band centre and its temperature (no slider event).
    void ShowCentre(int centre, const wxString& temperature);

    wxSlider* slider = nullptr;
    wxTextCtrl* temperatureText = nullptr;
    wxBitmapButton* paletteButton = nullptr;
    wxBitmap paletteBitmap;
    std::unique_ptr<wxImage> paletteImage; // 256 x 17
    // Set by a slider movement, cleared when the application's idle time passed it on.
    bool sliderMoved = false;
    const int movedEventId;

protected:
    PaletteStatusBar(wxWindow* parent, const PaletteBarLayout& layout, int movedEventId);

private:
    void OnSize(wxSizeEvent& event);
    void OnSlider(wxScrollEvent& event);
    void OnButton(wxCommandEvent& event);

    wxDECLARE_EVENT_TABLE();
};

// The tool box's status bar.
class MyShortStatusBar : public PaletteStatusBar {
public:
    explicit MyShortStatusBar(wxWindow* parent);
};

// A wider variant of the same bar; the program defines it but builds none.
class MyStatusBar : public PaletteStatusBar {
public:
    explicit MyStatusBar(wxWindow* parent);
};

// The tool-box frame, made at (701, 18) on the screen. A close request from the window manager only
// hides it: the document uses its status bar until the program ends.
class CToolBoxFrame : public PlacedFrame {
public:
    explicit CToolBoxFrame(wxWindow* parent);

    // Shows the tool box at its place, whatever place the window manager would give it; where that
    // covers the menu bar or toolbar of the picture window it is shown for (null: none), which it
    // would keep out of reach while it stays on top, just below them, and within the screen.
    void ShowFor(wxFrame* pictureWindow);

protected:
    wxPoint Wanted() const override;

private:
    void OnCloseWindow(wxCloseEvent& event);

    wxWeakRef<wxFrame> shownFor;
};

// Builds the tool box under mainFrame (a tool box built before is destroyed first) and hides it;
// the first call also ties the application's idle time to the sliders and answers the Tool Box
// command (10067) on the application: it shows the tool box when hidden (for the current
// document's picture window) and hides it when shown, enabled while a document is current,
// checked while the tool box is on the screen.
CToolBoxFrame* RecreateToolBox(wxApp& app, wxFrame* mainFrame);

// The tool box of a main frame (default: the one it was last built under) and its palette bars;
// null when there is none. Found through the owner each time, so a destroyed window is never
// reached.
CToolBoxFrame* ToolBoxOf(wxWindow* mainFrame = nullptr);
MyShortStatusBar* ShortStatusBar(wxWindow* mainFrame = nullptr);
MyStatusBar* WideStatusBar(wxWindow* mainFrame = nullptr);

// What the application's idle time does: each bar whose slider moved since the last call raises
// one update event (6006 or 6003) at the main frame, which hands it to the current document.
void RelaySliderMoves(wxWindow* mainFrame);
