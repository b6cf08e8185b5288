#pragma once
// What a person sees of a pass while it is demodulated: each quarter-size preview point on the
// map canvas as it arrives (the picture grows as a grey band from the top left), and the tuning
// scope in its frame, the line trace while locked or the amplitude histogram while searching.
// One object per demodulator step, on the GUI thread; a window that is null is not drawn on.
#include "passes/apt/AptDemod.h"

#include <memory>

class wxClientDC;
class wxWindow;

class CLiveDrawing : public apt::DemodObserver {
public:
    CLiveDrawing(wxWindow* canvas, wxWindow* scope);
    ~CLiveDrawing() override;
    CLiveDrawing(const CLiveDrawing&) = delete;
    CLiveDrawing& operator=(const CLiveDrawing&) = delete;

    void PreviewPoint(int x, int y, int grey) override;
    void ScopeLevel(int scopeX, unsigned previous, unsigned level) override;
    void ScopeHistogram(const apt::AmplitudeHistogram& histogram, int levelMeter) override;

private:
    // The scope's markers: where a good signal's levels lie.
    void ScopeGrid(wxClientDC& dc);
    wxWindow* canvas;
    wxWindow* scope;
    std::unique_ptr<wxClientDC> canvasDc, scopeDc; // made at the first point drawn
};
