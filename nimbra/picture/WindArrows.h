#pragma once
// The GRIB wind arrows over a registered picture: one shaft per grid cell of the shown record,
// pointing downwind, one hour of wind run long (or of fixed length), coloured by speed class, with
// barbs of 10 knots and half barbs of 5, and a small mark on the grid point.
#include "kit/ChartPainter.h"
#include "nimbra/picture/PictureModel.h"

struct WindArrowStyle {
    double scale = 1.0;       // canvas pixels per picture pixel
    bool fixedLength = false; // shafts of 0.5 degree up to 300 knots
    ChartRGB low{0, 0, 255};  // up to 20 knots
    ChartRGB mid{255, 255, 0};
    ChartRGB high{250, 0, 0}; // above 30 knots
};

// The colour of the grid-point marks.
constexpr ChartRGB kWindMarkColour{255, 255, 64};
// Speeds beyond this (knots) are no wind but the decoder's missing-value mark or bad data.
constexpr double kMaxWindSpeed = 1000;

// Draws the arrows of the model's shown record (nothing unless an overlay is loaded, the record
// exists and has its v-wind partner). At most 100 rows and 100 columns of the record.
void DrawWindOverlay(CChartPainter& painter, CPictureModel& model, const WindArrowStyle& style);
