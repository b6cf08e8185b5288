/*
 * Colours the field image by sea depth or land elevation, and decides what the depth-map and
 * profile commands do. Render projects each pixel's offset from the image centre to a latitude and
 * longitude, asks the lookup for metres there, and writes that depth's palette colour as three
 * bytes.
 */
#include "zephrin/chart/DepthMap.h"

#include "zephrin/chart/FieldColours.h"

#include <memory>

DepthMapAction ChooseDepthMapAction(bool databaseOpen, bool depthMapShown)
{
    if (!databaseOpen)
        return DepthMapAction::NoDatabase;
    return depthMapShown ? DepthMapAction::SwitchOff : DepthMapAction::Render;
}

bool ToggleProfile(bool databaseOpen, bool& thisProfile, bool& otherProfile)
{
    if (!databaseOpen)
        return false;
    // Clearing the other profile before toggling leaves at most one profile on; if both were on,
    // both end off.
    otherProfile = false;
    thisProfile = !thisProfile;
    return true;
}

void CDepthMap::Render(const CDepthLookup& depth, float centreLat, float centreLon, unsigned char* rgb,
                       const Progress& progress)
{
    const auto palette = std::make_unique<CDepthPalette>();
    const CChartProjection chart(kFieldImageScale, centreLat, centreLon);
    int progressValue = 0;
    unsigned char* cursor = rgb;
    for (int r = 0; r < kFieldImageHeight; ++r) {
        for (int c = 0; c < kFieldImageWidth; ++c) {
            float lat = 0;
            float lon = 0;
            // The half-size offsets put pixel (800, 600) on the chart centre, so that (0, 0) is
            // the north-west corner.
            chart.PixToPos(wxPoint(c - kFieldImageWidth / 2, r - kFieldImageHeight / 2), &lat, &lon);
            const PaletteColour colour = palette->Colour(depth.Depth(lat, lon));
            *cursor++ = colour.red;
            *cursor++ = colour.green;
            *cursor++ = colour.blue;
        }
        // 1200 rows give 70 whole steps of 17, so the last 10 rows report nothing; an empty
        // progress callback is skipped.
        if ((r + 1) % kRowsPerProgressStep == 0 && progress)
            progress(++progressValue);
    }
}
