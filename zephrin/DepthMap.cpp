/*
 * Answers depth queries from two optional grids, preferring the second one whenever it is open. It
 * also decides what the depth-map and profile toggles do. Render fills an RGB buffer row by row:
 * it maps each pixel to a position around the chart centre, looks up that position's depth and
 * stores the palette colour for it. Progress is reported once for every completed group of rows.
 */
#include "zephrin/DepthMap.h"

#include "core/SeaDepth.h"
#include "core/SeaDepth2.h"
#include "zephrin/FieldColours.h"

#include <memory>

bool CDepthLookup::IsOpen() const
{
    return (seaDepth2 && seaDepth2->isOpen) || (seaDepth && seaDepth->isOpen);
}

int CDepthLookup::Depth(float lat, float lon) const
{
    // When both grids are open, the second one wins.
    if (seaDepth2 && seaDepth2->isOpen)
        return seaDepth2->LComputeDepth(lat, lon);
    if (seaDepth && seaDepth->isOpen)
        return seaDepth->LComputeDepth(lat, lon);
    // With neither grid open the answer is 0, which cannot be told apart from a real depth of zero
    // unless IsOpen is checked.
    return 0;
}

wxString DepthDataMissingMessage()
{
    return "Ocean depth features require the Quilmar CD ROM.\n"
           "The public depth grids tbase.int (5-minute) or ETOPO2.raw.bin (2-minute, from NOAA) "
           "can be placed in the data folder instead.";
}

// With no database the result is NoDatabase whatever is shown; a shown map is switched off, and a
// hidden map is rendered.
DepthMapAction ChooseDepthMapAction(bool databaseOpen, bool depthMapShown)
{
    if (!databaseOpen)
        return DepthMapAction::NoDatabase;
    return depthMapShown ? DepthMapAction::SwitchOff : DepthMapAction::Render;
}

// Flips one profile and always clears the other, so at most one is on afterwards. Without a
// database, both flags stay unchanged and the result is false.
bool ToggleProfile(bool databaseOpen, bool& thisProfile, bool& otherProfile)
{
    if (!databaseOpen)
        return false;
    otherProfile = false;
    thisProfile = !thisProfile;
    return true;
}

void CDepthMap::Render(const CDepthLookup& depth, float centreLat, float centreLon, unsigned char* rgb,
                       const Progress& progress)
{
    // One palette serves every pixel of the render.
    const auto palette = std::make_unique<CDepthPalette>();
    const CChartProjection chart(kFieldImageScale, centreLat, centreLon);
    int progressValue = 0;
    unsigned char* cursor = rgb;
    for (int r = 0; r < kFieldImageHeight; ++r) {
        for (int c = 0; c < kFieldImageWidth; ++c) {
            float lat = 0;
            float lon = 0;
            // Pixel offsets are measured from the image centre, so column 0 maps to minus half the
            // width and the middle column falls on centreLon.
            chart.PixToPos(wxPoint(c - kFieldImageWidth / 2, r - kFieldImageHeight / 2), &lat, &lon);
            // rgb must hold kFieldImageWidth times kFieldImageHeight times 3 bytes, written
            // row-major as red, green, blue.
            const PaletteColour colour = palette->Colour(depth.Depth(lat, lon));
            *cursor++ = colour.red;
            *cursor++ = colour.green;
            *cursor++ = colour.blue;
        }
        // Reports 1, 2, 3 and so on after each full step. With a step of 10 rows and 25 rows in
        // all, it reports after rows 10 and 20 only. A null callback is skipped.
        if ((r + 1) % kRowsPerProgressStep == 0 && progress)
            progress(++progressValue);
    }
}
