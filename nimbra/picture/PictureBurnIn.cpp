// The grid and the land outline burnt into the RGB picture, for the copy to the clipboard.
#include "nimbra/picture/OverlayLines.h"
#include "nimbra/picture/PictureModel.h"

#include <cmath>
#include <cstdlib>

namespace {

constexpr int kMaxJump = 800; // a longer line to the right or downward is a wrap, not a line
const PictureColour kGridColour{0, 255, 0};

PictureColour KindColour(char kind)
{
    switch (kind) {
    case 'A': return {255, 0, 0};
    case 'B': return {0, 0, 255};
    case 'C': return {255, 255, 0};
    default: return {0, 0, 0};
    }
}

} // namespace

void CPictureModel::grMoveTo(PixelPoint point)
{
    penPosition.x = point.x < 0 || point.x > pictureWidth ? 0 : point.x;
    penPosition.y = point.y < 0 || point.y > pictureHeight ? 0 : point.y;
}

void CPictureModel::grLineTo(PixelPoint point, int red, int green, int blue)
{
    const int w = pictureWidth, h = pictureHeight;
    if (point.x < 0 || point.x > w || point.y < 0 || point.y > h)
        return;
    const int dx = point.x - penPosition.x;
    const int dy = point.y - penPosition.y;
    if (dx > kMaxJump || dy > kMaxJump)
        return;
    const long long last = static_cast<long long>(w) * h - 1;
    auto plot = [&](int c, int v) {
        // Row v is written one row up; the first and last pixel of the picture are never written.
        const long long index = static_cast<long long>(v - 1) * w + c;
        if (index <= 0 || index >= last || static_cast<size_t>(index) * 3 + 2 >= picture.size())
            return;
        unsigned char* p = &picture[static_cast<size_t>(index) * 3];
        p[0] = static_cast<unsigned char>(red);
        p[1] = static_cast<unsigned char>(green);
        p[2] = static_cast<unsigned char>(blue);
    };
    PixelPoint a = penPosition, b = point;
    if (std::abs(dx) > std::abs(dy)) {
        if (a.x > b.x)
            std::swap(a, b);
        const double slope = static_cast<double>(b.y - a.y) / (b.x - a.x);
        double y = a.y;
        for (int c = a.x; c <= b.x; ++c, y += slope)
            plot(c, static_cast<int>(y));
    } else {
        if (a.y > b.y)
            std::swap(a, b);
        const double slope = b.y == a.y ? 0.0 : static_cast<double>(b.x - a.x) / (b.y - a.y);
        double x = a.x;
        for (int v = a.y; v <= b.y; ++v, x += slope)
            plot(static_cast<int>(x), v);
    }
    grMoveTo(point);
}

void CPictureModel::ReOverlay()
{
    if (!HasPlace() || picture.size() < static_cast<size_t>(pictureWidth) * pictureHeight * 3)
        return;
    // The steps go through the pen: a line grLineTo refuses leaves the pen where it was, and the
    // next outline line starts from there.
    TraceGrid(*this, 1.0, [this](const OverlayStep& step) {
        if (step.line)
            grLineTo(step.to, kGridColour.red, kGridColour.green, kGridColour.blue);
        else
            grMoveTo(step.to);
    });
    OutlineTrace both;
    both.rightChannel = true;
    TraceLandOutline(*this, both, [this](const OverlayStep& step) {
        if (step.line) {
            const PictureColour colour = KindColour(step.kind);
            grLineTo(step.to, colour.red, colour.green, colour.blue);
        } else {
            grMoveTo(step.to);
        }
    });
}
