#pragma once
// The chart drawn into a picture in memory and shown in a window: lines and points go down in
// bands on all cores (CLineBatch), the rest through a memory device context on this thread; the
// window system gets the picture in one copy. The picture is kept, so that an expose shows it
// again without drawing. Its pixels are the program's own, whatever the window system (X11 or
// Wayland) and however it would have shaded the same lines.
#include "zephrin/chart/LineBands.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include <functional>
#include <memory>

class wxDC;

class CChartPicture {
public:
    // The device context of a picture of width by height, to draw the whole chart on (the
    // picture is made anew when the size changes). Null when none can be made.
    wxMemoryDC* Begin(int width, int height);
    // The batch a painter of Begin's context gives its lines and points to, null for any other
    // context.
    CPaintBatch* BatchFor(const wxDC* context) { return context && context == dc.get() ? &batch : nullptr; }
    // Drawing done: the picture is complete and may be shown.
    void End();

    // A complete picture of this size is held.
    bool Holds(int width, int height) const;
    // The picture onto a window's context with its top-left corner at the window's (the context's
    // clip decides what is copied); the context is left at unit scale with its origin there.
    // The picture goes to the window system once after each drawing, into a copy like the
    // window's own surface (on X11 a pixmap of the server), and the window gets that copy, so
    // that an expose copies within the window system only. False when there is no picture or
    // the context has no cairo context.
    bool ShowOn(wxDC& dc);
    // The picture's pixels.
    wxImage ToImage() const;

    // Draws onto an image of three bytes a pixel through this picture: the image is copied in,
    // drawn on and copied back, each copy in bands on all cores. False, leaving the image as it
    // was, when no picture can be made.
    bool DrawOnto(wxImage& image, const std::function<void(wxMemoryDC& dc)>& draw);

private:
    // The picture's own pixels: the memory context's cairo surface.
    cairo_surface_t* Surface() const;
    // The surface's pixels into the image (three bytes a pixel), in bands on all cores.
    static void CopyOut(cairo_surface_t* surface, wxImage& image);

    wxBitmap bitmap;
    std::unique_ptr<wxMemoryDC> dc;
    // The chart's many small arrows: each one stroke.
    CLineBatch batch{CLineBatch::Grouping::nearbyLines};
    bool complete = false;
    // The picture in the window system's own kind of surface, and whether it holds this drawing.
    std::shared_ptr<cairo_surface_t> windowCopy;
    bool copied = false;
};
