/*
 * Implements CChartPainter by appending one Op to ops for each drawing call, stamped with the pen,
 * pen-set flag and font in force at that moment. SetPen and SetFont only change that state, so
 * they show up in later ops rather than as ops of their own. Tests run chart code against it, then
 * read ops directly or through Of, LinesIn, HasText and FindText.
 */
#pragma once
// A drawing target that keeps every call, for tests of the chart geometry without a display.
#include "kit/ChartPainter.h"

#include <algorithm>
#include <vector>

class CRecordingPainter : public CChartPainter {
public:
    enum class Kind { Layout, ResetOrigin, Background, Line, Point, Rectangle, Ellipse, Text, Image };

    struct Op {
        Kind kind;
        ChartRGB pen;                       // pen in force
        bool penSet;                        // false while the context's default pen is in force
        ChartFont font;                     // font in force
        int x1 = 0, y1 = 0, x2 = 0, y2 = 0; // line ends, or x, y, width, height
        wxString text;
        wxRect source;       // image part
        bool filled = false; // a rectangle filled with fill
        // Meaningful only when filled is true.
        ChartRGB fill;
    };

    void SetLayout(const ChartLayout& l) override
    {
        // The whole layout is kept for tests, while the op records only its origin.
        layout = l;
        Add(Kind::Layout, l.originX, l.originY, 0, 0);
    }
    void ResetOrigin() override { Add(Kind::ResetOrigin, 0, 0, 0, 0); }
    void SetPen(ChartRGB colour) override
    {
        pen = colour;
        penSet = true;
    }
    void SetFont(ChartFont f) override { font = f; }
    void SetWhiteBackground() override { Add(Kind::Background, 0, 0, 0, 0); }
    void DrawLine(int x1, int y1, int x2, int y2) override { Add(Kind::Line, x1, y1, x2, y2); }
    void DrawPoint(int x, int y) override { Add(Kind::Point, x, y, 0, 0); }
    void DrawRectangle(int x, int y, int w, int h) override { Add(Kind::Rectangle, x, y, w, h); }
    void FillRectangle(int x, int y, int w, int h, ChartRGB colour) override
    {
        // Shares Kind::Rectangle with DrawRectangle; filled tells the two apart.
        Op& op = Add(Kind::Rectangle, x, y, w, h);
        op.filled = true;
        op.fill = colour;
    }
    void DrawEllipse(int x, int y, int w, int h) override { Add(Kind::Ellipse, x, y, w, h); }
    void DrawText(const wxString& text, int x, int y) override { Add(Kind::Text, x, y, 0, 0).text = text; }
    // Every text measures textExtent (nothing by default).
    wxSize TextExtent(const wxString&) const override { return textExtent; }
    void DrawImage(const wxImage*, const wxRect& source, const wxRect& dest) override
    {
        // The destination rectangle goes into x1..y2. The image pointer is not kept.
        Add(Kind::Image, dest.x, dest.y, dest.width, dest.height).source = source;
    }
    using CChartPainter::DrawLine;

    // The calls of one kind, in order.
    std::vector<Op> Of(Kind kind) const
    {
        std::vector<Op> out;
        std::copy_if(ops.begin(), ops.end(), std::back_inserter(out),
                     [kind](const Op& op) { return op.kind == kind; });
        return out;
    }
    // Lines drawn with a pen colour.
    wxSize textExtent{0, 0};

    std::vector<Op> LinesIn(ChartRGB colour) const
    {
        std::vector<Op> out;
        std::copy_if(ops.begin(), ops.end(), std::back_inserter(out), [colour](const Op& op) {
            // Requires penSet, so lines drawn with the default pen never match, even when pen
            // equals colour.
            return op.kind == Kind::Line && op.penSet && op.pen == colour;
        });
        return out;
    }
    bool HasText(const wxString& text) const
    {
        return std::any_of(ops.begin(), ops.end(),
                           [&](const Op& op) { return op.kind == Kind::Text && op.text == text; });
    }
    const Op* FindText(const wxString& text) const
    {
        // Returns the first match. The pointer is invalidated by any later call that appends to
        // ops.
        for (const Op& op : ops)
            if (op.kind == Kind::Text && op.text == text)
                return &op;
        return nullptr;
    }

    std::vector<Op> ops;
    ChartLayout layout;
    ChartRGB pen;
    // Stays true once any SetPen has been called.
    bool penSet = false;
    ChartFont font = ChartFont::Normal;

private:
    Op& Add(Kind kind, int x1, int y1, int x2, int y2)
    {
        // Value-initialising leaves every field that this function does not set at zero or false.
        Op op{};
        op.kind = kind;
        op.pen = pen;
        op.penSet = penSet;
        op.font = font;
        op.x1 = x1;
        op.y1 = y1;
        op.x2 = x2;
        op.y2 = y2;
        ops.push_back(op);
        // The reference lets a caller fill extra fields; it is valid only until the next append.
        return ops.back();
    }
};
