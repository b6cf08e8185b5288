// The grid and the land outline burnt into the RGB picture, for the copy to the clipboard.
#include "nimbra/picture/PictureModel.h"

#include <cmath>
#include <cstdlib>

namespace {

constexpr int kMaxJump = 800;    // a longer line to the right or downward is a wrap, not a line
constexpr int kOutlineJump = 50; // outline points this far apart are not joined (but kind 'C')
constexpr int kGridStep = 5;     // degrees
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
    if (!aligned || pictureHeight < 1 ||
        picture.size() < static_cast<size_t>(pictureWidth) * pictureHeight * 3)
        return;
    if (showGrid) {
        const int middle = pictureHeight / 2;
        const int m = static_cast<int>(lineLatitude[middle]) / kGridStep * kGridStep;
        const int n = static_cast<int>(lineLongitude[middle]) / kGridStep * kGridStep;
        PixelPoint prevLeft, prevRight;
        auto join = [&](double lat, double lon) {
            PixelPoint left, right;
            LatToPix(lat, lon, left, right);
            if (prevLeft.x > 0 && prevRight.x > 0 && left.x > 0 && right.x > 0) {
                grMoveTo(prevLeft);
                grLineTo(left, kGridColour.red, kGridColour.green, kGridColour.blue);
                grMoveTo(prevRight);
                grLineTo(right, kGridColour.red, kGridColour.green, kGridColour.blue);
            }
            prevLeft = left;
            prevRight = right;
        };
        auto clear = [&] { prevLeft.x = prevRight.x = 0; };
        for (int a = m - 40; a < m + 40; a += kGridStep) {
            for (int o = n - 60; o < n + 60; o += kGridStep)
                join(a, o);
            clear();
        }
        // The meridians are not cleared between each other, as on screen.
        clear();
        for (int o = n - 60; o < n + 60; o += kGridStep)
            for (int a = m - 40; a < m + 40; a += kGridStep)
                join(a, o);
        clear();
    }
    if (showLandOutline) {
        char previousMark = 0;
        PixelPoint previous;
        for (int channel = 0; channel < 2; ++channel) {
            for (int i = 0; i < landPointCount && i < static_cast<int>(landPoints.size()); ++i) {
                const CWorldMap::MapPoint& record = landPoints[i];
                PixelPoint left, right;
                LatToPix(record.lat, record.lon, left, right);
                const PixelPoint point = channel == 0 ? left : right;
                const PictureColour colour = KindColour(record.kind);
                if (record.segment != previousMark) {
                    grMoveTo(point);
                    previousMark = record.segment;
                } else {
                    const int dx = point.x - previous.x, dy = point.y - previous.y;
                    if (record.kind != 'C' && (dx >= kOutlineJump || dy >= kOutlineJump ||
                                               dx <= -kOutlineJump || dy <= -kOutlineJump))
                        grMoveTo(point);
                    else if (point.x <= 0 || point.y <= 0 || previous.x <= 0 || previous.y <= 0)
                        grMoveTo(point);
                    else
                        grLineTo(point, colour.red, colour.green, colour.blue);
                }
                previous = point;
            }
        }
    }
}
