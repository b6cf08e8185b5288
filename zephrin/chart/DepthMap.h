#pragma once
// The depth and elevation map: every pixel of the 1600 by 1200 field image coloured by the sea
// depth or land elevation at that pixel through the hypsometric palette, rendered at scale 5
// around the chart centre. Also the choices of the depth commands (the lookup rule and the
// message are core's), so the view's handlers stay a few lines long.
#include "core/DepthLookup.h"
#include "zephrin/chart/ChartProjection.h"

#include <wx/string.h>

#include <functional>

// What the depth-map command does, from whether a grid is open and whether the map is shown.
enum class DepthMapAction {
    NoDatabase, // tell the user; nothing changes
    SwitchOff,  // the map goes away without being computed again
    Render,     // compute the map into the field image
};
DepthMapAction ChooseDepthMapAction(bool databaseOpen, bool depthMapShown);

// A profile command: with a grid open, the other profile goes off and this one is toggled;
// without one nothing changes and false is returned (the caller shows the message).
bool ToggleProfile(bool databaseOpen, bool& thisProfile, bool& otherProfile);

class CDepthMap {
public:
    // The progress dialog's range, and how many rows of the map advance it by one
    // (1200 rows bring it to 70).
    static constexpr int kProgressMaximum = 100;
    static constexpr int kRowsPerProgressStep = 17;

    // The progress dialog shown while the map is computed.
    static constexpr char kProgressTitle[] = "Depth / Elevation Map Progress";
    static constexpr char kProgressMessage[] = "Rendering Map - Please Wait ...";

    // Called with the new progress value after every kRowsPerProgressStep rows.
    using Progress = std::function<void(int value)>;

    // Renders the map around the centre at scale 5 into rgb: 1600 by 1200 pixels, row-major,
    // red, green and blue a pixel. Every pixel is written; the palette is built afresh.
    static void Render(const CDepthLookup& depth, float centreLat, float centreLon, unsigned char* rgb,
                       const Progress& progress = Progress());
};
