#pragma once
// The depth and elevation map of a registered picture: the left channel painted with the colour of
// the terrain height or sea depth under every pixel, the heights kept in the depth grid and traced
// into the contour image every 200 m; and the elevation blend, the same colours with red and blue
// exchanged, without grid or contours.
#include "nimbra/picture/PictureModel.h"

#include <wx/string.h>

#include <functional>

class CDepthLookup;
class CSeaDepth;
class CSeaDepth2;

// Told the progress, 1 to 100, about a hundred times a run.
using DepthProgress = std::function<void(int value)>;

// Saves the picture for undo, paints the left channel and fills the depth grid, then traces the
// contours into the contour image on top of what it holds. The right channel is not touched.
// Without an open grid every depth would read 0 m: nothing is changed and the result is false.
bool MakeDepthMap(CPictureModel& model, const CDepthLookup& depths, const DepthProgress& progress = {});

// Saves the picture for undo and paints the left channel in the exchanged colours; the depth
// grid and the contour image are not touched. Without an open grid, false and no change.
bool MakeElevationBlend(CPictureModel& model, const CDepthLookup& depths, const DepthProgress& progress = {});

// Traces the depth grid's levels -10000, -9800, ... 9800 m in white over the contour image
// (made black when it is still empty), cells from column 10 to 890 and row 10 to height - 10.
void TraceDepthContours(CPictureModel& model);

// The depth grid's size: one column per left-channel pixel, one row per possible picture row.
constexpr int kDepthGridColumns = CPictureModel::kPictureWidth / 2;
constexpr int kDepthGridRows = CPictureModel::kMaxRows;

// The image viewer's depth grids at start-up: the 2-minute grid in the viewer's own edition
// ("ETOPO2.dos.bin", the shared folder's copy before the data folder's), else the 5-minute grid;
// at most one of the two is left open.
void OpenViewerDepthGrids(const wxString& dataFolder, CSeaDepth& fiveMinute, CSeaDepth2& twoMinute);
