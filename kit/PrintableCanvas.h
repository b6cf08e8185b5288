#pragma once
// What a printout needs of a program's drawing canvas: its painting operation and the printing
// flag of its view, by which the view scales its drawing to the page instead of the window.
// Each program's MyCanvas provides both (through MyCanvasBase).
#include <wx/frame.h>
#include <wx/weakref.h>

#include <vector>

class wxDC;

class PrintableCanvas {
public:
    PrintableCanvas() = default;
    PrintableCanvas(const PrintableCanvas&) = delete;
    PrintableCanvas& operator=(const PrintableCanvas&) = delete;

    // The canvas's painting operation, the same one that paints the window.
    virtual void OnDraw(wxDC& dc) = 0;
    // Sets or clears the printing flag of the canvas's view; nothing when it has no view.
    virtual void SetPrinting(bool on) = 0;

    // A print preview of this canvas. Its printouts draw the canvas whenever the preview
    // repaints, so it must not outlive the canvas: previews still open are closed with it.
    void AddPreview(wxFrame* previewFrame);
    // Closes the open previews at once (a view may call it when its window closes).
    void ClosePreviews();
    int OpenPreviews() const;

protected:
    virtual ~PrintableCanvas();

private:
    std::vector<wxWeakRef<wxFrame>> previews;
};
