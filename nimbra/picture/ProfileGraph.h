#pragma once
// The depth and picture-value profile along a line dragged over the left channel: 620 equally
// spaced samples of the sea depth and of the left channel's grey value, with the scales that fit
// them into the graph window. Computed without a window; the view only draws it.
#include "nimbra/picture/PictureModel.h"

#include <wx/string.h>

#include <array>
#include <functional>

struct ProfileGraph {
    static constexpr int kSamples = 620;

    double course = 0;                 // degrees, initial course from the press to the release point
    double distance = 0;               // nautical miles
    std::array<int, kSamples> depth{}; // metres, negative below sea level
    std::array<int, kSamples> value{}; // 2 x grey - 150
    std::array<PictureColour, kSamples> strip{}; // enhancement colour of each sample
    int smallestDepth = 99999;
    int largestValue = -99999;
    int divisor = 1;    // value rows are value / divisor
    int depthScale = 4; // 1, 2 or 4
    wxString depthLabel = "-1750m";
    wxString title;

    int ValueRow(int k) const { return value[k] / divisor; }
    int DepthRow(int k) const { return 278 - (depthScale * depth[k] + 10000) / 70; }
};

// Whether a drag between these columns lies in the left channel's picture area.
bool ProfileColumnsValid(int pressColumn, int releaseColumn, bool flipped);
// What the graph window says after a drag that gives no profile.
extern const char* const kProfileOffTheChannel;
// Whether both ends of a drag have positions: in the left channel's picture area, on rows with a
// track.
bool ProfileEndsValid(const CPictureModel& model, PixelPoint press, PixelPoint release);

// Metres at a position (degrees), negative below sea level; empty means no database (0 everywhere).
using DepthAt = std::function<int(float latitude, float longitude)>;

// The profile from the press pixel to the release pixel of a registered picture. A sample that
// falls outside the picture takes the first pixel's grey value and colour.
ProfileGraph ComputeProfile(const CPictureModel& model, PixelPoint press, PixelPoint release,
                            const DepthAt& depthAt);
