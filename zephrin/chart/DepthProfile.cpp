/*
 * Draws the oblique relief through a sink. Draw steps sample rows from kFirstSampleY southward,
 * and shifts each row's base kRowStep down and kRowStep across. It converts each sample's metres
 * to a height with HeightPixels and draws it brown on land or blue at sea, joined to the sample
 * before. A red mast is added where the own position falls, and at scale 5 exactly a scale bar is
 * drawn.
 */
#include "zephrin/chart/DepthProfile.h"

std::optional<ProfileSide> ShownProfile(bool leftProfile, bool rightProfile)
{
    if (rightProfile)
        return ProfileSide::Right;
    if (leftProfile)
        return ProfileSide::Left;
    return std::nullopt;
}

int CDepthProfile::HeightPixels(int metres, float scale)
{
    // Grid cells are outside input: a wild cell must not overflow the sum or the conversion.
    const long long h = static_cast<long long>(metres) + kBaseOffset;
    if (scale > 1)
        return ChartPixel(static_cast<float>(h) / ((scale / 3) * 40));
    // The integer division truncates toward zero: -9039 m gives h -39 and 0 pixels, while -9040 m
    // gives -1.
    return ChartPixel(static_cast<double>(h / 40));
}

namespace {

// The own-position mast: a pole from the sample up to 25 pixels above the row base and a
// crossbar 40 pixels wide, drawn twice one pixel apart.
void DrawMast(CProfileSink& sink, int x, int y, int baseY)
{
    sink.SetPen(ProfilePen::Red);
    sink.DrawLine(x, y, x, baseY - 25);
    sink.DrawLine(x, baseY - 25, x - 20, baseY - 25);
    sink.DrawLine(x - 20, baseY - 25, x + 20, baseY - 25);
    sink.DrawLine(x - 1, y, x - 1, baseY - 26);
    sink.DrawLine(x - 1, baseY - 26, x - 20, baseY - 26);
    sink.DrawLine(x - 20, baseY - 26, x + 20, baseY - 26);
}

// 120 pixels at scale 5 are 5 degrees of latitude, 300 nautical miles.
void DrawScaleBar(CProfileSink& sink)
{
    sink.SetPen(ProfilePen::Green);
    sink.DrawRectangle(10, 10, 120, 20);
    sink.DrawLine(10, 11, 130, 11);
    sink.DrawLine(10, 12, 130, 12);
    sink.DrawText("300 Miles", 15, 15);
}

} // namespace

void CDepthProfile::Draw(ProfileSide side, const CChartProjection& chart, const CDepthLookup& depth,
                         wxPoint ownPosition, CProfileSink& sink)
{
    if (depth.IsOpen()) {
        // The left-hand view starts at x -190 and marches right; the right-hand view starts at 220
        // and marches left.
        wxPoint base(side == ProfileSide::Left ? -190 : 220, 10);
        const int rowStep = side == ProfileSide::Left ? kRowStep : -kRowStep;
        int qy = kFirstSampleY;
        // The loop runs while base.x stays within -190..320. The left view gives -190 + 4k ≤ 320,
        // so k ≤ 127 and 128 rows. The right view gives 220 - 4k ≥ -190, so 103 rows.
        while (base.x > -191 && base.x < 321) {
            sink.SetPen(ProfilePen::Blue);
            // Stepping first puts row 0's base at y 14.
            base.y += kRowStep;
            wxPoint previous;
            int i = 0;
            for (int qx = kFirstSampleX; qx <= kLastSampleX; qx += kSampleStep, i += kSampleStep) {
                float lat = 0;
                float lon = 0;
                chart.PixToPos(wxPoint(qx, qy), &lat, &lon);
                const int metres = depth.Depth(lat, lon);
                const int height = HeightPixels(metres, chart.scale);
                sink.SetPen(metres >= 0 ? ProfilePen::Brown : ProfilePen::Blue);
                // A 0 m cell at scale 0.5 has height 225, so it lands 25 pixels above the base.
                const wxPoint sample(base.x + i, base.y - height + 200);
                // The first of the 540 samples has no predecessor, so each row draws 539 lines.
                if (i != 0)
                    sink.DrawLine(previous.x, previous.y, sample.x, sample.y);
                previous = sample;
                // Truncating division groups offsets -1..1 with column 0 and -3..3 with row 0.
                if (qx / 2 == ownPosition.x / 2 && qy / 4 == ownPosition.y / 4)
                    DrawMast(sink, sample.x, sample.y, base.y);
            }
            qy += kRowStep;
            base.x += rowStep;
        }
    }
    // The test is an exact float match: 5.0001 draws no bar.
    if (chart.scale == kFieldImageScale)
        DrawScaleBar(sink);
}
