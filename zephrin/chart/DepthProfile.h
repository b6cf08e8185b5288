#pragma once
// The oblique relief view that replaces the plotting sheet while a depth profile is switched on:
// the chart area is sampled row by row from north to south, each row drawn as a height profile
// four pixels lower and four pixels further right (left-hand view) or left (right-hand view)
// than the one before, with a red mast at the own position. Drawing goes to a sink: the view's
// device context in the program, a recorder in tests.
#include "zephrin/chart/ChartProjection.h"
#include "zephrin/chart/DepthMap.h"

#include <wx/gdicmn.h>
#include <wx/string.h>

#include <optional>

// The view's pens the profile draws with.
enum class ProfilePen { Green, Blue, Brown, Red };

class CProfileSink {
public:
    virtual ~CProfileSink() = default;
    virtual void SetPen(ProfilePen pen) = 0;
    virtual void DrawLine(int x1, int y1, int x2, int y2) = 0;
    virtual void DrawRectangle(int x, int y, int width, int height) = 0;
    // Text with its top-left corner at (x, y).
    virtual void DrawText(const wxString& text, int x, int y) = 0;
};

enum class ProfileSide { Left, Right };

// The profile the chart shows for the view's two switches; the right-hand one when both are set.
std::optional<ProfileSide> ShownProfile(bool leftProfile, bool rightProfile);

class CDepthProfile {
public:
    static constexpr int kRowStep = 4;    // pixels down (and across) from one row to the next
    static constexpr int kSampleStep = 2; // pixels between samples of a row
    static constexpr int kFirstSampleX = -440;
    static constexpr int kLastSampleX = 639;
    static constexpr int kFirstSampleY = -200;
    static constexpr int kBaseOffset = 9000; // metres added so that the deepest sea stays above 0

    // Height in pixels of an elevation (metres) at a chart scale: 40 metres a pixel up to scale
    // 1, (scale / 3) x 40 metres a pixel above it. Held within the chart's pixel range.
    static int HeightPixels(int metres, float scale);

    // Draws the profile rows and, at scale 5 exactly, the scale bar. chart gives the scale and
    // centre the samples are taken at; ownPosition is the own position's pixel offset, projected
    // before the chart pass moved the centre. Without an open grid only the scale bar is drawn.
    static void Draw(ProfileSide side, const CChartProjection& chart, const CDepthLookup& depth,
                     wxPoint ownPosition, CProfileSink& sink);
};
