// The depth and elevation map, its contours and the elevation blend.
#include "nimbra/picture/DepthMap.h"

#include "core/ContourTracer.h"
#include "core/DepthLookup.h"
#include "core/SeaDepth.h"
#include "core/SeaDepth2.h"
#include "nimbra/picture/ElevationColours.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Map also fills the depth grid and marks the depthMap enhancement; Blend writes the same colour
// with red and blue exchanged.
enum class Paint { Map, Blend };

void PaintLeftChannel(CPictureModel& model, const CDepthLookup& depths, Paint paint,
                      const DepthProgress& progress)
{
    model.SaveBuffer();
    const CElevationColours colours;
    // Rows are capped so that y stays inside the depth grid, and columns so that x stays in the
    // left half and inside the grid.
    const int height = std::min(model.pictureHeight, CPictureModel::kMaxRows);
    const int columns = std::min(model.pictureWidth / 2, kDepthGridColumns);
    const size_t stride = static_cast<size_t>(model.pictureWidth) * 3;
    // A picture buffer shorter than its rows returns here, after SaveBuffer but before the
    // enhancement changes.
    if (height < 1 || model.picture.size() < stride * height)
        return;
    model.enhancement =
        paint == Paint::Map ? CPictureModel::Enhancement::depthMap : CPictureModel::Enhancement::blend;
    // Reallocated only when its size is wrong; cells are column-major, at x * kDepthGridRows + y.
    if (paint == Paint::Map &&
        model.depthGrid.size() != static_cast<size_t>(kDepthGridColumns) * kDepthGridRows)
        model.depthGrid.assign(static_cast<size_t>(kDepthGridColumns) * kDepthGridRows, 0.0);
    // Progress fires once counter passes step, so every step + 1 rows: 160 rows give step 1 and 80
    // calls; under 100 rows step is 0 and every row reports.
    const int step = height / 100;
    int counter = 0;
    int shown = 0;
    for (int y = 0; y < height; ++y) {
        unsigned char* row = &model.picture[y * stride];
        const CPictureModel::RowTrack track = model.PixtoPosRow(y);
        // A row without a track has no positions: it is left as it is, not painted as 0 N 0 E.
        for (int x = 0; track.onTrack && x < columns; ++x) {
            double lat = 0, lon = 0;
            model.PixtoPos(track, x, lat, lon);
            const int metres = depths.Depth(static_cast<float>(lat), static_cast<float>(lon));
            const ElevationRGB c = colours.Colour(metres);
            unsigned char* pixel = row + x * 3;
            if (paint == Paint::Map) {
                model.depthGrid[static_cast<size_t>(x) * kDepthGridRows + y] = metres;
                pixel[0] = c.red;
                pixel[1] = c.green;
                pixel[2] = c.blue;
            } else {
                pixel[0] = c.blue;
                pixel[1] = c.green;
                pixel[2] = c.red;
            }
        }
        if (++counter > step) {
            counter = 0;
            shown = std::min(shown + 1, 100);
            if (progress)
                progress(shown);
        }
    }
}

// White lines of width 1 drawn into the RGB contour image, clipped to it.
class ContourImageSink : public CContourSink {
public:
    explicit ContourImageSink(std::vector<unsigned char>& theImage) : image(theImage) {}
    // Integer Bresenham in every direction: error weighs dx against the negative dy, each pass
    // moves x, y or both, and both end points are plotted.
    void DrawLine(int x1, int y1, int x2, int y2) override
    {
        const int dx = std::abs(x2 - x1), sx = x1 < x2 ? 1 : -1;
        const int dy = -std::abs(y2 - y1), sy = y1 < y2 ? 1 : -1;
        int error = dx + dy;
        for (;;) {
            Plot(x1, y1);
            if (x1 == x2 && y1 == y2)
                break;
            const int e2 = 2 * error;
            if (e2 >= dy) {
                error += dy;
                x1 += sx;
            }
            if (e2 <= dx) {
                error += dx;
                y1 += sy;
            }
        }
    }

private:
    void Plot(int x, int y)
    {
        // Clips to the fixed size of the contour image, not to the picture's height.
        if (x < 0 || y < 0 || x >= CPictureModel::kPictureWidth || y >= CPictureModel::kMaxRows)
            return;
        unsigned char* p = &image[(static_cast<size_t>(y) * CPictureModel::kPictureWidth + x) * 3];
        p[0] = p[1] = p[2] = 255;
    }
    std::vector<unsigned char>& image;
};

} // namespace

void TraceDepthContours(CPictureModel& model)
{
    // The image is cleared to black only when its size is wrong, so later runs draw over the lines
    // of earlier ones.
    const size_t imageBytes = static_cast<size_t>(CPictureModel::kPictureWidth) * CPictureModel::kMaxRows * 3;
    if (model.contourImage.size() != imageBytes)
        model.contourImage.assign(imageBytes, 0);
    if (model.depthGrid.size() != static_cast<size_t>(kDepthGridColumns) * kDepthGridRows)
        return;
    const int height = std::min(model.pictureHeight, CPictureModel::kMaxRows);
    // Ten-row margins: 160 rows trace rows 10 to 150, and a picture of 20 rows or fewer traces
    // nothing.
    const int firstRow = 10, lastRow = height - 10;
    if (lastRow <= firstRow)
        return;
    std::vector<double> x(kDepthGridColumns), y(kDepthGridRows), levels(100);
    for (int i = 0; i < kDepthGridColumns; ++i)
        x[i] = i;
    for (int j = 0; j < kDepthGridRows; ++j)
        y[j] = j;
    for (int k = 0; k < 100; ++k)
        levels[k] = -10000.0 + 200.0 * k;
    const ContourGrid grid{model.depthGrid.data(), kDepthGridColumns, kDepthGridRows};
    ContourImageSink sink(model.contourImage);
    // Coordinates equal the grid indices, so lines land on left-channel pixels; the levels run
    // from -10000 to 9800 m in 200 m steps.
    TraceContours(grid, 10, 890, firstRow, lastRow, x.data(), y.data(), 100, levels.data(), sink);
}

bool MakeDepthMap(CPictureModel& model, const CDepthLookup& depths, const DepthProgress& progress)
{
    // Checked before painting, so a closed lookup leaves the picture, undo copy, enhancement, grid
    // and contours as they were.
    if (!depths.IsOpen())
        return false;
    PaintLeftChannel(model, depths, Paint::Map, progress);
    // Tracing runs after painting, so it reads the grid just filled.
    TraceDepthContours(model);
    return true;
}

bool MakeElevationBlend(CPictureModel& model, const CDepthLookup& depths, const DepthProgress& progress)
{
    if (!depths.IsOpen())
        return false;
    PaintLeftChannel(model, depths, Paint::Blend, progress);
    return true;
}

void OpenViewerDepthGrids(const wxString& dataFolder, CSeaDepth& fiveMinute, CSeaDepth2& twoMinute)
{
    // The 2-minute grid is tried first; the 5-minute grid is opened only when that fails, and is
    // otherwise marked closed.
    twoMinute.Init(dataFolder, CSeaDepth2::Edition::Dos);
    if (twoMinute.isOpen)
        fiveMinute.isOpen = false;
    else
        fiveMinute.Init(dataFolder);
}
