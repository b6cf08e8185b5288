#pragma once
// The picture view's zoom and pointer arithmetic without a window: zooming in and out with the
// scroll positions that go with it, the arrow-key steps and the rubber band's points. Points are
// logical canvas positions (scroll offset included) unless said otherwise.
#include "nimbra/picture/PictureModel.h"

struct ViewZoom {
    int zoomMode = 2; // 2 half size, 1 full size, 0 enlarged; doubled by every zoom-out
    int displayWidth = 1;
    int displayHeight = 1;
    int pictureRows = 0;
};

// The pop-up's zoom-in is offered up to this display width (four times full size); a
// double-click in zoom mode goes on zooming.
inline constexpr int kMaxZoomInWidth = 7199;
// The widest display a double-click reaches (256 times full size): a picture pixel is then wider
// than any window, and canvas coordinates stay far inside an int.
inline constexpr int kMaxDisplayWidth = 1800 * 256;

// Whether the pop-up's zoom-in is offered.
bool CanZoomIn(const ViewZoom& zoom);

// One step in: from half size to full size, else doubled. False, with nothing changed, when
// doubling would pass kMaxDisplayWidth.
bool ZoomIn2x(ViewZoom& zoom, int pictureWidth, int pictureHeight);

// Where the canvas scrolls after a zoom step in at a point: from half size the pixel under the
// point is centred in a client area of that size; otherwise the point stays under the pointer.
// scroll is the canvas's scroll origin before the step; negative results become 0.
PixelPoint ZoomInTarget(const ViewZoom& before, PixelPoint scroll, PixelPoint point, PixelPoint client,
                        int pictureWidth, int pictureHeight);

// One step out (a factor of 0.8) with the scroll origin moved along. False, with nothing changed,
// when the display would lose its last column or row.
bool ZoomOut(ViewZoom& zoom, int pictureHeight, PixelPoint& scroll, PixelPoint client);

// The arrow keys: one picture pixel (displayWidth / 1800 canvas units) back, never below 3, or
// forward, at least one unit.
int StepBack(int coordinate, int displayWidth);
int StepForward(int coordinate, int displayWidth);

// The rubber band has one point per canvas column between its anchor and its end, at most this
// many (the colours saved under it).
inline constexpr int kMaxBandPoints = 6000;
int BandPointCount(PixelPoint start, PixelPoint end);
// Point m of the band from start towards end (m < BandPointCount).
PixelPoint BandPoint(PixelPoint start, PixelPoint end, int m);

// What a window shows of a picture of width x height pixels drawn at `scale` canvas units a pixel,
// its client area of `client` units starting at canvas point `origin`: the picture pixels from
// `first` up to (not including) `end`, scaled to `size` canvas units at `topLeft`. Pixel p lies at
// trunc(p x scale) as the grid, the outline and the read-out place it. Empty when end <= first.
struct VisiblePart {
    PixelPoint first;
    PixelPoint end;
    PixelPoint topLeft;
    PixelPoint size;
};
VisiblePart VisiblePicturePart(double scale, PixelPoint origin, PixelPoint client, int width, int height);

// A printed page: what the window shows of the picture (`shown` canvas units from canvas point
// `origin`) fitted inside the page (`page` device units) less a margin of a twentieth of its
// shorter side, its proportions kept, and centred. Drawing in canvas units with this scale and
// device origin puts it there.
struct PageFit {
    double scale = 1;
    PixelPoint deviceOrigin;
};
PageFit FitOnPage(PixelPoint origin, PixelPoint shown, PixelPoint page);
