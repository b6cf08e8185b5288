/*
 * Keeps the chart as a 24-bit bitmap with a memory device context, whose cairo image surface holds
 * the picture's pixels. Begin makes or reuses that context, the caller draws, and End flushes
 * cairo and marks the picture complete. ShowOn paints the surface onto a window's cairo context
 * through windowCopy, a surface like the window's target that is filled once per completed
 * drawing. DrawOnto and CopyOut move pixels between a three-byte RGB wxImage and the surface's
 * 32-bit pixels, in row bands split over ForEachBand.
 */
#include "zephrin/chart/ChartPicture.h"

#include "zephrin/chart/ParallelBands.h"

#include <cairo.h>
#include <wx/brush.h>
#include <wx/dc.h>
#include <wx/graphics.h>

#include <algorithm>
#include <cstdint>

namespace {
// Rows a band of a copy holds.
constexpr int kCopyBandRows = 64;

// work(y) for every row below height, in bands of rows on all cores.
void ForEachRowBand(int height, const std::function<void(int y)>& work)
{
    // The band count rounds up: a height of 130 gives (130 + 63) / 64 = 3 bands, rows 0-63, 64-127
    // and 128-129, the last cut short by end.
    ForEachBand((height + kCopyBandRows - 1) / kCopyBandRows, [&](int band) {
        const int end = std::min(height, (band + 1) * kCopyBandRows);
        for (int y = band * kCopyBandRows; y < end; ++y)
            work(y);
    });
}

cairo_t* CairoOf(const wxDC& dc)
{
    // A context that is not ok, or has no graphics context, yields null, so callers check one
    // pointer.
    wxGraphicsContext* gc = dc.IsOk() ? dc.GetGraphicsContext() : nullptr;
    return gc ? static_cast<cairo_t*>(gc->GetNativeContext()) : nullptr;
}
} // namespace

wxMemoryDC* CChartPicture::Begin(int width, int height)
{
    // Both flags drop first, so a picture being drawn is not shown and the window copy is refilled
    // after this drawing.
    complete = false;
    copied = false;
    if (width <= 0 || height <= 0)
        return nullptr;
    if (!dc || bitmap.GetWidth() != width || bitmap.GetHeight() != height) {
        // The old context and the window copy go before the bitmap is replaced, since the copy has
        // the old size.
        dc.reset();
        windowCopy.reset();
        bitmap = wxBitmap(width, height, 24);
        if (!bitmap.IsOk())
            return nullptr;
        dc = std::make_unique<wxMemoryDC>(bitmap);
        // Surface needs a cairo context, so a memory context without one is dropped and Begin
        // fails.
        if (!dc->IsOk() || !CairoOf(*dc)) {
            dc.reset();
            return nullptr;
        }
        // What a drawing leaves alone shows white, as a window's background does; later drawings
        // keep what the one before left there, as a window does.
        dc->SetBackground(*wxWHITE_BRUSH);
        dc->Clear();
    }
    // Each chart pass sets its own origin and scale.
    dc->SetDeviceOrigin(0, 0);
    dc->SetUserScale(1, 1);
    return dc.get();
}

void CChartPicture::End()
{
    batch.Clear();
    if (!dc)
        return;
    // Flushing makes cairo's pending drawing land in the surface before it is read.
    cairo_surface_flush(Surface());
    complete = true;
}

cairo_surface_t* CChartPicture::Surface() const
{
    cairo_t* cr = dc ? CairoOf(*dc) : nullptr;
    return cr ? cairo_get_target(cr) : nullptr;
}

bool CChartPicture::Holds(int width, int height) const
{
    return complete && dc && bitmap.GetWidth() == width && bitmap.GetHeight() == height;
}

bool CChartPicture::ShowOn(wxDC& window)
{
    cairo_t* cr = CairoOf(window);
    cairo_surface_t* surface = Surface();
    if (!complete || !cr || !surface)
        return false;
    window.SetDeviceOrigin(0, 0);
    window.SetUserScale(1, 1);
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    cairo_surface_t* target = cairo_get_target(cr);
    // A similar surface suits only its own kind of target, so the copy is remade when the window's
    // surface type or device changes. If it cannot be made, painting falls back to the picture's
    // own surface.
    if (!windowCopy || cairo_surface_get_type(windowCopy.get()) != cairo_surface_get_type(target) ||
        cairo_surface_get_device(windowCopy.get()) != cairo_surface_get_device(target)) {
        windowCopy.reset(cairo_surface_create_similar(target, CAIRO_CONTENT_COLOR, width, height),
                         cairo_surface_destroy);
        copied = false;
        if (cairo_surface_status(windowCopy.get()) != CAIRO_STATUS_SUCCESS)
            windowCopy.reset();
    }
    // The copy is filled once per drawing, and later exposes paint from it alone.
    if (windowCopy && !copied) {
        cairo_t* into = cairo_create(windowCopy.get());
        cairo_set_source_surface(into, surface, 0, 0);
        // SOURCE replaces the destination pixels instead of blending over them.
        cairo_set_operator(into, CAIRO_OPERATOR_SOURCE);
        cairo_paint(into);
        cairo_destroy(into);
        copied = true;
    }
    // Save and restore leave the window context's source and operator as they were.
    cairo_save(cr);
    cairo_set_source_surface(cr, windowCopy ? windowCopy.get() : surface, 0, 0);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_restore(cr);
    return true;
}

wxImage CChartPicture::ToImage() const
{
    cairo_surface_t* surface = Surface();
    if (!surface)
        return wxImage();
    wxImage image(cairo_image_surface_get_width(surface), cairo_image_surface_get_height(surface), false);
    CopyOut(surface, image);
    return image;
}

bool CChartPicture::DrawOnto(wxImage& image, const std::function<void(wxMemoryDC& dc)>& draw)
{
    if (!image.IsOk())
        return false;
    wxMemoryDC* memory = Begin(image.GetWidth(), image.GetHeight());
    cairo_surface_t* surface = Surface();
    if (!memory || !surface)
        return false;
    cairo_surface_flush(surface);
    const int width = image.GetWidth();
    // A row's stride can exceed width * 4, so each row is addressed by stride.
    const int stride = cairo_image_surface_get_stride(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const unsigned char* rgb = image.GetData();
    // Each RGB pixel becomes opaque 0xffRRGGBB: the bytes 10, 20, 30 give 0xff0a141e.
    ForEachRowBand(image.GetHeight(), [&](int y) {
        const unsigned char* from = rgb + static_cast<size_t>(y) * width * 3;
        auto* to = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < width; ++x, from += 3)
            to[x] = 0xff000000u | (uint32_t{from[0]} << 16) | (uint32_t{from[1]} << 8) | from[2];
    });
    // Writing bypassed cairo, so the surface is marked dirty, after the flush above.
    cairo_surface_mark_dirty(surface);
    draw(*memory);
    End();
    CopyOut(Surface(), image);
    return true;
}

void CChartPicture::CopyOut(cairo_surface_t* surface, wxImage& image)
{
    cairo_surface_flush(surface);
    // Only the overlap of image and surface is copied, but image rows still advance by the image's
    // own width.
    const int width = std::min(image.GetWidth(), cairo_image_surface_get_width(surface));
    const int height = std::min(image.GetHeight(), cairo_image_surface_get_height(surface));
    const int imageWidth = image.GetWidth();
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    unsigned char* rgb = image.GetData();
    ForEachRowBand(height, [&](int y) {
        const auto* from = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
        unsigned char* to = rgb + static_cast<size_t>(y) * imageWidth * 3;
        for (int x = 0; x < width; ++x) {
            *to++ = static_cast<unsigned char>(from[x] >> 16);
            *to++ = static_cast<unsigned char>(from[x] >> 8);
            *to++ = static_cast<unsigned char>(from[x]);
        }
    });
}
