/*
 * Turns pointer offsets from the canvas centre into chart positions and status-bar texts, and
 * measures divider and plotter drags. The functions keep no state, and the text builders only
 * format the numeric ones: DividerText formats DragDistance and DragAzimuth, and PlotterText
 * formats DragAzimuth and ReciprocalBearing.
 */
#include "zephrin/chart/PointerTools.h"

#include "core/WindComponent.h"
#include "zephrin/chart/FieldColours.h"

#include <cmath>

void PointerPosition(float scale, float centreLat, float centreLon, int dx, int dy, float* lat, float* lon)
{
    // Pixels divided by 60, halved and times scale give degrees, and longitude is also divided by
    // the cosine of the centre latitude (0.0174533 radians per degree). At scale 5, latitude 45.5
    // and dx 120 that is 10 / 1.402 = 7.134 degrees east.
    float x =
        centreLon + scale * (static_cast<float>(dx) / 60.0f) / (2.0f * std::cos(0.0174533f * centreLat));
    // Screen y grows downwards, hence the -2: dy -60 at scale 5 is 2.5 degrees north.
    const float y = centreLat + (static_cast<float>(dy) / 60.0f / -2.0f) * scale;
    // A single wrap: a centre of 178 plus 5 gives 183, returned as -177.
    if (x > 180)
        x -= 360;
    else if (x < -180)
        x += 360;
    *lat = y;
    *lon = x;
}

wxString PositionReadout(float lat, float lon, int elevation)
{
    // The casts truncate toward zero, so -10.5 gives -10 degrees and -30.0 minutes, not -11 and
    // 30.0.
    const int latDeg = static_cast<int>(lat);
    const int lonDeg = static_cast<int>(lon);
    const float latMin = (lat - static_cast<float>(latDeg)) * 60.0f;
    const float lonMin = (lon - static_cast<float>(lonDeg)) * 60.0f;
    return wxString::Format("Lat:%i %4.1f Lon %i %4.1f  Elevation %i      ", latDeg,
                            static_cast<double>(latMin), lonDeg, static_cast<double>(lonMin), elevation);
}

namespace {

double WrapDegrees(double d)
{
    if (d < 0)
        d += 360;
    else if (d > 360)
        d -= 360;
    return d;
}

} // namespace

// atan2(u, v) measures clockwise from north in -180..180, and WrapDegrees adds 360 to negatives: u
// -1, v 1 gives -45, then 315.
double FlowDirection(double u, double v, bool fromDirection)
{
    // atan2 rather than atan(u / v) with quadrant fixes: those left a flow due south (u exactly 0,
    // v below 0) pointing north.
    double direction = WrapDegrees(57.2958 * std::atan2(u, v));
    // Turned round and wrapped again: 315 becomes 135, while 180 becomes exactly 360, which
    // WrapDegrees leaves as it is.
    if (fromDirection)
        direction = WrapDegrees(direction + 180);
    return direction;
}

wxString FlowReadout(double u, double v, bool fromDirection)
{
    const double speed = std::sqrt(u * u + v * v) * 3600 / 1852;
    // Negated so that NaN, for which every comparison is false, also gives empty text.
    if (!(speed < 500) || speed == 0)
        return wxString();
    return wxString::Format("spd %3.2f Kt %3.1f Deg ", speed, FlowDirection(u, v, fromDirection));
}

// Each kind flag the store has set appends its own piece, so a store with no flag set gives empty
// text.
wxString ScalarReadout(const CWindComponent& store, double v, double parameter, bool thyrFile)
{
    wxString text;
    if (store.isPressureField) {
        double p = v;
        if (parameter == 2)
            p /= 100;
        // Tested first, anything above 3000 reads as a height, so the hPa branch only covers
        // values above 10 up to 3000. With parameter 2, 101325 becomes 1013.25.
        if (p > 3000)
            text += wxString::Format("500 h %4.1f mtrs ", p);
        else if (p > 10 && p < 10000)
            text += wxString::Format("Sfc %4.1f hPa ", p);
        else
            text += "Sfc:-- ";
    }
    if (store.isTemperatureField) {
        // Values above 100 are taken as kelvin: 293.15 gives 20.00.
        const double t = v > 100 ? KelvinToCelsius(v) : v;
        text += wxString::Format("Temp %2.2f Deg C ", t);
    }
    if (store.isCloudField)
        text += wxString::Format("Cloud %2.2f %% ", v);
    if (store.isLayerField) {
        if (parameter == 8)
            text += wxString::Format("Mix lyr %2.2f m ", v);
        else if (parameter == 88)
            text += wxString::Format("Salinity %2.2f  ", v);
        else
            text += wxString::Format("Geo Height %2.2f m ", v);
    }
    if (store.isOtherScalarField) {
        double o = thyrFile ? v * 1000 : v;
        if (parameter == 61 || parameter == 63) {
            text += wxString::Format("Precip %2.2f kg/m2", o);
        } else if (parameter == 103 || parameter == 106 || parameter == 108 || parameter == 110) {
            text += wxString::Format("Wave Pd %2.2f Secs ", o);
        } else {
            // A height of 25000 becomes 2.5 metres.
            if (o > 1000)
                o /= 10000;
            text += wxString::Format("Wave ht %2.2f mtrs ", o);
        }
    }
    return text;
}

double DragDistance(float scale, int dx, int dy)
{
    return scale * std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy) / 2;
}

double DragAzimuth(int dx, int dy)
{
    // atan gives -90..90, which the branches below move into its quadrant: dx 30, dy 30 gives 45,
    // then 360 - 45 = 315.
    double a = dy != 0 ? 57.2958 * std::atan(static_cast<double>(dx) / dy) : 0;
    // Screen y grows downwards; dx > 0 means the pointer is left of the start, dy < 0 below it.
    if (dx > 0 && dy < 0)
        a = 180 - a;
    else if (dx > 0 && dy > 0)
        a = 360 - a;
    else if (dx < 0 && dy > 0)
        a = -a;
    else if (dx < 0 && dy < 0)
        a = 180 - a;
    // The axes override the results above; dx and dy both 0 match no branch and keep 0.
    if (dy == 0 && dx > 0)
        a = 270;
    else if (dy == 0 && dx < 0)
        a = 90;
    else if (dx == 0 && dy < 0)
        a = 180;
    else if (dx == 0 && dy > 0)
        a = 0;
    return a;
}

double ReciprocalBearing(double azimuth)
{
    // Only results above 360 wrap: 315 gives 135, and 180 gives 360.
    double r = azimuth + 180;
    if (r > 360)
        r -= 360;
    return r;
}

wxString DividerText(float scale, int dx, int dy)
{
    return wxString::Format("Dist:%4.1f Az:%5.1f  ", DragDistance(scale, dx, dy), DragAzimuth(dx, dy));
}

wxString PlotterText(int dx, int dy)
{
    const double a = DragAzimuth(dx, dy);
    return wxString::Format("Az:%5.1f Recip %5.1f  ", a, ReciprocalBearing(a));
}

int FindVesselNear(const wxPoint* points, int count, int start, wxPoint p)
{
    // A negative start counts from 0. The strict bounds keep the box 9 pixels each way: a vessel
    // at x 10 matches p.x 1 but not p.x 0.
    for (int i = start < 0 ? 0 : start; i < count; ++i) {
        const wxPoint& v = points[i];
        if (v.x - 10 < p.x && p.x < v.x + 10 && v.y - 10 < p.y && p.y < v.y + 10)
            return i;
    }
    return -1;
}
