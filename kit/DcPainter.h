#pragma once
// The chart's drawing target on a real device context: a window, a printer page or a memory
// bitmap. Fonts are the view's; pens are made for their colour.
#include "core/ContourTracer.h"
#include "kit/ChartPainter.h"

#include <wx/font.h>
#include <wx/pen.h>

#include <vector>

class wxDC;
class wxGraphicsContext;
typedef struct _cairo cairo_t;

// Lines and points held back by a painter and put down together, in their order, and pictures
// copied: on a memory picture in bands on all cores.
class CPaintBatch {
public:
    virtual ~CPaintBatch() = default;
    // Lines joined end to start: one stroke of a solid one-pixel pen, in user space.
    virtual void AddPolyline(ChartRGB colour, const wxPoint* points, size_t count) = 0;
    // A square of one device pixel at a point of user space (at unit scale).
    virtual void AddPoint(ChartRGB colour, int x, int y) = 0;
    // Everything held goes onto cr, whose matrix maps user space to the device (in bands where
    // cr draws straight on a memory picture, else one by one); the batch is then empty.
    virtual void PaintOnto(cairo_t* cr) = 0;
    virtual bool Empty() const = 0;
    virtual void Clear() = 0;
    // Copies the part source of the image, scaled to the size of dest (user space) by nearest
    // pixels, onto cr's target now; false, drawing nothing, when it cannot draw on the target
    // (the painter copies it itself then).
    virtual bool CopyImage(cairo_t* cr, const wxImage& image, const wxRect& source, const wxRect& dest)
    {
        (void)cr;
        (void)image;
        (void)source;
        (void)dest;
        return false;
    }
};

class CDcPainter : public CChartPainter {
public:
    // Fonts may be null: the context keeps its own then.
    CDcPainter(wxDC& dc, const wxFont* normal = nullptr, const wxFont* small = nullptr,
               const wxFont* label = nullptr);
    ~CDcPainter() override;

    void SetLayout(const ChartLayout& layout) override;
    void ResetOrigin() override;
    void SetPen(ChartRGB colour) override;
    void SetFont(ChartFont font) override;
    void SetWhiteBackground() override;
    void DrawLine(int x1, int y1, int x2, int y2) override;
    void DrawPoint(int x, int y) override;
    void DrawRectangle(int x, int y, int width, int height) override;
    void FillRectangle(int x, int y, int width, int height, ChartRGB fill) override;
    void DrawIcon(const wxImage* image, int x, int y, int width, int height) override;
    void DrawEllipse(int x, int y, int width, int height) override;
    void DrawText(const wxString& text, int x, int y) override;
    wxSize TextExtent(const wxString& text) const override;
    void DrawImage(const wxImage* image, const wxRect& source, const wxRect& dest) override;
    bool RowMayShow(int y, int margin) const override
    {
        return y >= visibleTop - margin && y <= visibleBottom + margin;
    }
    bool ColumnMayShow(int x, int margin) const override
    {
        return x >= visibleLeft - margin && x <= visibleRight + margin;
    }
    using CChartPainter::DrawLine;

    // Lines and points held back go to the context now, before the caller draws on it directly.
    void Flush();

    // Lines and points at unit scale go to batch until anything else is drawn; null draws them
    // one by one again. The batch must outlive the painter's use of it.
    void SetBatch(CPaintBatch* batch);

private:
    // Lines and points wholly outside the device are left out: the context would clip them
    // anyway, and the coastline holds many more points than any window shows.
    void NoteVisibleArea();
    // Lines that join end to start go out as one polyline: one stroke instead of many
    // (Flush sends them).
    bool Outside(int x1, int y1, int x2, int y2) const;
    // Points go to the graphics context as the device context draws them (a square of one
    // device pixel in the pen's colour, no outline): at unit scale a run of them in one colour as
    // one fill, at other scales with the brush and pen set once for a run rather than made anew
    // for each.
    void EndPoints();
    // The open polyline to the context, or to the batch.
    void EndPolyline();
    // The batch onto the context.
    void PaintBatch();
    bool Batching() const;

    wxGraphicsContext* gc = nullptr;
    CPaintBatch* batch = nullptr;
    bool inPoints = false;
    // Points at unit scale, held for one fill (EndPoints sends them).
    std::vector<wxPoint> pointRun;
    ChartRGB pointColour;
    double pointWidth = 1;
    double pointHeight = 1;

    wxDC& dc;
    int visibleLeft = 0;
    int visibleTop = 0;
    int visibleRight = 0;
    int visibleBottom = 0;
    const wxFont* normalFont;
    const wxFont* smallFont;
    const wxFont* labelFont;
    std::vector<wxPoint> polyline;
    ChartRGB penColour;
    bool penMade = false;
};

// Contour segments and labels onto a drawing target, with the pen in force.
class CPainterContourSink : public CContourSink {
public:
    explicit CPainterContourSink(CChartPainter& thePainter) : painter(thePainter) {}
    void DrawLine(int x1, int y1, int x2, int y2) override { painter.DrawLine(x1, y1, x2, y2); }
    void DrawText(const wxString& text, int x, int y) override { painter.DrawText(text, x, y); }

private:
    CChartPainter& painter;
};
