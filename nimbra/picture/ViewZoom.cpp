/*
 * Window-free arithmetic for the picture view. ZoomIn2x and ZoomOut step the ViewZoom state, with
 * display size and mode changing together. ZoomInTarget reads the state from before the step, so
 * callers compute it before calling ZoomIn2x. ZoomOut moves the scroll origin itself. The
 * remaining functions turn pointer and scroll positions into arrow-key steps, rubber-band points,
 * the visible part of the picture, and a printed page's scale.
 */
#include "nimbra/picture/ViewZoom.h"

#include <algorithm>
#include <cstdlib>

bool CanZoomIn(const ViewZoom& zoom)
{
    // From full size (1800), one step gives 3600 and still allows another. The second step reaches
    // 7200, where the pop-up stops.
    return zoom.displayWidth <= kMaxZoomInWidth;
}

bool ZoomIn2x(ViewZoom& zoom, int pictureWidth, int pictureHeight)
{
    // The step from half size sets the picture's own size rather than doubling, so it is never
    // refused.
    if (zoom.zoomMode == 2) {
        zoom.zoomMode = 1;
        zoom.displayWidth = pictureWidth;
        zoom.displayHeight = zoom.pictureRows = pictureHeight;
        return true;
    }
    // Height is checked too. For a 1800 x 2000 picture, growth stops at width 230400 because the
    // height of 256000 already passes half the limit.
    if (zoom.displayWidth > kMaxDisplayWidth / 2 || zoom.displayHeight > kMaxDisplayWidth / 2)
        return false;
    // After any doubling the mode is enlarged, even when it started at full size.
    zoom.zoomMode = 0;
    zoom.displayWidth *= 2;
    zoom.displayHeight *= 2;
    zoom.pictureRows = pictureHeight;
    return true;
}

PixelPoint ZoomInTarget(const ViewZoom& before, PixelPoint scroll, PixelPoint point, PixelPoint client,
                        int pictureWidth, int pictureHeight)
{
    PixelPoint target;
    // Example: display 900 x 600 of a 1800 x 1200 picture, point (450, 300). This gives pixel
    // (900, 600), and centring in an 800 x 600 client gives (500, 300).
    if (before.zoomMode == 2) {
        // The point is logical already: its scroll offset is counted once.
        const float qx =
            before.displayWidth > 0 ? static_cast<float>(point.x) / before.displayWidth * pictureWidth : 0.0f;
        const float qy = before.displayHeight > 0
                             ? static_cast<float>(point.y) / before.displayHeight * pictureHeight
                             : 0.0f;
        // Non-positive positions are taken as pixel 0.
        const int x = qx > 0 ? static_cast<int>(qx) : 0;
        const int y = qy > 0 ? static_cast<int>(qy) : 0;
        target = {x - client.x / 2, y - client.y / 2};
    } else {
        // Doubling moves the point to twice its position; the pointer stays where it was.
        target = {scroll.x + point.x + 1, scroll.y + point.y + 1};
    }
    // A target near the origin goes negative and is clamped, so (10, 5) at half size ends at (0,
    // 0).
    target.x = std::max(target.x, 0);
    target.y = std::max(target.y, 0);
    return target;
}

bool ZoomOut(ViewZoom& zoom, int pictureHeight, PixelPoint& scroll, PixelPoint client)
{
    // Scales by 0.8 and truncates: 1800 becomes 1440, and 900 takes five steps to reach 294.
    auto shrink = [](int v) { return static_cast<int>(static_cast<float>(v) / 800 * 640); };
    const int width = shrink(zoom.displayWidth);
    const int height = shrink(zoom.displayHeight);
    // Zero width or height leaves the state untouched.
    if (width < 1 || height < 1)
        return false;
    // Full size becomes 2 and half size becomes 4; an enlarged mode of 0 stays 0.
    zoom.zoomMode *= 2;
    zoom.displayWidth = width;
    zoom.displayHeight = height;
    zoom.pictureRows = pictureHeight;
    // Only positive offsets are scaled.
    if (scroll.x > 0)
        scroll.x = shrink(scroll.x);
    if (scroll.y > 0)
        scroll.y = shrink(scroll.y);
    // Taking off an eighth of the client keeps the view roughly centred. A scroll of 800 becomes
    // 640 - 100 = 540, and 400 becomes 320 - 75 = 245.
    scroll.x = std::max(scroll.x - client.x / 8, 0);
    scroll.y = std::max(scroll.y - client.y / 8, 0);
    return true;
}

int StepBack(int coordinate, int displayWidth)
{
    // The step is one picture pixel in canvas units: 1 at width 1800 and 0.5 at width 900. Moving
    // back from 100 at width 900 gives 99.5, which truncates to 99.
    const double step = displayWidth / 1800.0;
    const int moved = static_cast<int>(coordinate - step);
    // 3 back to 2 is held at 3.
    return moved <= 2 ? 3 : moved;
}

int StepForward(int coordinate, int displayWidth)
{
    // At least one unit, so at widths under 1800 the key still moves.
    const double step = std::max(displayWidth / 1800.0, 1.0);
    return static_cast<int>(coordinate + step);
}

int BandPointCount(PixelPoint start, PixelPoint end)
{
    // A vertical drag has no column difference and gives no points.
    return std::min(std::abs(start.x - end.x), kMaxBandPoints);
}

PixelPoint BandPoint(PixelPoint start, PixelPoint end, int m)
{
    const int dx = start.x - end.x;
    const int dy = start.y - end.y;
    float offset = static_cast<float>(m);
    // dx is start minus end, so a positive dx means the band runs left, and both the column offset
    // and the slope are negated. For start (160, 130), end (100, 100) and m 2, the point is (158,
    // 129).
    float step = dx != 0 ? static_cast<float>(dy) / static_cast<float>(dx) * static_cast<float>(m) : 0.0f;
    if (dx > 0) {
        offset = -offset;
        step = -step;
    }
    return {start.x + static_cast<int>(offset), static_cast<int>(static_cast<float>(start.y) + step)};
}

VisiblePart VisiblePicturePart(double scale, PixelPoint origin, PixelPoint client, int width, int height)
{
    VisiblePart part;
    // Also catches NaN, returning the default part.
    if (!(scale > 0))
        return part;
    // Whole pixels from the one under the window's first unit to one past the last, cut to the
    // picture; each placed where its own left edge falls, so that the part never drifts.
    part.first = {std::max(static_cast<int>(origin.x / scale), 0), std::max(static_cast<int>(origin.y / scale), 0)};
    // The +1 covers a pixel only partly inside the window's right or bottom edge.
    part.end = {std::min(static_cast<int>((origin.x + client.x) / scale) + 1, width),
                std::min(static_cast<int>((origin.y + client.y) / scale) + 1, height)};
    part.topLeft = {static_cast<int>(part.first.x * scale), static_cast<int>(part.first.y * scale)};
    // Size stays default when scrolled past the picture, where end is at or before first.
    if (part.end.x > part.first.x && part.end.y > part.first.y)
        part.size = {static_cast<int>(part.end.x * scale) - part.topLeft.x,
                     static_cast<int>(part.end.y * scale) - part.topLeft.y};
    return part;
}

PageFit FitOnPage(PixelPoint origin, PixelPoint shown, PixelPoint page)
{
    PageFit fit;
    // Empty shapes keep scale 1 and the default origin.
    if (shown.x < 1 || shown.y < 1 || page.x < 1 || page.y < 1)
        return fit;
    // For a 1600 x 1200 page the margin is 60. The scale is min(1480/800, 1080/600) = 1.8, and the
    // origin is (80, 60), less 1.8 times any canvas origin.
    const int margin = std::min(page.x, page.y) / 20;
    fit.scale = std::min(static_cast<double>(page.x - 2 * margin) / shown.x,
                         static_cast<double>(page.y - 2 * margin) / shown.y);
    fit.deviceOrigin = {static_cast<int>((page.x - shown.x * fit.scale) / 2 - origin.x * fit.scale),
                        static_cast<int>((page.y - shown.y * fit.scale) / 2 - origin.y * fit.scale)};
    return fit;
}
